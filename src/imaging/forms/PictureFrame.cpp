/*
 * Wraps a PictureBox in a captioned group box, centred above a label line, and keeps that label in
 * step with the box by connecting showState to pictureChanged. The frame's and the label's object
 * names are built from the box's, so the box needs its name before the frame is built.
 */
#include "imaging/forms/PictureFrame.h"

#include "imaging/forms/PictureBox.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kv::imaging {

PictureFrame::PictureFrame(const QString& caption, PictureBox* box, QWidget* parent)
    : QGroupBox(caption, parent), m_box(box), m_empty(new QLabel)
{
    setObjectName(box->objectName() + QStringLiteral("Frame"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(1);
    layout->addWidget(box, 1, Qt::AlignHCenter);
    m_empty->setObjectName(box->objectName() + QStringLiteral("Vazia"));
    m_empty->setAlignment(Qt::AlignCenter);
    // The line keeps its height with a picture shown: the box does not move.
    m_empty->setMinimumHeight(m_empty->fontMetrics().height());
    layout->addWidget(m_empty);
    connect(box, &PictureBox::pictureChanged, this, &PictureFrame::showState);
    // Called once here so the label is right before the first change arrives.
    showState();
}

void PictureFrame::showState() { m_empty->setText(m_box->hasPicture() ? QString() : QStringLiteral("Sem fotografia")); }

} // namespace kv::imaging
