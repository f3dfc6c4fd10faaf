#include "imaging/forms/EmptyPictureNote.h"

#include "imaging/forms/PictureBox.h"

#include <QEvent>

namespace kv::imaging {

EmptyPictureNote::EmptyPictureNote(PictureBox* box, QWidget* area)
    : QLabel(QStringLiteral("Sem fotografia"), area), m_box(box), m_area(area)
{
    setObjectName(box->objectName() + QStringLiteral("Vazia"));
    setAlignment(Qt::AlignCenter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    area->installEventFilter(this);
    connect(box, &PictureBox::pictureChanged, this, &EmptyPictureNote::showState);
    showState();
}

bool EmptyPictureNote::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_area && event->type() == QEvent::Resize)
        showState();
    return QLabel::eventFilter(watched, event);
}

void EmptyPictureNote::showState()
{
    setGeometry(m_area->rect());
    setVisible(!m_box->hasPicture());
    raise();
}

} // namespace kv::imaging
