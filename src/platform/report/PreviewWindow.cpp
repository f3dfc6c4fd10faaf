/*
 * Shows a laid-out Document one page at a time as a picture inside a scroll area, with a tool bar
 * to page, zoom, fit, print and export. Every change of page, zoom or fit ends in refresh(), which
 * paints the current page through PagePainter at the zoom times the screen's resolution and
 * rewrites the page and zoom labels. The fit mode is state shared with resizeEvent: while it is
 * Width or Page each resize works the zoom out again, and any explicit zoom sets it back to None.
 * Printing and exporting report a ReportError through the message handler instead of letting it
 * leave the slot.
 */
#include "platform/report/PreviewWindow.h"

#include "platform/report/FontMap.h"
#include "platform/report/PagePainter.h"
#include "platform/report/ReportError.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/ThemeIcon.h"

#include <QAction>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace kv::report {

namespace {

// Every zoom, chosen or fitted, is kept between 10% and 800%.
constexpr double kMinZoom = 0.1;
constexpr double kMaxZoom = 8.0;
// Also taken off both sides of the room in applyFit, so a fitted page keeps its grey border in
// view.
constexpr int kPageMarginPx = 16; // grey border around the page
constexpr int kIconSize = 24; // the size the icon themes draw tool bar pictures at

} // namespace

PreviewWindow::PreviewWindow(Document document, QWidget* parent) : QDialog(parent), m_document(std::move(document))
{
    // Installed before refresh() paints the first page.
    FontMap::install();
    // A document without a title still gives the window one.
    setWindowTitle(m_document.title.isEmpty() ? QStringLiteral("Pré-visualização") : m_document.title);
    // Resized through its frame: a size grip would stand over the corner of
    // the page's scroll bars.
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildToolBar();
    layout->addWidget(m_toolBar);

    // The label holding the page picture sits in a scroll area so a page larger than the window
    // can be scrolled.
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("PreviewScroll"));
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new QLabel;
    m_view->setObjectName(QStringLiteral("PreviewPage"));
    m_view->setAlignment(Qt::AlignCenter);
    m_view->setMargin(kPageMarginPx);
    m_scroll->setWidget(m_view);
    // The label keeps the picture's own size; a page zoomed past the viewport scrolls instead of
    // being squeezed to fit.
    m_scroll->setWidgetResizable(false);
    layout->addWidget(m_scroll, 1);

    // The default handler: a warning box titled like the window; setMessageHandler replaces it.
    m_message = [this](const QString& text) { QMessageBox::warning(this, windowTitle(), text); };
    // The first picture is painted at the starting zoom of 1.0; the page-width fit, on by default,
    // takes effect when resizeEvent calls applyFit.
    refresh();

    // A document viewer opens large, with its whole tool bar in sight (the
    // layout alone would give it the size of an empty page).
    if (const QScreen* shown = screen()) {
        const QSize room = shown->availableGeometry().size();
        // At least the tool bar's width or three quarters of the screen, never wider than the
        // screen, nine tenths of its height. With 1920×1040 free and a tool bar 1100 wide:
        // min(max(1100, 1440), 1920) = 1440 by 936.
        resize(std::min(std::max(m_toolBar->sizeHint().width(), room.width() * 3 / 4), room.width()),
               room.height() * 9 / 10);
    }
}

PreviewWindow::~PreviewWindow() = default;

void PreviewWindow::buildToolBar()
{
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("PreviewToolBar"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Every entry's picture at one size, each its own.
    m_toolBar->setIconSize(QSize(kIconSize, kIconSize));
    // Makes one tool bar entry: the theme icon, the text, an object name, and its triggered signal
    // bound to `slot` with the window as context.
    auto add = [this](const QString& name, const QString& text, const QStringList& icon, auto slot) {
        QAction* action = m_toolBar->addAction(kv::ui::themeIcon(icon), text);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    // Each page entry is kept in m_pageActions so refresh() can disable them all when the document
    // has no pages.
    m_pageActions.push_back(add(QStringLiteral("ActPrimeira"), QStringLiteral("Primeira"), {QStringLiteral("go-first")},
                                [this] { setCurrentPage(0); }));
    // setCurrentPage clamps, so going back from the first page or on from the last does nothing.
    m_pageActions.push_back(add(QStringLiteral("ActAnterior"), QStringLiteral("Anterior"),
                                {QStringLiteral("go-previous")}, [this] { setCurrentPage(m_page - 1); }));
    m_pageLabel = new QLabel(m_toolBar);
    m_pageLabel->setObjectName(QStringLiteral("PreviewPageLabel"));
    m_pageLabel->setContentsMargins(8, 0, 8, 0);
    m_toolBar->addWidget(m_pageLabel);
    m_pageActions.push_back(add(QStringLiteral("ActSeguinte"), QStringLiteral("Seguinte"), {QStringLiteral("go-next")},
                                [this] { setCurrentPage(m_page + 1); }));
    m_pageActions.push_back(add(QStringLiteral("ActUltima"), QStringLiteral("Última"), {QStringLiteral("go-last")},
                                [this] { setCurrentPage(pageCount() - 1); }));
    m_toolBar->addSeparator();
    m_pageActions.push_back(add(QStringLiteral("ActDiminuir"), QStringLiteral("Diminuir"), {QStringLiteral("zoom-out")},
                                [this] { setZoom(m_zoom / 1.25); }));
    m_zoomLabel = new QLabel(m_toolBar);
    m_zoomLabel->setObjectName(QStringLiteral("PreviewZoomLabel"));
    m_zoomLabel->setContentsMargins(8, 0, 8, 0);
    m_toolBar->addWidget(m_zoomLabel);
    m_pageActions.push_back(add(QStringLiteral("ActAumentar"), QStringLiteral("Aumentar"), {QStringLiteral("zoom-in")},
                                [this] { setZoom(m_zoom * 1.25); }));
    m_pageActions.push_back(add(QStringLiteral("ActLargura"), QStringLiteral("Largura da página"),
                                {QStringLiteral("zoom-fit-width"), QStringLiteral("format-justify-fill")},
                                [this] { fitPageWidth(); }));
    m_pageActions.push_back(add(QStringLiteral("ActPaginaInteira"), QStringLiteral("Página inteira"),
                                {QStringLiteral("zoom-fit-best")}, [this] { fitWholePage(); }));
    m_toolBar->addSeparator();
    m_pageActions.push_back(add(QStringLiteral("ActImprimir"), QStringLiteral("Imprimir"),
                                {QStringLiteral("document-print")}, [this] { askPrint(); }));

    // One menu entry per export format, named after its suffix; the format is captured by value
    // for its slot.
    m_exportMenu = new QMenu(QStringLiteral("Exportar"), this);
    m_exportMenu->setObjectName(QStringLiteral("PreviewExportMenu"));
    for (const ExportFormatInfo& info : exportFormats()) {
        QAction* action = m_exportMenu->addAction(info.label + QStringLiteral("..."));
        action->setObjectName(QStringLiteral("ActExportar_") + info.suffix);
        const ExportFormat format = info.format;
        connect(action, &QAction::triggered, this, [this, format] { askExport(format); });
    }
    auto* exportButton = new QToolButton(m_toolBar);
    exportButton->setObjectName(QStringLiteral("BotExportar"));
    exportButton->setText(QStringLiteral("Exportar"));
    exportButton->setIcon(kv::ui::themeIcon({QStringLiteral("document-export"), QStringLiteral("document-save-as")}));
    exportButton->setIconSize(m_toolBar->iconSize());
    exportButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    exportButton->setPopupMode(QToolButton::InstantPopup);
    exportButton->setMenu(m_exportMenu);
    // Adding the button gives back an action, which joins the page entries and is disabled with
    // them.
    m_pageActions.push_back(m_toolBar->addWidget(exportButton));
    m_toolBar->addSeparator();
    // Closing is not a page entry, so it stays enabled when there are no pages.
    add(QStringLiteral("ActFechar"), QStringLiteral("Fechar"), {QStringLiteral("window-close")}, [this] { reject(); });
}

int PreviewWindow::exec()
{
    // The maximised state is set before QDialog::exec shows the window.
    setWindowState(windowState() | Qt::WindowMaximized);
    return QDialog::exec();
}

void PreviewWindow::setCurrentPage(int page)
{
    // With no pages there is nothing to move to; asking for the current page again repaints
    // nothing.
    if (pageCount() == 0)
        return;
    page = std::clamp(page, 0, pageCount() - 1);
    if (page == m_page)
        return;
    m_page = page;
    refresh();
    // A new page is shown from its top.
    m_scroll->verticalScrollBar()->setValue(0);
}

void PreviewWindow::setZoom(double zoom)
{
    // An explicit zoom leaves any fit, so later resizes keep it.
    m_fit = Fit::None;
    m_zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    refresh();
}

void PreviewWindow::fitPageWidth()
{
    m_fit = Fit::Width;
    applyFit();
}

void PreviewWindow::fitWholePage()
{
    m_fit = Fit::Page;
    applyFit();
}

// The horizontal logical resolution, the same axis PagePainter scales by.
double PreviewWindow::screenDpi() const { return logicalDpiX(); }

void PreviewWindow::applyFit()
{
    if (m_fit != Fit::None && pageCount() > 0) {
        const QSizeF pageMm = m_document.pages[static_cast<std::size_t>(m_page)].setup.sizeMm();
        // The viewport's room less the border on both sides and the width of a vertical scroll
        // bar, so a page fitted to the width does not need a horizontal one.
        const QSize room = m_scroll->maximumViewportSize() - QSize(2 * kPageMarginPx, 2 * kPageMarginPx)
                           - QSize(m_scroll->verticalScrollBar()->sizeHint().width(), 0);
        // Zoom that makes the page's width in screen pixels equal the room: 1000 pixels of room
        // for A4 portrait at 96 dpi (≈793.7 pixels) gives about 1.26.
        const double widthZoom = room.width() / (pageMm.width() / 25.4 * screenDpi());
        const double heightZoom = room.height() / (pageMm.height() / 25.4 * screenDpi());
        // The whole-page fit takes the smaller zoom, so the page fits both ways.
        m_zoom = std::clamp(m_fit == Fit::Width ? widthZoom : std::min(widthZoom, heightZoom), kMinZoom, kMaxZoom);
    }
    refresh();
}

QImage PreviewWindow::currentImage() const
{
    if (pageCount() == 0)
        return {};
    // Painted at zoom times the screen's resolution: zoom 1.0 shows the page at real size, 1.5 at
    // 96 dpi paints at 144 dpi.
    return PagePainter::image(m_document.pages[static_cast<std::size_t>(m_page)], m_zoom * screenDpi());
}

void PreviewWindow::refresh()
{
    const bool any = pageCount() > 0;
    for (QAction* action : m_pageActions)
        action->setEnabled(any);
    // Pages are counted from 1 for the reader: m_page 0 of 3 reads "Página 1 de 3".
    m_pageLabel->setText(any ? QStringLiteral("Página %1 de %2").arg(m_page + 1).arg(pageCount())
                             : QStringLiteral("Sem páginas"));
    m_zoomLabel->setText(QStringLiteral("%1 %").arg(qRound(m_zoom * 100)));
    if (!any) {
        m_view->setPixmap(QPixmap());
        m_view->setText(QStringLiteral("O relatório não tem páginas."));
    } else {
        m_view->setPixmap(QPixmap::fromImage(currentImage()));
    }
    // The label is resized to the new picture itself, since the scroll area does not resize it.
    m_view->adjustSize();
}

void PreviewWindow::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The room changed, so a fitted zoom is worked out again.
    if (m_fit != Fit::None)
        applyFit();
}

void PreviewWindow::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    // The keys do what the tool bar does; any other key goes to QDialog.
    case Qt::Key_PageDown: setCurrentPage(m_page + 1); return;
    case Qt::Key_PageUp: setCurrentPage(m_page - 1); return;
    case Qt::Key_Home: setCurrentPage(0); return;
    case Qt::Key_End: setCurrentPage(pageCount() - 1); return;
    case Qt::Key_Plus: setZoom(m_zoom * 1.25); return;
    case Qt::Key_Minus: setZoom(m_zoom / 1.25); return;
    default: QDialog::keyPressEvent(event);
    }
}

void PreviewWindow::showMessage(const QString& text)
{
    if (m_message)
        m_message(text);
}

// The shown page is the one the printer's current-page choice prints.
void PreviewWindow::print(QPrinter& printer) { printDocument(m_document, printer, m_page); }

void PreviewWindow::printDocument(const Document& document, QPrinter& printer, int currentPage)
{
    const int pageCount = document.pageCount();
    if (pageCount == 0)
        return;
    int from = 0;
    int to = pageCount - 1;
    // The printer's pages are 1-based and turned into 0-based ones, each clamped to the document;
    // a `to` of 0 means up to the last. Five pages, range 2 to 9: from 1, to 4.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::clamp(printer.fromPage() - 1, 0, pageCount - 1);
        to = std::clamp(printer.toPage() > 0 ? printer.toPage() - 1 : to, from, pageCount - 1);
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        // The current page alone, clamped into the document.
        from = to = std::clamp(currentPage, 0, pageCount - 1);
    }
    // The painter's origin becomes the paper's corner, where the page's millimetre positions
    // start.
    printer.setFullPage(true);
    printer.setDocName(document.title);
    QPainter painter;
    for (int i = from; i <= to; ++i) {
        const RenderedPage& page = document.pages[static_cast<std::size_t>(i)];
        // Each page's own layout is set before its page begins, so a page printed in another
        // orientation gets its own paper.
        printer.setPageLayout(page.setup.layout());
        if (i == from) {
            // The painter is begun once, on the first page printed; each later page starts with
            // newPage().
            if (!painter.begin(&printer))
                throw ReportError(
                    QStringLiteral("Não foi possível abrir a impressora \"%1\".").arg(printer.printerName()));
        } else {
            printer.newPage();
        }
        PagePainter::paint(painter, page);
    }
    painter.end();
}

void PreviewWindow::askPrint()
{
    // The dialog starts from the first page's layout and offers pages 1 to the page count, a page
    // range and the current page.
    QPrinter printer(QPrinter::HighResolution);
    if (pageCount() > 0)
        printer.setPageLayout(m_document.pages.front().setup.layout());
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Imprimir"));
    dialog.setMinMax(1, pageCount());
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, true);
    if (dialog.exec() != QDialog::Accepted)
        return;
    try {
        print(printer);
    } catch (const ReportError& error) {
        showMessage(error.text());
    }
}

void PreviewWindow::exportTo(ExportFormat format, const QString& path) { exportDocument(m_document, format, path); }

void PreviewWindow::askExport(ExportFormat format)
{
    const ExportFormatInfo& info = exportFormatInfo(format);
    QString suggested = m_document.title.isEmpty() ? QStringLiteral("relatorio") : m_document.title;
    // Characters many file systems refuse become underscores: "Vendas 1/2" suggests "Vendas 1_2"
    // with the format's suffix.
    suggested.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")), QStringLiteral("_"));
    QFileDialog dialog(this, QStringLiteral("Exportar"), suggested + u'.' + info.suffix,
                       QStringLiteral("%1 (*.%2)").arg(info.label, info.suffix));
    dialog.setObjectName(QStringLiteral("ExportDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    kv::ui::FileDialogs::prepare(dialog);
    // Cancelled, or no file chosen: nothing is written.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    try {
        exportTo(format, path);
    } catch (const ReportError& error) {
        showMessage(error.text());
    }
}

} // namespace kv::report
