#pragma once

#include <QImage>

namespace kv::imaging {

class PictureBox;

// The effect that shows a new picture on a control band by band or square
// by square (the effects library draws it through the control's canvas).
// Stretched or fitted, the picture shown is then the control's size.
class PictureTransition {
public:
    // Runs the effect of the control's method for `image`; answers the
    // picture the control keeps.
    QImage run(PictureBox& box, const QImage& image);
    // What the effect has shown so far; null while none runs.
    const QImage& revealed() const { return m_revealed; }

private:
    QImage m_revealed;
};

} // namespace kv::imaging
