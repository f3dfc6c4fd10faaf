#pragma once

#include <QString>
#include <cstdint>

namespace kv::imaging {

class PictureBox;

// Loads a picture file into its control by the file's extension: icons
// by the control itself, metafiles, scrolling messages and the program's
// bitmaps by their own ways, every other picture through the imaging
// library's reader of its type (the type the library finds in the content
// when the extension names none). A file that cannot be shown leaves the
// control empty and says why, once: through the control's error event, or
// as the ErrorInvalid the control shows.
class PictureLoader {
public:
    explicit PictureLoader(PictureBox& box) : m_box(box) {}

    // `path` is the local file of the control's name; `extension` its
    // extension in capitals.
    void load(const QString& path, const QString& extension);
    // The control's file information; false, with the library's error
    // recorded, when the library cannot tell it.
    bool updateFileInfo(const QString& path);
    // A path's extension from its last dot, in capitals; empty without one.
    static QString upperExtension(const QString& path);

private:
    void loadPlatformPicture(const QString& path, const QString& extension);
    void loadMessage(const QString& path, const QString& extension);
    void loadResource(const QString& path);
    void loadThroughLibrary(const QString& path, const QString& extension);
    // The control emptied and the failure the library recorded (or `code`)
    // reported, as the user reads it.
    void fail();
    void failWith(std::int16_t code);

    PictureBox& m_box;
};

} // namespace kv::imaging
