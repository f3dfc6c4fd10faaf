#include "platform/report/ImageElement.h"

#include <QFileInfo>

namespace kv::report {

ImageElement::ImageElement(const QString& file, const QRectF& rectMm, const QString& name)
    : Element(Type::Image, rectMm, name), m_file(file)
{
}

QImage ImageElement::image() const
{
    if (!m_loaded) {
        m_loaded = true;
        if (!m_file.isEmpty() && QFileInfo(m_file).isFile())
            m_image.load(m_file);
    }
    return m_image;
}

} // namespace kv::report
