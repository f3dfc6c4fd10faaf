/*
 * Shows a new picture through a reveal effect. When the control stretches or fits, the image is
 * first drawn onto a control-sized background in the control's colour. The effects library is then
 * given a canvas whose callback copies each band it names from that source into the revealed image
 * and repaints the control. The revealed image starts blank in the control's colour and is cleared
 * when run returns or throws. The control shows a wait cursor while the effect runs.
 */
#include "imaging/forms/PictureTransition.h"

#include "imaging/forms/PictureBox.h"

#include <QApplication>
#include <QPainter>

namespace kv::imaging {

QImage PictureTransition::run(PictureBox& box, const QImage& image)
{
    if (image.isNull())
        return image;
    QApplication::processEvents();
    QImage source = image;
    if (box.m_stretch || box.m_stretchRatio) {
        QImage work(box.size(), QImage::Format_RGB32);
        work.fill(box.m_color);
        QPainter p(&work);
        if (box.m_stretch) {
            p.drawImage(work.rect(), image);
        } else {
            // Fitted pictures are centred, and the offsets are stored in the control; for example,
            // a picture 200 pixels wide in a 400-wide control starts at x 100.
            const double f = kv::imaging::fitZoom(box.size(), image.size());
            const QSize s(truncated(image.width() * f), truncated(image.height() * f));
            const QRect target(QPoint((box.width() - s.width()) / 2, (box.height() - s.height()) / 2), s);
            box.m_offsetX = target.left();
            box.m_offsetY = target.top();
            p.drawImage(target, image);
        }
        source = work;
    }
    // The revealed image matches the source's size, so the library's band coordinates address both
    // images alike.
    m_revealed = QImage(source.size(), QImage::Format_RGB32);
    m_revealed.fill(box.m_color);
    // Ended, also when the effect fails: the control shows its picture again.
    struct Ending {
        QImage& revealed;
        ~Ending() { revealed = QImage(); }
    } ending{m_revealed};
    struct Context {
        PictureBox* box;
        QImage* revealed;
        const QImage* source;
    } context{&box, &m_revealed, &source};
    abi::FxCanvas canvas{&context,
                         [](void* c, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
                             auto* ctx = static_cast<Context*>(c);
                             QPainter p(ctx->revealed);
                             // The same rectangle is used as source and target, so each band lands
                             // at its final place.
                             p.drawImage(QRect(x, y, w, h), *ctx->source, QRect(x, y, w, h));
                             p.end();
                             ctx->box->repaint();
                         },
                         source.width(), source.height()};
    static const char* const entries[] = {
        "", "FXSkipHorizontal", "FXSkipVertical", "FXSkipDiagonals", "FXSkipDiagonalSquares", "FXSkipRectangles"};
    const QCursor previous = box.cursor();
    box.setCursor(Qt::WaitCursor);
    // The control's effect method indexes the table of effect names passed to the library.
    box.m_libs.runTransition(entries[int(box.m_fxMethod)], canvas, box.m_fxThick, box.m_fxDelay);
    box.setCursor(previous);
    return source;
}

} // namespace kv::imaging
