/*
 * Draws a flat button that never takes the focus, from a strip of one to four glyph frames and a
 * caption, with optional grouping so that pressing one sibling raises the others of its group.
 * placeGlyphAndText positions glyph and text inside the client area, captionSize caches text
 * measurements, and GlyphImage turns a strip frame into a masked image cached per button state.
 * The mouse handlers move m_state between Up, Down and Exclusive, and paintEvent draws from that
 * state. A release over the button, or its caption's Alt letter, calls Click, which emits clicked
 * through contained.
 */
#include "platform/ui/GlyphButton.h"

#include "platform/ui/Guarded.h"

#include <QApplication>
#include <QHash>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <qdrawutil.h>

namespace kv::ui {

// Glyph and text are centred across the layout axis and placed along it; a margin or spacing of -1
// is shared out from the room left. Example: width 60, glyph 16, text 20, both -1, GlyphLeft:
// margin = (60-16-20)/3 = 8, spacing 8, glyph at x 8, text at x 8+16+8 = 32.
GlyphPlacement placeGlyphAndText(const QRect& client, QSize glyphSize, QSize textSize, GlyphLayout layout, int margin,
                                 int spacing, QPoint offset)
{
    const int width = client.width();
    const int height = client.height();
    const bool horizontal = layout == GlyphLayout::GlyphLeft || layout == GlyphLayout::GlyphRight;
    QPoint glyph;
    QPoint text;
    if (horizontal) {
        // The +1 puts an odd leftover pixel above: height 20, glyph 15 gives (20-15+1)/2 = 3,
        // leaving 2 below.
        glyph.setY((height - glyphSize.height() + 1) / 2);
        text.setY((height - textSize.height() + 1) / 2);
    } else {
        glyph.setX((width - glyphSize.width() + 1) / 2);
        text.setX((width - textSize.width() + 1) / 2);
    }
    // With only a glyph or only a caption there is nothing to separate, so no gap is kept.
    if (textSize.width() == 0 || glyphSize.width() == 0)
        spacing = 0;

    const int length = horizontal ? width : height;
    const int glyphLength = horizontal ? glyphSize.width() : glyphSize.height();
    const int textLength = horizontal ? textSize.width() : textSize.height();
    if (margin == -1) {
        if (spacing == -1) {
            margin = (length - glyphLength - textLength) / 3;
            spacing = margin;
        } else {
            // Fixed spacing with an automatic margin centres the glyph and text as one block; a
            // leftover of 7 gives a margin of 4.
            margin = (length - glyphLength - spacing - textLength + 1) / 2;
        }
    } else if (spacing == -1) {
        // Fixed margin with automatic spacing puts the text midway in the room left after the
        // glyph.
        spacing = (length - margin - glyphLength - textLength) / 2;
    }

    switch (layout) {
    case GlyphLayout::GlyphLeft:
        glyph.setX(margin);
        text.setX(glyph.x() + glyphSize.width() + spacing);
        break;
    case GlyphLayout::GlyphRight:
        // Right and bottom layouts measure the margin from the far edge and put the text before
        // the glyph.
        glyph.setX(width - margin - glyphSize.width());
        text.setX(glyph.x() - spacing - textSize.width());
        break;
    case GlyphLayout::GlyphTop:
        glyph.setY(margin);
        text.setY(glyph.y() + glyphSize.height() + spacing);
        break;
    case GlyphLayout::GlyphBottom:
        glyph.setY(height - margin - glyphSize.height());
        text.setY(glyph.y() - spacing - textSize.height());
        break;
    }
    // Positions so far are relative to the client rectangle; the caller's offset moves both
    // together (paintEvent passes one pixel while pressed).
    const QPoint shift = client.topLeft() + offset;
    return {glyph + shift, QRect(text + shift, textSize)};
}

namespace {
// The see-through colour of a strip without alpha until SetGlyph reads one from the strip itself.
const QColor kOlive(128, 128, 0);
// The same flags measure and paint the caption, so the size measured matches the text drawn.
constexpr int kTextFlags = Qt::TextSingleLine | Qt::TextShowMnemonic;

// Buttons with the same caption, font and vertical DPI share one measurement.
struct MeasuredCaption {
    QString caption;
    QFont font;
    int dpi = 0;
    bool operator==(const MeasuredCaption&) const = default;
};

size_t qHash(const MeasuredCaption& key, size_t seed = 0) noexcept
{
    return qHashMulti(seed, key.caption, key.font, key.dpi);
}
} // namespace

// Each measure lays the caption out anew, and a window's layouts ask a
// button's size many times over: measured once for each caption, font and
// screen resolution (the same font measures otherwise on another screen).
QSize captionSize(const QWidget& widget, const QString& caption)
{
    if (caption.isEmpty())
        return {0, 0};
    // Never destroyed: its fonts hold font engines, which must not be let go
    // of after the application has closed its font system at the exit.
    static auto& measured = *new QHash<MeasuredCaption, QSize>;
    MeasuredCaption key{caption, widget.font(), widget.logicalDpiY()};
    const auto found = measured.constFind(key);
    if (found != measured.constEnd())
        return *found;
    const QSize size = widget.fontMetrics().boundingRect(QRect(), kTextFlags, caption).size();
    // The program's captions are a few hundred; one that counts something
    // would otherwise make it grow without end.
    if (measured.size() >= 4096)
        measured.clear();
    measured.insert(std::move(key), size);
    return size;
}

GlyphButton::GlyphButton(QWidget* parent) : QWidget(parent) { init(); }

GlyphButton::GlyphButton(const QString& caption, QWidget* parent) : QWidget(parent)
{
    init();
    SetCaption(caption);
}

GlyphButton::~GlyphButton() = default;

void GlyphButton::init()
{
    // Clicking the button leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover, false);
    m_color = palette().color(QPalette::Button);
    m_transparent = kOlive;
    setAttribute(Qt::WA_OpaquePaintEvent, m_opaque);
    // As big as its glyph and caption, never cut and never stretched.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Starts at the smallest size sizeHint ever returns.
    resize(22, 23);
}

QSize GlyphButton::minimumSizeHint() const { return sizeHint(); }

void GlyphButton::SetCaption(const QString& caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    // Any earlier shortcut goes with the old caption; a caption with no mnemonic marker gets none.
    delete m_accelerator;
    m_accelerator = nullptr;
    const QKeySequence mnemonic = QKeySequence::mnemonic(caption);
    if (!mnemonic.isEmpty()) {
        m_accelerator = new QShortcut(mnemonic, this);
        // Window-wide, so the Alt letter works wherever the focus is in the window; a hidden or
        // disabled button ignores it.
        m_accelerator->setContext(Qt::WindowShortcut);
        connect(m_accelerator, &QShortcut::activated, this, [this] {
            if (isEnabled() && isVisible())
                Click();
        });
    }
    updateGeometry();
    update();
}

void GlyphButton::SetColor(const QColor& color)
{
    m_color = color;
    update();
}

void GlyphButton::SetGlyph(const QImage& strip)
{
    // The cached state images were built from the old strip; they are rebuilt at the next paint.
    releaseImages();
    m_strip = strip;
    if (!strip.isNull() && strip.height() > 0) {
        // Frames are square: a strip 64 by 16 holds 4 glyphs, one 80 by 16 (5) falls back to 1,
        // and a width that is no multiple of the height keeps the count already set.
        if (strip.width() % strip.height() == 0) {
            const int count = strip.width() / strip.height();
            m_numGlyphs = (count >= 1 && count <= 4) ? count : 1;
        }
        // Without an alpha channel the bottom-left pixel names the see-through colour.
        if (!strip.hasAlphaChannel())
            m_transparent = strip.pixelColor(0, strip.height() - 1);
    }
    updateGeometry();
    update();
}

void GlyphButton::SetNumGlyphs(int count)
{
    // Clamped to the one to four frames GlyphImage knows; a new count changes the frame width, so
    // the cached images go.
    count = std::clamp(count, 1, 4);
    if (count == m_numGlyphs)
        return;
    releaseImages();
    m_numGlyphs = count;
    updateGeometry();
    update();
}

void GlyphButton::SetLayout(GlyphLayout layout)
{
    m_layout = layout;
    update();
}

void GlyphButton::SetMargin(int margin)
{
    // -1 asks placeGlyphAndText for an automatic margin; anything lower is ignored.
    if (margin < -1 || margin == m_margin)
        return;
    m_margin = margin;
    update();
}

void GlyphButton::SetSpacing(int spacing)
{
    m_spacing = spacing;
    update();
}

void GlyphButton::SetOpaque(bool opaque)
{
    m_opaque = opaque;
    setAttribute(Qt::WA_OpaquePaintEvent, opaque);
    update();
}

void GlyphButton::SetGroupIndex(int group)
{
    if (group == m_groupIndex)
        return;
    m_groupIndex = group;
    broadcastGroup();
}

void GlyphButton::SetAllowAllUp(bool allow)
{
    if (allow == m_allowAllUp)
        return;
    m_allowAllUp = allow;
    broadcastGroup();
}

void GlyphButton::SetDown(bool down)
{
    // A button outside any group (index 0) cannot stay down.
    if (m_groupIndex == 0)
        down = false;
    if (down == m_down)
        return;
    // In a group that does not allow all up, a down button cannot be raised here; only a sibling's
    // press raises it, through buttonPressed.
    if (m_down && !m_allowAllUp)
        return;
    m_down = down;
    if (down) {
        if (m_state == ButtonState::Up)
            update();
        m_state = ButtonState::Exclusive;
        // Tells the siblings, which raise themselves if down in the same group.
        broadcastGroup();
    } else {
        m_state = ButtonState::Up;
        update();
    }
}

void GlyphButton::broadcastGroup()
{
    // A group is made only of direct children of the same parent.
    if (m_groupIndex == 0 || !parentWidget())
        return;
    const auto siblings = parentWidget()->findChildren<GlyphButton*>(Qt::FindDirectChildrenOnly);
    for (GlyphButton* sibling : siblings)
        sibling->buttonPressed(m_groupIndex, this);
}

void GlyphButton::buttonPressed(int group, GlyphButton* sender)
{
    if (group != m_groupIndex || sender == this)
        return;
    // At most one button of a group stays down: the sender's press raises this one.
    if (sender->m_down && m_down) {
        m_down = false;
        m_state = ButtonState::Up;
        update();
    }
    // Every button of the group takes the sender's all-up setting, so SetAllowAllUp on one reaches
    // them all.
    m_allowAllUp = sender->m_allowAllUp;
}

// A button is where a gesture enters a form: whatever its handlers meet (the
// server lost, a table out of reach) is told there and goes no further than
// the form, whichever form connected them.
void GlyphButton::Click()
{
    contained([this] { emit clicked(); });
}

void GlyphButton::releaseImages()
{
    for (QImage& image : m_images)
        image = QImage();
}

bool GlyphButton::isSeeThrough(QRgb pixel) const
{
    // With alpha, only fully transparent pixels are see-through; otherwise the RGB must equal
    // m_transparent exactly, alpha ignored.
    if (m_strip.hasAlphaChannel())
        return qAlpha(pixel) == 0;
    return (pixel & 0xFFFFFF) == (m_transparent.rgb() & 0xFFFFFF);
}

QSize GlyphButton::glyphSize() const
{
    if (m_strip.isNull() || m_strip.width() == 0 || m_strip.height() == 0)
        return {0, 0};
    // The strip's width is shared among m_numGlyphs frames of equal width.
    return {m_strip.width() / m_numGlyphs, m_strip.height()};
}

QSize GlyphButton::textSize() const { return captionSize(*this, m_caption); }

QImage GlyphButton::GlyphImage(ButtonState state) const
{
    const QSize size = glyphSize();
    if (size.isEmpty())
        return {};
    // Strips of one or two frames have no pressed frame, so Down uses the Up image.
    if (state == ButtonState::Down && m_numGlyphs < 3)
        state = ButtonState::Up;
    // The state's number picks both the cache slot and the strip frame; a cached image is reused
    // until releaseImages clears it (new strip, new frame count or new palette).
    QImage& prepared = m_images[static_cast<std::size_t>(state)];
    if (!prepared.isNull())
        return prepared;

    int index = static_cast<int>(state);
    // A state past the strip's last frame uses the first frame.
    if (index >= m_numGlyphs)
        index = 0;
    const QImage source =
        m_strip.copy(index * size.width(), 0, size.width(), size.height()).convertToFormat(QImage::Format_ARGB32);
    const QPalette& colours = palette();
    const QRgb face = colours.color(QPalette::Button).rgba();
    const QRgb highlight = colours.color(QPalette::Light).rgba();
    const QRgb shadow = colours.color(QPalette::Dark).rgba();

    QImage image(size, QImage::Format_ARGB32);
    if (state != ButtonState::Disabled) {
        // Masked by the see-through colour.
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                const QRgb pixel = source.pixel(x, y);
                // Opaque pixels get full alpha; see-through ones become fully transparent.
                image.setPixel(x, y, isSeeThrough(pixel) ? qRgba(0, 0, 0, 0) : (pixel | 0xFF000000u));
            }
    } else if (m_numGlyphs == 1) {
        // Embossed silhouette on the button face.
        image.fill(face);
        // Paints every non-see-through pixel of the frame in one colour, shifted by dx and dy;
        // pixels pushed past the right or bottom edge are dropped.
        auto paintSilhouette = [&](int dx, int dy, QRgb colour) {
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x) {
                    const int tx = x + dx;
                    const int ty = y + dy;
                    if (tx < size.width() && ty < size.height() && !isSeeThrough(source.pixel(x, y)))
                        image.setPixel(tx, ty, colour);
                }
        };
        // Light first, then dark over it, so the light shows only along the lower right edge of
        // the shape.
        paintSilhouette(1, 1, highlight);
        paintSilhouette(0, 0, shadow);
    } else {
        // The strip's own disabled image in the button's colours.
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                // See-through pixels take the button face, and two exact colours are remapped to
                // the palette's light and dark, so the strip's disabled frame follows the current
                // palette.
                const QRgb pixel = source.pixel(x, y);
                QRgb out = pixel | 0xFF000000u;
                if (isSeeThrough(pixel))
                    out = face;
                else if ((pixel & 0xFFFFFF) == 0xFFFFFF)
                    out = highlight;
                else if ((pixel & 0xFFFFFF) == 0x808080)
                    out = shadow;
                image.setPixel(x, y, out);
            }
    }
    prepared = image;
    return prepared;
}

QSize GlyphButton::sizeHint() const
{
    const QSize glyph = glyphSize();
    const QSize text = textSize();
    // A gap of at least 4 pixels, and only when there is both a glyph and a caption.
    const int gap = (glyph.isEmpty() || text.isEmpty()) ? 0 : std::max(m_spacing, 4);
    const bool horizontal = m_layout == GlyphLayout::GlyphLeft || m_layout == GlyphLayout::GlyphRight;
    QSize content = horizontal ? QSize(glyph.width() + gap + text.width(), std::max(glyph.height(), text.height()))
                               : QSize(std::max(glyph.width(), text.width()), glyph.height() + gap + text.height());
    // Padding for border and margins, wider with a caption. Example: glyph 16x16, caption 30x13,
    // spacing 4, GlyphLeft: 50x16 plus 16x6 is 66x22, raised to the 23-pixel minimum height:
    // 66x23.
    content += QSize(text.isEmpty() ? 6 : 16, 6);
    return content.expandedTo(QSize(22, 23));
}

void GlyphButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_opaque)
        painter.fillRect(rect(), m_color);

    // The enabled state is read at paint time: a disabled button paints Disabled and drops any
    // drag, and a re-enabled one returns to Exclusive if it is left down in a group, otherwise Up.
    if (!isEnabled()) {
        m_state = ButtonState::Disabled;
        m_dragging = false;
    } else if (m_state == ButtonState::Disabled) {
        m_state = (m_down && m_groupIndex != 0) ? ButtonState::Exclusive : ButtonState::Up;
    }

    const bool pressed = m_state == ButtonState::Down || m_state == ButtonState::Exclusive;
    // A sunken frame while pressed, a raised frame only on hover, no border otherwise.
    if (pressed)
        qDrawShadeRect(&painter, rect(), palette(), true, 1, 0);
    else if (m_mouseInControl && isEnabled())
        qDrawShadeRect(&painter, rect(), palette(), false, 1, 0);

    const QRect client = rect().adjusted(1, 1, -1, -1);
    const QPoint offset = pressed ? QPoint(1, 1) : QPoint(0, 0);
    // A group button held down without the mouse over it gets a checkered fill of the light and
    // face colours.
    if (m_state == ButtonState::Exclusive && !m_mouseInControl) {
        QImage pattern(8, 8, QImage::Format_RGB32);
        const QRgb face = palette().color(QPalette::Button).rgb();
        const QRgb light = palette().color(QPalette::Light).rgb();
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                pattern.setPixel(x, y, (x % 2) == (y % 2) ? light : face);
        painter.fillRect(client, QBrush(pattern));
    }

    const GlyphPlacement place =
        placeGlyphAndText(client, glyphSize(), textSize(), m_layout, m_margin, m_spacing, offset);
    const QImage image = GlyphImage(m_state);
    if (!image.isNull())
        painter.drawImage(place.glyph, image);

    if (!m_caption.isEmpty()) {
        // Disabled text is drawn twice, light one pixel down and right and dark over it, as the
        // disabled glyph is.
        if (m_state == ButtonState::Disabled) {
            painter.setPen(palette().color(QPalette::Light));
            painter.drawText(place.text.translated(1, 1), Qt::AlignLeft | Qt::AlignTop | kTextFlags, m_caption);
            painter.setPen(palette().color(QPalette::Dark));
            painter.drawText(place.text, Qt::AlignLeft | Qt::AlignTop | kTextFlags, m_caption);
        } else {
            painter.setPen(palette().color(QPalette::ButtonText));
            painter.drawText(place.text, Qt::AlignCenter | kTextFlags, m_caption);
        }
    }
}

void GlyphButton::mousePressEvent(QMouseEvent* event)
{
    if (!isEnabled())
        return;
    m_mouseInControl = true;
    // Only the left button presses; a group button already down keeps its state, and the release
    // decides whether it rises.
    if (event->button() == Qt::LeftButton) {
        if (!m_down) {
            m_state = ButtonState::Down;
            update();
        } else if (m_allowAllUp) {
            update();
        }
        // Dragging makes mouseMoveEvent follow whether the cursor is still over the button.
        m_dragging = true;
    }
}

void GlyphButton::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging)
        return;
    // While dragging, the button shows sunken only with the cursor inside; a group button already
    // down stays Exclusive either way.
    ButtonState state = ButtonState::Up;
    if (m_down)
        state = ButtonState::Exclusive;
    else if (rect().contains(event->position().toPoint()))
        state = ButtonState::Down;
    if (state != m_state) {
        m_state = state;
        update();
    }
}

void GlyphButton::mouseReleaseEvent(QMouseEvent* event)
{
    // A right or middle release clears the hover look, as leaving would.
    if ((event->button() == Qt::RightButton || event->button() == Qt::MiddleButton) && isEnabled())
        mouseLeft();
    if (!m_dragging || event->button() != Qt::LeftButton)
        return;
    m_dragging = false;
    const bool inside = rect().contains(event->position().toPoint());
    if (m_groupIndex != 0) {
        if (inside) {
            // A release inside toggles a group button; SetDown keeps it down when the group does
            // not allow all up.
            SetDown(!m_down);
            if (m_down)
                update();
        } else {
            if (m_down)
                m_state = ButtonState::Exclusive;
            update();
        }
    }
    // A momentary press ends here: Down returns to Up, while Exclusive stays.
    if (m_state == ButtonState::Down)
        m_state = ButtonState::Up;
    update();
    // mouseLeft ignores leaves during a drag, so the hover look is checked against the cursor now.
    updateTracking();
    // clicked fires only on a release over the button, so dragging off cancels the click.
    if (inside)
        Click();
}

void GlyphButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click acts as a press; doubleClicked is emitted only while the
    // button is down, which only a group button can be.
    mousePressEvent(event);
    if (m_down)
        emit doubleClicked();
}

void GlyphButton::enterEvent(QEnterEvent*)
{
    if (isEnabled() && !m_mouseInControl) {
        m_mouseInControl = true;
        update();
    }
}

void GlyphButton::leaveEvent(QEvent*) { mouseLeft(); }

void GlyphButton::mouseLeft()
{
    // Ignored while dragging, so the pressed look holds until the release.
    if (isEnabled() && m_mouseInControl && !m_dragging) {
        m_mouseInControl = false;
        update();
    }
}

void GlyphButton::updateTracking()
{
    if (!isEnabled())
        return;
    // enterEvent and mouseLeft do nothing while disabled or dragging, so the cursor's real
    // position decides.
    const bool inside = rect().contains(mapFromGlobal(QCursor::pos()));
    if (inside != m_mouseInControl) {
        m_mouseInControl = inside;
        update();
    }
}

void GlyphButton::changeEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::EnabledChange:
        // Hover was not followed while disabled, so re-enabling checks it again.
        updateTracking();
        update();
        break;
    case QEvent::PaletteChange:
        // The cached images hold palette colours, so they are rebuilt.
        releaseImages();
        update();
        break;
    case QEvent::FontChange:
        // The caption's measured size depends on the font, so layouts must ask again.
        updateGeometry();
        update();
        break;
    default: break;
    }
    QWidget::changeEvent(event);
}

} // namespace kv::ui
