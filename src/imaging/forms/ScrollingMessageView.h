#pragma once

#include "imaging/core/ScrollingMessage.h"

#include <QImage>
#include <QPoint>
#include <QSize>

class QPainter;

namespace kv::imaging {

// The scrolling message a picture control shows instead of a picture: the
// text of a ".SCM" file entering from the right, or the lines of a ".CMS"
// file rising from the bottom one after another, moved a step by the ticks
// of its host.
class ScrollingMessageView {
public:
    bool active() const { return m_mode != Mode::Off; }
    QPoint position() const { return m_position; }
    // The colour the control shows around the message.
    QColor background() const { return colourFromStored(m_settings.background); }

    // Starts the message of a file in a control of `size`. Throws
    // ErrorInvalid when the file cannot be read; a vertical message without
    // lines starts nothing and answers false.
    void startHorizontal(const QString& path, QSize size);
    bool startVertical(const QString& path, QSize size);
    // One tick: true when the message moved. A vertical message that moved
    // on to its next line says so in `newLine`.
    bool tickHorizontal(int width);
    bool tickVertical(QSize size, bool& newLine);
    void paint(QPainter& painter) const;
    void end() { m_mode = Mode::Off; }

private:
    enum class Mode { Off, Horizontal, Vertical };
    void prepareLine(QSize size);

    Mode m_mode = Mode::Off;
    MessageSettings m_settings;
    MessageTicker m_ticker;
    QImage m_bitmap;
    QPoint m_position;
    int m_far = 0;
    int m_line = 0;
};

} // namespace kv::imaging
