#pragma once

#include <QScrollArea>

namespace kv::imaging {

class PictureBox;

// The scroll box of a large picture view ("Limpar", "Tam.Real", "Stretch").
// The box takes the room its page gives it; the picture control inside
// fills that room, or, while it stretches its picture, the largest part of
// it with the picture's proportions, so that a page grown with its window
// shows the picture larger and never distorted. Empty, it says "Sem
// fotografia". "Tam.Real" gives the
// control the picture's own size, with the box's scroll bars past the room.
class PictureScrollBox : public QScrollArea {
    Q_OBJECT
public:
    explicit PictureScrollBox(PictureBox* box, QWidget* parent = nullptr);

    // "Limpar": zoom reset, the control back in the room, scrolled into view.
    void resetView();
    // "Stretch": "Limpar", then the picture stretched over the control.
    void stretchToFit();
    // "Tam.Real": zoom reset, the control at the picture's size.
    void showActualSize();

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeInRoom();

    PictureBox* m_box;
    bool m_followsRoom = true;
};

} // namespace kv::imaging
