/*
 * A picture control that resolves a file name to a local path, has PictureLoader read it through
 * the imaging library binding, and installs the result, optionally after an undo push or through a
 * transition. It paints the picture stretched, fitted to its ratio, centred, tiled or zoomed, with
 * its own scroll bars. Every change of picture ends in pictureChangedStep, which resets zoom and
 * origin for a new file, lays out the bars and emits pictureChanged. loaded() starts the
 * annotation layer, which is then cleared, saved, loaded, drawn and given the mouse around each
 * picture. m_layingOut keeps the bars' handlers quiet while the control sets their values itself.
 */
#include "imaging/forms/PictureBox.h"

#include "imaging/core/UndoHistory.h"
#include "imaging/forms/AnnotationLayer.h"
#include "imaging/forms/PictureEditing.h"
#include "imaging/forms/PictureLoader.h"
#include "platform/install/Installation.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextStream>
#include <QMap>
#include <QMetaMethod>

#include <algorithm>

// The control's resources live in a static library: a program registers them
// itself, or the linker leaves them out and the grab hand has no picture.
static void registerImagingResources() { Q_INIT_RESOURCE(imaging); }

namespace kv::imaging {
namespace {

// The shared binding, with its message boxes through the message service.
ImagingLibraries& programLibraries()
{
    // The sink is set on the shared binding only the first time any control asks for it.
    static bool wired = false;
    ImagingLibraries& libs = ImagingLibraries::shared();
    if (!wired) {
        libs.setMessageSink([](const QString& text) { kv::ui::messages().error(text); });
        wired = true;
    }
    return libs;
}

// The screen's cursor list: the grab hand sits at the index the control names.
QMap<int, QCursor>& screenCursors()
{
    // One map for all controls, keyed by the index a control names. A control adds an entry only
    // when its index has none.
    static QMap<int, QCursor> cursors;
    return cursors;
}

QCursor grabHand()
{
    // Built once, on first use. The resources are registered before the pixmap is read, so that
    // the resource path can be found.
    static const QCursor cursor = [] {
        registerImagingResources();
        const QPixmap picture(QStringLiteral(":/cursors/grabhand.xpm"));
        // Never a cursor of an empty picture: Qt's own open hand stands in.
        return picture.isNull() ? QCursor(Qt::OpenHandCursor) : QCursor(picture, 16, 16);
    }();
    return cursor;
}

// A name that differs from the file on disk only in letter case still finds it.
QString caseInsensitiveMatch(const QString& path)
{
    // An empty name, or one that exists as written, comes back unchanged. The folder is listed
    // only when the exact name is missing and the folder exists. For example, "scans/Page1.TIF"
    // finds "scans/page1.tif".
    if (path.isEmpty() || QFileInfo::exists(path))
        return path;
    const QFileInfo info(path);
    const QDir dir = info.dir();
    if (!dir.exists())
        return path;
    // When several entries differ only in case, the first one in the listing wins. With no match,
    // the path comes back as given, so later existence checks fail as before.
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden))
        if (entry.compare(info.fileName(), Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return path;
}

} // namespace

PictureBox::PictureBox(QWidget* parent, ImagingLibraries* libraries)
    : QWidget(parent), m_libs(libraries ? *libraries : programLibraries()),
      m_annotations(std::make_unique<AnnotationLayer>(*this, m_libs)), m_screen(ScreenProfile::current())
{
    resize(105, 105);
    setFocusPolicy(Qt::StrongFocus);
    m_color = palette().color(QPalette::Button);
    // An index already in the map keeps the cursor that is there.
    if (!screenCursors().contains(m_grabHandCursor))
        screenCursors().insert(m_grabHandCursor, grabHand());
    m_vBar = new QScrollBar(Qt::Vertical, this);
    m_hBar = new QScrollBar(Qt::Horizontal, this);
    m_corner = new QWidget(this);
    m_corner->setAutoFillBackground(true);
    // The bars and the corner start hidden, sized zero and unfocusable until layoutScrollbars
    // shows them.
    for (QWidget* w : {static_cast<QWidget*>(m_vBar), static_cast<QWidget*>(m_hBar), m_corner}) {
        w->setFocusPolicy(Qt::NoFocus);
        w->setGeometry(0, 0, 0, 0);
        w->hide();
    }
    m_vBar->setObjectName(QStringLiteral("VScroll"));
    m_hBar->setObjectName(QStringLiteral("HScroll"));
    m_corner->setObjectName(QStringLiteral("Corner"));
    // A bar position in zoomed pixels becomes an origin in picture pixels: at zoom 2, position 300
    // gives 150. While m_layingOut is set the value comes from the control itself and is ignored,
    // so it cannot move the origin back.
    connect(m_vBar, &QScrollBar::valueChanged, this, [this](int position) {
        if (m_layingOut)
            return;
        m_origin.setY(truncated(position / m_zoom));
        scrolled();
    });
    connect(m_hBar, &QScrollBar::valueChanged, this, [this](int position) {
        if (m_layingOut)
            return;
        m_origin.setX(truncated(position / m_zoom));
        scrolled();
    });
}

// The annotations are ended for the current page, and saved first under the current annotation
// name when automatic saving is on.
PictureBox::~PictureBox() { m_annotations->end(m_autoSaveAnno, m_tiffPage, annotationFileName()); }

void PictureBox::showError(const QString& text) { kv::ui::messages().error(text); }

void PictureBox::scrolled() { repaint(); }

bool PictureBox::loaded()
{
    if (m_loaded)
        return true;
    // The flag is set before start, so a start that fails is not retried: every later call returns
    // true.
    m_loaded = true;
    for (QScrollBar* bar : {m_vBar, m_hBar}) {
        // The bars get a first range and steps under m_layingOut, so their handlers leave the
        // origin alone.
        m_layingOut = true;
        bar->setRange(0, 100);
        bar->setValue(0);
        bar->setSingleStep(5);
        bar->setPageStep(25);
        m_layingOut = false;
    }
    layoutScrollbars();
    try {
        m_annotations->start();
    } catch (const ErrorInvalid& error) {
        // A control whose failures its form hears of (a thumbnail whose note
        // tells them) leaves the library's absence to the pictures it is
        // given; any other says it, once.
        if (!failuresHeard()) {
            kv::ui::messages().error(error.text());
            // Marking the library as told keeps reportImagingError from saying it again for each
            // picture.
            if (error.code() == abi::kLibraryMissing)
                m_toldLibraryMissing = true;
        }
        return false;
    }
    return true;
}

// True when any slot is connected to imagingError.
bool PictureBox::failuresHeard() const { return isSignalConnected(QMetaMethod::fromSignal(&PictureBox::imagingError)); }

void PictureBox::setInstallation(std::shared_ptr<const kv::install::Installation> installation)
{
    m_installation = std::move(installation);
}

// Bits per pixel for reading: Automatic takes the screen's depth, and the VGA choice gives 0.
int PictureBox::readDepth() const
{
    switch (m_readRes) {
    case LoadResolution::ColorVga: return 0;
    case LoadResolution::MonoChrome: return 1;
    case LoadResolution::Color16: return 4;
    case LoadResolution::Color256: return 8;
    case LoadResolution::ColorTrue: return 24;
    case LoadResolution::AutoMatic: break;
    }
    return screenColorDepth(m_screen);
}

int PictureBox::writeDepth() const
{
    switch (m_writeRes) {
    case SaveResolution::AutoMatic: return screenColorDepth(m_screen);
    case SaveResolution::ColorTrue: return 24;
    case SaveResolution::Color256: return 8;
    case SaveResolution::Color16: return 4;
    case SaveResolution::MonoChrome: return 1;
    case SaveResolution::ColorVga: return 0;
    case SaveResolution::JpegGray: return 8;
    }
    // Reached only for a value outside the enumeration.
    return 24;
}

QString PictureBox::resolvePath(const QString& path) const
{
    // A path counts as Windows-style when it has a backslash or a colon second, as in
    // "C:/scans/a.tif". A default installation maps it when none was set, and an empty mapping
    // keeps the path as written.
    const bool windows = path.contains(QLatin1Char('\\')) || (path.size() > 1 && path[1] == QLatin1Char(':'));
    if (windows) {
        const kv::install::Installation fallback;
        const kv::install::Installation& installation = m_installation ? *m_installation : fallback;
        const QString local = installation.mapWindowsPath(path);
        return local.isEmpty() ? path : local;
    }
    return caseInsensitiveMatch(path);
}

QString PictureBox::annotationFileName() const
{
    if (!m_annoFileName.isEmpty())
        return m_annoFileName;
    if (!m_imageName.isEmpty()) {
        // The name is cut at its first dot anywhere, so "page1.tif" gives "page1.ant" and
        // "page.1.tif" gives "page.ant".
        const qsizetype dot = m_imageName.indexOf(QLatin1Char('.'));
        return (dot < 0 ? m_imageName : m_imageName.left(dot)) + QStringLiteral(".ant");
    }
    return QStringLiteral("default.ant");
}

void PictureBox::setImageName(const QString& path)
{
    // This is taken before the name changes, because it derives from the old name. The outgoing
    // picture's annotations are then saved under their own file.
    const QString previousAnnotations = annotationFileName();
    m_imageName = path;
    // While set, pictureChangedStep treats the change as a new file and resets zoom and origin.
    m_newPicture = true;
    const QString local = resolvePath(path);
    const QString extension = PictureLoader::upperExtension(local);
    // ".RES" names skip the existence check. A missing file empties the picture without touching
    // annotations and without emitting finishedLoadSave.
    if (extension != QLatin1String(".RES") && (local.isEmpty() || !QFileInfo(local).isFile())) {
        emptyPicture();
        m_newPicture = false;
        return;
    }
    // Order matters: save the old annotations, clear them, report 0%, then read the new picture.
    safely([&] {
        if (m_autoSaveAnno)
            m_annotations->save(m_tiffPage, previousAnnotations);
        m_annotations->clear();
        reportProgress(0);
        PictureLoader(*this).load(local, extension);
    });
    m_newPicture = false;
    // Loading uses the new file's annotation name and happens only if the layer started and that
    // file exists.
    if (m_autoLoadAnno && m_annotations->started() && QFileInfo::exists(annotationFileName()))
        safely([&] { m_annotations->load(m_tiffPage, annotationFileName()); });
    emit finishedLoadSave();
}

// A scanned page is tens of megabytes: the new one is unpacked into the
// memory of a picture of its size that installing it lets go, which spares
// the allocation and its first touch. That is the oldest undo picture when
// installing pushes the shown one, else the shown one unless a transition
// still draws from it.
QImage* PictureBox::pictureLeaving()
{
    // With undo on but no bitmap shown, or with a transition set and undo off, no memory is
    // offered and the result is null.
    if (m_imgUndo)
        return m_graphic == Graphic::Bitmap ? UndoHistory::shared().leaving() : nullptr;
    return m_fxMethod == FxMethod::None ? &m_picture : nullptr;
}

void PictureBox::installPicture(const QImage& image, Graphic graphic)
{
    // The push comes before the replacement, so the undo history holds the outgoing bitmap.
    if (m_imgUndo && m_graphic == Graphic::Bitmap)
        UndoHistory::shared().push(m_picture);
    // Only a non-null bitmap goes through the transition. A null image always leaves
    // Graphic::None, whatever type was passed.
    if (m_fxMethod != FxMethod::None && graphic == Graphic::Bitmap && !image.isNull()) {
        m_picture = m_transition.run(*this, image);
        m_graphic = Graphic::Bitmap;
    } else {
        m_picture = image;
        m_graphic = image.isNull() ? Graphic::None : graphic;
    }
    pictureChangedStep();
}

void PictureBox::reportImagingError(const QString& text)
{
    if (failuresHeard()) {
        // Listeners get the library's last code and text, not the text passed in.
        emit imagingError(m_libs.lastErrorCode(), m_libs.lastErrorText());
        return;
    }
    // A library that cannot be loaded is said once by a control, not again
    // at every picture it is given.
    if (m_libs.lastErrorCode() == abi::kLibraryMissing) {
        // A missing library is thrown once per control and is silent afterwards. Every other error
        // is thrown each time.
        if (m_toldLibraryMissing)
            return;
        m_toldLibraryMissing = true;
    }
    throw ErrorInvalid(text);
}

bool PictureBox::reportProgress(int percent)
{
    // A listener sets the flag to cancel. With no listener the work always continues.
    bool cancel = false;
    if (isSignalConnected(QMetaMethod::fromSignal(&PictureBox::progress)))
        emit progress(percent, m_libs.progressCaption().toLower(), &cancel);
    return !cancel;
}

// A callback whose context is the control as a raw pointer. It returns 1 to go on and 0 to cancel,
// and a null context goes on.
std::int16_t PictureBox::progressThunk(std::int16_t percent, void* control)
{
    if (!control)
        return 1;
    return static_cast<PictureBox*>(control)->reportProgress(percent) ? 1 : 0;
}

void PictureBox::emptyPicture()
{
    m_picture = QImage();
    m_graphic = Graphic::None;
    pictureChangedStep();
}

void PictureBox::setPicture(const QImage* picture)
{
    // A null pointer or a null image both empty the control.
    if (picture && !picture->isNull()) {
        m_picture = *picture;
        m_graphic = Graphic::Bitmap;
    } else {
        m_picture = QImage();
        m_graphic = Graphic::None;
    }
    pictureChangedStep();
}

void PictureBox::pictureChangedStep()
{
    // Automatic sizing keeps the control's position and takes the picture's size.
    if (m_autoSize && m_picture.width() > 0 && m_picture.height() > 0)
        setGeometry(x(), y(), m_picture.width(), m_picture.height());
    // Opaque painting is declared only for a bitmap exactly the control's size.
    setAttribute(Qt::WA_OpaquePaintEvent, m_graphic == Graphic::Bitmap && m_picture.size() == size());
    if (m_newPicture) {
        // The saved zoom and origin are reset too, so a later ratio-off does not restore the
        // previous file's view.
        m_zoom = m_savedZoom = 1.0;
        m_origin = m_savedOrigin = QPoint();
        if (m_stretchRatio)
            fitZoom();
    }
    layoutScrollbars();
    emit pictureChanged();
    update();
}

void PictureBox::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    update();
}

void PictureBox::setCaptionFont(const QFont& font, const QColor& colour)
{
    m_captionFont = font;
    m_captionColour = colour;
    update();
}

void PictureBox::setBorderStyleSingle(bool single)
{
    setContentsMargins(single ? QMargins(1, 1, 1, 1) : QMargins());
    setProperty("borderSingle", single);
    update();
}

void PictureBox::setStretch(bool value)
{
    if (value == m_stretch)
        return;
    m_stretch = value;
    if (value)
        m_stretchRatio = false;
    layoutScrollbars();
    update();
}

void PictureBox::setStretchRatio(bool value)
{
    // For a bitmap, turning ratio on saves zoom and origin, then fits. For example, zoom 2 at
    // (40,10) is saved, and turning ratio off restores it. Asking for ratio on with a null picture
    // also takes the restoring branch.
    if (m_graphic == Graphic::Bitmap && value != m_stretchRatio) {
        if (value && !m_picture.isNull()) {
            m_savedZoom = m_zoom;
            m_savedOrigin = m_origin;
            m_origin = QPoint();
            m_stretchRatio = true;
            fitZoom();
        } else {
            m_zoom = m_savedZoom;
            m_origin = m_savedOrigin;
        }
    }
    // In effect the flag always ends equal to value, and ratio on turns stretch off.
    if (value != m_stretchRatio || value) {
        m_stretchRatio = value;
        if (value)
            m_stretch = false;
    }
    layoutScrollbars();
    update();
}

void PictureBox::setAutoSize(bool value)
{
    m_autoSize = value;
    // Applies the new sizing now. Zoom is kept, since this is not a new file.
    pictureChangedStep();
}

void PictureBox::setScrolling(bool value)
{
    m_scrolling = value;
    layoutScrollbars();
    m_vBar->setEnabled(value);
    m_hBar->setEnabled(value);
    m_corner->setEnabled(value);
    pictureChangedStep();
}

void PictureBox::setShowScrollbars(bool value)
{
    // Metafiles keep the setting unchanged.
    if (m_graphic == Graphic::Metafile)
        return;
    // Hiding the bars recomputes the origin for the whole area the bars no longer take.
    if (!value && !m_picture.isNull())
        m_origin = originWithoutScrollbars(m_origin, size(), m_picture.size(), m_zoom);
    m_showScrollbars = value;
    layoutScrollbars();
    pictureChangedStep();
}

void PictureBox::setScrollbarWidth(int width)
{
    if (width == m_scrollbarWidth)
        return;
    m_scrollbarWidth = width;
    repaint();
}

void PictureBox::setGrabHandCursor(int index)
{
    if (index == m_grabHandCursor)
        return;
    m_grabHandCursor = index;
    // Overwrites any cursor at the new index. The old index keeps its entry.
    screenCursors().insert(index, grabHand());
}

void PictureBox::setEditAnnotat(bool value)
{
    if (value == m_editAnnotat)
        return;
    // Before loaded() the annotations have not started, so there is no band to turn off.
    if (!value && m_loaded)
        safely([&] { m_annotations->rubberBandOff(); });
    m_editAnnotat = value;
    update();
}

// Zoom and view ------------------------------------------------------------

void PictureBox::resetZoom()
{
    // With ratio fitting on, the fitted zoom stays and only the origin returns to the corner.
    if (!m_stretchRatio)
        m_zoom = m_savedZoom = 1.0;
    m_origin = m_savedOrigin = QPoint();
    repaint();
}

void PictureBox::zoomOut(double factor)
{
    if (m_graphic == Graphic::None || m_graphic == Graphic::Metafile)
        return;
    // Repaints at once when the step changed anything; update() is asked for either way.
    if (zoomOutStep(m_zoom, m_origin, factor, size(), m_picture.size()))
        repaint();
    update();
}

void PictureBox::zoomIn(double factor)
{
    if (m_graphic == Graphic::None || m_graphic == Graphic::Metafile)
        return;
    if (zoomInStep(m_zoom, factor))
        repaint();
    update();
}

void PictureBox::zoomToArea(QPoint corner1, QPoint corner2)
{
    // Works only on a bitmap that is neither tiled nor fixed. The offsets used are those of the
    // last zoomed paint.
    if (m_graphic != Graphic::Bitmap || m_picture.isNull() || m_tileWindow || !m_scrolling)
        return;
    const AreaView view{m_stretch, m_zoom, m_origin, {m_offsetX, m_offsetY}};
    const std::optional<AreaZoom> zoomed = zoomIntoArea(corner1, corner2, size(), m_picture.size(), view);
    if (!zoomed)
        return;
    // Both stretch modes go off, so the chosen zoom is not refitted.
    m_stretch = m_stretchRatio = false;
    m_zoom = zoomed->zoom;
    m_origin = zoomed->origin;
    layoutScrollbars();
    repaint();
}

void PictureBox::fitZoom()
{
    if (m_graphic == Graphic::Bitmap && !m_picture.isNull())
        m_zoom = kv::imaging::fitZoom(size(), m_picture.size());
}

bool PictureBox::isWiderOrTaller() const
{
    // Sizes are truncated before comparing: an 800-wide picture at zoom 1.5 is 1200 wide, which is
    // wider than a 1000-wide control.
    return truncated(m_picture.width() * m_zoom) > width() || truncated(m_picture.height() * m_zoom) > height();
}

bool PictureBox::scrollbarsEligible() const
{
    return m_graphic != Graphic::None && !m_stretch && !m_stretchRatio && !m_picture.isNull() && m_scrolling
           && m_showScrollbars;
}

void PictureBox::layoutScrollbars()
{
    // The helper decides whether the bars show, and their sizes, ranges and positions, from the
    // picture, zoom, origin and bar width.
    const ScrollbarLayout l = kv::imaging::layoutScrollbars(scrollbarsEligible(), size(), m_picture.size(), m_zoom,
                                                            m_origin, m_scrollbarWidth);
    m_layingOut = true;
    if (!l.shown) {
        for (QWidget* w : {static_cast<QWidget*>(m_vBar), static_cast<QWidget*>(m_hBar), m_corner}) {
            // Hidden bars are parked off the control with no size and cannot take focus.
            w->setGeometry(-1, -1, 0, 0);
            w->hide();
        }
        m_vBar->setFocusPolicy(Qt::NoFocus);
        m_hBar->setFocusPolicy(Qt::NoFocus);
    } else {
        // Shown bars can be tabbed to unless the control itself takes no focus.
        const Qt::FocusPolicy policy = focusPolicy() == Qt::NoFocus ? Qt::NoFocus : Qt::TabFocus;
        m_vBar->setFocusPolicy(policy);
        m_hBar->setFocusPolicy(policy);
        m_vBar->setGeometry(l.vertical);
        m_hBar->setGeometry(l.horizontal);
        m_corner->setGeometry(l.corner);
        m_hBar->setRange(0, l.horizontalMaximum);
        m_hBar->setValue(l.horizontalPosition);
        m_vBar->setRange(0, l.verticalMaximum);
        m_vBar->setValue(l.verticalPosition);
        m_vBar->show();
        m_hBar->show();
        m_corner->show();
    }
    m_layingOut = false;
}

void PictureBox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Before loaded() the bars have no range yet, so resizing waits.
    if (!m_loaded)
        return;
    layoutScrollbars();
    if (m_stretchRatio && !m_picture.isNull())
        fitZoom();
}

// Painting -------------------------------------------------------------------

void PictureBox::fillOutside(QPainter& painter, const QRect& target, bool scrollbarsShown)
{
    QRect view = rect();
    if (scrollbarsShown)
        view.adjust(0, 0, -m_scrollbarWidth, -m_scrollbarWidth);
    // The XOR of the view and the target covers the view outside the picture. The bars' strip is
    // left out when they show.
    const QRegion outside = QRegion(view).xored(QRegion(target));
    painter.save();
    painter.setClipRegion(outside);
    painter.fillRect(rect(), m_color);
    painter.restore();
}

void PictureBox::paintZoomed(QPainter& painter)
{
    const ZoomedView v =
        zoomedView(size(), m_picture.size(), m_zoom, m_origin, m_scrollbarWidth, m_showScrollbars, m_center);
    // The offsets are kept for zoomToArea and for drawing the annotations.
    m_offsetX = v.offsetX;
    m_offsetY = v.offsetY;
    const bool barsShown = (v.wider || v.taller) && m_showScrollbars;
    fillOutside(painter, v.target, barsShown);
    painter.drawImage(QRectF(v.target), m_picture, QRectF(v.source));
    layoutScrollbars();
    // Annotations are drawn after the picture, over it. They leave out the bar strip only when the
    // bars show.
    safely([&] { m_annotations->draw(m_zoom, m_origin, {m_offsetX, m_offsetY}, barsShown ? m_scrollbarWidth : 0); });
    emit paintArea(v.target.left(), v.target.top(), v.target.width(), v.target.height());
}

void PictureBox::drawCaption(QPainter& painter)
{
    painter.save();
    painter.setFont(m_captionFont);
    painter.translate(m_textLeft, m_textTop);
    painter.rotate(-m_textRotate);
    // The caption's top is the top of its letters: an accent over a capital
    // ("PÁGINA") may rise above the ascent the font declares, and would be
    // cut at the control's edge.
    const QFontMetrics metrics(m_captionFont);
    // Base y is the larger of the ascent and the letters' real top. For example, ascent 12 with a
    // tight top of -14 gives 14, which keeps an accent two pixels taller inside.
    const QPoint base(0, std::max(metrics.ascent(), -metrics.tightBoundingRect(m_text).top()));
    if (!m_textTransparent) {
        painter.setBackgroundMode(Qt::OpaqueMode);
        painter.setBackground(Qt::white);
    }
    // The shadow goes first, 2 pixels down and right, so the text is drawn over it.
    if (m_textShadow) {
        painter.setPen(m_textShadowColor);
        painter.drawText(base + QPoint(2, 2), m_text);
    }
    painter.setPen(m_captionColour);
    painter.drawText(base, m_text);
    painter.restore();
}

void PictureBox::drawBand(QPainter& painter) const
{
    if (!(m_leftBand || m_rightBand))
        return;
    painter.save();
    // XOR drawing: the same band drawn again over the same pixels takes itself away.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setPen(QPen(Qt::white, 1));
    const QPoint corner1(m_bandStart.x(), m_bandEnd.y());
    const QPoint corner2(m_bandEnd.x(), m_bandStart.y());
    painter.drawLine(m_bandStart, corner1);
    painter.drawLine(corner1, m_bandEnd);
    painter.drawLine(m_bandEnd, corner2);
    painter.drawLine(corner2, m_bandStart);
    painter.restore();
}

void PictureBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The checks go in this order: message mode, transition, icon and metafile, tiling, then the
    // picture's own modes. The first three returns, and tiling, skip the rubber band, and message
    // mode, transition and tiling also skip the painted signal.
    if (m_message.active()) {
        painter.fillRect(rect(), m_color);
        m_message.paint(painter);
        return;
    }
    if (!m_transition.revealed().isNull()) {
        painter.drawImage(0, 0, m_transition.revealed());
        return;
    }
    if (m_info.format == QLatin1String("ICO") || m_info.format == QLatin1String("WMF")) {
        QRect target(QPoint(0, 0), m_picture.size());
        if (m_stretch)
            target = rect();
        else if (m_center)
            target.moveTo((width() - m_picture.width()) / 2, (height() - m_picture.height()) / 2);
        painter.fillRect(rect(), m_color);
        if (!m_picture.isNull())
            painter.drawImage(target, m_picture);
        if (!m_text.isEmpty())
            drawCaption(painter);
        emit paintArea(target.left(), target.top(), target.right(), target.bottom());
        emit painted();
        return;
    }
    if (m_tileWindow) {
        // Tiles start at the corner in steps of the picture's size. A zero size would never
        // advance, so it draws nothing.
        if (m_picture.width() > 0 && m_picture.height() > 0)
            for (int y = 0; y < height(); y += m_picture.height())
                for (int x = 0; x < width(); x += m_picture.width())
                    painter.drawImage(x, y, m_picture);
        return;
    }
    if (m_graphic == Graphic::None) {
        painter.fillRect(rect(), m_color);
        layoutScrollbars();
    } else if (m_stretch) {
        // Two-colour pictures keep their thin lines when shrunk, as the blit mode asks.
        if (m_picture.depth() == 1 && m_blitMode != BlitMode::Light)
            painter.drawImage(rect(), shrinkTwoColour(m_picture, size(), m_blitMode == BlitMode::Dark));
        else
            painter.drawImage(rect(), m_picture);
        layoutScrollbars();
        emit paintArea(0, 0, m_picture.width(), m_picture.height());
    } else if (!m_stretchRatio && !m_scrolling) {
        QPoint at(0, 0);
        // Centring a picture larger than the control goes negative: 300 wide in 200 gives x = -50.
        if (m_center)
            at = QPoint((width() - m_picture.width()) / 2, (height() - m_picture.height()) / 2);
        const QRect target(at, m_picture.size());
        fillOutside(painter, target, false);
        painter.drawImage(at, m_picture);
        emit paintArea(at.x(), at.y(), m_picture.width(), m_picture.height());
    } else {
        paintZoomed(painter);
    }
    if (!m_text.isEmpty())
        drawCaption(painter);
    drawBand(painter);
    emit painted();
}

// Mouse and keys ---------------------------------------------------------------

void PictureBox::mousePressEvent(QMouseEvent* event)
{
    // Only the left button takes focus.
    if (focusPolicy() != Qt::NoFocus && event->button() == Qt::LeftButton)
        setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
    if (m_graphic == Graphic::Metafile)
        return;
    const QPoint p = event->position().toPoint();
    if (m_editAnnotat) {
        // Any button but the right, middle included, is sent as the left-press code.
        safely([&] { m_annotations->mouse(event->button() == Qt::RightButton ? 0x204 : 0x201, p); });
        return;
    }
    m_leftBand = m_rightBand = false;
    if (m_allowRubberBand) {
        // A button other than the band's starts nothing, yet still returns: while bands are
        // allowed there is never a grab.
        if (event->button() == Qt::RightButton && m_rubberBandButton == Qt::RightButton)
            m_rightBand = true;
        else if (event->button() == Qt::LeftButton && m_rubberBandButton == Qt::LeftButton)
            m_leftBand = true;
        m_bandStart = m_bandEnd = p;
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    m_leftDown = true;
    m_lastPoint = p;
    // Grabbing starts only when the picture, unstretched, is larger than the control. The cursor
    // is saved for the release.
    if (m_graphic != Graphic::None && !m_stretch && !m_picture.isNull() && isWiderOrTaller()) {
        m_grab = true;
        m_savedCursor = cursor();
        setCursor(screenCursors().value(m_grabHandCursor, grabHand()));
    }
}

void PictureBox::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    if (m_graphic == Graphic::Metafile)
        return;
    const QPoint p = event->position().toPoint();
    if (m_editAnnotat) {
        safely([&] { m_annotations->mouse(0x200, p); });
        return;
    }
    // s is the bar width when the bars take room, and 0 otherwise.
    const int s =
        (!m_stretch && !m_stretchRatio && m_scrolling && isWiderOrTaller() && m_showScrollbars) ? m_scrollbarWidth : 0;
    if (m_allowRubberBand && (m_leftBand || m_rightBand)) {
        // The end is bounded by rubberBandEnd against the control's size, and the repaint redraws
        // the band.
        m_bandEnd = rubberBandEnd(m_bandStart, p, size());
        repaint();
        return;
    }
    if (!m_allowRubberBand && m_grab) {
        // Each step moves the origin by the mouse's movement, bounded by grabStep, and the last
        // point follows the mouse.
        m_origin = grabStep(m_origin, m_lastPoint, p, m_zoom, size(), m_picture.size(), s);
        m_lastPoint = p;
        repaint();
    }
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    const QPoint p = event->position().toPoint();
    if (m_editAnnotat) {
        // A left release is sent as the left-release code, and any other button as the
        // right-release code.
        safely([&] { m_annotations->mouse(event->button() == Qt::LeftButton ? 0x202 : 0x205, p); });
        return;
    }
    if (m_allowRubberBand) {
        // Only the button that started the band ends it. The band is cleared and repainted before
        // the signal, then its area is zoomed into.
        if ((event->button() == Qt::RightButton && m_rightBand) || (event->button() == Qt::LeftButton && m_leftBand)) {
            m_leftBand = m_rightBand = false;
            repaint();
            emit rubberband(event->button(), event->modifiers(), m_bandStart.x(), m_bandStart.y(), m_bandEnd.x(),
                            m_bandEnd.y());
            // The forms' hint promises it: the band's area is zoomed into.
            zoomToArea(m_bandStart, m_bandEnd);
        }
        return;
    }
    if (event->button() == Qt::LeftButton) {
        if (m_grab)
            setCursor(m_savedCursor);
        m_grab = m_leftDown = false;
        m_lastPoint = p;
    }
}

void PictureBox::keyPressEvent(QKeyEvent* event)
{
    QWidget::keyPressEvent(event);
    const auto mods = event->modifiers();
    const bool shift = mods & Qt::ShiftModifier;
    const bool ctrl = mods & Qt::ControlModifier;
    safely([&] {
        // Insert is tested first, so Ctrl+Shift+Insert pastes.
        if (event->key() == Qt::Key_Insert && shift)
            pasteFromClipboard();
        else if (event->key() == Qt::Key_Insert && ctrl)
            copyToClipboard();
        else if (event->key() == Qt::Key_Delete && shift)
            cutToClipboard();
        else if (ctrl && event->key() == Qt::Key_C)
            copyToClipboard();
        else if (ctrl && event->key() == Qt::Key_V)
            pasteFromClipboard();
        else if (ctrl && event->key() == Qt::Key_X)
            cutToClipboard();
    });
}

// Scanning, saving, clipboard ------------------------------------------------------

bool PictureBox::selectScanner(QWidget* parentWindow) { return PictureEditing(*this).selectScanner(parentWindow); }

// Each of these builds a new PictureEditing over this control for a single call.
void PictureBox::scanImage(QWidget* parentWindow) { PictureEditing(*this).scan(parentWindow); }

bool PictureBox::saveAsBmp(const QString& path) { return PictureEditing(*this).saveAsBmp(path); }

void PictureBox::copyToClipboard() { PictureEditing(*this).copyToClipboard(); }

void PictureBox::cutToClipboard() { PictureEditing(*this).cutToClipboard(); }

void PictureBox::pasteFromClipboard() { PictureEditing(*this).pasteFromClipboard(); }

// Scrolling messages ----------------------------------------------------------------

void PictureBox::pushUndo()
{
    // The same condition as installPicture: only a bitmap is kept, and only with undo on.
    if (m_imgUndo && m_graphic == Graphic::Bitmap)
        UndoHistory::shared().push(m_picture);
}

void PictureBox::endMessageMode(bool empty)
{
    // The colour is restored only if a message was running.
    if (m_message.active())
        m_color = m_colorBeforeMessage;
    m_message.end();
    if (empty) {
        m_picture = QImage();
        m_graphic = Graphic::None;
    }
}

void PictureBox::startMessage(const QString& path, bool horizontal)
{
    // The picture is cleared first. A vertical start that fails leaves it empty with the colour
    // unchanged.
    m_picture = QImage();
    m_graphic = Graphic::None;
    if (horizontal)
        m_message.startHorizontal(path, size());
    else if (!m_message.startVertical(path, size()))
        return;
    m_colorBeforeMessage = m_color;
    m_color = m_message.background();
    update();
}

void PictureBox::horizontalMessageTick()
{
    if (m_message.tickHorizontal(width()))
        repaint();
}

void PictureBox::verticalMessageTick()
{
    bool newLine = false;
    if (!m_message.tickVertical(size(), newLine))
        return;
    // Each new line of a vertical message pushes the shown picture onto the undo history.
    if (newLine)
        pushUndo();
    repaint();
}

bool applyFormValues(PictureBox& box, bool yellowCaption)
{
    // Stretch is set before scrolling, so the bars stay hidden until stretch is turned off.
    box.setStretch(true);
    box.setScrolling(true);
    box.setShowScrollbars(true);
    box.setScrollbarWidth(12);
    box.setImageDither(true);
    box.setImageReadRes(LoadResolution::AutoMatic);
    box.setImageWriteRes(SaveResolution::AutoMatic);
    box.setJPegSaveQuality(25);
    box.setJPegSaveSmooth(5);
    if (QWidget* parent = box.parentWidget())
        box.setColor(parent->palette().color(parent->backgroundRole()));
    box.setFocusPolicy(Qt::NoFocus);
    box.setZoomBy(10);
    box.setCaptionFont(box.font(), yellowCaption ? QColor(Qt::yellow) : QColor(Qt::black));
    // Yellow alone cannot be read on a light picture: a black shadow sets
    // it off on any.
    box.setTextShadow(yellowCaption);
    box.setTextShadowColor(Qt::black);
    // Unless a file by this name exists in the working folder, this takes setImageName's
    // empty-picture path.
    box.setImageName(QStringLiteral("file not found"));
    // False only when the annotations fail to start on the control's first loaded().
    return box.loaded();
}

QStringList pictureNameFilters()
{
    // What the imaging library reads (the content decides, the extension
    // only offers the file).
    QStringList filters;
    QStringList all;
    for (const PictureFormat& format : pictureFormats()) {
        QStringList patterns;
        for (const char* extension : format.extensions) {
            const QString lower = QString::fromLatin1(extension);
            // Each extension goes in three casings: "tif" gives "*.tif *.Tif *.TIF".
            for (const QString& written : {lower, lower.left(1).toUpper() + lower.mid(1), lower.toUpper()})
                patterns << QStringLiteral("*.") + written;
        }
        all << patterns;
        filters << QStringLiteral("%1 (%2)").arg(QString::fromUtf8(format.filter), patterns.join(u' '));
    }
    // The entry for all the formats goes first in the list.
    filters.prepend(QStringLiteral("Todas as imagens (%1)").arg(all.join(u' ')));
    return filters;
}

} // namespace kv::imaging
