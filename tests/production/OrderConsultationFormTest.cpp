// The production-order consultation driven as a user would, on both
// engines: its limits, the deletion's questions, the statistics and their
// pages, the month calendar, and the filling form and quote view stood in for
// by dialogs of the test's own.
#include "production/ConsultationFixture.h"

#include "production/forms/OrderConsultationForm.h"

#include "platform/db/Dataset.h"
#include "platform/report/Export.h"
#include "platform/report/PreviewWindow.h"
#include "platform/ui/FormRegistry.h"
#include "support/CalendarCheck.h"
#include "support/QtPrinters.h"
#include "support/Scenario.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QFile>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

using kv::production::OrderConsultationForm;
using kv::production::test::ConsultationFixture;
using kv::test::Engine;
using kv::test::FormDriver;

namespace {

// Holds a test scenario and the consultation fixture built on it; the scenario is declared first,
// so it is constructed before the fixture that receives it in the constructor.
struct ConsForm {
    kv::test::Scenario scenario;
    ConsultationFixture f;

    explicit ConsForm(Engine engine) : f(scenario, engine) {}

    // The consultation as its registration makes it, the forms it opens over
    // an order being the stand-ins a case sets.
    FormDriver open(const char* form = "TORCF101")
    {
        using kv::production::OrderModel;
        // Only the name "TORCF105" gives the per-line model; any other name, the default
        // "TORCF101" included, gives the slots model.
        const OrderModel model =
            QLatin1String(form) == QLatin1String("TORCF105") ? OrderModel::PerLine : OrderModel::Slots;
        kv::production::OrderFormOpeners openers;
        openers.fill = [this](const kv::production::SelectedOrder& order, QWidget* parent) {
            return runStandIn(m_fill, order, parent);
        };
        openers.viewQuote = [this](const kv::production::SelectedOrder& order, QWidget* parent) {
            return runStandIn(m_viewQuote, order, parent);
        };
        // The form is shown through the scenario and the scenario is settled before the driver is
        // returned, so a test reads the form after its opening has been processed.
        FormDriver driver = scenario.show(new OrderConsultationForm(model, f.session().formContext(), openers));
        scenario.settle();
        return driver;
    }
    // Leaving the customer to-limit lists the orders.
    FormDriver openListed(const char* name = "TORCF101")
    {
        // The customer to-limit already holds "99999999" by default; retyping it and pressing
        // Enter leaves the last limit, which is what fills the list.
        FormDriver form = open(name);
        form.type("Edit_CliNro2", "99999999");
        form.enter();
        scenario.settle();
        return form;
    }
    // Expects a driver returned by open or openListed, whose window is the consultation itself.
    static OrderConsultationForm& consultation(FormDriver& form)
    {
        return *qobject_cast<OrderConsultationForm*>(form.window());
    }
    static QString current(FormDriver& form)
    {
        // Builds a "year/number/sub-quote/detail" key from the list's current row, for example
        // "2024/11/1/1" for order 11 of 2024, sub-quote 1, detail 1.
        kv::db::Dataset& list = consultation(form).list();
        return list.value("ANO").toString() + "/" + list.value("ORDNRO").toString() + "/"
               + list.value("SUBORC").toString() + "/" + list.value("DETAIL").toString();
    }
    // A stand-in for the filling form ("TORCF101A") or the quote view
    // ("TORCF101B"): a dialog that runs `inside` with the order handed to it
    // while it is open.
    using Inside = std::function<void(const kv::production::SelectedOrder&)>;
    void standIn(const QString& className, Inside inside)
    {
        (className == QLatin1String("TORCF101B") ? m_viewQuote : m_fill) = std::move(inside);
    }

private:
    std::optional<kv::production::SelectedOrder> runStandIn(const Inside& inside,
                                                            const kv::production::SelectedOrder& order, QWidget* parent)
    {
        if (!inside)
            return std::nullopt;
        QDialog dialog(parent);
        dialog.setObjectName(QStringLiteral("StandIn"));
        // The handler is registered before exec because exec blocks until the dialog ends;
        // accepting it from inside the handler is what ends that exec.
        scenario.onDialog([&](FormDriver& child) {
            inside(order);
            qobject_cast<QDialog*>(child.window())->accept();
        });
        dialog.exec();
        return std::nullopt;
    }
    Inside m_fill;
    Inside m_viewQuote;
};

class OrderConsultationFormTest : public ::testing::TestWithParam<Engine> {};

TEST_P(OrderConsultationFormTest, OpensOnTheDefaultLimitsWithTheirWeeks)
{
    KV_SKIP_WITHOUT(GetParam());
    ConsForm t(GetParam());
    FormDriver form = t.open();
    EXPECT_EQ(form.caption(), "Consulta e Alteração de Ordens de Fabrico");
    EXPECT_EQ(t.scenario.messages().texts(), QStringList{});
    EXPECT_EQ(form.text("Edit_CliNro1"), "1");
    EXPECT_EQ(form.text("Edit_CliNro2"), "99999999");
    EXPECT_EQ(form.text("Edit_OfNro2"), "999999999");
    EXPECT_EQ(form.text("Edit_DatEnt1"), "14/02/2024");
    EXPECT_EQ(form.text("Edit_DatProd2"), "15/03/2025");
    EXPECT_EQ(form.text("Edit_EntS1"), "07");
    EXPECT_EQ(form.text("Edit_EntD1"), "Qua");
    EXPECT_EQ(form.text("Edit_ProdS2"), "11");
    EXPECT_EQ(form.text("Edit_ProdD2"), "Sáb");
    EXPECT_EQ(form.focused(), "Edit_CliNro1");
    // Nothing is listed before the limits are left; the statistics hidden.
    EXPECT_FALSE(ConsForm::consultation(form).list().isOpen());
    // The statistics pages stay hidden until a processing run fills them.
    EXPECT_FALSE(form.find<QTabWidget>("TB")->isTabVisible(OrderConsultationForm::ProductionPage));
    // Without the print right the print buttons stay hidden.
    EXPECT_FALSE(form.isVisible("BotImprimirProducao"));
    // Retyping the default to-limit and pressing Enter is what lists; five orders are listed and
    // the count label agrees with the grid.
    form.type("Edit_CliNro2", "99999999");
    form.enter();
    t.scenario.settle();
    EXPECT_EQ(form.gridRowCount("DBGrid1"), 5);
    EXPECT_EQ(form.text("Label_NroOF"), "5");
}

// A calendar that ends before the default to-dates (a year ahead) and
// starts after the default from-dates (a month back): the opening takes the
// calendar's last and first days and says nothing; the weeks show.
TEST_P(OrderConsultationFormTest, OpensWithinTheCalendarWithoutAWord)
{
    KV_SKIP_WITHOUT(GetParam());
    ConsForm t(GetParam());
    // Removes every calendar day before March 1 or after December 31 of 2024, so both default
    // dates fall outside the calendar and the opening must move them onto days that remain.
    t.f.invoicing()->exec("DELETE FROM CALENDARIO WHERE DATA < :A OR DATA > :B",
                          {{"A", QDate(2024, 3, 1).startOfDay()}, {"B", QDate(2024, 12, 31).startOfDay()}});
    // Messages are not cleared between the two forms, so the empty transcript on the second pass
    // also confirms the first stayed silent.
    for (const char* name : {"TORCF101", "TORCF105"}) {
        SCOPED_TRACE(name);
        FormDriver form = t.open(name);
        EXPECT_EQ(t.scenario.messages().transcript(), QStringList{});
        EXPECT_EQ(form.text("Edit_DatEnt1"), "15/03/2024");
        EXPECT_EQ(form.text("Edit_DatEnt2"), "22/03/2024");
        EXPECT_EQ(form.text("Edit_EntS1"), "11");
        EXPECT_EQ(form.text("Edit_EntS2"), "12");
        EXPECT_EQ(form.text("Edit_EntD2"), "Sex");
        // The production to-week is checked only on the form that has a production to-date field.
        if (form.has("Edit_DatProd2")) {
            EXPECT_EQ(form.text("Edit_ProdS2"), "12");
        }
        form.close();
        t.scenario.settle();
    }
}

// One refused limit: the field typed into, the text typed, and the whole expected transcript,
// "<beep>" included; label is the case's name.
struct LimitCase {
    std::string label;
    const char* field;
    const char* text;
    QStringList said;
};

class OrderConsultationLimits : public ::testing::TestWithParam<std::tuple<LimitCase, Engine>> {};

// Only one field changes and the rest keep their defaults, so the refusal comes from that field;
// the transcript is compared whole, so any extra message fails the case.
TEST_P(OrderConsultationLimits, RefusesWithItsMessage)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    ConsForm t(engine);
    FormDriver form = t.open();
    form.type(QString::fromLatin1(c.field), QString::fromUtf8(c.text));
    form.enter();
    t.scenario.settle();
    EXPECT_EQ(t.scenario.messages().transcript(), c.said);
}

// "0" lies below the default customer from-limit of 1; "01/01/2024" precedes the default delivery
// from-date 14/02/2024; "16/03/2025" is the day after the default production to-date and is absent
// from the calendar.
const LimitCase kLimits[] = {
    {"emptyCustomerFrom", "Edit_CliNro1", "", {"<beep>", "Cliente Inválido"}},
    {"emptyCustomerTo", "Edit_CliNro2", "", {"<beep>", "Cliente Inválido"}},
    {"customerToBelowFrom", "Edit_CliNro2", "0", {"<beep>", "Limite de Clientes Inválido"}},
    {"emptyNumberTo", "Edit_OfNro2", "", {"<beep>", "Limite inválido inválida !!!"}},
    {"numberToBelowFrom", "Edit_OfNro2", "0", {"<beep>", "Selecção inválida !!!"}},
    {"deliveryToBeforeFrom", "Edit_DatEnt2", "01/01/2024", {"<beep>", "LIMITE DE DATAS INVÁLIDO"}},
    {"productionToBeforeFrom", "Edit_DatProd2", "01/01/2024", {"<beep>", "LIMITE DE DATAS INVÁLIDO"}},
    {"dateMissingFromCalendar", "Edit_DatEnt2", "16/03/2025", {"<beep>", "Data Inexistente no Ficheiro de Calendário"}},
};
INSTANTIATE_TEST_SUITE_P(Cases, OrderConsultationLimits,
                         ::testing::Combine(::testing::ValuesIn(kLimits), ::testing::ValuesIn(kv::test::engines())),
                         kv::test::caseName<LimitCase>);

// ART-1 as the to-limit with ART-2 as the from-limit is refused; retyping ART-2 then lists the
// single order of that article and moves the focus onto the list.
TEST_P(OrderConsultationFormTest, AnArticleToLimitBelowTheFromLimitIsRefused)
{
    KV_SKIP_WITHOUT(GetParam());
    ConsForm t(GetParam());
    FormDriver form = t.open();
    form.type("Edit_ArtNro1", "ART-2");
    form.enter();
    form.type("Edit_ArtNro2", "ART-1");
    form.enter();
    t.scenario.settle();
    EXPECT_EQ(t.scenario.messages().transcript(), (QStringList{"<beep>", "LIMITE DE ARTIGOS INVÁLIDO"}));
    form.type("Edit_ArtNro2", "ART-2");
    form.enter();
    t.scenario.settle();
    EXPECT_EQ(form.gridRowCount("DBGrid1"), 1);
    EXPECT_EQ(form.focused(), "DBGrid1");
}

// Insert on a limit field opens its lookup; each dialog handler is set before the key press and
// picks the second row, giving ART-2 and 15/03/2024.
TEST_P(OrderConsultationFormTest, LookupsWriteTheCodeOrDateChosen)
{
    KV_SKIP_WITHOUT(GetParam());
    ConsForm t(GetParam());
    FormDriver form = t.open();
    form.focus("Edit_ArtNro1");
    t.scenario.onDialog([](FormDriver& dialog) {
        EXPECT_EQ(dialog.gridTitles("Grid"), (QStringList{"CÓDIGO", "DESIGNAÇÃO", "CÔR", "TAM"}));
        dialog.clickRow("Grid", 1);
        dialog.click("OKBtn");
    });
    form.insert();
    t.scenario.settle();
    EXPECT_EQ(form.text("Edit_ArtNro1"), "ART-2");

    form.focus("Edit_DatEnt2");
    t.scenario.onDialog([](FormDriver& dialog) {
        EXPECT_EQ(dialog.caption(), "Selecione a Data");
        dialog.clickRow("Grid", 1);
        dialog.click("OKBtn");
    });
    form.insert();
    t.scenario.settle();
    EXPECT_EQ(form.text("Edit_DatEnt2"), "15/03/2024");
}

// The answers are queued in order for the questions asked; ordersLeft is the ORDFABDET row count
// expected after the deletion.
struct DeletionCase {
    std::string label;
    int row; // in production-date order: 0 order 11 of 2024, 2 the issued order 12
    std::vector<bool> answers;
    int ordersLeft;
};

class OrderConsultationDeletion : public ::testing::TestWithParam<std::tuple<DeletionCase, Engine>> {};

TEST_P(OrderConsultationDeletion, AsksAndDeletesTheWholeOrder)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    ConsForm t(engine);
    FormDriver form = t.openListed();
    form.clickRow("DBGrid1", c.row);
    // The answers must be queued before the click, since the questions are asked while the
    // deletion runs.
    for (bool answer : c.answers)
        t.scenario.messages().answer(answer);
    form.click("BotEliminar");
    t.scenario.settle();
    const QString number = c.row == 2 ? "12" : "11";
    QStringList said{"Todas as O.F. com o nº" + number + " serão eliminadas !!",
                     "Eliminação Ordem de Fabrico !!! Confirma ?"};
    // The third question about an issued order is asked only for order 12 and only after a Yes to
    // the general confirmation.
    if (c.row == 2 && c.answers.front())
        said << "Esta OF já foi emitida Confirma a sua Eliminação !!! Confirma ?";
    EXPECT_EQ(t.scenario.messages().texts(), said);
    EXPECT_EQ(t.f.count(*t.f.application(), "SELECT COUNT(*) FROM ORDFABDET"), c.ordersLeft);
    EXPECT_EQ(form.gridRowCount("DBGrid1"), c.ordersLeft - 1); // the produced order is never listed
}

// The fixture starts with 6 ORDFABDET rows: deleting open order 11 removes all three of its lines,
// leaving 3; deleting issued order 12 leaves 5; any No leaves all 6.
const DeletionCase kDeletions[] = {
    {"noAtTheQuestion", 0, {false}, 6},
    {"openOrderDeleted", 0, {true}, 3},
    {"issuedOrderNoAtTheSecondQuestion", 2, {true, false}, 6},
    {"issuedOrderDeleted", 2, {true, true}, 5},
};
INSTANTIATE_TEST_SUITE_P(Cases, OrderConsultationDeletion,
                         ::testing::Combine(::testing::ValuesIn(kDeletions), ::testing::ValuesIn(kv::test::engines())),
                         kv::test::caseName<DeletionCase>);

TEST_P(OrderConsultationFormTest, ProcessingShowsTheStatisticsPagesAndPies)
{
    KV_SKIP_WITHOUT(GetParam());
    ConsForm t(GetParam());
    // The rights granted here are what make the print button show after processing, unlike the
    // default opening, where it stays hidden.
    t.f.grantRights("KAVORIMETAS", "Planeamento", "Consulta/Alteracao OF(s)", "S", "N", "N", "S");
    FormDriver form = t.openListed();
    // From the list: the page that goes held the focus (see below).
    form.focus("DBGrid1");
    form.click("BotProcessar");
    t.scenario.settle();
    auto* tabs = form.find<QTabWidget>("TB");
    EXPECT_EQ(tabs->currentIndex(), OrderConsultationForm::ProductionPage);
    EXPECT_TRUE(tabs->isTabVisible(OrderConsultationForm::ProductionPage));
    EXPECT_EQ(tabs->tabText(OrderConsultationForm::ProductionPage), " Produção ");
    EXPECT_EQ(form.gridTitles("DBGridProducao"), (QStringList{"Ano", "Sem.", "Nº", "Qtd"}));
    EXPECT_EQ(form.gridRowCount("DBGridProducao"), 3);
    EXPECT_EQ(form.gridRowCount("DBGridTempos"), 2);
    EXPECT_EQ(form.gridTitles("DBGridConsumos"), (QStringList{"Ano", "Sem", "Artigo", "Designacao", "Qtd", "Und."}));
    EXPECT_EQ(form.gridRowCount("DBGridConsumos"), 4);
    EXPECT_TRUE(form.isVisible("BotImprimirProducao"));
    // After processing, the list's current row is its last one.
    EXPECT_EQ(ConsForm::current(form), "2024/11/0/2"); // the last listed row

    // Turning away from a page holding the focus (processing, or a click on a
    // statistics tab) let the focus fall to the customer limit, whose entry
    // took the statistics away and left the tab bar and the page shown apart.
    tabs->setCurrentIndex(OrderConsultationForm::ListPage);
    form.focus("DBGrid1");
    t.scenario.settle();
    QTabBar* bar = tabs->tabBar();
    // The tab is clicked with the mouse at the centre of its rect, so the change goes through the
    // tab bar's own handling rather than setCurrentIndex.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(OrderConsultationForm::ConsumptionPage).center());
    t.scenario.settle();
    EXPECT_EQ(tabs->currentIndex(), OrderConsultationForm::ConsumptionPage);
    EXPECT_TRUE(tabs->isTabVisible(OrderConsultationForm::ConsumptionPage));
    EXPECT_EQ(form.gridRowCount("DBGridConsumos"), 4);

    // Entering the customer-from limit empties the user's statistics.
    form.focus("Edit_CliNro1");
    t.scenario.settle();
    EXPECT_FALSE(tabs->isTabVisible(OrderConsultationForm::ProductionPage));
    EXPECT_EQ(t.f.count(*t.f.application(), "SELECT COUNT(*) FROM OFESTAT WHERE UTIL = 'ANA'"), 0);
    EXPECT_EQ(t.f.count(*t.f.application(), "SELECT COUNT(*) FROM SALDOS WHERE UTIL = 'ANA'"), 0);
}

TEST_P(OrderConsultationFormTest, EachStatisticsPagePrintsItsGridAsAList)
{
    KV_SKIP_WITHOUT(GetParam());
    ConsForm t(GetParam());
    t.f.grantRights("KAVORIMETAS", "Planeamento", "Consulta/Alteracao OF(s)", "S", "N", "N", "S");
    FormDriver form = t.openListed();
    form.click("BotProcessar");
    t.scenario.settle();
    // One statistics page: its tab index, its print button, a title and a value that must both
    // appear in the printed CSV, and the grid column whose figures are checked with the given
    // decimals.
    struct Page {
        int index;
        const char* button;
        const char* title;
        const char* row; // one printed row, as the CSV export writes it
        const char* grid;
        int figures; // the grid's column of figures
        int decimals; // of their kind: as the charts' legends, a consumption's 4
    };
    for (const Page& page :
         {Page{OrderConsultationForm::ProductionPage, "BotImprimirProducao", "Produção", "2023", "DBGridProducao", 3,
               2},
          Page{OrderConsultationForm::TimesPage, "BotImprimirTempos", "Tempos", "135", "DBGridTempos", 2, 2},
          Page{OrderConsultationForm::ConsumptionPage, "BotImprimirConsumos", "Consumos", "Canelado", "DBGridConsumos",
               4, 4}}) {
        form.find<QTabWidget>("TB")->setCurrentIndex(page.index);
        kv::report::Document preview;
        t.scenario.onDialog([&](FormDriver& window) {
            preview = qobject_cast<kv::report::PreviewWindow*>(window.window())->document();
            window.close();
        });
        form.click(page.button);
        t.scenario.settle();
        ASSERT_EQ(preview.pageCount(), 1) << page.button;
        // Each page exports to a file named after its index, so the three exports never overwrite
        // each other.
        const QString csv = t.scenario.tempPath(QStringLiteral("%1.csv").arg(page.index));
        kv::report::exportDocument(preview, kv::report::ExportFormat::Csv, csv);
        QFile file(csv);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString content = QString::fromUtf8(file.readAll());
        EXPECT_TRUE(content.contains(QString::fromUtf8(page.title))) << page.button;
        EXPECT_TRUE(content.contains(QString::fromUtf8(page.row))) << page.button;
        // Every figure with its kind's decimals, the same on the grid and on paper.
        const QRegularExpression figure(QStringLiteral("^-?\\d{1,3}(\\.\\d{3})*,\\d{%1}$").arg(page.decimals));
        for (int row = 0; row < form.gridRowCount(QString::fromLatin1(page.grid)); ++row) {
            const QString shown = form.gridCell(QString::fromLatin1(page.grid), row, page.figures);
            EXPECT_TRUE(figure.match(shown).hasMatch()) << page.grid << ": " << shown.toStdString();
        }
    }
}

TEST_P(OrderConsultationFormTest, MonthCalendarStepsOverTheYearEnd)
{
    KV_SKIP_WITHOUT(GetParam());
    ConsForm t(GetParam());
    FormDriver form = t.open();
    // Starting from December 2024, one step forward must cross into the next year and two steps
    // back must cross back again.
    form.find<QCalendarWidget>("Calendario")->setCurrentPage(2024, 12);
    form.click("BotMesSeguinte");
    EXPECT_EQ(form.text("LabelMes"), "Janeiro/2025");
    form.click("BotMesAnterior");
    form.click("BotMesAnterior");
    EXPECT_EQ(form.text("LabelMes"), "Novembro/2024");
}

// Both consultations open their calendar on the working date's month, in
// Portuguese with Monday first (a locale set last would bring Sunday back
// and shift the marked day and the week numbers).
TEST_P(OrderConsultationFormTest, MonthCalendarIsPortugueseFromMondayWithTheWorkingDateMarked)
{
    KV_SKIP_WITHOUT(GetParam());
    // A fresh fixture per form, so the second form opens on data the first never touched.
    for (const char* name : {"TORCF101", "TORCF105"}) {
        ConsForm t(GetParam());
        FormDriver form = t.open(name);
        const QStringList faults = kv::test::calendarFaults(form.window(), t.f.state().WData);
        EXPECT_TRUE(faults.isEmpty()) << name << ": " << faults.join("\n").toStdString();
    }
}

TEST_P(OrderConsultationFormTest, AChangeHandsTheOrderAndFindsItAgain)
{
    KV_SKIP_WITHOUT(GetParam());
    ConsForm t(GetParam());
    FormDriver form = t.openListed();
    form.clickRow("DBGrid1", 1); // order 11 of 2024, sub-quote 1
    kv::production::SelectedOrder handed;
    t.standIn("TORCF101A", [&](const kv::production::SelectedOrder& order) {
        handed = order;
        // The filling form moves the order to another production date: the
        // list's order changes under it.
        t.f.application()->exec("UPDATE ORDFABDET SET DATAPROD = :D WHERE ANO = '2024' AND ORDNRO = 11 AND SUBORC = 1",
                                {{"D", QDate(2024, 3, 26).startOfDay()}});
    });
    form.click("BotAlterar");
    t.scenario.settle();
    EXPECT_EQ(handed.year, "2024");
    EXPECT_EQ(handed.week, "11");
    EXPECT_EQ(handed.orderNumber, 11);
    EXPECT_EQ(handed.detail, 1);
    EXPECT_EQ(handed.quoteNumber, 700);
    EXPECT_EQ(handed.subQuote, 1);
    // The same order is current again after the list is rebuilt, now at row 4 because of its new
    // production date.
    EXPECT_EQ(ConsForm::current(form), "2024/11/1/1");
    EXPECT_EQ(form.gridCurrentRow("DBGrid1"), 4);
    // The statistics were built again.
    EXPECT_EQ(t.f.count(*t.f.application(), "SELECT COUNT(*) FROM OFESTAT WHERE UTIL = 'ANA'"), 3);
}

TEST_P(OrderConsultationFormTest, AChangeOfAnOrderWhoseArticleIsGoneIsRefused)
{
    KV_SKIP_WITHOUT(GetParam());
    ConsForm t(GetParam());
    // Removing ART-2 from the invoicing articles leaves the order at row 2 pointing at an article
    // that no longer exists, which the change refuses before opening any filling form.
    t.f.invoicing()->exec("DELETE FROM ARTIGOSCLS WHERE CODIGO = 'ART-2'");
    FormDriver form = t.openListed();
    form.clickRow("DBGrid1", 2);
    form.click("BotAlterar");
    t.scenario.settle();
    EXPECT_EQ(t.scenario.messages().transcript(), (QStringList{"<beep>", "Artigo Inexistente ART-2"}));
}

TEST_P(OrderConsultationFormTest, TheQuoteViewShowsTheQuoteOfTheOrderRow)
{
    KV_SKIP_WITHOUT(GetParam());
    ConsForm t(GetParam());
    FormDriver form = t.openListed();
    // Order 11 of 2023 came from quote 650, though its customer order's
    // number has lines of quote 700 in 2024.
    form.clickRow("DBGrid1", 3);
    int quote = 0;
    t.standIn("TORCF101B", [&](const kv::production::SelectedOrder& order) { quote = order.quoteNumber; });
    // The quote view is called on the form directly, not through a button.
    ConsForm::consultation(form).viewOrderQuote();
    t.scenario.settle();
    EXPECT_EQ(quote, 650);
}

TEST_P(OrderConsultationFormTest, ModelTListsItsOrdersByDeliveryDate)
{
    KV_SKIP_WITHOUT(GetParam());
    ConsForm t(GetParam());
    // Adds the fixture's model-T orders, which the per-line form lists and which has no processing
    // button.
    t.f.addModelTOrders();
    FormDriver form = t.openListed("TORCF105");
    EXPECT_FALSE(form.has("BotProcessar"));
    EXPECT_EQ(form.gridTitles("DBGrid1"),
              (QStringList{"OF Nº", "T", "Dat.Ent.", "Cli.Nº", "Cliente", "Artigo", "Designação", "Qtd.Enc.", "Und"}));
    EXPECT_EQ(form.gridRowCount("DBGrid1"), 3);
    form.clickRow("DBGrid1", 1);
    // A single Yes is enough here: the whole order's rows of 2023 are deleted and the list drops
    // to two.
    t.scenario.messages().answer(true);
    form.click("BotEliminar");
    t.scenario.settle();
    EXPECT_EQ(form.gridRowCount("DBGrid1"), 2);
    EXPECT_EQ(t.f.count(*t.f.application(), "SELECT COUNT(*) FROM ORDFABRICO WHERE ANO = '2023'"), 0);
}

KV_ENGINE_SUITE(OrderConsultationFormTest);

} // namespace
