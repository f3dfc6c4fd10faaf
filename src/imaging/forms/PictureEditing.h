#pragma once

#include <QString>

class QWidget;

namespace kv::imaging {

class PictureBox;

// What changes or exports a control's picture: the scanner's source choice
// and a scanned page, the BMP file it is saved as, and the clipboard.
class PictureEditing {
public:
    explicit PictureEditing(PictureBox& box) : m_box(box) {}

    bool selectScanner(QWidget* parentWindow);
    void scan(QWidget* parentWindow);
    bool saveAsBmp(const QString& path);
    void copyToClipboard();
    void cutToClipboard();
    void pasteFromClipboard();

private:
    PictureBox& m_box;
};

} // namespace kv::imaging
