#pragma once

#include "platform/report/Element.h"

namespace kv::report {

// An empty box or a line across the middle of its frame, drawn with the
// thin black pen of the forms' rules.
class ShapeElement : public Element {
public:
    enum class Shape { Rectangle, HorizontalLine, VerticalLine };
    static constexpr double PenWidthMm = 0.2;

    ShapeElement(Shape shape, const QRectF& rectMm, const QString& name = {});

    Shape shape() const { return m_shape; }

private:
    Shape m_shape;
};

} // namespace kv::report
