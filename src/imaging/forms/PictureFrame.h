#pragma once

#include <QGroupBox>

class QLabel;

namespace kv::imaging {

class TPictureBox;

// The frame a form puts around an article's picture box: its caption over
// the box, and "Sem fotografia" beneath it while the box shows nothing, so
// that an empty box never reads as an unfinished part of the form.
class PictureFrame : public QGroupBox {
    Q_OBJECT
public:
    PictureFrame(const QString& caption, TPictureBox* box, QWidget* parent = nullptr);

    TPictureBox* box() const { return m_box; }

private:
    void showState();

    TPictureBox* m_box;
    QLabel* m_empty;
};

} // namespace kv::imaging
