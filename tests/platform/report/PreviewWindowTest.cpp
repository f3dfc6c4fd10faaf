/*
 * Opens the preview window on an ink list and drives it through its object names. The ink list has
 * 120 rows, which render as three pages. The tests check that the window opens maximised with the
 * page fitted to the view's width. They page through and zoom, and print page ranges to PDF files
 * read back as text. They check the export menu and the empty-report state. They also check that
 * each tool bar entry shows a distinct theme icon at the bar's size. Modal checks go through
 * whileOpen, which runs them inside exec() and then closes the window.
 */
#include "platform/report/PreviewWindow.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPrinter>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <functional>

using namespace kv::report;
using namespace kv::report::test;

namespace {

class Preview : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        // The report is built over m_rows, so the rows must outlive m_report's renders; both are
        // fixture members.
        m_rows = inkRows(120);
        buildListReport(m_report, *m_rows);
    }

    std::unique_ptr<MemoryRowSource> m_rows;
    Report m_report{inkListTitle()};
};

// The preview as the program opens it, waiting in exec() until the checks,
// run once it is shown, have closed it.
void whileOpen(PreviewWindow& window, const std::function<void()>& checks)
{
    // A zero-delay timer fires only once exec() has started its event loop, so the checks see the
    // shown window. The references captured stay valid because exec() does not return before the
    // timer runs.
    QTimer::singleShot(0, &window, [&] {
        checks();
        // Without reject() the exec() below never returns. A failed ASSERT inside the checks
        // leaves only that inner lambda, so this line still runs.
        window.reject();
    });
    window.exec();
}

// The page the preview shows.
QImage shownPage(const PreviewWindow& window)
{
    // A label with no pixmap gives a null image, which is what the empty-report test expects.
    return window.findChild<QLabel*>(QStringLiteral("PreviewPage"))->pixmap().toImage();
}

int darkPixels(const QImage& image)
{
    int dark = 0;
    // Only every second pixel on each axis is sampled, so the count is about a quarter of the dark
    // pixels; grey below 128 counts as dark.
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    return dark;
}

} // namespace

TEST_F(Preview, OpensMaximisedAtPageWidthAndRendersPageOneToPng)
{
    PreviewWindow window(ReportEngine::render(m_report));
    QImage page;
    whileOpen(window, [&] {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_TRUE(window.isMaximized());
        EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("PreviewPageLabel"))->text(),
                  QStringLiteral("Página 1 de 3"));

        // The page fills the width of the view.
        const auto* scroll = window.findChild<QScrollArea*>(QStringLiteral("PreviewScroll"));
        // The image is copied out of the lambda so the PNG checks can run after the window has
        // closed.
        page = shownPage(window);
        const int room = scroll->viewport()->width();
        EXPECT_GT(page.width(), room * 0.8);
        // Fitted to the width means at most the viewport's width and more than 80 % of it, leaving
        // room for margins.
        EXPECT_LE(page.width(), room);
    });
    // A null page here means the checks never ran.
    ASSERT_FALSE(page.isNull());

    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("pagina1.png"));
    ASSERT_TRUE(page.save(png));
    QImage readBack(png);
    ASSERT_FALSE(readBack.isNull());
    EXPECT_EQ(readBack.size(), page.size());
    EXPECT_GT(darkPixels(readBack), 100); // text was drawn
    // A pixel near the corner falls in the page margin, so it must be pure white.
    EXPECT_EQ(qGray(readBack.pixel(2, 2)), 255); // on a white page
}

TEST_F(Preview, PagesThroughAndZooms)
{
    PreviewWindow window(ReportEngine::render(m_report));
    window.resize(900, 700);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* label = window.findChild<QLabel*>(QStringLiteral("PreviewPageLabel"));
    struct Step {
        const char* action;
        int page;
    };
    // The page numbers are zero-based. "ActSeguinte" on the last page stays at 2, and
    // "ActAnterior" on the first stays at 0, so paging never runs past either end.
    const Step steps[] = {{"ActSeguinte", 1}, {"ActSeguinte", 2}, {"ActSeguinte", 2}, {"ActPrimeira", 0},
                          {"ActAnterior", 0}, {"ActUltima", 2},   {"ActAnterior", 1}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.action);
        window.findChild<QAction*>(QString::fromLatin1(step.action))->trigger();
        EXPECT_EQ(label->text(), QStringLiteral("Página %1 de 3").arg(step.page + 1));
    }
    // The keyboard also pages; starting from index 1, Page Down lands on page 3 of 3.
    QTest::keyClick(&window, Qt::Key_PageDown);
    EXPECT_EQ(label->text(), QStringLiteral("Página 3 de 3"));

    const auto resizeTo = [&window](int width) {
        window.resize(width, window.height());
        // Processing events lets the resize and the relayout of the page happen before the next
        // width is read.
        QApplication::processEvents();
    };
    // The zoom as the width of the page shown, within the pixels each page
    // picture is rounded up to.
    const auto shownWidth = [&window] { return double(shownPage(window).width()); };
    const double fitted = shownWidth();
    window.findChild<QAction*>(QStringLiteral("ActAumentar"))->trigger();
    // One zoom-in step scales the fitted width by 1.25. The 3-pixel slack covers the rounding of
    // the page picture.
    EXPECT_NEAR(shownWidth(), fitted * 1.25, 3.0);
    // A zoom of the user's own stays when the window changes size...
    resizeTo(700);
    EXPECT_NEAR(shownWidth(), fitted * 1.25, 3.0);
    resizeTo(900);
    window.findChild<QAction*>(QStringLiteral("ActPaginaInteira"))->trigger();
    // An A4 page is taller than it is wide, so fitting all of it into the 700-pixel-high window
    // makes it narrower than the width fit.
    EXPECT_LT(shownWidth(), fitted); // a whole A4 page is narrower than the width fit
    window.findChild<QAction*>(QStringLiteral("ActLargura"))->trigger();
    // The window is back to 900 pixels wide, so the width fit matches the first measure to within
    // a pixel.
    EXPECT_NEAR(shownWidth(), fitted, 1.0);
    // ...the page width's fit follows it.
    resizeTo(700);
    // Narrowing the window by 200 pixels narrows a width-fitted page by more than 100, so the fit
    // tracks the window.
    EXPECT_LT(shownWidth(), fitted - 100);
}

TEST_F(Preview, PrintsThroughAPrinterAndOffersEveryExport)
{
    PreviewWindow window(ReportEngine::render(m_report));
    QStringList entries;
    for (QAction* action : window.findChild<QMenu*>(QStringLiteral("PreviewExportMenu"))->actions())
        entries.append(action->text());
    // The menu lists the export formats in this order, each ending in "..." as it opens a file
    // dialog.
    EXPECT_EQ(entries,
              (QStringList{"PDF...", "HTML...", "Folha de cálculo (XLSX)...", "Valores separados (CSV)...",
                           "Texto formatado (RTF)...", "Texto simples...", "Imagem vectorial (SVG)...", "XML..."}));

    QTemporaryDir dir;
    struct Case {
        const char* name;
        QPrinter::PrintRange range;
        int from;
        int to;
        int current;
        int pages;
        const char* last;
    };
    // from and to are one-based printer pages, so 2 to 3 prints 2 pages. current is the shown page
    // index passed to printDocument; index 1 gives a single page whose text holds row 98.
    const Case cases[] = {
        {"all pages", QPrinter::AllPages, 0, 0, 0, 3, "Tinta n.º 120"},
        {"pages 2 to 3", QPrinter::PageRange, 2, 3, 0, 2, "Tinta n.º 120"},
        {"current page", QPrinter::CurrentPage, 0, 0, 1, 1, "Tinta n.º 98"},
    };
    const Document document = ReportEngine::render(m_report);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString file = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".pdf"));
        printer.setOutputFileName(file);
        printer.setPrintRange(c.range);
        if (c.range == QPrinter::PageRange)
            printer.setFromTo(c.from, c.to);
        // printDocument is called without the window, so printing needs only the document, the
        // printer and the current page.
        PreviewWindow::printDocument(document, printer, c.current);
        const QString text = QString::fromUtf8(runProgram(QStringLiteral("pdftotext"), {file, QStringLiteral("-")}));
        // pdftotext ends every page with a form feed, so the count of form feeds is the page
        // count.
        EXPECT_EQ(text.count(u'\f'), c.pages);
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.last)));
    }
}

TEST_F(Preview, AnEmptyReportShowsNoPagesAndOffersNothing)
{
    auto rows = inkRows(0);
    Report empty(inkListTitle());
    buildListReport(empty, *rows);
    PreviewWindow window(ReportEngine::render(empty));
    whileOpen(window, [&] {
        // With no pages, printing and paging are disabled and only closing stays enabled.
        EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("PreviewPageLabel"))->text(), QStringLiteral("Sem páginas"));
        EXPECT_FALSE(window.findChild<QAction*>(QStringLiteral("ActImprimir"))->isEnabled());
        EXPECT_FALSE(window.findChild<QAction*>(QStringLiteral("ActSeguinte"))->isEnabled());
        EXPECT_TRUE(window.findChild<QAction*>(QStringLiteral("ActFechar"))->isEnabled());
        // No page picture is drawn at all.
        EXPECT_TRUE(shownPage(window).isNull());
    });
}

// Each entry of the tool bar shows its own picture of the icon theme, all
// at the tool bar's size: printing and exporting are not one floppy disk,
// zooming is not an arrow, and no picture is drawn at half the size.
TEST_F(Preview, ToolBarEntriesShowTheirOwnThemePicturesAtOneSize)
{
    PreviewWindow window(ReportEngine::render(m_report));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* bar = window.findChild<QToolBar*>(QStringLiteral("PreviewToolBar"));
    ASSERT_NE(bar, nullptr);
    const QSize size = bar->iconSize();
    EXPECT_GE(size.height(), 22);
    struct Entry {
        const char* button; // an action, or the export menu's button
        QStringList themeNames; // the first the theme has
    };
    const Entry entries[] = {
        {"ActPrimeira", {"go-first"}},
        {"ActAnterior", {"go-previous"}},
        {"ActSeguinte", {"go-next"}},
        {"ActUltima", {"go-last"}},
        {"ActDiminuir", {"zoom-out"}},
        {"ActAumentar", {"zoom-in"}},
        {"ActLargura", {"zoom-fit-width", "format-justify-fill"}},
        {"ActPaginaInteira", {"zoom-fit-best"}},
        {"ActImprimir", {"document-print"}},
        {"BotExportar", {"document-export", "document-save-as"}},
        {"ActFechar", {"window-close"}},
    };
    std::vector<std::pair<std::string, QImage>> pictures;
    for (const Entry& e : entries) {
        QIcon icon;
        QSize shown;
        if (auto* action = window.findChild<QAction*>(QString::fromLatin1(e.button))) {
            icon = action->icon();
            shown = bar->iconSize();
        } else if (auto* button = window.findChild<QToolButton*>(QString::fromLatin1(e.button))) {
            icon = button->icon();
            shown = button->iconSize();
        } else {
            // A missing entry is recorded and the remaining entries are still checked.
            ADD_FAILURE() << e.button << ": não existe";
            continue;
        }
        ASSERT_FALSE(icon.isNull()) << e.button;
        QString expected;
        for (const QString& name : e.themeNames)
            if (expected.isEmpty() && QIcon::hasThemeIcon(name))
                expected = name;
        EXPECT_EQ(icon.name(), expected) << e.button;
        EXPECT_EQ(shown, size) << e.button;
        // The theme draws it at the full size, not a smaller picture centred.
        EXPECT_EQ(icon.actualSize(size), size) << e.button;
        const QImage picture = icon.pixmap(size).toImage();
        // Each picture is compared with every earlier one, so no two entries draw the same image.
        for (const auto& [other, seen] : pictures)
            EXPECT_NE(picture, seen) << e.button << " desenha o mesmo que " << other;
        pictures.emplace_back(e.button, picture);
    }
}
