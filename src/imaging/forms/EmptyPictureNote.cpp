/*
 * Keeps a mouse-transparent label over a picture control's area that shows only while the control
 * has no picture. Every change goes through showState, which runs at construction, on each
 * pictureChanged, on each resize of the area caught by the event filter, and on imagingError when
 * the note takes failures. showState rewrites the text and tip from the stored failure, fits the
 * label to the area and raises it. pictureChanged clears the failure, so a failure reported after
 * the emptying stays until the next picture.
 */
#include "imaging/forms/EmptyPictureNote.h"

#include "imaging/core/PictureFailure.h"
#include "imaging/forms/PictureBox.h"

#include <QEvent>

namespace kv::imaging {

EmptyPictureNote::EmptyPictureNote(PictureBox* box, QWidget* area, Failures failures)
    : QLabel(area), m_box(box), m_area(area), m_failuresInTheNote(failures == Failures::InTheNote)
{
    setObjectName(box->objectName() + QStringLiteral("Vazia"));
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    area->installEventFilter(this);
    // A new picture, or none, clears the last failure; the failure of a
    // read comes after the control was emptied.
    connect(box, &PictureBox::pictureChanged, this, [this] {
        m_failure.clear();
        showState();
    });
    if (m_failuresInTheNote)
        connect(box, &PictureBox::imagingError, this, [this](int code, const QString& text) {
            // The code arrives as an int and is narrowed to 16 bits before PictureFailure turns it
            // and the text into the reason.
            m_failure = PictureFailure::reason(std::int16_t(code), text);
            showState();
        });
    showState();
}

bool EmptyPictureNote::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_area && event->type() == QEvent::Resize)
        showState();
    // The resize is only watched and never consumed, so the area still gets it.
    return QLabel::eventFilter(watched, event);
}

QString EmptyPictureNote::text(const QString& failure)
{
    return failure.isEmpty() ? QStringLiteral("Sem fotografia") : QStringLiteral("Imagem ilegível");
}

QString EmptyPictureNote::tip(const QString& failure)
{
    // The tip is empty when there is no failure, so the area's tip is removed rather than left
    // from an earlier file.
    return failure.isEmpty() ? QString() : QStringLiteral("Não pode ser mostrada: %1.").arg(failure);
}

void EmptyPictureNote::showState()
{
    setText(text(m_failure));
    if (m_failuresInTheNote)
        m_area->setToolTip(tip(m_failure));
    setGeometry(m_area->rect());
    // Visibility follows hasPicture alone, so a failure text is seen only while the box is empty.
    setVisible(!m_box->hasPicture());
    raise();
}

} // namespace kv::imaging
