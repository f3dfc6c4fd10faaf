#pragma once

#include <QString>
#include <cstdint>

namespace kv::imaging {

// What the user reads when the imaging library could not do its work: the
// library's error code turned into the reason, in Portuguese (the
// library's own texts, in English, stay what the error event carries).
class PictureFailure {
public:
    // The reason alone, starting in lower case ("o ficheiro está danificado
    // ..."); the library's text for a code it has no reason for.
    static QString reason(std::int16_t code, const QString& libraryText);
    // A picture file that cannot be shown, named as the form gave it.
    static QString readText(const QString& file, std::int16_t code, const QString& libraryText);
    // A scan that brought no picture.
    static QString scanText(std::int16_t code, const QString& libraryText);
    // A picture that could not be written to a file.
    static QString saveText(const QString& file, std::int16_t code, const QString& libraryText);
};

} // namespace kv::imaging
