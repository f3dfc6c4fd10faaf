#pragma once

#include <QLabel>

namespace kv::imaging {

class PictureBox;

// "Sem fotografia" over a picture control's area while it shows nothing,
// so that an empty box never reads as an unfinished part of its form; the
// mouse goes through it to the control. It covers `area` (the control, or
// the view a scroll box shows it in) and follows its size.
class EmptyPictureNote : public QLabel {
    Q_OBJECT
public:
    EmptyPictureNote(PictureBox* box, QWidget* area);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showState();

    PictureBox* m_box;
    QWidget* m_area;
};

} // namespace kv::imaging
