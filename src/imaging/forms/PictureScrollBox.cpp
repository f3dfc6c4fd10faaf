#include "imaging/forms/PictureScrollBox.h"

#include "imaging/forms/EmptyPictureNote.h"
#include "imaging/forms/PictureBox.h"

namespace kv::imaging {

namespace {

// The gap the control keeps from the box's edges.
constexpr int kMargin = 2;
// What the box asks for when the page has room to spare: the size the
// large views always had.
const QSize kNaturalRoom(475, 258);
// Below this a picture is no longer seen as large.
const QSize kSmallestRoom(240, 130);

} // namespace

PictureScrollBox::PictureScrollBox(PictureBox* box, QWidget* parent) : QScrollArea(parent), m_box(box)
{
    setObjectName(QStringLiteral("ScrollBox1"));
    setAlignment(Qt::AlignCenter);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(kSmallestRoom + QSize(2 * kMargin, 2 * kMargin));
    setWidget(box);
    // An empty view says so over the whole view.
    new EmptyPictureNote(box, viewport());
    // A new picture while the control follows the room takes its share of
    // it at once: its proportions may not be those of the picture before.
    connect(box, &PictureBox::pictureChanged, this, [this] {
        if (m_followsRoom)
            placeInRoom();
    });
    placeInRoom();
}

QSize PictureScrollBox::sizeHint() const
{
    const int frame = 2 * frameWidth();
    return kNaturalRoom + QSize(2 * kMargin + frame, 2 * kMargin + frame);
}

void PictureScrollBox::placeInRoom()
{
    // The whole inside of the box: a control in its room needs no scroll bars,
    // so what they took at real size is room again.
    const QSize room = contentsRect().size() - QSize(2 * kMargin, 2 * kMargin);
    if (room.isEmpty())
        return;
    const QSize picture = m_box->picture().size();
    const bool keepsProportions = m_box->stretch() && m_box->hasPicture() && !picture.isEmpty();
    m_box->resize(keepsProportions ? picture.scaled(room, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)) : room);
}

void PictureScrollBox::resetView()
{
    m_box->resetZoom();
    m_followsRoom = true;
    placeInRoom();
    ensureWidgetVisible(m_box);
}

void PictureScrollBox::stretchToFit()
{
    resetView();
    m_box->setStretch(true);
    placeInRoom();
}

void PictureScrollBox::showActualSize()
{
    m_box->resetZoom();
    m_followsRoom = false;
    m_box->setAutoSize(true);
    ensureWidgetVisible(m_box);
}

void PictureScrollBox::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    if (m_followsRoom)
        placeInRoom();
}

} // namespace kv::imaging
