#include "shell/ShellTestInstallation.h"

#include "platform/ui/FormRegistry.h"
#include "platform/ui/MessageServiceSink.h"
#include "support/CalendarCheck.h"
#include "support/LayoutCheck.h"
#include "support/DocumentViewer.h"
#include "support/Scenario.h"
#include "shell/forms/PasswordChangeDialog.h"
#include "shell/forms/MainWindow.h"
#include "shell/forms/ToolbarPage.h"
#include "shell/forms/ToolbarTiles.h"
#include "platform/ui/GlyphButton.h"
#include "schema/ChangesDocument.h"
#include "shell/Subsystems.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QUrl>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTest>

#include <optional>

using namespace kv::shell;
using namespace kv::shell::test;
using kv::test::FormDriver;
using kv::test::Scenario;

namespace {

// ---------------------------------------------------------------- password dialog

struct DialogCase {
    const char* label;
    QString first;
    QString second;
    QStringList transcript; // after Confirmar
    QString focus; // field with the focus afterwards, "" when closed
    QString stored;
};

void PrintTo(const DialogCase& c, std::ostream* os) { *os << c.label; }

class PasswordDialog : public ::testing::TestWithParam<DialogCase> {};

TEST_P(PasswordDialog, ConfirmWritesOnlyAValidPassword)
{
    const DialogCase& c = GetParam();
    Scenario scenario;
    auto* dialog = new PasswordChangeDialog;
    FormDriver form = scenario.show(dialog);
    scenario.wait();
    EXPECT_EQ(form.focused(), "Edit_Pass1");
    // Typing into the fields directly: the exit checks run on Confirmar.
    form.find<QLineEdit>("Edit_Pass1")->setText(c.first);
    form.find<QLineEdit>("Edit_Pass2")->setText(c.second);
    form.click("BitTerminar");
    scenario.wait();
    EXPECT_EQ(scenario.messages().transcript(), c.transcript);
    if (c.focus.isEmpty()) {
        EXPECT_EQ(dialog->outcome(), PasswordChangeDialog::Confirmed);
        EXPECT_EQ(dialog->newPassword(), c.stored);
    } else {
        EXPECT_EQ(dialog->outcome(), PasswordChangeDialog::Open);
        EXPECT_EQ(form.focused(), c.focus);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shell, PasswordDialog,
    ::testing::Values(
        DialogCase{"typed in lower case", "nova1", "NOVA1", {}, "", "NOVA1"},
        DialogCase{"confirmation differs",
                   "NOVA1",
                   "NOVA2",
                   {"<beep>", "Confirmação <> da nova palavra passe, tente novamente ..."},
                   "Edit_Pass1",
                   ""},
        DialogCase{"sixteen characters",
                   QString(16, 'A'),
                   QString(16, 'A'),
                   {"<beep>", "Excedeu o Nº de caracteres = 15 ..."},
                   "Edit_Pass1",
                   ""},
        DialogCase{"confirmation empty", "NOVA1", "", {"<beep>", "Palavra passe inválida ..."}, "Edit_Pass2", ""}));

TEST(PasswordDialogEdits, ForceUpperCaseAndCancelWritesNothing)
{
    Scenario scenario;
    auto* dialog = new PasswordChangeDialog;
    FormDriver form = scenario.show(dialog);
    scenario.wait();
    form.type("Edit_Pass1", "abc");
    EXPECT_EQ(form.text("Edit_Pass1"), "ABC");
    form.click("BotCancelar");
    EXPECT_EQ(dialog->outcome(), PasswordChangeDialog::Cancelled);
    EXPECT_TRUE(scenario.messages().transcript().isEmpty());
}

// ---------------------------------------------------------------- main window

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        install = std::make_unique<ShellTestInstallation>(Engine::Sqlite);
        session = std::make_unique<Session>(install->installation(), sink);
    }

    // `registerForms` stands for the subsystems registering their forms.
    FormDriver openMainWindow(const std::function<void(kv::ui::FormRegistry&)>& registerForms = {})
    {
        window = new MainWindow(*session, install->credentials());
        if (registerForms)
            registerForms(window->forms());
        QObject::connect(window, &MainWindow::programEnded, [this] { ended = true; });
        FormDriver driver = scenario.show(window);
        window->activateWindow();
        scenario.settle();
        return driver;
    }

    std::unique_ptr<ShellTestInstallation> install;
    kv::ui::MessageServiceSink sink;
    std::unique_ptr<Session> session;
    Scenario scenario; // closes the window while the session still exists
    MainWindow* window = nullptr;
    bool ended = false;
};

class FakeForm : public QDialog {
public:
    explicit FakeForm(QWidget* parent) : QDialog(parent) { setObjectName("FAKE"); }
};

TEST_F(MainWindowTest, LogsInOnItsFirstActivation)
{
    install->bringToProgramVersion();
    install->execApplication("UPDATE APLICACAODET SET ACEDER = 'N' WHERE PROGRAMA = 'Vernizes'");
    FormDriver main = openMainWindow([](kv::ui::FormRegistry& registry) {
        for (const char* name : {"TORCF002", "TORCF003"})
            registry.add(name, [](QWidget* parent) { return new FakeForm(parent); });
    });
    ASSERT_TRUE(window->loggedIn()) << scenario.messages().texts().join("\n").toStdString();
    EXPECT_EQ(main.text("Label_Computador"), "PC-TESTE");
    EXPECT_EQ(main.text("BotPassord"), "ANA");
    EXPECT_EQ(main.text("Edit_EmpNom"), session->state().WEmpNom);
    EXPECT_FALSE(main.isVisible("BotBusca"));
    EXPECT_FALSE(main.isVisible("BotPdf"));
    // Allowed and built; refused; allowed but not built yet.
    EXPECT_TRUE(window->findChild<QAction*>("TABORC002")->isEnabled());
    EXPECT_TRUE(main.isEnabled("BotTintas"));
    EXPECT_FALSE(window->findChild<QAction*>("TABORC003")->isEnabled());
    EXPECT_FALSE(window->findChild<QAction*>("TABORC004")->isEnabled());
    EXPECT_TRUE(window->findChild<QAction*>("GERALSAIR")->isEnabled());

    // A menu entry opens its form modally; nothing is read back.
    bool opened = false;
    scenario.onDialog([&opened](FormDriver& dialog) {
        opened = dialog.window()->objectName() == "FAKE";
        dialog.close();
    });
    window->findChild<QAction*>("TABORC002")->trigger();
    scenario.wait();
    EXPECT_TRUE(opened);

    // A later activation does not log in again.
    window->activateWindow();
    scenario.settle();
    EXPECT_TRUE(scenario.messages().texts().isEmpty());

    main.close();
    scenario.wait();
    EXPECT_TRUE(ended);
    EXPECT_EQ(window->exitCode(), 0);
    EXPECT_EQ(install->application()->scalar("SELECT COUNT(*) FROM PARAMTMP").toInt(), 0);
}

// The program's units with one more, until the test ends.
class ExtraUnit {
public:
    explicit ExtraUnit(SubsystemUnit unit) : m_program(Subsystems::units())
    {
        std::vector<SubsystemUnit> units = m_program;
        units.push_back(std::move(unit));
        Subsystems::assemble(units);
    }
    ~ExtraUnit() { Subsystems::assemble(m_program); }
    ExtraUnit(const ExtraUnit&) = delete;
    ExtraUnit& operator=(const ExtraUnit&) = delete;

private:
    std::vector<SubsystemUnit> m_program;
};

// A subsystem's entry is refused, with its button, when it declares no
// rights or the user has no row of its program: never open to all because
// the shell does not know it.
TEST_F(MainWindowTest, AUnitsEntryWithoutItsRightsRowIsRefused)
{
    install->bringToProgramVersion();
    SubsystemUnit unit;
    unit.name = "teste";
    MainMenu::Menu menu;
    menu.title = "&Z - Teste";
    menu.functions = {menuFunction("TESTE001", "&A - Sem direitos declarados")
                          .onPage("Orçamentos", "BotTesteSemDireitos", "Sem direitos", "edit-find"),
                      menuFunction("TESTE002", "&B - Sem linha do utilizador")
                          .rights("Orcamentos", "Programa de Teste")
                          .onPage("Orçamentos", "BotTesteSemLinha", "Sem linha", "edit-copy"),
                      menuFunction("TESTE003", "&C - Com linha").rights("Orcamentos", "Consulta de Orcamentos"),
                      menuFunction("TESTE004", "&D - Aberta").openToEveryUser()};
    unit.menus = {menu};
    for (const char* item : {"TESTE001", "TESTE002", "TESTE003", "TESTE004"})
        unit.menuOpenings.push_back(menuOpening(item, "TTESTE"));
    const ExtraUnit extra(unit);
    FormDriver main = openMainWindow([](kv::ui::FormRegistry& registry) {
        registry.add("TTESTE", [](QWidget* parent) { return new FakeForm(parent); });
    });
    ASSERT_TRUE(window->loggedIn()) << scenario.messages().texts().join("\n").toStdString();
    EXPECT_FALSE(window->findChild<QAction*>("TESTE001")->isEnabled());
    EXPECT_FALSE(main.isEnabled("BotTesteSemDireitos"));
    EXPECT_FALSE(window->findChild<QAction*>("TESTE002")->isEnabled());
    EXPECT_FALSE(main.isEnabled("BotTesteSemLinha"));
    EXPECT_TRUE(window->findChild<QAction*>("TESTE003")->isEnabled());
    EXPECT_TRUE(window->findChild<QAction*>("TESTE004")->isEnabled());
}

using kv::test::DocumentViewer;

TEST_F(MainWindowTest, ChangesDocumentOpensOrIsSaidToBeMissing)
{
    install->bringToProgramVersion();
    FormDriver main = openMainWindow();
    ASSERT_TRUE(window->loggedIn()) << scenario.messages().texts().join("\n").toStdString();
    DocumentViewer viewer;
    const QString folder = install->installation().pdfFolder();
    const QString entry = QStringLiteral("C -Informação s/ últimas alterações");

    // No document: the user is told which and where, nothing is opened.
    main.triggerMenu(entry);
    EXPECT_TRUE(viewer.opened.isEmpty());
    const QStringList said = scenario.messages().transcript();
    ASSERT_EQ(said.size(), 2) << said.join("\n").toStdString();
    EXPECT_EQ(said[0], "<beep>");
    EXPECT_TRUE(said[1].startsWith("Não existe o documento das últimas alterações, Kavorimetas.pdf, na pasta "
                                   + QDir::toNativeSeparators(folder)))
        << said[1].toStdString();
    scenario.messages().clear();

    // The document of this version's changes, as a demo installation carries it.
    ASSERT_TRUE(kv::schema::ChangesDocument::write(folder));
    main.triggerMenu(entry);
    ASSERT_EQ(viewer.opened.size(), 1);
    EXPECT_EQ(viewer.opened[0].toLocalFile(), QDir(folder).filePath("Kavorimetas.pdf"));
    EXPECT_TRUE(scenario.messages().transcript().isEmpty());
    QFile document(viewer.opened[0].toLocalFile());
    ASSERT_TRUE(document.open(QIODevice::ReadOnly));
    const QByteArray bytes = document.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-1.4"));
    EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF"));
    // It describes the version the program is.
    EXPECT_EQ(kv::schema::ChangesDocument::version(), kv::shell::programVersion());
    EXPECT_TRUE(bytes.contains(QByteArray("(Kavorimetas - Vers\xE3o ") + kv::shell::programVersion().toLatin1() + ")"));
}

TEST_F(MainWindowTest, ToolbarPagesShowPicturedButtonsThatFitTheSmallScreen)
{
    install->bringToProgramVersion();
    FormDriver main = openMainWindow();
    ASSERT_TRUE(window->loggedIn()) << scenario.messages().texts().join("\n").toStdString();
    ASSERT_EQ(window->screen()->geometry().size(), kv::test::smallScreen());
    auto* pages = main.find<QTabWidget>("NB");
    for (int page = 0; page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        scenario.wait();
        for (auto* button : pages->widget(page)->findChildren<kv::ui::GlyphButton*>()) {
            const std::string name = button->objectName().toStdString();
            EXPECT_FALSE(button->GetGlyph().isNull()) << name << ": sem imagem";
            EXPECT_FALSE(button->Caption().isEmpty()) << name << ": sem legenda";
            // A toolbar button, not a bar across the page.
            EXPECT_LT(button->width(), pages->width() / 3) << name;
        }
    }
    const QStringList faults = kv::test::layoutFaults(window);
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
}

namespace {

// Pixels where two silhouettes of one size differ.
int silhouetteDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return a.width() * a.height();
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differing += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return differing;
}

} // namespace

// Each function's button has a picture of its own, told apart from every
// other even greyed out, where only its silhouette shows (a dozen blank
// sheets of paper differ in nothing but their lines, which greying hides).
TEST_F(MainWindowTest, ToolbarButtonsHaveTheirOwnSilhouettes)
{
    install->bringToProgramVersion();
    FormDriver main = openMainWindow();
    ASSERT_TRUE(window->loggedIn()) << scenario.messages().texts().join("\n").toStdString();
    // A page's pictures are drawn when it is first shown.
    auto* pages = main.find<QTabWidget>("NB");
    for (int page = 0; page < pages->count(); ++page)
        pages->setCurrentIndex(page);
    const QList<kv::ui::GlyphButton*> buttons = pages->findChildren<kv::ui::GlyphButton*>();
    ASSERT_GE(buttons.size(), 20);
    using State = kv::ui::GlyphButton::ButtonState;
    for (qsizetype i = 0; i < buttons.size(); ++i)
        for (qsizetype j = i + 1; j < buttons.size(); ++j) {
            const std::string pair =
                buttons[i]->objectName().toStdString() + " / " + buttons[j]->objectName().toStdString();
            EXPECT_NE(buttons[i]->GetGlyph(), buttons[j]->GetGlyph()) << pair;
            const QImage a = buttons[i]->GlyphImage(State::Disabled);
            const QImage b = buttons[j]->GlyphImage(State::Disabled);
            // A sixteenth of the picture apart: more than a corner or an emblem
            // on one sheet of paper.
            EXPECT_GT(silhouetteDifference(a, b), a.width() * a.height() / 16) << pair;
        }
}

namespace {

// A picture that shows something: not the clear stand-in a tile holds until
// its page is first shown.
bool drawn(const QImage& picture)
{
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qAlpha(picture.pixel(x, y)) != 0)
                return true;
    return false;
}

} // namespace

// The panel's own buttons are drawn when the login shows them: the user's
// button always, the two of the updates only to a user who may update.
class OwnButtons : public MainWindowTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(OwnButtons, ShowTheirPicturesWhenTheLoginShowsThem)
{
    const QString license = QLatin1String(GetParam());
    install->bringToProgramVersion();
    install->execApplication("UPDATE UTILIZADORES SET UPGRADE_LICENSE = :L", {{"L", license}});
    FormDriver main = openMainWindow();
    ASSERT_TRUE(window->loggedIn()) << scenario.messages().texts().join("\n").toStdString();
    for (const char* name : {"BotPassord", "BotBusca", "BotPdf"}) {
        const bool shown = QLatin1String(name) == QLatin1String("BotPassord") || license == QLatin1String("S");
        EXPECT_EQ(main.isVisible(QLatin1String(name)), shown) << name;
        if (!shown)
            continue;
        EXPECT_TRUE(drawn(main.find<kv::ui::GlyphButton>(name)->GetGlyph())) << name << ": sem imagem";
    }
}

INSTANTIATE_TEST_SUITE_P(Licenses, OwnButtons, ::testing::Values("N", "S"),
                         [](const ::testing::TestParamInfo<const char*>& p) {
                             return std::string(p.param[0] == 'S' ? "PodeActualizar" : "NaoPodeActualizar");
                         });

// The pages fill the window as a finished program's do: the fullest page's
// tiles across its width, one tile size on every page, and each page's
// drawing in the room under its tiles, clear of the heading and of every
// tile. With the wider font of some desktops the captions ask for fewer
// tiles to a row, and still nothing is cut.
class ToolbarPages : public MainWindowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ToolbarPages, FillTheWindowWithTilesAndTheirDrawing)
{
    const bool widerFont = GetParam();
    std::optional<kv::test::WiderFont> font;
    if (widerFont)
        font.emplace();
    install->bringToProgramVersion();
    FormDriver main = openMainWindow();
    ASSERT_TRUE(window->loggedIn()) << scenario.messages().texts().join("\n").toStdString();
    ASSERT_EQ(window->screen()->geometry().size(), kv::test::smallScreen());
    auto* pages = main.find<QTabWidget>("NB");
    QSize tileSize;
    for (int index = 0; index < pages->count(); ++index) {
        pages->setCurrentIndex(index);
        scenario.wait();
        auto* page = qobject_cast<ToolbarPage*>(pages->widget(index));
        ASSERT_NE(page, nullptr);
        const std::string name = pages->tabText(index).toStdString();
        const QList<kv::ui::GlyphButton*> tiles = page->findChildren<kv::ui::GlyphButton*>();
        ASSERT_FALSE(tiles.isEmpty()) << name;
        QRect block;
        for (const kv::ui::GlyphButton* tile : tiles) {
            if (tileSize.isEmpty())
                tileSize = tile->size();
            EXPECT_EQ(tile->size(), tileSize) << name << " " << tile->objectName().toStdString();
            block |= tile->geometry();
        }
        EXPECT_TRUE(page->rect().contains(block)) << name;
        if (tiles.size() >= 10) {
            // Five to a row (four with the wider font), across most of the page.
            EXPECT_GT(block.width(), page->width() * (widerFont ? 75 : 85) / 100) << name;
            EXPECT_LE(block.height() / tileSize.height(), widerFont ? 4 : 3) << name;
        }
        const QRect area = page->pictureArea();
        if (tiles.size() <= 5) {
            EXPECT_GT(area.height(), page->height() / 4) << name << ": sem lugar para o desenho";
        }
        if (area.isEmpty())
            continue;
        EXPECT_TRUE(page->rect().contains(area)) << name;
        EXPECT_FALSE(area.intersects(page->heading()->geometry())) << name;
        EXPECT_FALSE(area.intersects(block)) << name;
    }
    // The tiles grew with the room: a picture larger than the small one of
    // the panels' buttons, and room for it over the caption.
    EXPECT_GE(main.find<kv::ui::GlyphButton>("BotOrcam")->GetGlyph().width(), 48);
    EXPECT_GE(tileSize.height(), 48 + 2 * main.find<kv::ui::GlyphButton>("BotOrcam")->fontMetrics().height());
    const QStringList faults = kv::test::layoutFaults(window);
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
    const QString pictures = qEnvironmentVariable("KV_SCREENS_DIR");
    if (!pictures.isEmpty())
        kv::test::savePages(window, pictures, widerFont ? "TFACFMENU_LetraLarga" : "TFACFMENU_Paginas");
}

INSTANTIATE_TEST_SUITE_P(Fonts, ToolbarPages, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& p) {
    return std::string(p.param ? "LetraLarga" : "LetraNormal");
});

// A page shows its tiles' pictures however it comes to be shown, also when
// the notebook turns to it without a word to the window.
TEST_F(MainWindowTest, ToolbarPageDrawsItsPicturesWhenFirstShown)
{
    install->bringToProgramVersion();
    FormDriver main = openMainWindow();
    ASSERT_TRUE(window->loggedIn()) << scenario.messages().texts().join("\n").toStdString();
    auto* pages = main.find<QTabWidget>("NB");
    const int start = pages->currentIndex();
    for (int index = 0; index < pages->count(); ++index) {
        if (index == start)
            continue;
        // Not shown yet: the stand-in, no picture parsed.
        for (const kv::ui::GlyphButton* tile : pages->widget(index)->findChildren<kv::ui::GlyphButton*>())
            EXPECT_FALSE(drawn(tile->GetGlyph())) << tile->objectName().toStdString();
        {
            const QSignalBlocker quiet(pages);
            pages->setCurrentIndex(index);
        }
        scenario.wait();
        for (const kv::ui::GlyphButton* tile : pages->widget(index)->findChildren<kv::ui::GlyphButton*>())
            EXPECT_TRUE(drawn(tile->GetGlyph())) << tile->objectName().toStdString();
    }
}

// The tiles' size for the room a page leaves them: the fullest page of
// fifteen always as wide as the room at most, and, where the room allows,
// as tall too, in as few rows as five to a row make.
struct TilesCase {
    const char* label;
    QSize room;
    QSize caption;
    int mostTiles;
    int perRow; // expected
    int leastIcon; // the picture at least this large
    bool fitsHeight; // the rows fit the room's height
};

void PrintTo(const TilesCase& c, std::ostream* os) { *os << c.label; }

class ToolbarTilesFit : public ::testing::TestWithParam<TilesCase> {};

TEST_P(ToolbarTilesFit, FillTheRoomWithoutOverflowing)
{
    const TilesCase& c = GetParam();
    const ToolbarTiles tiles = ToolbarTiles::fit(c.room, c.caption, c.mostTiles);
    EXPECT_EQ(tiles.perRow, c.perRow);
    EXPECT_GE(tiles.icon, c.leastIcon);
    // The caption and the picture have room in the tile.
    EXPECT_GE(tiles.tile.width(), std::max(c.caption.width(), tiles.icon) + 16);
    EXPECT_GE(tiles.tile.height(), tiles.icon + c.caption.height() + 10);
    const int rows = (c.mostTiles + tiles.perRow - 1) / tiles.perRow;
    if (tiles.tile.width() <= c.room.width()) {
        EXPECT_LE(tiles.perRow * tiles.tile.width() + (tiles.perRow - 1) * ToolbarTiles::Gap, c.room.width());
    }
    EXPECT_EQ(tiles.blockHeight(rows) <= c.room.height(), c.fitsHeight) << tiles.blockHeight(rows);
    // Never a bar: wide rooms leave air beside the block rather than stretch it.
    EXPECT_LE(tiles.tile.width(), (std::max(c.caption.width(), tiles.icon) + 28) * 3 / 2);
}

INSTANTIATE_TEST_SUITE_P(Rooms, ToolbarTilesFit,
                         ::testing::Values(TilesCase{"Ecra1366", {1300, 390}, {205, 17}, 15, 5, 56, true},
                                           TilesCase{"Ecra1366LetraLarga", {1300, 370}, {250, 19}, 15, 4, 32, true},
                                           TilesCase{"Ecra1920", {1850, 700}, {205, 17}, 15, 5, 64, true},
                                           // A small screen: the rows cannot all fit, the smallest
                                           // tiles then, never wider than the room.
                                           TilesCase{"Ecra800x600", {740, 180}, {205, 17}, 15, 3, 32, false},
                                           TilesCase{
                                               "LegendaMaisLargaQueOEcra", {200, 400}, {250, 17}, 3, 1, 32, true}),
                         [](const ::testing::TestParamInfo<TilesCase>& p) { return std::string(p.param.label); });

TEST_F(MainWindowTest, CalendarIsPortugueseFromMondayWithTheWorkingDateMarked)
{
    install->bringToProgramVersion();
    openMainWindow();
    ASSERT_TRUE(window->loggedIn()) << scenario.messages().texts().join("\n").toStdString();
    const QStringList faults = kv::test::calendarFaults(window, session->state().WData);
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
}

TEST_F(MainWindowTest, LoginStopEndsTheProgram)
{
    install->bringToProgramVersion();
    install->execApplication("DELETE FROM ORCPARGER");
    openMainWindow();
    scenario.settle();
    EXPECT_EQ(scenario.messages().transcript(), (QStringList{"<beep>", "Parâmetros Gerais Inexistentes !!"}));
    EXPECT_TRUE(ended);
    EXPECT_FALSE(window->loggedIn());
    EXPECT_EQ(window->exitCode(), 1); // the program ends with a failure status
}

// The window closed while the login's update check waits (a user's close, a
// session ending): the login ends first, then the program, without working
// on a company already shut down.
TEST_F(MainWindowTest, ClosedDuringTheLoginsUpdateCheckEndsAfterTheLogin)
{
    struct ClosingCheck : kv::shell::UpdateCheck {
        QWidget* window = nullptr;
        void check(const kv::shell::UpdateCheckRequest&) override
        {
            window->close();
            QCoreApplication::processEvents();
        }
    } closing;
    install->bringToProgramVersion();
    session->setUpdateCheck(&closing);
    window = new MainWindow(*session, install->credentials());
    closing.window = window;
    QObject::connect(window, &MainWindow::programEnded, [this] { ended = true; });
    scenario.show(window);
    window->activateWindow();
    scenario.settle();
    EXPECT_TRUE(QTest::qWaitFor([this] { return ended; }, 5000));
    EXPECT_TRUE(window->loggedIn());
    EXPECT_EQ(scenario.messages().transcript(), QStringList());
    EXPECT_EQ(install->application()->scalar("SELECT COUNT(*) FROM PARAMTMP").toInt(), 0); // shut down after it
}

// While the login runs (it may wait seconds for a database another
// workstation holds, and nothing is drawn meanwhile) the window stands drawn
// whole at its full size, says what it waits for and offers no function and
// no button the user's rights have not given yet. Its update check, the
// login's last step, sees it so.
TEST_F(MainWindowTest, WaitsForTheLoginDrawnWholeAndSaysSo)
{
    struct Probe : kv::shell::UpdateCheck {
        MainWindow* window = nullptr;
        QStringList seen;
        void check(const kv::shell::UpdateCheckRequest&) override
        {
            FormDriver main(window);
            seen << main.text("Label_Sessao") + (main.isVisible("Label_Sessao") ? "" : " (escondida)");
            for (const char* button : {"BotPassord", "BotBusca", "BotPdf"})
                if (main.isVisible(QString::fromLatin1(button)))
                    seen << QString::fromLatin1(button);
            if (window->findChild<QAction*>("TABORC002")->isEnabled() || main.isEnabled("BotTintas"))
                seen << "TABORC002";
            const QRect screen = window->screen()->geometry();
            if (window->frameGeometry().size() != QSize(screen.width(), screen.height() - 30)
                || window->centralWidget()->width() != window->width())
                seen << QStringLiteral("%1x%2 com %3 de largura desenhada")
                            .arg(window->frameGeometry().width())
                            .arg(window->frameGeometry().height())
                            .arg(window->centralWidget()->width());
        }
    } probe;
    install->bringToProgramVersion();
    session->setUpdateCheck(&probe);
    window = new MainWindow(*session, install->credentials());
    window->forms().add("TORCF002", [](QWidget* parent) { return new FakeForm(parent); });
    probe.window = window;
    FormDriver main = scenario.show(window);
    window->activateWindow();
    scenario.settle();
    ASSERT_TRUE(window->loggedIn()) << scenario.messages().texts().join("\n").toStdString();
    EXPECT_EQ(probe.seen, QStringList{"A iniciar a sessão: aguarde, por favor."});
    // The login over, its line goes and the user's button comes.
    EXPECT_FALSE(main.isVisible("Label_Sessao"));
    EXPECT_TRUE(main.isVisible("BotPassord"));
    EXPECT_TRUE(window->findChild<QAction*>("TABORC002")->isEnabled());
}

TEST_F(MainWindowTest, VersionUpdateDialogRunsTheStepsAndCloses)
{
    QString shown;
    scenario.onDialog([&shown](FormDriver& dialog) { shown = dialog.caption(); });
    FormDriver main = openMainWindow();
    ASSERT_TRUE(window->loggedIn()) << scenario.messages().texts().join("\n").toStdString();
    EXPECT_EQ(shown, "Actualização de Versão ...");
    EXPECT_EQ(session->state().WVersaoBd, kv::shell::programVersion());
}

TEST_F(MainWindowTest, PasswordButtonWritesTheNewPassword)
{
    install->bringToProgramVersion();
    openMainWindow();
    ASSERT_TRUE(window->loggedIn());
    scenario.onDialog([](FormDriver& dialog) {
        dialog.find<QLineEdit>("Edit_Pass1")->setText("nova1");
        dialog.find<QLineEdit>("Edit_Pass2")->setText("nova1");
        dialog.click("BitTerminar");
    });
    FormDriver(window).click("BotPassord");
    scenario.wait();
    EXPECT_EQ(install->application()->scalar("SELECT PASSWOR FROM UTILIZADORES").toString(), "NOVA1");
}

} // namespace
