#pragma once

#include <QPoint>
#include <QString>
#include <memory>

namespace kv::imaging {

class ImagingLibraries;
class PictureBox;

// The annotations the imaging library keeps over a control's picture: set
// up once the control is loaded, cleared before each new picture, drawn
// over the zoomed view, given the mouse while they are edited, loaded and
// saved with their file, and ended with the control. Only the library that
// set them up is called about them: a binding gone, or a library released
// (and so its annotations) since they were set up, leaves nothing to call,
// and a library loaded again is never asked about annotations it never had.
class AnnotationLayer {
public:
    AnnotationLayer(PictureBox& box, ImagingLibraries& libraries);
    ~AnnotationLayer();
    AnnotationLayer(const AnnotationLayer&) = delete;
    AnnotationLayer& operator=(const AnnotationLayer&) = delete;

    // Sets them up; throws ErrorInvalid when the library cannot be loaded.
    void start();
    bool started() const { return m_started; }
    // The calls below do nothing before start() and once the library that
    // holds the annotations is gone; they throw ErrorInvalid when it lacks
    // their entry point.
    void clear();
    void save(int page, const QString& path);
    void load(int page, const QString& path);
    void draw(double zoom, QPoint origin, QPoint offsets, int scrollbarWidth);
    void mouse(unsigned message, QPoint at);
    void rubberBandOff();
    // The control's end: saved first when asked.
    void end(bool save, int page, const QString& path);

private:
    // Started, and the binding's loaded library holds them.
    bool held() const;

    PictureBox& m_box;
    ImagingLibraries& m_libs;
    std::weak_ptr<const int> m_binding;
    bool m_started = false;
};

} // namespace kv::imaging
