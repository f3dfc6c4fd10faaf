#pragma once

#include "imaging/core/ImagingLibraries.h"
#include "support/Scenario.h"

#include <QImage>
#include <QString>
#include <memory>

namespace kv::imaging {
class PictureBox;
}

namespace kv::test {

// The real libraries of the build, with the settings files in `settings`.
std::unique_ptr<kv::imaging::ImagingLibraries> realLibraries(const QString& settingsFolder);

// The file of the library that `entry` lies in, as it was opened.
QString fileHolding(void* entry);

// An entry of the stand-in imaging library `libs` binds (loaded first when
// it is not): the switches and counters the tests set and read.
void* fakeSymbol(kv::imaging::ImagingLibraries& libs, const char* name);
template <class Fn>
Fn* fakeEntry(kv::imaging::ImagingLibraries& libs, const char* name)
{
    return reinterpret_cast<Fn*>(fakeSymbol(libs, name));
}

// A picture control over the real libraries, loaded, in a window of its own
// shown offscreen, on the offscreen screen's true colour.
struct PictureWindow {
    std::unique_ptr<kv::imaging::ImagingLibraries> libs; // outlives the windows of the scenario
    Scenario scenario;
    kv::imaging::PictureBox* box = nullptr;

    explicit PictureWindow(QSize size = QSize(200, 150));
    QString file(const QString& name) const { return scenario.tempPath(name); }
};

// Small picture files written by the tests themselves.
QImage colourBars(int width = 64, int height = 48);
void writeBmp(const QString& path, const QImage& image, int bits); // 1, 4, 8 or 24 bits
// A TIFF of 8-bit grey pages, one per compression code (1 or 32773).
void writeTiff(const QString& path, const QList<int>& compressions, int width = 8, int height = 6);
void writeBytes(const QString& path, const QByteArray& bytes);
// The most memory the process has held, in kilobytes.
long peakResidentKb();
// Ghostscript's first page of a PostScript file at 72 dots an inch on a
// page of `points` from the origin, rendered in a process of its own into
// `output`: the reference a picture is compared with. Null when it fails.
QImage ghostscriptPage(const QString& file, QSize points, const QString& output);
// Thousandths of the pixels of `shown` that differ from the reference by
// more than the smoothing of edges or dithering does; 1000 when the sizes
// differ.
int differingShare(const QImage& shown, const QImage& reference);
// Thousandths of the picture that is not white.
int inkedShare(const QImage& image);
// A placeable metafile of `width` x `height` units at `inch` units an inch:
// its left half red, its right half blue.
QByteArray metafile(int width, int height, int inch);

} // namespace kv::test
