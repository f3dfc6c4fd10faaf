/*
 * Drives the scrolling messages a picture control shows. Starting a message reads its file, parses
 * the settings, renders the text (or the current line) once into a bitmap and places it just
 * outside the control. Each tick that the ticker allows moves the bitmap by one pixel. A
 * horizontal message restarts at the right edge once its right end passes x 0. A vertical message
 * moves on to the next line, wrapping back to the first, once the current line has risen out of
 * view. paint draws the bitmap at the current position.
 */
#include "imaging/forms/ScrollingMessageView.h"

#include "imaging/dib/TImgDib.h"

#include <QFile>
#include <QFontMetrics>
#include <QPainter>

namespace kv::imaging {

namespace {

QFont messageFont(const MessageSettings& m)
{
    QFont font(m.fontName);
    // A negative or positive height gives a pixel size of that magnitude; zero keeps the font's
    // default size.
    if (m.fontHeight < 0)
        font.setPixelSize(-m.fontHeight);
    else if (m.fontHeight > 0)
        font.setPixelSize(m.fontHeight);
    // The style is four flag characters (bold, italic, underline, strike-out), each on when it is
    // '1'; a shorter string leaves the font plain.
    if (m.fontStyle.size() >= 4) {
        font.setBold(m.fontStyle[0] == QLatin1Char('1'));
        font.setItalic(m.fontStyle[1] == QLatin1Char('1'));
        font.setUnderline(m.fontStyle[2] == QLatin1Char('1'));
        font.setStrikeOut(m.fontStyle[3] == QLatin1Char('1'));
    }
    return font;
}

QImage messageImage(const QString& text, const MessageSettings& m, int extraWidth, int extraHeight)
{
    const QFont font = messageFont(m);
    const QFontMetrics metrics(font);
    // The image is at least 1x1, so empty text still yields a valid image; the extra width and
    // height widen the background beyond the text.
    QImage image(qMax(1, metrics.horizontalAdvance(text) + extraWidth), qMax(1, metrics.height() + extraHeight),
                 QImage::Format_RGB32);
    image.fill(colourFromStored(m.background));
    QPainter p(&image);
    p.setFont(font);
    p.setPen(colourFromStored(m.fontColour));
    p.drawText(0, metrics.ascent(), text);
    return image;
}

QByteArray fileBytes(const QString& path, qint64 most = -1)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ErrorInvalid(file.errorString());
    // A negative limit reads the whole file.
    return most < 0 ? file.readAll() : file.read(most);
}

} // namespace

void ScrollingMessageView::startHorizontal(const QString& path, QSize size)
{
    m_settings = parseHorizontalMessage(QString::fromLocal8Bit(fileBytes(path)));
    m_bitmap = messageImage(m_settings.text, m_settings, 0, 0);
    // The message starts just past the right edge, centred vertically; m_far holds the x of its
    // right end.
    m_position = QPoint(size.width(), (size.height() - m_bitmap.height()) / 2);
    m_far = m_position.x() + m_bitmap.width();
    m_ticker = MessageTicker{m_settings.speed, 0};
    m_mode = Mode::Horizontal;
}

bool ScrollingMessageView::startVertical(const QString& path, QSize size)
{
    const QString text = QString::fromLocal8Bit(fileBytes(path, 65527));
    m_settings = parseVerticalMessage(text.split(QLatin1Char('\n')).replaceInStrings(QStringLiteral("\r"), QString()));
    m_line = 0;
    if (m_settings.lines.isEmpty())
        return false;
    m_ticker = MessageTicker{m_settings.speed, 0};
    prepareLine(size);
    m_mode = Mode::Vertical;
    return true;
}

void ScrollingMessageView::prepareLine(QSize size)
{
    const QString line = preparedMessageLine(m_settings.lines.value(m_line));
    const QFontMetrics metrics(messageFont(m_settings));
    int w = metrics.horizontalAdvance(line);
    if (line.size() > 2)
        w += w / int(line.size() - 2);
    m_bitmap = messageImage(line, m_settings, w - metrics.horizontalAdvance(line), 5);
    // The line starts just below the bottom edge, centred horizontally.
    m_position = QPoint((size.width() - w) / 2, size.height());
    m_far = m_position.y() + metrics.height();
}

bool ScrollingMessageView::tickHorizontal(int width)
{
    if (m_mode != Mode::Horizontal || !m_ticker.tick())
        return false;
    m_position.rx() -= 1;
    m_far -= 1;
    // The right end has passed the left edge, so the message starts again from the right.
    if (m_far < 0) {
        m_position.setX(width);
        m_far = width + m_bitmap.width();
    }
    return true;
}

bool ScrollingMessageView::tickVertical(QSize size, bool& newLine)
{
    newLine = false;
    if (m_mode != Mode::Vertical || !m_ticker.tick())
        return false;
    m_position.ry() -= 1;
    m_far -= 1;
    // The bitmap is 5 rows taller than the line, so the threshold below equals minus the bitmap's
    // height: the line moves on only once it is wholly above the top.
    const int lineHeight = m_bitmap.height() - 5;
    if (m_position.y() < -lineHeight - 5) {
        m_line = m_settings.lines.isEmpty() ? 0 : (m_line + 1) % int(m_settings.lines.size());
        prepareLine(size);
        newLine = true;
    }
    return true;
}

void ScrollingMessageView::paint(QPainter& painter) const { painter.drawImage(m_position, m_bitmap); }

} // namespace kv::imaging
