/*
 * Connects the picture control to the imaging library's annotation layer. start() registers the
 * control as the library's context, along with five C callbacks that turn the library's calls back
 * into the control's signals. Every later call reaches the library only while held() is true: the
 * layer is started, the libraries' lifetime token has not expired, and the library still holds
 * this control. end() clears the started flag before it calls the library, so a repeated end does
 * nothing.
 */
#include "imaging/forms/AnnotationLayer.h"

#include "imaging/forms/PictureBox.h"

namespace kv::imaging {

namespace {

// The library's callbacks, each handed the control it was set up with.
std::int16_t annoDoneThunk(void* control)
{
    // The library passes back the pointer that start() gave it, the PictureBox. A null pointer
    // returns 0 and emits nothing; 1 reports the call as handled.
    if (!control)
        return 0;
    emit static_cast<PictureBox*>(control)->annoDone();
    return 1;
}

std::int16_t annoDrawThunk(void* control, void* handle, const char* name, std::int32_t x, std::int32_t y,
                           std::int32_t xx, std::int32_t yy)
{
    if (!control)
        return 0;
    emit static_cast<PictureBox*>(control)->customAnnotationDraw(handle, QString::fromUtf8(name), x, y, xx, yy);
    return 1;
}

std::int16_t annoHardDrawThunk(void* control, void* handle, const char* name, std::int32_t x, std::int32_t y,
                               std::int32_t xx, std::int32_t yy)
{
    if (!control)
        return 0;
    emit static_cast<PictureBox*>(control)->customAnnotationHardDraw(handle, QString::fromUtf8(name), x, y, xx, yy);
    return 1;
}

std::int16_t annoBeforeThunk(void* control, std::int32_t passCode, std::int16_t* canDraw, const char* name)
{
    if (!control)
        return 0;
    // Only a value of exactly 1 starts as true. Slots may change draw, and the result is written
    // back as 1 or 0: for example, a 2 passed in and left unchanged by the slots goes back as 0.
    bool draw = canDraw && *canDraw == 1;
    emit static_cast<PictureBox*>(control)->beforeAnnotationDraw(passCode, &draw, QString::fromUtf8(name));
    if (canDraw)
        *canDraw = draw ? 1 : 0;
    return 1;
}

std::int16_t annoAfterThunk(void* control, const char* name)
{
    if (!control)
        return 0;
    emit static_cast<PictureBox*>(control)->afterAnnotationDraw(QString::fromUtf8(name));
    return 1;
}

} // namespace

AnnotationLayer::AnnotationLayer(PictureBox& box, ImagingLibraries& libraries)
    : m_box(box), m_libs(libraries), m_binding(libraries.lifetime())
{
}

AnnotationLayer::~AnnotationLayer() = default;

void AnnotationLayer::start()
{
    m_libs.initAnnotation(&m_box, &m_box, annoDoneThunk, annoDrawThunk, annoHardDrawThunk, annoBeforeThunk,
                          annoAfterThunk);
    m_started = true;
}

// m_binding comes from libraries.lifetime(); once it has expired, nothing is sent to the
// libraries.
bool AnnotationLayer::held() const { return m_started && !m_binding.expired() && m_libs.holdsAnnotation(&m_box); }

void AnnotationLayer::clear()
{
    if (held())
        m_libs.annotationCall("ClearAnnotation", &m_box);
}

void AnnotationLayer::save(int page, const QString& path)
{
    if (held())
        m_libs.annotationFile("SaveAnnotation", &m_box, page, path);
}

void AnnotationLayer::load(int page, const QString& path)
{
    if (held())
        m_libs.annotationFile("LoadAnnotation", &m_box, page, path);
}

void AnnotationLayer::draw(double zoom, QPoint origin, QPoint offsets, int scrollbarWidth)
{
    if (held())
        m_libs.drawAnnotation(&m_box, zoom, origin.x(), origin.y(), offsets.x(), offsets.y(), scrollbarWidth);
}

void AnnotationLayer::mouse(unsigned message, QPoint at)
{
    if (held())
        m_libs.mouseMon(&m_box, message, at.x(), at.y());
}

void AnnotationLayer::rubberBandOff()
{
    if (held())
        m_libs.annotationCall("RubberBandOFF", &m_box);
}

void AnnotationLayer::end(bool save, int page, const QString& path)
{
    if (!m_started || m_binding.expired())
        return;
    m_started = false;
    // Any exception from the library is swallowed so that closing goes on. Because m_started is
    // already false, the library's end runs at most once per start.
    try {
        m_libs.endAnnotation(&m_box, save, page, path);
    } catch (...) {
        // A library that lost an entry point cannot stop the form closing.
    }
}

} // namespace kv::imaging
