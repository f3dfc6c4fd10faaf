// The program as the user gets it: on a fresh demo installation, every entry
// of the main window's menus and every button of its toolbar pages opens its
// window, and the window closes again, with nothing said and nothing broken.
// The program is composed as `kavorimetas` composes it (the scenario starts
// kv::program::MainProgram), so a form that needs what the program lacks
// fails here.

#include "support/DocumentViewer.h"
#include "support/Scenario.h"

#include "platform/ui/GlyphButton.h"
#include "shell/forms/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

using kv::test::Company;
using kv::test::Engine;
using kv::test::FormDriver;
using kv::test::Scenario;

namespace {

using kv::test::DocumentViewer;

// Qt's own warnings about cursors, caught while the windows open: a cursor a
// form asks for that Qt cannot make is never shown.
QStringList cursorWarnings;
QtMessageHandler previousHandler = nullptr;

void catchCursorWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (text.contains(QLatin1String("QCursor")) || text.contains(QLatin1String("cursor;")))
        cursorWarnings << text;
    if (previousHandler)
        previousHandler(type, context, text);
}

class CursorWarnings {
public:
    CursorWarnings()
    {
        cursorWarnings.clear();
        previousHandler = qInstallMessageHandler(catchCursorWarnings);
    }
    ~CursorWarnings() { qInstallMessageHandler(previousHandler); }
};

QString withoutAmpersands(QString text) { return text.remove(QLatin1Char('&')); }

// The function entries of a menu and its submenus, as the user finds them.
void collectEntries(QMenu* menu, QList<QAction*>& entries)
{
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            continue;
        if (action->menu())
            collectEntries(action->menu(), entries);
        else
            entries << action;
    }
}

class MainWindowWalk : public ::testing::TestWithParam<Engine> {
protected:
    // Opens one function the way `open` says, expects exactly one window,
    // closes it with its close box, and expects no message at all.
    void openAndClose(const QString& what, const std::function<void()>& open)
    {
        SCOPED_TRACE(what.toStdString());
        QString shown;
        scenario.onDialog([&shown](FormDriver& form) {
            shown = form.window()->objectName();
            form.close();
        });
        open();
        scenario.settle();
        EXPECT_FALSE(shown.isEmpty()) << "nenhuma janela abriu";
        EXPECT_TRUE(scenario.messages().texts().isEmpty())
            << scenario.messages().texts().join(QStringLiteral("\n")).toStdString();
        scenario.messages().clear();
        // Nothing left open over the main window.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(window) && window->isVisible())
                ADD_FAILURE() << "ficou aberta: " << window->objectName().toStdString();
    }

    Scenario scenario;
};

TEST_P(MainWindowWalk, EveryMenuEntryAndToolbarButtonOpensItsWindowAndClosesIt)
{
    KV_SKIP_WITHOUT(GetParam());
    scenario.login(GetParam(), Company::Demo);
    kv::shell::MainWindow& window = scenario.mainWindow();
    ASSERT_TRUE(window.loggedIn());
    FormDriver main(&window);
    DocumentViewer viewer;
    CursorWarnings cursors;

    // Production orders close by the company's production model: the
    // closing of the other model is the one function the menu keeps off.
    const QStringList otherModelsClosing = scenario.session().state().productionModelT()
                                               ? QStringList{"PLANO009", "PLANO010", "BotCalc", "BotFechoOf"}
                                               : QStringList{"PLANO006", "BotFecho"};
    QList<QAction*> entries;
    for (QAction* action : window.menuBar()->actions())
        if (action->menu())
            collectEntries(action->menu(), entries);
    ASSERT_FALSE(entries.isEmpty());
    QAction* exit = nullptr;
    int opened = 0;
    for (QAction* entry : entries) {
        const QString text = withoutAmpersands(entry->text());
        if (entry->objectName() == QLatin1String("GERALSAIR")) {
            exit = entry;
            continue;
        }
        if (entry->objectName() == QLatin1String("GERALPDF")) {
            // The document of this version's changes, handed to the desktop's viewer.
            const qsizetype before = viewer.opened.size();
            main.triggerMenu(text);
            EXPECT_EQ(viewer.opened.size(), before + 1) << text.toStdString();
            EXPECT_TRUE(scenario.messages().texts().isEmpty())
                << scenario.messages().texts().join(QStringLiteral("\n")).toStdString();
            continue;
        }
        if (!entry->isEnabled()) {
            EXPECT_TRUE(otherModelsClosing.contains(entry->objectName())) << "desactivada: " << text.toStdString();
            continue;
        }
        openAndClose(QStringLiteral("menu ") + text, [&main, text] { main.triggerMenu(text); });
        ++opened;
    }
    EXPECT_GT(opened, 20);

    // The toolbar pages: each page's tab clicked, each tile on it clicked.
    auto* pages = main.find<QTabWidget>(QStringLiteral("NB"));
    ASSERT_NE(pages, nullptr);
    int tiles = 0;
    for (int page = 0; page < pages->count(); ++page) {
        QTabBar* tabs = pages->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(page).center());
        scenario.settle();
        ASSERT_EQ(pages->currentIndex(), page);
        for (auto* button : pages->widget(page)->findChildren<kv::ui::GlyphButton*>()) {
            const QString name = button->objectName();
            if (!button->isEnabled()) {
                EXPECT_TRUE(otherModelsClosing.contains(name)) << "desactivado: " << name.toStdString();
                continue;
            }
            openAndClose(QStringLiteral("botão ") + name, [&main, name] { main.click(name); });
            ++tiles;
        }
    }
    EXPECT_GT(tiles, 10);

    // The buttons beside the working date.
    openAndClose(QStringLiteral("botão BotPassord"), [&main] { main.click(QStringLiteral("BotPassord")); });
    if (main.isVisible(QStringLiteral("BotPdf"))) {
        const qsizetype before = viewer.opened.size();
        main.click(QStringLiteral("BotPdf"));
        EXPECT_EQ(viewer.opened.size(), before + 1);
    }
    if (main.isVisible(QStringLiteral("BotBusca")))
        main.click(QStringLiteral("BotBusca")); // the demo names no update server: nothing to say
    EXPECT_TRUE(scenario.messages().texts().isEmpty())
        << scenario.messages().texts().join(QStringLiteral("\n")).toStdString();

    EXPECT_TRUE(cursorWarnings.isEmpty()) << cursorWarnings.join(QStringLiteral("\n")).toStdString();

    // "Sair" ends the program.
    ASSERT_NE(exit, nullptr);
    main.triggerMenu(withoutAmpersands(exit->text()));
    scenario.settle();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(scenario.messages().texts().isEmpty())
        << scenario.messages().texts().join(QStringLiteral("\n")).toStdString();
}

KV_ENGINE_SUITE(MainWindowWalk);

} // namespace
