// The conventions every form shares, on a small form built here: Enter order,
// exit checks that keep the focus however the field is left, the light-yellow
// caption label, status-bar panels, handlers only between activation and
// close, and buttons that never take the focus.
#include "platform/ui/ButtonBar.h"
#include "platform/ui/FieldCaption.h"
#include "platform/ui/FieldWidth.h"
#include "platform/ui/RangeLimitsBlock.h"
#include "platform/ui/Form.h"
#include "platform/ui/QtMessageService.h"
#include "platform/ui/FormColours.h"
#include "support/LayoutCheck.h"
#include "platform/db/DataModule.h"
#include "support/Scenario.h"
#include "platform/ui/GlyphButton.h"
#include "platform/ui/StatusBar.h"

#include <QApplication>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <vector>

using kv::test::FormDriver;
using kv::test::Scenario;
using kv::ui::Form;

namespace {

class TesteForm : public Form {
public:
    QStringList log;
    int activations = 0;
    int closes = 0;
    int clicks = 0;
    int returnsSeen = 0;

    TesteForm()
    {
        setObjectName(QStringLiteral("TTESTE"));
        auto* grid = new QGridLayout(body());
        int row = 0;
        auto addField = [&](const QString& name, const QString& caption) {
            auto* label = new QLabel(caption, body());
            label->setObjectName(QStringLiteral("Label_") + name);
            auto* edit = new QLineEdit(body());
            edit->setObjectName(name);
            grid->addWidget(label, row, 0);
            grid->addWidget(edit, row, 1);
            ++row;
            setCaptionLabel(edit, label);
            setEnterHandler(edit, [this, name] { log << name + QStringLiteral("Enter"); });
            connect(edit, &QLineEdit::returnPressed, this, [this] { ++returnsSeen; });
            return edit;
        };
        codigo = addField(QStringLiteral("Edit_Codigo"), QStringLiteral("Código : "));
        hidden = new QLineEdit(body());
        hidden->setObjectName(QStringLiteral("Edit_Codigo1"));
        hidden->hide();
        grid->addWidget(hidden, row++, 1);
        designacao = addField(QStringLiteral("Edit_Designacao"), QStringLiteral("Designação : "));
        preco = addField(QStringLiteral("Edit_Preco"), QStringLiteral("Preço Kg: "));
        auto* button = new kv::ui::GlyphButton(QStringLiteral("&Inserir"), body());
        button->setObjectName(QStringLiteral("BotInserir"));
        grid->addWidget(button, row++, 1);
        connect(button, &kv::ui::GlyphButton::clicked, this, [this] { ++clicks; });

        setKeyHint(designacao, QStringLiteral("Tecla <Insert> Procurar"));
        setEnterHandler(designacao, [this] {
            log << QStringLiteral("Edit_DesignacaoEnter");
            if (designacaoPassesOn)
                focusField(preco);
        });
        setExitHandler(codigo, [this] {
            log << QStringLiteral("Edit_CodigoExit");
            if (codigo->text() == QLatin1String("7")) {
                // An existing key: the form goes to another control, not back.
                kv::ui::messages().beep();
                kv::ui::messages().error(QStringLiteral("REGISTO JÁ FOI ABERTO ... <ENTER>"));
                focusField(preco);
            }
        });
        setExitHandler(designacao, [this] {
            log << QStringLiteral("Edit_DesignacaoExit");
            if (designacao->text().isEmpty())
                rejectField(QStringLiteral("Designação Inválida !!!"));
        });
        setExitHandler(preco, [this] { log << QStringLiteral("Edit_PrecoExit"); });
    }

    QLineEdit* codigo;
    QLineEdit* hidden;
    QLineEdit* designacao;
    QLineEdit* preco;
    bool designacaoPassesOn = false; // its enter handler sends the focus to the price

protected:
    void setUpOnActivation() override
    {
        ++activations;
        setMakerTag(QStringLiteral("Marca de Teste"));
        EnableEvents();
    }
    void cleanUpOnClose() override { ++closes; }
};

struct Opened {
    Scenario scenario;
    TesteForm* form = new TesteForm;
    FormDriver driver = scenario.show(form);

    // Puts the focus in a field the way Enter does from the field before it,
    // so its enter handler has run, and forgets what happened until then.
    void start(const QString& field)
    {
        driver.find(field)->setFocus(Qt::TabFocusReason);
        scenario.wait();
        form->log.clear();
        scenario.messages().clear();
    }
};

TEST(FormConventions, ActivationRunsOnceAndWritesTheMakerTag)
{
    Opened o;
    EXPECT_EQ(o.form->activations, 1);
    EXPECT_TRUE(o.form->eventsEnabled());
    EXPECT_EQ(o.driver.statusPanel(1), "Marca de Teste");

    // Another window taking the focus and giving it back (as a message box
    // does) activates the form again without running its activation.
    auto* other = new QDialog;
    o.scenario.show(other);
    other->close();
    o.form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(o.form));
    EXPECT_EQ(o.form->activations, 1);
}

struct EnterCase {
    const char* from;
    const char* to;
};
void PrintTo(const EnterCase& c, std::ostream* os) { *os << c.from << " -> " << c.to; }

class EnterOrder : public ::testing::TestWithParam<EnterCase> {};

TEST_P(EnterOrder, EnterMovesToTheNextControlAndIsSwallowed)
{
    Opened o;
    o.form->designacao->setText(QStringLiteral("Tinta"));
    o.start(QString::fromUtf8(GetParam().from));
    o.driver.enter();
    EXPECT_EQ(o.driver.focused(), QString::fromUtf8(GetParam().to));
    EXPECT_EQ(o.form->returnsSeen, 0) << "the field must not see the Enter key";
    EXPECT_TRUE(o.form->isVisible()) << "Enter must not close the form";
}

// The hidden mirror and the button (no focus) are passed over; the last field wraps.
INSTANTIATE_TEST_SUITE_P(Fields, EnterOrder,
                         ::testing::Values(EnterCase{"Edit_Codigo", "Edit_Designacao"},
                                           EnterCase{"Edit_Designacao", "Edit_Preco"},
                                           EnterCase{"Edit_Preco", "Edit_Codigo"}));

enum class Leave { Enter, Tab, BackTab, Mouse };

void PrintTo(Leave how, std::ostream* os)
{
    static const char* names[] = {"Enter", "Tab", "BackTab", "Mouse"};
    *os << names[static_cast<int>(how)];
}

class FailingExitCheck : public ::testing::TestWithParam<Leave> {};

void leaveBy(Opened& o, Leave how)
{
    switch (how) {
    case Leave::Enter: o.driver.enter(); break;
    case Leave::Tab: o.driver.tab(); break;
    case Leave::BackTab: o.driver.press(Qt::Key_Backtab, Qt::ShiftModifier); break;
    case Leave::Mouse: o.driver.focus(QStringLiteral("Edit_Preco")); break;
    }
}

TEST_P(FailingExitCheck, KeepsTheFocusInTheField)
{
    Opened o;
    o.start(QStringLiteral("Edit_Designacao"));
    leaveBy(o, GetParam());
    o.scenario.settle();

    EXPECT_EQ(o.driver.focused(), "Edit_Designacao");
    EXPECT_EQ(o.scenario.messages().transcript(), QStringList({"<beep>", "Designação Inválida !!!"}));
    // Back in the field: highlighted again, and no other field was entered or left.
    EXPECT_EQ(o.driver.colour(QStringLiteral("Label_Edit_Designacao")), kv::ui::editingLabelColour());
    EXPECT_EQ(o.form->log, QStringList({"Edit_DesignacaoExit", "Edit_DesignacaoEnter"}));

    // Corrected, the same way out now leaves the field.
    o.driver.typeText(QStringLiteral("Tinta azul"));
    o.form->log.clear();
    leaveBy(o, GetParam());
    EXPECT_NE(o.driver.focused(), "Edit_Designacao");
    EXPECT_EQ(o.scenario.messages().beeps(), 1);
    EXPECT_EQ(o.form->log.value(0), "Edit_DesignacaoExit");
}

INSTANTIATE_TEST_SUITE_P(Ways, FailingExitCheck,
                         ::testing::Values(Leave::Enter, Leave::Tab, Leave::BackTab, Leave::Mouse),
                         [](const auto& testInfo) {
                             std::ostringstream name;
                             PrintTo(testInfo.param, &name);
                             return name.str();
                         });

// With the program's real message boxes, the box takes the focus and gives
// it back while the check runs; none of that may run another handler.
class RealMessageBox : public ::testing::TestWithParam<Leave> {};

TEST_P(RealMessageBox, FailingCheckStillKeepsTheFocus)
{
    Opened o;
    auto previous = kv::ui::MessageService::install(std::make_shared<kv::ui::QtMessageService>());
    o.start(QStringLiteral("Edit_Designacao"));
    QString shown;
    QString caption;
    o.scenario.onDialog([&](FormDriver& box) {
        shown = box.window()->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->text();
        caption = box.caption();
        box.clickButton(QStringLiteral("OK"));
    });
    leaveBy(o, GetParam());
    o.scenario.settle();
    kv::ui::MessageService::install(previous);

    EXPECT_EQ(shown, "Designação Inválida !!!");
    EXPECT_EQ(caption, "Erro");
    EXPECT_EQ(o.driver.focused(), "Edit_Designacao");
    EXPECT_EQ(o.form->log, QStringList({"Edit_DesignacaoExit", "Edit_DesignacaoEnter"}));
    EXPECT_EQ(o.driver.colour(QStringLiteral("Label_Edit_Designacao")), kv::ui::editingLabelColour());
}

INSTANTIATE_TEST_SUITE_P(Ways, RealMessageBox, ::testing::Values(Leave::Enter, Leave::Mouse), [](const auto& testInfo) {
    std::ostringstream name;
    PrintTo(testInfo.param, &name);
    return name.str();
});

// A platform with no window manager gives no window its activation back when
// a box closes, and Qt then reports no focus change in the form: the form is
// active again all the same once the real box of a refusal is closed, and its
// hold on the refused field is over. The next Tab runs the field's check
// again, and once corrected the field is left and the next one entered.
TEST_P(RealMessageBox, TheFormIsActiveAgainAndTheNextTabChecksAgain)
{
    Opened o;
    auto previous = kv::ui::MessageService::install(std::make_shared<kv::ui::QtMessageService>());
    // Where the activation goes when the box closes, as the platform leaves it.
    auto* elsewhere = new QWidget;
    elsewhere->setObjectName(QStringLiteral("Elsewhere"));
    o.scenario.show(elsewhere);
    o.form->activateWindow();
    o.start(QStringLiteral("Edit_Designacao"));
    for (int refusal = 0; refusal < 2; ++refusal) {
        o.scenario.onDialog([&](FormDriver& box) {
            box.clickButton(QStringLiteral("OK"));
            elsewhere->activateWindow();
            QApplication::processEvents();
        });
        if (refusal == 0)
            leaveBy(o, GetParam());
        else
            o.driver.tab();
        o.scenario.settle();
        EXPECT_TRUE(o.form->isActiveWindow()) << refusal;
        EXPECT_FALSE(o.form->isFocusHeld()) << refusal;
        EXPECT_EQ(o.driver.focused(), "Edit_Designacao") << refusal;
    }
    EXPECT_EQ(o.form->log.count(QStringLiteral("Edit_DesignacaoExit")), 2);
    o.driver.typeText(QStringLiteral("Tinta azul"));
    o.form->log.clear();
    o.driver.tab();
    o.scenario.settle();
    kv::ui::MessageService::install(previous);
    EXPECT_EQ(o.driver.focused(), "Edit_Preco");
    EXPECT_EQ(o.form->log, QStringList({"Edit_DesignacaoExit", "Edit_PrecoEnter"}));
}

TEST(FormConventions, RealQuestionHasPortugueseButtons)
{
    Scenario scenario;
    auto previous = kv::ui::MessageService::install(std::make_shared<kv::ui::QtMessageService>());
    QStringList buttons;
    scenario.onDialog([&](FormDriver& box) {
        for (auto* button : box.window()->findChildren<QAbstractButton*>())
            if (button->isVisible())
                buttons << button->text();
        box.clickButton(QStringLiteral("Sim"));
    });
    const bool yes = kv::ui::messages().question(QStringLiteral("ELIMINAÇÃO !!! Confirma ?"));
    scenario.onDialog([&](FormDriver& box) { box.clickButton(QStringLiteral("Não")); });
    const bool no = kv::ui::messages().question(QStringLiteral("ELIMINAÇÃO !!! Confirma ?"));
    kv::ui::MessageService::install(previous);
    EXPECT_TRUE(yes);
    EXPECT_FALSE(no);
    buttons.sort();
    EXPECT_EQ(buttons, QStringList({"&Não", "&Sim"}));
}

// The lines a message box's label shows its text in, as it wraps them.
QStringList shownLines(const QLabel* label)
{
    QString text = label->text();
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(text, label->font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
        line.setLineWidth(label->contentsRect().width() - 2 * label->margin());
    layout.endLayout();
    QStringList lines;
    for (int i = 0; i < layout.lineCount(); ++i)
        lines << text.mid(layout.lineAt(i).textStart(), layout.lineAt(i).textLength()).trimmed();
    return lines;
}

// A path a message quotes is read whole, on a line of its own, where the
// screen has room for it; a longer one wraps at its slashes from the start of
// its line. None is ever cut right after «/.
TEST(FormConventions, ARealMessageShowsTheQuotedPathsWhole)
{
    const QString path = QStringLiteral("/home/utilizador/kavorimetas/dados/factur01.sqlite");
    const QString tooLong = QStringLiteral("/home/utilizador/kavorimetas")
                            + QStringLiteral("/pasta-de-copias").repeated(12) + QStringLiteral("/factur01.sqlite");
    const struct {
        const char* label;
        QString text;
        QString wholeLine; // empty: the path is too long for any line
    } cases[] = {
        {"damaged",
         QStringLiteral(
             "A base de dados «FACTUR01» está danificada: o ficheiro «%1» está vazio.\nReponha-o a partir de "
             "uma cópia de segurança ou contacte o seu Gestor de Sistema.")
             .arg(path),
         QStringLiteral("«%1»").arg(path)},
        {"ending_the_sentence",
         QStringLiteral("A base de dados «FACTUR01» não existe: falta o ficheiro «%1».").arg(path),
         QStringLiteral("«%1».").arg(path)},
        {"too_long", QStringLiteral("A base de dados «FACTUR01» não existe: falta o ficheiro «%1».").arg(tooLong), {}},
    };
    Scenario scenario;
    auto previous = kv::ui::MessageService::install(std::make_shared<kv::ui::QtMessageService>());
    for (const auto& c : cases) {
        QStringList lines;
        QStringList faults;
        scenario.onDialog([&](FormDriver& box) {
            lines = shownLines(box.window()->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")));
            faults = kv::test::layoutFaults(box.window());
            box.clickButton(QStringLiteral("OK"));
        });
        kv::ui::messages().error(c.text);
        scenario.settle();
        const std::string shown = lines.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(faults.isEmpty()) << c.label << ": " << faults.join('\n').toStdString();
        EXPECT_TRUE(c.wholeLine.isEmpty() || lines.contains(c.wholeLine)) << c.label << ": " << shown;
        for (const QString& line : std::as_const(lines))
            EXPECT_FALSE(line.endsWith(QStringLiteral("«/"))) << c.label << ": " << shown;
        EXPECT_TRUE(lines.filter(QStringLiteral("«/home/utilizador/kavorimetas/")).size() == 1)
            << c.label << ": " << shown;
    }
    kv::ui::MessageService::install(previous);
}

// A question whose box is closed without an answer tells that from "Não"
// to the callers that ask for it; to the others it is "Não".
TEST(FormConventions, RealQuestionClosedWithoutAnAnswer)
{
    using Answer = kv::ui::MessageService::Answer;
    const struct {
        const char* label;
        void (*answer)(FormDriver& box);
        Answer asked;
    } cases[] = {
        {"sim", [](FormDriver& box) { box.clickButton(QStringLiteral("Sim")); }, Answer::Yes},
        {"nao", [](FormDriver& box) { box.clickButton(QStringLiteral("Não")); }, Answer::No},
        {"escape", [](FormDriver& box) { box.escape(); }, Answer::Closed},
        {"close_box", [](FormDriver& box) { box.close(); }, Answer::Closed},
    };
    for (const auto& c : cases) {
        Scenario scenario;
        auto previous = kv::ui::MessageService::install(std::make_shared<kv::ui::QtMessageService>());
        scenario.onDialog(c.answer);
        const Answer asked = kv::ui::messages().ask(QStringLiteral("GRAVAÇÃO DE ARTIGO !!! Confirma ?"));
        scenario.onDialog(c.answer);
        const bool yes = kv::ui::messages().question(QStringLiteral("ELIMINAÇÃO !!! Confirma ?"));
        kv::ui::MessageService::install(previous);
        EXPECT_EQ(asked, c.asked) << c.label;
        EXPECT_EQ(yes, c.asked == Answer::Yes) << c.label;
    }
}

// A message of many lines (a bulk run's gathered messages) scrolls in a
// window that fits the screen; a short one stays a message box.
TEST(FormConventions, LongMessageScrollsWithinTheScreen)
{
    const struct {
        int lines;
        bool list;
    } cases[] = {{3, false}, {400, true}};
    for (const auto& c : cases) {
        Scenario scenario;
        auto previous = kv::ui::MessageService::install(std::make_shared<kv::ui::QtMessageService>());
        QStringList lines;
        for (int i = 1; i <= c.lines; ++i)
            lines << QStringLiteral("CODIGO POSTAL INEX,CLIENTE: %1").arg(i);
        QString shown;
        int height = 0;
        int screenHeight = 0;
        scenario.onDialog([&](FormDriver& box) {
            QWidget* window = box.window();
            height = window->frameGeometry().height();
            screenHeight = window->screen()->availableGeometry().height();
            if (auto* list = window->findChild<QPlainTextEdit*>(QStringLiteral("Mensagens")))
                shown = list->toPlainText();
            box.clickButton(QStringLiteral("OK"));
        });
        kv::ui::messages().information(lines.join(QLatin1Char('\n')));
        kv::ui::MessageService::install(previous);
        EXPECT_EQ(shown, c.list ? lines.join(QLatin1Char('\n')) : QString()) << c.lines;
        EXPECT_GT(height, 0) << c.lines;
        EXPECT_LE(height, screenHeight) << c.lines;
    }
}

TEST(FormConventions, AnExitHandlerCanSendTheFocusElsewhere)
{
    Opened o;
    o.start(QStringLiteral("Edit_Codigo"));
    o.driver.typeText(QStringLiteral("7"));
    o.driver.enter();
    o.scenario.settle();
    EXPECT_EQ(o.driver.focused(), "Edit_Preco");
    EXPECT_EQ(o.scenario.messages().texts(), QStringList({"REGISTO JÁ FOI ABERTO ... <ENTER>"}));
    // The field that Enter was heading for was never entered nor checked.
    EXPECT_EQ(o.form->log, QStringList({"Edit_CodigoExit", "Edit_PrecoEnter"}));
}

TEST(FormConventions, ClickingAButtonRunsNoExitCheck)
{
    Opened o;
    o.start(QStringLiteral("Edit_Designacao"));
    o.driver.click(QStringLiteral("BotInserir"));
    EXPECT_EQ(o.form->clicks, 1);
    EXPECT_EQ(o.driver.focused(), "Edit_Designacao");
    EXPECT_TRUE(o.scenario.messages().entries().empty());
    EXPECT_TRUE(o.form->log.isEmpty());
}

// A notebook of two pages whose handlers focus the page's first field, as
// the forms' page handlers do; "Edit_Nome" refuses to be left empty, saying
// why only when the user asked for more than the next field.
class NotebookForm : public Form {
public:
    QStringList log;

    NotebookForm()
    {
        setObjectName(QStringLiteral("TCADERNO"));
        pages = new QTabWidget(body());
        pages->setObjectName(QStringLiteral("TB"));
        (new QVBoxLayout(body()))->addWidget(pages);
        auto addField = [this](QWidget* page, const QString& name) {
            auto* edit = new QLineEdit(page);
            edit->setObjectName(name);
            page->layout()->addWidget(edit);
            setEnterHandler(edit, [this, name] { log << name + QStringLiteral("Enter"); });
            setExitHandler(edit, [this, name, edit] {
                log << name + QStringLiteral("Exit");
                if (name == QLatin1String("Edit_Nome") && edit->text().isEmpty())
                    rejectField(leavingForAGesture() ? QStringLiteral("Nome Inválido") : QString());
            });
            return edit;
        };
        for (const QString& caption : {QStringLiteral("Artigo"), QStringLiteral("Quantidades")}) {
            auto* page = new QWidget;
            new QVBoxLayout(page);
            pages->addTab(page, caption);
        }
        nome = addField(pages->widget(0), QStringLiteral("Edit_Nome"));
        addField(pages->widget(0), QStringLiteral("Edit_Medida"));
        qtd = addField(pages->widget(1), QStringLiteral("Edit_Qtd"));
        connect(pages, &QTabWidget::currentChanged, this,
                [this](int page) { focusField(page == 0 ? static_cast<QWidget*>(nome) : qtd); });
    }

    QTabWidget* pages;
    QLineEdit* nome;
    QLineEdit* qtd;

protected:
    void setUpOnActivation() override { EnableEvents(); }
};

// How a tab is asked for: clicked, double-clicked, the next page by
// Ctrl+Tab in the field, or by the wheel turned over the tabs.
enum class Asked { Click, DoubleClick, CtrlTab, Wheel };

struct TurnCase {
    const char* name;
    const char* nome; // what the name field holds
    const char* start; // the field with the focus first
    std::vector<int> turns; // a page >= 0: its tab clicked; -1 - page: shown by the form
    int page; // the page shown at the end
    const char* focused;
    QStringList log;
    QStringList messages;
    Asked asked = Asked::Click;
};
void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.name; }

class NotebookTurn : public ::testing::TestWithParam<TurnCase> {};

TEST_P(NotebookTurn, TheFieldIsLeftFirstAndOnlyThePageHandlerMovesTheFocus)
{
    const TurnCase& c = GetParam();
    Scenario scenario;
    auto* form = new NotebookForm;
    FormDriver driver = scenario.show(form);
    form->nome->setText(QString::fromUtf8(c.nome));
    driver.find(QString::fromUtf8(c.start))->setFocus(Qt::TabFocusReason);
    scenario.wait();
    form->log.clear();
    scenario.messages().clear();
    for (int turn : c.turns) {
        QTabBar* tabs = form->pages->tabBar();
        if (turn < 0) {
            form->pages->setCurrentIndex(-1 - turn);
        } else if (c.asked == Asked::CtrlTab) {
            driver.press(Qt::Key_Tab, Qt::ControlModifier);
        } else if (c.asked == Asked::Wheel) {
            const QPointF at = tabs->tabRect(0).center();
            QWheelEvent wheel(at, tabs->mapToGlobal(at), {}, {0, -120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                              false);
            QApplication::sendEvent(tabs, &wheel);
        } else if (c.asked == Asked::DoubleClick) {
            QTest::mouseDClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(turn).center());
        } else {
            QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(turn).center());
        }
        scenario.settle();
    }
    EXPECT_EQ(form->pages->currentIndex(), c.page);
    EXPECT_TRUE(driver.isVisible(c.page == 0 ? QStringLiteral("Edit_Nome") : QStringLiteral("Edit_Qtd")));
    EXPECT_EQ(driver.focused(), QString::fromUtf8(c.focused));
    EXPECT_EQ(form->log, c.log);
    EXPECT_EQ(scenario.messages().texts(), c.messages);
}

INSTANTIATE_TEST_SUITE_P(
    Notebook, NotebookTurn,
    ::testing::Values(
        // A field that refuses to be left keeps its page: the tab clicked is
        // not shown, and the field says why it keeps it.
        TurnCase{
            "refused", "", "Edit_Nome", {1}, 0, "Edit_Nome", {"Edit_NomeExit", "Edit_NomeEnter"}, {"Nome Inválido"}},
        // The double click's second press is no way past the refusal of its first.
        TurnCase{"refused_double_click",
                 "",
                 "Edit_Nome",
                 {1},
                 0,
                 "Edit_Nome",
                 {"Edit_NomeExit", "Edit_NomeEnter"},
                 {"Nome Inválido"},
                 Asked::DoubleClick},
        TurnCase{"refused_ctrl_tab",
                 "",
                 "Edit_Nome",
                 {1},
                 0,
                 "Edit_Nome",
                 {"Edit_NomeExit", "Edit_NomeEnter"},
                 {"Nome Inválido"},
                 Asked::CtrlTab},
        TurnCase{"refused_wheel",
                 "",
                 "Edit_Nome",
                 {1},
                 0,
                 "Edit_Nome",
                 {"Edit_NomeExit", "Edit_NomeEnter"},
                 {"Nome Inválido"},
                 Asked::Wheel},
        TurnCase{"wheel",
                 "Caixa",
                 "Edit_Medida",
                 {1},
                 1,
                 "Edit_Qtd",
                 {"Edit_MedidaExit", "Edit_QtdEnter"},
                 {},
                 Asked::Wheel},
        TurnCase{"ctrl_tab",
                 "Caixa",
                 "Edit_Medida",
                 {1},
                 1,
                 "Edit_Qtd",
                 {"Edit_MedidaExit", "Edit_QtdEnter"},
                 {},
                 Asked::CtrlTab},
        TurnCase{"clicked", "Caixa", "Edit_Medida", {1}, 1, "Edit_Qtd", {"Edit_MedidaExit", "Edit_QtdEnter"}, {}},
        // Back on a page, the field it held last is neither entered nor left again.
        TurnCase{"back_by_click",
                 "Caixa",
                 "Edit_Medida",
                 {-2, 0},
                 0,
                 "Edit_Nome",
                 {"Edit_MedidaExit", "Edit_QtdEnter", "Edit_QtdExit", "Edit_NomeEnter"},
                 {}},
        TurnCase{"back_by_the_form",
                 "Caixa",
                 "Edit_Medida",
                 {1, -1},
                 0,
                 "Edit_Nome",
                 {"Edit_MedidaExit", "Edit_QtdEnter", "Edit_QtdExit", "Edit_NomeEnter"},
                 {}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A notebook whose form has its own work for the page asked for, on tabs
// with Alt letters: the work runs, and decides the page, whichever way the
// page is asked for; a field that refuses to be left stops it.
class PageWorkForm : public NotebookForm {
public:
    PageWorkForm()
    {
        pages->setTabText(0, QStringLiteral("&A - Artigo"));
        pages->setTabText(1, QStringLiteral("&B - Quantidades"));
        setPageHandler(pages, [this](int page) {
            log << QStringLiteral("page %1").arg(page);
            pages->setCurrentIndex(page);
        });
    }
};

enum class Way { Click, AltLetter, CtrlTab, RightOnTheTabs };

struct PageWorkCase {
    const char* name;
    const char* nome; // what the name field holds
    Way way;
    int page;
    const char* focused;
    QStringList log;
    QStringList messages;
};
void PrintTo(const PageWorkCase& c, std::ostream* os) { *os << c.name; }

class PageWork : public ::testing::TestWithParam<PageWorkCase> {};

TEST_P(PageWork, RunsHoweverThePageIsAskedFor)
{
    const PageWorkCase& c = GetParam();
    Scenario scenario;
    auto* form = new PageWorkForm;
    FormDriver driver = scenario.show(form);
    form->nome->setText(QString::fromUtf8(c.nome));
    QTabBar* tabs = form->pages->tabBar();
    if (c.way == Way::RightOnTheTabs)
        tabs->setFocus(Qt::TabFocusReason);
    else
        form->nome->setFocus(Qt::TabFocusReason);
    scenario.wait();
    form->log.clear();
    switch (c.way) {
    case Way::Click: QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center()); break;
    case Way::AltLetter: driver.press(Qt::Key_B, Qt::AltModifier); break;
    case Way::CtrlTab: driver.press(Qt::Key_Tab, Qt::ControlModifier); break;
    case Way::RightOnTheTabs: driver.press(Qt::Key_Right); break;
    }
    scenario.settle();
    EXPECT_EQ(form->pages->currentIndex(), c.page);
    EXPECT_EQ(driver.focused(), QString::fromUtf8(c.focused));
    EXPECT_EQ(form->log, c.log);
    EXPECT_EQ(scenario.messages().texts(), c.messages);
}

INSTANTIATE_TEST_SUITE_P(
    Notebook, PageWork,
    ::testing::Values(
        PageWorkCase{"clicked", "Caixa", Way::Click, 1, "Edit_Qtd", {"Edit_NomeExit", "page 1", "Edit_QtdEnter"}, {}},
        PageWorkCase{
            "alt_letter", "Caixa", Way::AltLetter, 1, "Edit_Qtd", {"Edit_NomeExit", "page 1", "Edit_QtdEnter"}, {}},
        PageWorkCase{
            "ctrl_tab", "Caixa", Way::CtrlTab, 1, "Edit_Qtd", {"Edit_NomeExit", "page 1", "Edit_QtdEnter"}, {}},
        PageWorkCase{"right_on_the_tabs", "Caixa", Way::RightOnTheTabs, 1, "Edit_Qtd", {"page 1", "Edit_QtdEnter"}, {}},
        PageWorkCase{"alt_letter_refused",
                     "",
                     Way::AltLetter,
                     0,
                     "Edit_Nome",
                     {"Edit_NomeExit", "Edit_NomeEnter"},
                     {"Nome Inválido"}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

struct LabelCase {
    const char* field;
    const char* hint; // panel 0 while the field has the focus
};
void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.field; }

class CaptionLabel : public ::testing::TestWithParam<LabelCase> {};

TEST_P(CaptionLabel, TurnsLightYellowWhileItsFieldHasTheFocus)
{
    Opened o;
    o.form->designacao->setText(QStringLiteral("Tinta"));
    const QString field = QString::fromUtf8(GetParam().field);
    const QString label = QStringLiteral("Label_") + field;
    o.start(QStringLiteral("Edit_Preco"));
    EXPECT_EQ(o.driver.colour(label), field == "Edit_Preco" ? kv::ui::editingLabelColour() : kv::ui::formColour());

    o.driver.focus(field);
    EXPECT_EQ(o.driver.colour(label), kv::ui::editingLabelColour());
    EXPECT_EQ(o.driver.statusPanel(0), QString::fromUtf8(GetParam().hint));

    o.driver.focus(field == "Edit_Codigo" ? QStringLiteral("Edit_Preco") : QStringLiteral("Edit_Codigo"));
    EXPECT_EQ(o.driver.colour(label), kv::ui::formColour());
    EXPECT_EQ(o.driver.statusPanel(0), "");
    EXPECT_EQ(o.driver.statusPanel(1), "Marca de Teste");
}

INSTANTIATE_TEST_SUITE_P(Fields, CaptionLabel,
                         ::testing::Values(LabelCase{"Edit_Codigo", ""},
                                           LabelCase{"Edit_Designacao", "Tecla <Insert> Procurar"}));

// A field whose caption cell is empty (a row of a block under one heading)
// lit a bare yellow box.
TEST(FormConventions, AnEmptyCaptionDoesNotLightUp)
{
    Opened o;
    o.driver.find(QStringLiteral("Label_Edit_Preco"))->setProperty("text", QString());
    o.start(QStringLiteral("Edit_Codigo"));
    o.driver.focus(QStringLiteral("Edit_Preco"));
    EXPECT_EQ(o.driver.colour(QStringLiteral("Label_Edit_Preco")), kv::ui::formColour());
}

// The worksheet's fields whose entry sends the focus on: the field passed
// through had its caption lit with no exit to put it out, and two captions
// stayed yellow.
TEST(FormConventions, AnEnterHandlerThatSendsTheFocusOnLeavesOneCaptionLit)
{
    Opened o;
    o.form->designacaoPassesOn = true;
    o.start(QStringLiteral("Edit_Codigo"));
    o.driver.enter();
    o.scenario.settle();
    ASSERT_EQ(o.driver.focused(), "Edit_Preco");
    EXPECT_EQ(o.driver.colour(QStringLiteral("Label_Edit_Designacao")), kv::ui::formColour());
    EXPECT_EQ(o.driver.colour(QStringLiteral("Label_Edit_Preco")), kv::ui::editingLabelColour());
    o.form->designacaoPassesOn = false;
    o.driver.focus(QStringLiteral("Edit_Codigo"));
    for (const char* label : {"Label_Edit_Designacao", "Label_Edit_Preco"})
        EXPECT_EQ(o.driver.colour(QString::fromLatin1(label)), kv::ui::formColour()) << label;
    EXPECT_EQ(o.driver.colour(QStringLiteral("Label_Edit_Codigo")), kv::ui::editingLabelColour());
}

// ---------------------------------------------------------------- caption letters

// A caption as a form writes it, on the notebook page `page` (-1: above the
// notebook), and what it reads once the form is open.
struct LetteredCaption {
    const char* written;
    int page;
    const char* shown; // the label's text, with its letter
    const char* words; // what the user reads
    Qt::Key letter; // the Alt letter reaching its field; 0: none
};

struct LetterCase {
    const char* label;
    std::vector<LetteredCaption> captions;
    const char* button = nullptr; // a command of the form's button bar
};
void PrintTo(const LetterCase& c, std::ostream* os) { *os << c.label; }

class CaptionsForm : public Form {
public:
    explicit CaptionsForm(const LetterCase& c)
    {
        setObjectName(QStringLiteral("TLETRAS"));
        auto* layout = new QVBoxLayout(body());
        auto* above = new QGridLayout;
        layout->addLayout(above);
        pages = new QTabWidget(body());
        QGridLayout* onPage[] = {new QGridLayout(new QWidget), new QGridLayout(new QWidget)};
        pages->addTab(onPage[0]->parentWidget(), QStringLiteral("Primeira"));
        pages->addTab(onPage[1]->parentWidget(), QStringLiteral("Segunda"));
        layout->addWidget(pages);
        for (const LetteredCaption& caption : c.captions) {
            QGridLayout* grid = caption.page < 0 ? above : onPage[caption.page];
            QWidget* parent = grid->parentWidget() ? grid->parentWidget() : body();
            const int row = grid->rowCount();
            grid->addWidget(new QLabel(QString::fromUtf8(caption.written), parent), row, 0);
            auto* edit = new QLineEdit(parent);
            grid->addWidget(edit, row, 1);
            fields.push_back(edit);
        }
        if (c.button)
            kv::ui::ButtonBar(*this).add(QStringLiteral("BitComando"), QString::fromUtf8(c.button));
    }

    QTabWidget* pages = nullptr;
    std::vector<QLineEdit*> fields;
};

class CaptionLetters : public ::testing::TestWithParam<LetterCase> {};

TEST_P(CaptionLetters, EveryCaptionGetsALetterOfItsOwnWithItsWordsUnchanged)
{
    Scenario scenario;
    auto* form = new CaptionsForm(GetParam());
    FormDriver driver = scenario.show(form);
    const std::vector<LetteredCaption>& captions = GetParam().captions;
    for (int page = 0; page < form->pages->count(); ++page) {
        form->pages->setCurrentIndex(page);
        scenario.wait();
        for (std::size_t i = 0; i < captions.size(); ++i) {
            const LetteredCaption& caption = captions[i];
            if (caption.page != page && !(caption.page < 0 && page == 0))
                continue;
            QLineEdit* field = form->fields[i];
            const QLabel* label = nullptr;
            for (const QLabel* candidate : form->findChildren<QLabel*>())
                if (candidate->buddy() == field)
                    label = candidate;
            ASSERT_TRUE(label) << caption.written;
            EXPECT_EQ(label->text(), QString::fromUtf8(caption.shown));
            EXPECT_EQ(kv::ui::fieldCaption(field), QString::fromUtf8(caption.words));
            if (!caption.letter)
                continue;
            if (QWidget* focused = QApplication::focusWidget())
                focused->clearFocus();
            driver.press(caption.letter, Qt::AltModifier);
            EXPECT_EQ(QApplication::focusWidget(), field) << caption.written;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    FormConventions, CaptionLetters,
    ::testing::Values(
        LetterCase{"SameFirstLetter",
                   {{"Código : ", 0, "&Código : ", "Código", Qt::Key_C},
                    {"Cor : ", 0, "C&or : ", "Cor", Qt::Key_O},
                    {"Cor da Capa : ", 0, "Cor &da Capa : ", "Cor da Capa", Qt::Key_D}}},
        // The design's letter stands even where an earlier caption would take it.
        LetterCase{"DesignLetterKept",
                   {{"Preço : ", 0, "P&reço : ", "Preço", Qt::Key_R}, {"&Peso : ", 0, "&Peso : ", "Peso", Qt::Key_P}}},
        LetterCase{"LiteralAmpersand",
                   {{"Cor & Verniz : ", 0, "&Cor && Verniz : ", "Cor & Verniz", Qt::Key_C},
                    {"Cola && Filme : ", 0, "Cola && &Filme : ", "Cola & Filme", Qt::Key_F}}},
        LetterCase{"CommandLetterAvoided", {{"Tinta : ", 0, "T&inta : ", "Tinta", Qt::Key_I}}, "&Terminar"},
        LetterCase{"NoLetterLeft",
                   {{"Ab : ", 0, "&Ab : ", "Ab", Qt::Key_A},
                    {"Ba : ", 0, "&Ba : ", "Ba", Qt::Key_B},
                    {"Ab : ", 0, "Ab : ", "Ab", Qt::Key(0)}}},
        // Only one page shows at a time: its captions may repeat the other
        // page's letters, never those of what is seen with every page.
        LetterCase{"PagesShareLettersButNotWithWhatIsAbove",
                   {{"Cliente : ", -1, "&Cliente : ", "Cliente", Qt::Key_C},
                    {"Cor : ", 0, "C&or : ", "Cor", Qt::Key_O},
                    {"Cor : ", 1, "C&or : ", "Cor", Qt::Key_O},
                    {"Data : ", 0, "&Data : ", "Data", Qt::Key_D},
                    {"Data : ", 1, "&Data : ", "Data", Qt::Key_D}}}),
    [](const auto& p) { return std::string(p.param.label); });

TEST(FormConventions, TheFormColourIsTheBackground)
{
    Opened o;
    EXPECT_EQ(o.form->palette().color(QPalette::Window), QColor(175, 202, 228));
    EXPECT_EQ(kv::ui::editingLabelColour(), QColor(255, 255, 128));
}

// A value the user does not type reads the same whether a label or a
// read-only edit holds it: the label's sunken box on the form's colour, as
// high as an edit, never an edit's white field that looks open to typing.
TEST(FormConventions, AReadOnlyValueLooksTheSameInALabelAndInAnEdit)
{
    QWidget form;
    QPalette palette = form.palette();
    palette.setColor(QPalette::Window, kv::ui::formColour());
    form.setPalette(palette);
    auto* label = new QLabel(&form);
    kv::ui::setValueBox(label);
    auto* edit = new QLineEdit(&form);
    kv::ui::setFieldWidth(edit, 20);
    kv::ui::setValueBox(edit);
    auto* line = new QHBoxLayout(&form);
    line->addWidget(label);
    line->addWidget(edit);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    EXPECT_TRUE(edit->isReadOnly());
    // The width it was given is still the one the layout check reads back.
    EXPECT_EQ(edit->width(), kv::ui::declaredFieldWidth(edit));
    EXPECT_EQ(label->height(), edit->height());
    QLineEdit typed;
    EXPECT_EQ(edit->height(), typed.sizeHint().height());

    // Seen on the form, as wide as each other.
    label->setFixedWidth(edit->width());
    QApplication::processEvents();
    ASSERT_EQ(label->size(), edit->size());
    const QImage shown = form.grab().toImage();
    const QImage asLabel = shown.copy(label->geometry());
    const QImage asEdit = shown.copy(edit->geometry());
    const int w = asLabel.width();
    const int h = asLabel.height();
    const std::vector<std::pair<const char*, QPoint>> points = {{"above", {w / 2, 0}},
                                                                {"left", {0, h / 2}},
                                                                {"right", {w - 1, h / 2}},
                                                                {"below", {w / 2, h - 1}},
                                                                {"inside", {w - 4, h / 2}}};
    for (const auto& [where, at] : points)
        EXPECT_EQ(asEdit.pixelColor(at), asLabel.pixelColor(at)) << where;
    EXPECT_EQ(asEdit.pixelColor(w - 4, h / 2), kv::ui::formColour());
}

TEST(FormConventions, ClosingRunsNoCheckAndTheCloseHandlerOnce)
{
    Opened o;
    o.start(QStringLiteral("Edit_Designacao"));
    o.driver.close();
    EXPECT_FALSE(o.form->isVisible());
    EXPECT_EQ(o.form->closes, 1);
    EXPECT_FALSE(o.form->eventsEnabled());
    EXPECT_TRUE(o.scenario.messages().entries().empty());
    EXPECT_FALSE(o.form->log.contains("Edit_DesignacaoExit"));
}

// A form whose activation reads from a data module the program lacks.
class ModuleLackingForm : public kv::ui::Form {
public:
    ModuleLackingForm() { setObjectName(QStringLiteral("TESTEMODULO")); }

protected:
    void setUpOnActivation() override { modules.dataset(QStringLiteral("DTEMPRESAS.APLICACAODET")); }

private:
    kv::db::DataModules modules;
};

TEST(FormConventions, AMissingDataModuleIsNamedAndTheFormDoesNotOpen)
{
    Scenario scenario;
    auto* form = new ModuleLackingForm;
    scenario.show(form);
    scenario.settle();
    EXPECT_EQ(scenario.messages().transcript(), (QStringList{"<beep>", "Não existe o módulo de dados «DTEMPRESAS»."}));
    EXPECT_FALSE(form->isVisible());
}

TEST(FormConventions, HandlersDoNotRunBeforeActivation)
{
    Scenario scenario;
    TesteForm form;
    form.codigo->setFocus();
    form.designacao->setFocus();
    EXPECT_TRUE(form.log.isEmpty());
}

TEST(FormConventions, EscapeDoesNotCloseTheForm)
{
    Opened o;
    o.form->designacao->setText(QStringLiteral("Tinta"));
    o.start(QStringLiteral("Edit_Codigo"));
    o.driver.escape();
    EXPECT_TRUE(o.form->isVisible());
    EXPECT_EQ(o.form->closes, 0);
}

// ---------------------------------------------------------------- size on the screen

// A form of `lines` captioned fields and a Terminar button in its button bar.
class LinesForm : public Form {
public:
    explicit LinesForm(int lines, QWidget* parent = nullptr) : Form(parent)
    {
        setObjectName(QStringLiteral("TLINHAS"));
        auto* grid = new QGridLayout(body());
        for (int i = 0; i < lines; ++i) {
            grid->addWidget(new QLabel(QStringLiteral("Linha %1 : ").arg(i + 1), body()), i, 0);
            auto* edit = new QLineEdit(body());
            edit->setObjectName(QStringLiteral("Edit_%1").arg(i + 1));
            kv::ui::setFieldWidth(edit, 10);
            grid->addWidget(edit, i, 1);
        }
        auto* buttons = new QHBoxLayout(buttonBar());
        buttons->addStretch(1);
        auto* done = new kv::ui::GlyphButton(QStringLiteral("&Terminar"), buttonBar());
        done->setObjectName(QStringLiteral("BitTerminar"));
        buttons->addWidget(done);
    }
};

struct SizeCase {
    const char* label;
    int lines;
    bool scrolls;
};
void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.label; }

class FormOnScreen : public ::testing::TestWithParam<SizeCase> {};

TEST_P(FormOnScreen, OpensAtItsNaturalSizeWithinTheScreenCentredOnItsWindow)
{
    const SizeCase& c = GetParam();
    Scenario scenario;
    QScreen* screen = kv::test::screenOfSize(kv::test::smallScreen());
    if (!screen)
        GTEST_SKIP() << "sem o ecrã de teste";
    auto* main = new QWidget;
    main->setScreen(screen);
    main->setGeometry(100, 50, 1000, 600);
    scenario.show(main);
    auto* form = new LinesForm(c.lines, main);
    FormDriver driver = scenario.show(form);
    scenario.wait();
    const QRect available = screen->availableGeometry();
    EXPECT_TRUE(available.contains(form->frameGeometry())) << form->frameGeometry().height();
    EXPECT_TRUE(form->rect().contains(
        QRect(driver.find("BitTerminar")->mapTo(form, QPoint(0, 0)), driver.find("BitTerminar")->size())));
    auto* scroll = driver.find<QScrollArea>(QStringLiteral("BodyScroll"));
    EXPECT_EQ(scroll->verticalScrollBar()->isVisible(), c.scrolls);
    if (!c.scrolls) {
        EXPECT_EQ(form->size(), form->sizeHint());
        EXPECT_LE(std::abs(form->frameGeometry().center().x() - main->frameGeometry().center().x()), 2);
        EXPECT_LE(std::abs(form->frameGeometry().center().y() - main->frameGeometry().center().y()), 2);
    }
    // A body that needs its scroll bars hides fields behind them, and on a
    // real desktop the window would not fit: the layout check calls both.
    const QStringList faults = kv::test::layoutFaults(form);
    if (c.scrolls) {
        ASSERT_EQ(faults.size(), 2) << faults.join('\n').toStdString();
        EXPECT_TRUE(faults[0].startsWith(QStringLiteral("janela precisa de"))) << faults[0].toStdString();
        EXPECT_TRUE(faults[1].startsWith(QStringLiteral("BodyScroll: precisa de barras de deslocamento")))
            << faults[1].toStdString();
    } else {
        EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
    }

    // A long hint in the status bar does not widen the form.
    const QSize opened = form->size();
    form->setStatusText(0, QString(300, QLatin1Char('x')));
    scenario.wait();
    EXPECT_EQ(form->size(), opened);
}

// A form whose fields get their widths after it has opened: a field on a
// notebook page not shown yet, sized when the form is activated (as a
// dataset opened then sizes its fields), or a field on the page in sight
// widened later.
class SizedLaterForm : public Form {
public:
    SizedLaterForm(int characters, bool onActivation) : m_characters(characters), m_onActivation(onActivation)
    {
        setObjectName(QStringLiteral("TPAGINAS"));
        auto* layout = new QVBoxLayout(body());
        pages = new QTabWidget(body());
        pages->setObjectName(QStringLiteral("Paginas"));
        for (const QString& name : {QStringLiteral("Edit_Primeira"), QStringLiteral("Edit_Segunda")}) {
            auto* page = new QWidget;
            auto* row = new QHBoxLayout(page);
            row->addWidget(new QLabel(QStringLiteral("Valor : "), page));
            auto* edit = new QLineEdit(page);
            edit->setObjectName(name);
            kv::ui::setFieldWidth(edit, 10);
            row->addWidget(edit);
            row->addStretch(1);
            pages->addTab(page, name.mid(5));
        }
        layout->addWidget(pages);
    }

    QLineEdit* edit(const char* name) { return findChild<QLineEdit*>(QString::fromLatin1(name)); }

    QTabWidget* pages = nullptr;

protected:
    void setUpOnActivation() override
    {
        if (m_onActivation)
            kv::ui::setFieldWidth(edit("Edit_Segunda"), m_characters);
    }

private:
    int m_characters;
    bool m_onActivation;
};

struct LaterCase {
    const char* label;
    bool onActivation; // else: the first page's field, widened once open
    int characters;
    bool fits; // within the small screen
};
void PrintTo(const LaterCase& c, std::ostream* os) { *os << c.label; }

class FormGrows : public ::testing::TestWithParam<LaterCase> {};

TEST_P(FormGrows, ToFieldsSizedOnceItIsOpenWithinTheScreen)
{
    const LaterCase& c = GetParam();
    Scenario scenario;
    QScreen* screen = kv::test::screenOfSize(kv::test::smallScreen());
    if (!screen)
        GTEST_SKIP() << "sem o ecrã de teste";
    auto* form = new SizedLaterForm(c.characters, c.onActivation);
    kv::test::placeOn(form, screen);
    FormDriver driver = scenario.show(form);
    scenario.wait();
    if (!c.onActivation) {
        kv::ui::setFieldWidth(form->edit("Edit_Primeira"), c.characters);
        scenario.settle();
    }
    form->pages->setCurrentIndex(c.onActivation ? 1 : 0);
    scenario.settle();
    auto* scroll = driver.find<QScrollArea>(QStringLiteral("BodyScroll"));
    EXPECT_TRUE(screen->availableGeometry().contains(form->frameGeometry()));
    EXPECT_EQ(scroll->horizontalScrollBar()->isVisible(), !c.fits);
    if (c.fits) {
        EXPECT_GE(form->width(), form->sizeHint().width());
        const QStringList faults = kv::test::layoutFaults(form);
        EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
    } else {
        EXPECT_EQ(form->frameGeometry().width(), screen->availableGeometry().width());
    }
}

INSTANTIATE_TEST_SUITE_P(FormConventions, FormGrows,
                         ::testing::Values(LaterCase{"HiddenPageSizedOnActivation", true, 60, true},
                                           LaterCase{"FieldWidenedOnceOpen", false, 60, true},
                                           LaterCase{"FieldWiderThanTheScreen", false, 400, false}),
                         [](const auto& p) { return std::string(p.param.label); });

// A field is as wide as its value: the layout check names one that has no
// width of its own or is not as wide as it.
struct WidthCase {
    const char* label;
    std::function<void(QLineEdit*)> size;
    QString fault; // the start of the one fault after the field's name; empty: none
};
void PrintTo(const WidthCase& c, std::ostream* os) { *os << c.label; }

// The layout check's faults on a form whose body `build` fills, open on the
// small screen; `desktopWide`: widened by the user to all the width a real
// desktop of it leaves.
QStringList faultsOfForm(const std::function<void(QWidget* body)>& build, bool desktopWide = false)
{
    Scenario scenario;
    auto* form = new Form;
    build(form->body());
    kv::test::placeOn(form, kv::test::screenOfSize(kv::test::smallScreen()));
    FormDriver driver = scenario.show(form);
    scenario.wait();
    if (desktopWide) {
        form->resize(kv::test::usableArea(kv::test::smallScreen()).width(), form->height());
        form->move(form->screen()->availableGeometry().left(), form->y());
        scenario.settle();
    }
    return kv::test::layoutFaults(form);
}

class FieldWidthCheck : public ::testing::TestWithParam<WidthCase> {};

TEST_P(FieldWidthCheck, NamesAFieldNotAsWideAsItsValue)
{
    const QStringList faults = faultsOfForm([this](QWidget* body) {
        auto* row = new QHBoxLayout(body);
        row->addWidget(new QLabel(QStringLiteral("Valor : "), body));
        auto* edit = new QLineEdit(body);
        edit->setObjectName(QStringLiteral("Edit_Valor"));
        GetParam().size(edit);
        row->addWidget(edit);
    });
    if (GetParam().fault.isEmpty()) {
        EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
    } else {
        ASSERT_EQ(faults.size(), 1) << faults.join('\n').toStdString();
        EXPECT_TRUE(faults[0].startsWith(QStringLiteral("Body/Edit_Valor: ") + GetParam().fault))
            << faults[0].toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    FormConventions, FieldWidthCheck,
    ::testing::Values(WidthCase{"Declared", [](QLineEdit* e) { kv::ui::setFieldWidth(e, 12); }, {}},
                      WidthCase{"Undeclared", [](QLineEdit*) {}, QStringLiteral("campo sem largura declarada")},
                      WidthCase{"FixedByHand", [](QLineEdit* e) { e->setFixedWidth(120); },
                                QStringLiteral("campo sem largura declarada")},
                      WidthCase{"Stretched",
                                [](QLineEdit* e) {
                                    kv::ui::setFieldWidth(e, 12);
                                    e->setFixedWidth(kv::ui::declaredFieldWidth(e) + 40);
                                },
                                QStringLiteral("campo esticado")},
                      WidthCase{"Squeezed",
                                [](QLineEdit* e) {
                                    kv::ui::setFieldWidth(e, 12);
                                    e->setFixedWidth(kv::ui::declaredFieldWidth(e) - 20);
                                },
                                QStringLiteral("campo com")}),
    [](const auto& p) { return std::string(p.param.label); });

// What the layout check opens and what it sees in grids and values: every
// page a user can open, an inner notebook's pages on a page not shown first
// among them, a notebook that is itself a page, never a hidden tab; a grid
// value cut or a column past the grid while the grid has room for all of
// them, a grid value cut while the window could have opened wide enough for
// it; a grid that scrolls in a window mostly blank; a field showing a long
// value's end.
struct SeenCase {
    const char* label;
    std::function<void(QWidget* body)> build;
    QString fault; // the text of the one fault expected after the widget's name; empty: none
    bool desktopWide = false;
};
void PrintTo(const SeenCase& c, std::ostream* os) { *os << c.label; }

class LayoutCheckSees : public ::testing::TestWithParam<SeenCase> {};

TEST_P(LayoutCheckSees, WhatAUserSees)
{
    const QStringList faults = faultsOfForm(GetParam().build, GetParam().desktopWide);
    if (GetParam().fault.isEmpty()) {
        EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
    } else {
        ASSERT_EQ(faults.size(), 1) << faults.join('\n').toStdString();
        EXPECT_TRUE(faults[0].contains(GetParam().fault)) << faults[0].toStdString();
    }
}

// A notebook of two pages; the second holds `second`.
QTabWidget* twoPages(QWidget* parent, QWidget* second)
{
    auto* pages = new QTabWidget(parent);
    pages->addTab(new QLabel(QStringLiteral("Primeira"), pages), QStringLiteral("Primeira"));
    pages->addTab(second, QStringLiteral("Segunda"));
    return pages;
}

QLineEdit* undeclaredField(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("Edit_SemLargura"));
    return edit;
}

// A grid `width` px wide (0: as wide as its window makes it) of two columns
// `columnWidths` px wide, one line of `values`.
QTableView* grid(QWidget* parent, int width, std::pair<int, int> columnWidths, const QStringList& values)
{
    auto* model = new QStandardItemModel(1, 2, parent);
    model->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Designação")});
    for (int column = 0; column < 2; ++column)
        model->setItem(0, column, new QStandardItem(values.value(column)));
    auto* table = new QTableView(parent);
    table->setObjectName(QStringLiteral("Grelha"));
    table->setModel(model);
    if (width > 0)
        table->setFixedSize(width, 150);
    else
        table->setFixedHeight(150);
    table->setColumnWidth(0, columnWidths.first);
    table->setColumnWidth(1, columnWidths.second);
    return table;
}

// A grid of one column "Valor", a line per value.
QTableView* figures(QWidget* parent, const QStringList& values)
{
    auto* model = new QStandardItemModel(static_cast<int>(values.size()), 1, parent);
    model->setHorizontalHeaderLabels({QStringLiteral("Valor")});
    for (int line = 0; line < values.size(); ++line)
        model->setItem(line, 0, new QStandardItem(values[line]));
    auto* table = new QTableView(parent);
    table->setObjectName(QStringLiteral("Grelha"));
    table->setModel(model);
    table->setFixedSize(200, 150);
    return table;
}

void inRow(QWidget* body, QWidget* widget)
{
    auto* row = new QHBoxLayout(body);
    row->addWidget(widget);
    row->addStretch(1);
}

const QString longValue = QStringLiteral("Tinta Offset Magenta Processo, preços válidos por 30 dias");

// The to-limit of articles, sixteen capitals "Z", in a field sized by `size`.
const QString allArticles(16, QLatin1Char('Z'));
QLineEdit* limitField(QWidget* parent, const std::function<void(QLineEdit*)>& size)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("Edit_ArtNro2"));
    edit->setFocusPolicy(Qt::NoFocus);
    edit->setMaxLength(16);
    size(edit);
    edit->setText(allArticles);
    edit->setCursorPosition(0);
    return edit;
}

// A grid of more lines than it shows beside a column 400 px high; `held`:
// the grid kept 100 px high over a stretch rather than taking the height.
void gridBesideATallColumn(QWidget* body, bool held)
{
    auto* model = new QStandardItemModel(20, 1, body);
    model->setHorizontalHeaderLabels({QStringLiteral("Código")});
    for (int line = 0; line < 20; ++line)
        model->setItem(line, 0, new QStandardItem(QString::number(line + 1)));
    auto* table = new QTableView(body);
    table->setObjectName(QStringLiteral("Grelha"));
    table->setModel(model);
    auto* row = new QHBoxLayout(body);
    auto* left = new QVBoxLayout;
    left->addWidget(table);
    if (held) {
        table->setFixedHeight(100);
        left->addStretch(1);
    }
    row->addLayout(left);
    auto* tall = new QWidget(body);
    tall->setFixedSize(300, 400);
    row->addWidget(tall);
}

// A grid of 20 lines held 100 px high, `blank` px of nothing beside it.
void scrollingGrid(QWidget* body, int blank)
{
    auto* model = new QStandardItemModel(20, 1, body);
    model->setHorizontalHeaderLabels({QStringLiteral("Código")});
    for (int line = 0; line < 20; ++line)
        model->setItem(line, 0, new QStandardItem(QString::number(line + 1)));
    auto* table = new QTableView(body);
    table->setObjectName(QStringLiteral("Grelha"));
    table->setModel(model);
    table->setFixedSize(160, 100);
    auto* row = new QHBoxLayout(body);
    row->addWidget(table);
    if (blank > 0)
        row->addSpacing(blank);
}

INSTANTIATE_TEST_SUITE_P(
    FormConventions, LayoutCheckSees,
    ::testing::Values(
        SeenCase{"InnerPageOfALaterPage",
                 [](QWidget* body) {
                     auto* outer = new QTabWidget(body);
                     outer->addTab(new QLabel(QStringLiteral("Primeira"), outer), QStringLiteral("Primeira"));
                     auto* later = new QWidget(outer);
                     (new QVBoxLayout(later))->addWidget(twoPages(later, undeclaredField(later)));
                     outer->addTab(later, QStringLiteral("Segunda"));
                     inRow(body, outer);
                 },
                 QStringLiteral("Edit_SemLargura: campo sem largura declarada")},
        SeenCase{"PageThatIsANotebook",
                 [](QWidget* body) {
                     auto* outer = new QTabWidget(body);
                     outer->addTab(new QLabel(QStringLiteral("Primeira"), outer), QStringLiteral("Primeira"));
                     outer->addTab(twoPages(outer, undeclaredField(outer)), QStringLiteral("Segunda"));
                     inRow(body, outer);
                 },
                 QStringLiteral("Edit_SemLargura: campo sem largura declarada")},
        SeenCase{"GridScrollingInAMostlyBlankWindow", [](QWidget* body) { scrollingGrid(body, 900); },
                 QStringLiteral("da área vazia, mas Body/Grelha desloca-se")},
        SeenCase{"GridScrollingInAWindowItFills", [](QWidget* body) { scrollingGrid(body, 0); }, {}},
        SeenCase{"TitleWiderThanTheContent",
                 [](QWidget* body) {
                     body->window()->setWindowTitle(QStringLiteral("Confirmação da Gravação das Metas de Vendas"));
                     inRow(body, new QLabel(QStringLiteral("Sim?"), body));
                 },
                 {}},
        SeenCase{"HiddenTab",
                 [](QWidget* body) {
                     QTabWidget* pages = twoPages(body, undeclaredField(body));
                     pages->setTabVisible(1, false);
                     inRow(body, pages);
                 },
                 {}},
        SeenCase{"GridCutsAValueWithRoom",
                 [](QWidget* body) {
                     inRow(body, grid(body, 700, {80, 120}, {QStringLiteral("1"), longValue}));
                 },
                 QStringLiteral("da coluna \"Designação\" cortado")},
        SeenCase{"GridPushesAColumnPastItsWidthWithRoom",
                 [](QWidget* body) {
                     inRow(body, grid(body, 500, {400, 400}, {QStringLiteral("1"), QStringLiteral("Verniz")}));
                 },
                 QStringLiteral("coluna \"Designação\" fora da área visível")},
        SeenCase{"GridWithoutRoomForItsValues",
                 [](QWidget* body) {
                     (new QHBoxLayout(body))
                         ->addWidget(grid(body, 0, {80, 120}, {QStringLiteral("1"), longValue.repeated(6)}));
                 },
                 {},
                 true},
        SeenCase{"GridCutsAValueTheWindowHadRoomFor",
                 [](QWidget* body) {
                     (new QHBoxLayout(body))->addWidget(grid(body, 0, {80, 120}, {QStringLiteral("1"), longValue}));
                 },
                 QStringLiteral("da coluna \"Designação\" cortado")},
        SeenCase{"GridColumnOfMixedDecimals",
                 [](QWidget* body) {
                     inRow(body, figures(body, {QStringLiteral("1"), QStringLiteral("0,94"), QStringLiteral("2,5")}));
                 },
                 QStringLiteral("coluna \"Valor\" com casas decimais diferentes (1 / 2,5 / 0,94)")},
        SeenCase{"GridColumnOfOneKind",
                 [](QWidget* body) {
                     inRow(body, figures(body, {QStringLiteral("1,00"), QStringLiteral("0,94"),
                                                QStringLiteral("1.250,50 €")}));
                 },
                 {}},
        SeenCase{
            "GridColumnOfTextsAmongFigures",
            [](QWidget* body) {
                inRow(body, figures(body, {QStringLiteral("1"), QStringLiteral("0,94"), QStringLiteral("Verniz")}));
            },
            {}},
        SeenCase{"GridOverABlankBand", [](QWidget* body) { gridBesideATallColumn(body, true); },
                 QStringLiteral("Grelha: faixa vazia de")},
        SeenCase{"GridTakingTheHeight", [](QWidget* body) { gridBesideATallColumn(body, false); }, {}},
        SeenCase{"FieldShowsTheEndOfItsValue",
                 [](QWidget* body) {
                     auto* edit = new QLineEdit(body);
                     edit->setObjectName(QStringLiteral("Edit_Texto"));
                     edit->setFocusPolicy(Qt::NoFocus);
                     kv::ui::setFieldWidth(edit, 12);
                     edit->setText(longValue);
                     inRow(body, edit);
                 },
                 QStringLiteral("Edit_Texto: valor \"") + longValue + QStringLiteral("\" mostrado pelo fim")},
        SeenCase{
            "LimitValueTouchingItsBorder",
            [](QWidget* body) { inRow(body, limitField(body, [](QLineEdit* e) { kv::ui::setFieldWidth(e, 16); })); },
            QStringLiteral("Edit_ArtNro2: valor \"") + allArticles
                + QStringLiteral("\" encostado à margem direita do campo")},
        SeenCase{"LimitValueWithRoomBeforeItsBorder",
                 [](QWidget* body) {
                     inRow(body, limitField(body, [](QLineEdit* e) {
                               kv::ui::setLimitFieldWidth(e, 16, {QString(), allArticles});
                           }));
                 },
                 {}},
        SeenCase{"FieldShowsTheStartOfItsValue",
                 [](QWidget* body) {
                     auto* edit = new QLineEdit(body);
                     edit->setObjectName(QStringLiteral("Edit_Texto"));
                     edit->setFocusPolicy(Qt::NoFocus);
                     kv::ui::setFieldWidth(edit, 12);
                     edit->setText(longValue);
                     edit->setCursorPosition(0);
                     inRow(body, edit);
                 },
                 {}}),
    [](const auto& p) { return std::string(p.param.label); });

// A window that is no form and leaves its title no room: the desktop
// would cut it.
TEST(LayoutCheckTitle, NamesAWindowTooNarrowForItsTitle)
{
    Scenario scenario;
    auto* dialog = new QDialog;
    dialog->setWindowTitle(QStringLiteral("Confirmação da Gravação das Metas de Vendas"));
    (new QVBoxLayout(dialog))->addWidget(new QLabel(QStringLiteral("Sim?"), dialog));
    kv::test::placeOn(dialog, kv::test::screenOfSize(kv::test::smallScreen()));
    FormDriver driver = scenario.show(dialog);
    scenario.wait();
    dialog->resize(120, dialog->height());
    scenario.settle();
    const QStringList faults = kv::test::layoutFaults(dialog);
    ASSERT_EQ(faults.size(), 1) << faults.join('\n').toStdString();
    EXPECT_TRUE(faults[0].startsWith(QStringLiteral("título \"Confirmação da Gravação"))) << faults[0].toStdString();
}

// The program's real message boxes, a short text under a long title: the
// box is as wide as the title bar needs.
TEST(RealMessageBoxTitle, HasRoomForTheWholeTitle)
{
    for (const bool question : {false, true}) {
        Scenario scenario;
        auto previous = kv::ui::MessageService::install(std::make_shared<kv::ui::QtMessageService>());
        QStringList faults;
        scenario.onDialog([&](FormDriver& box) {
            faults = kv::test::layoutFaults(box.window());
            box.clickButton(question ? QStringLiteral("Sim") : QStringLiteral("OK"));
        });
        const QString title = QStringLiteral("Confirmação da Gravação das Metas de Vendas");
        if (question)
            kv::ui::messages().question(QStringLiteral("Gravar?"), title);
        else
            kv::ui::messages().message(kv::ui::MessageService::Kind::Information, QStringLiteral("Gravado."), title);
        scenario.settle();
        kv::ui::MessageService::install(previous);
        EXPECT_TRUE(faults.filter(QStringLiteral("título")).isEmpty()) << question << faults.join('\n').toStdString();
    }
}

// A hint wider than the status bar's first panel is read from its start,
// ending in "…", the whole of it in the panel's tool tip; a short one stays
// centred. Centred and cut, it lost its first words and its last.
TEST(FormConventions, ALongStatusTextShowsItsStart)
{
    kv::ui::StatusBar bar(2);
    bar.resize(300, 24);
    bar.show();
    QApplication::processEvents();
    const QString text = QStringLiteral("Tecla <Insert> Seleccionar Procedimento -- Digite [0] c/ Botão <Iniciar> "
                                        "para Orçamento");
    bar.setText(0, text);
    QApplication::processEvents();
    QLabel* panel = bar.panel(0);
    ASSERT_GT(panel->fontMetrics().horizontalAdvance(text), panel->width());
    auto paint = [](QWidget& widget) {
        QImage image(widget.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        widget.render(&image);
        return image;
    };
    const QImage painted = paint(*panel);
    // What its first third shows: the start of the text, drawn from the left.
    QLabel start;
    start.setFont(panel->font());
    start.setFrameShape(panel->frameShape());
    start.setFrameShadow(panel->frameShadow());
    start.setFixedSize(panel->size());
    start.setIndent(0);
    start.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    start.setText(panel->fontMetrics().elidedText(text, Qt::ElideRight, panel->contentsRect().width()));
    const QImage expected = paint(start);
    // The ink of the first third, as the two draw it (a pixel of shift or a
    // shade of grey apart): the same words, not the middle of the text.
    const int width = panel->width() / 3;
    auto ink = [width](const QImage& image, int x, int y) {
        return x >= 0 && x < width && qGray(image.pixel(x, y)) < 128;
    };
    int fewest = width * panel->height();
    int inked = 0;
    for (int shift = -2; shift <= 2; ++shift) {
        int differ = 0;
        inked = 0;
        for (int y = 0; y < panel->height(); ++y)
            for (int x = 4; x < width - 4; ++x) {
                inked += ink(expected, x, y);
                differ += ink(painted, x + shift, y) != ink(expected, x, y);
            }
        fewest = std::min(fewest, differ);
    }
    ASSERT_GT(inked, 0);
    EXPECT_LT(fewest, inked / 5);
    EXPECT_EQ(panel->toolTip(), text);
    EXPECT_EQ(bar.text(0), text);
    // A short hint fits and keeps no tool tip; the maker tag, as wide as
    // its panel, is shown whole.
    bar.setText(0, QStringLiteral("F1 Ajuda"));
    paint(*panel);
    EXPECT_EQ(panel->toolTip(), QString());
    bar.setText(1, QStringLiteral("Palvexworks - Software de Gestão Industrial"));
    QApplication::processEvents();
    paint(*bar.panel(1));
    EXPECT_EQ(bar.panel(1)->toolTip(), QString());
}

INSTANTIATE_TEST_SUITE_P(FormConventions, FormOnScreen,
                         ::testing::Values(SizeCase{"short", 3, false}, SizeCase{"taller than the screen", 60, true}),
                         [](const auto& p) { return std::string(p.param.lines < 10 ? "Short" : "Tall"); });

// A label, a status hint and a message box read as written: "<P>" and "<S>"
// are what the user is asked to type, never markup that vanishes.
TEST(FormConventions, TextsWithAngleBracketsReadAsWritten)
{
    const auto asWritten = [](const QLabel* label) {
        return label->textFormat() == Qt::PlainText
               || (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(label->text()));
    };
    const QString hint = QStringLiteral("Digite <P> Para P.V.P ---  <C> para Preço Custo");
    const QString question = QStringLiteral("Digite <S> ou <N> !!");
    auto* form = new TesteForm;
    auto* caption = new QLabel(question, form->body());
    caption->setObjectName(QStringLiteral("Label_Pergunta"));
    Scenario scenario;
    FormDriver driver = scenario.show(form);
    form->setStatusText(0, hint);
    EXPECT_TRUE(asWritten(driver.find<QLabel>(QStringLiteral("Label_Pergunta"))));
    EXPECT_TRUE(asWritten(driver.find<QLabel>(QStringLiteral("Panel0"))));

    auto previous = kv::ui::MessageService::install(std::make_shared<kv::ui::QtMessageService>());
    bool boxAsWritten = false;
    QString shown;
    scenario.onDialog([&](FormDriver& box) {
        const auto* text = box.window()->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        shown = text->text();
        boxAsWritten = asWritten(text);
        box.clickButton(QStringLiteral("OK"));
    });
    kv::ui::messages().error(question);
    scenario.settle();
    kv::ui::MessageService::install(previous);
    EXPECT_EQ(shown, question);
    EXPECT_TRUE(boxAsWritten);
}

} // namespace
