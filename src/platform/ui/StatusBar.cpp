#include "platform/ui/StatusBar.h"

#include <QLabel>
#include <QPainter>
#include <QStyle>

namespace kv::ui {

namespace {

// A panel's text, centred while it fits; a text wider than the panel starts
// at its left edge and ends in "…" (the whole text its tool tip), never cut
// at both ends with its beginning lost.
class PanelLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        const QRect room = contentsRect().adjusted(margin(), 0, -margin(), 0);
        if (fontMetrics().horizontalAdvance(text()) <= room.width()) {
            setToolTip({});
            QLabel::paintEvent(event);
            return;
        }
        setToolTip(text());
        QFrame::paintEvent(event);
        QPainter painter(this);
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, room.width());
        style()->drawItemText(&painter, room, Qt::AlignLeft | Qt::AlignVCenter, palette(), isEnabled(), shown,
                              foregroundRole());
    }
};

} // namespace

StatusBar::StatusBar(int panels, QWidget* parent) : QStatusBar(parent)
{
    setObjectName(QStringLiteral("StatusBar"));
    setSizeGripEnabled(false);
    for (int i = 0; i < panels; ++i) {
        auto* label = new PanelLabel(this);
        label->setObjectName(QStringLiteral("Panel%1").arg(i));
        label->setAlignment(Qt::AlignCenter);
        // A hint reads as written: "Digite <P> Para P.V.P" taken for markup
        // would lose the very letters it asks for.
        label->setTextFormat(Qt::PlainText);
        if (i == 0) {
            // The hints come and go while the user works: they take the
            // room the bar has and never widen the window.
            label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            label->setFrameShape(QFrame::Panel);
            label->setFrameShadow(QFrame::Sunken);
            addWidget(label, 1);
        } else {
            addPermanentWidget(label);
        }
        m_panels.push_back(label);
    }
}

void StatusBar::setText(int panel, const QString& text)
{
    if (QLabel* label = this->panel(panel))
        label->setText(text);
}

QString StatusBar::text(int panel) const
{
    QLabel* label = this->panel(panel);
    return label ? label->text() : QString();
}

QLabel* StatusBar::panel(int index) const
{
    if (index < 0 || index >= panelCount())
        return nullptr;
    return m_panels[static_cast<std::size_t>(index)];
}

} // namespace kv::ui
