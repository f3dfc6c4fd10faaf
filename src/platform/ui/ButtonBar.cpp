#include "platform/ui/ButtonBar.h"

#include "platform/ui/Form.h"
#include "platform/ui/GlyphButton.h"

#include <QHBoxLayout>

namespace kv::ui {

ButtonBar::ButtonBar(Form& form) : ButtonBar(form.buttonBar()) {}

ButtonBar::ButtonBar(QWidget* bar) : m_bar(bar), m_layout(new QHBoxLayout(bar))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addStretch(1);
}

GlyphButton* ButtonBar::add(const QString& name, const QString& caption, const QString& hint)
{
    auto* button = new GlyphButton(caption, m_bar);
    button->setObjectName(name);
    if (!hint.isEmpty())
        button->SetHint(hint);
    add(button);
    return button;
}

void ButtonBar::add(QWidget* command) { m_layout->addWidget(command); }

void ButtonBar::addAside(QWidget* widget, int stretch)
{
    // Before the stretch that pushes the commands to the right.
    m_layout->insertWidget(m_asides++, widget, stretch);
}

GlyphButton* lookupButton(const QString& name, const QString& hint, QWidget* parent)
{
    auto* button = new GlyphButton(QStringLiteral("..."), parent);
    button->setObjectName(name);
    button->SetHint(hint);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

} // namespace kv::ui
