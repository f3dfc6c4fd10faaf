#pragma once

#include <QGroupBox>

class QLabel;

namespace kv::imaging {

class PictureBox;

// The frame a form puts around an article's picture box: its caption over
// the box, and "Sem fotografia" beneath it while the box shows nothing, so
// that an empty box never reads as an unfinished part of the form.
class PictureFrame : public QGroupBox {
    Q_OBJECT
public:
    PictureFrame(const QString& caption, PictureBox* box, QWidget* parent = nullptr);

private:
    void showState();

    PictureBox* m_box;
    QLabel* m_empty;
};

} // namespace kv::imaging
