// The closing form of slot orders driven as a user does: the list built by
// leaving a limit, produced quantities and consumptions typed into the
// grids, the checks, the question and the posting.
#include "production/StockFixture.h"

#include "platform/db/NamedRows.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DbGrid.h"
#include "production/forms/ProductionForms.h"
#include "support/Engines.h"
#include "support/RefusedWrites.h"
#include "support/ScriptedMessages.h"
#include "support/TableRows.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <string_view>
#include <tuple>

namespace kv::production::test {
namespace {

using kv::test::Engine;
using kv::test::FormDriver;
using kv::test::insertRows;

// The stock fixture with the closing's parameters and two open orders (760
// and 761, 1000 to make, 400 made), each with one board line "CART-1".
struct ClosingFormBed {
    explicit ClosingFormBed(Engine engine) : stock(engine)
    {
        registerProductionForms(stock.session, stock.scenario.forms());
        kv::db::Connection& app = stock.application();
        app.exec("UPDATE ORCPARGER SET TRS_ENTRADA = 20, TRS_SAIDA = 10, ARM_ENTRADA = 2, ARM_SAIDA = 1 "
                 "WHERE CODIGO = 1");
        if (!stock.invoicing().scalar("SELECT ANO FROM STKPARGER WHERE ANO = '2024'").isValid())
            insertRows(stock.invoicing(), "STKPARGER", {"ANO"}, {{"2024"}});
        for (int number : {760, 761}) {
            insertRows(app, "ORDFABDET",
                       {"ANO", "SEMANA", "ORDNRO", "SUBORC", "DETAIL", "ORCNRO", "CLINRO", "ARTIGO", "DATAENT",
                        "QUANTIDADE", "QUANTFINAL", "QTDPROD", "PRODUZ"},
                       {{"2024", "12", number, 0, 1, 7000 + number, 5, "CAIXA-1",
                         QDateTime(StockFixture::Day, QTime(0, 0)), 1000, 1000, 400, "N"}});
            insertRows(app, "ORCMAS", {"CODIGO", "SUBCODIGO", "CARTOLINA"}, {{7000 + number, 0, 3}});
            insertRows(app, "ORCCONSUMOS",
                       {"ANO", "CODIGO", "SUBCODIGO", "ENCDETAIL", "DETAIL", "TIPOTABELA", "ARTIGO"},
                       {{"2024", number, 0, 1, 1, 8, "CART-1"}});
        }
    }

    // Opens the form and leaves the last article limit, which lists the orders.
    FormDriver open()
    {
        FormDriver form = stock.scenario.open("TORCF108");
        form.type("Edit_OfNro1", "760");
        form.focus("Edit_OfNro2");
        form.type("Edit_OfNro2", "769");
        form.tab();
        return form;
    }

    static kv::db::Dataset& rows(FormDriver& form, const char* grid)
    {
        return *form.find<kv::ui::DbGrid>(QString::fromLatin1(grid))->dataset();
    }
    // Types into the current row of a grid.
    static void typeInto(FormDriver& form, const char* grid, const char* field, const QVariant& value)
    {
        kv::db::Dataset& data = rows(form, grid);
        data.edit();
        data.setValue(QString::fromLatin1(field), value);
        data.post();
    }

    QString order(int number)
    {
        const kv::db::NamedRows row(
            stock.application().query("SELECT QTDPROD, PRODUZ FROM ORDFABDET WHERE ORDNRO = :N", {{"N", number}}));
        return row[0]["QTDPROD"].toString() + "|" + row[0]["PRODUZ"].toString();
    }
    int movements() { return stock.invoicing().scalar("SELECT COUNT(*) FROM STKMOV").toInt(); }

    StockFixture stock;
};

class ClosingForm : public ::testing::TestWithParam<Engine> {};

TEST_P(ClosingForm, ConfirmedConsumptionIsIssuedAndTheOrderClosesAtItsFinalQuantity)
{
    KV_SKIP_WITHOUT(GetParam());
    ClosingFormBed bed(GetParam());
    FormDriver form = bed.open();
    ASSERT_EQ(form.gridRowCount("DbGrid1"), 2);
    EXPECT_EQ(form.gridColumn("DbGrid1", 0), (QStringList{"760", "761"}));
    EXPECT_EQ(form.gridRowCount("DBGrid3"), 1);

    form.focus("DbGrid1");
    ClosingFormBed::typeInto(form, "DbGrid1", "QTDPROD", 600);
    form.press(Qt::Key_F1);
    ClosingFormBed::typeInto(form, "DBGrid3", "QUANTIDADE", 120);
    form.insert(); // kept: back to the order grid
    EXPECT_EQ(form.focused(), "DbGrid1");
    bed.stock.scenario.messages().answer(true);
    form.insert();

    EXPECT_TRUE(bed.stock.scenario.messages().texts().contains("Geração de  Movimentos em Stock !!! Confirma ?"));
    EXPECT_EQ(bed.order(760), "1000|S");
    EXPECT_EQ(bed.order(761), "400|N");
    EXPECT_EQ(bed.movements(), 1);
    EXPECT_EQ(bed.stock.counter(), StockFixture::FirstDocument);
    EXPECT_DOUBLE_EQ(bed.stock.application().scalar("SELECT CONSUMIDO FROM ORCCONSUMOS WHERE CODIGO = 760").toDouble(),
                     120);
    EXPECT_EQ(form.gridColumn("DbGrid1", 0), QStringList{"761"}); // the closed order left the list
}

TEST_P(ClosingForm, TheNavigatorMovesThroughTheListAndTheLinesFollow)
{
    KV_SKIP_WITHOUT(GetParam());
    ClosingFormBed bed(GetParam());
    bed.stock.application().exec("UPDATE ORCCONSUMOS SET ARTIGO = 'CART-2' WHERE CODIGO = 761");
    FormDriver form = bed.open();
    ASSERT_EQ(form.gridRowCount("DbGrid1"), 2);
    const QStringList headings = {form.find<QWidget>("ColumnHeadings")->findChildren<QLabel*>()[0]->text(),
                                  form.find<QWidget>("ColumnHeadings")->findChildren<QLabel*>()[1]->text()};
    EXPECT_EQ(headings, (QStringList{"Formato Plano ", "Quantidades"}));
    form.click("Next");
    EXPECT_EQ(ClosingFormBed::rows(form, "DbGrid1").value("ORDNRO").toInt(), 761);
    EXPECT_EQ(form.gridColumn("DBGrid3", 0), QStringList{"CART-2"});
    form.click("First");
    EXPECT_EQ(ClosingFormBed::rows(form, "DbGrid1").value("ORDNRO").toInt(), 760);
    EXPECT_EQ(form.gridColumn("DBGrid3", 0), QStringList{"CART-1"});
}

// A consumption typed into the consumption grid as a user types it: F1, the
// digits into the quantity cell, and then whatever the user does next. Each
// way of going on keeps it, and the confirmation issues it.
struct TypedConsumptionCase {
    const char* label;
    void (*after)(FormDriver& form);
};

const TypedConsumptionCase TypedConsumptionCases[] = {
    {"return", [](FormDriver& form) { form.press(Qt::Key_Return); }},
    {"insert", [](FormDriver& form) { form.insert(); }},
    // Another order and back, never confirmed in the consumption grid.
    {"row_change",
     [](FormDriver& form) {
         form.clickRow("DbGrid1", 1);
         form.clickRow("DbGrid1", 0);
     }},
    // Straight to the confirmation with the cell still open.
    {"confirm_button", [](FormDriver&) {}},
};

class TypedConsumption : public ::testing::TestWithParam<std::tuple<Engine, TypedConsumptionCase>> {};

TEST_P(TypedConsumption, IsIssuedAtTheConfirmation)
{
    const auto& [engine, c] = GetParam();
    KV_SKIP_WITHOUT(engine);
    ClosingFormBed bed(engine);
    FormDriver form = bed.open();
    form.focus("DbGrid1");
    ClosingFormBed::typeInto(form, "DbGrid1", "QTDPROD", 600);
    form.press(Qt::Key_F1);
    EXPECT_EQ(form.focused(), "DBGrid3");
    form.typeText("120");
    c.after(form);
    if (std::string_view(c.label) != "confirm_button") {
        EXPECT_EQ(form.focused(), "DbGrid1");
        EXPECT_EQ(form.gridCell("DBGrid3", 0, 2), "120");
    }
    bed.stock.scenario.messages().answer(true);
    form.click("BotGravar");

    EXPECT_TRUE(bed.stock.scenario.messages().texts().contains("Geração de  Movimentos em Stock !!! Confirma ?"));
    const kv::db::NamedRows moved(bed.stock.invoicing().query("SELECT ARTNRO, QUANTIDADE, ORDFAB FROM STKMOV"));
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0]["ARTNRO"].toString(), "CART-1");
    EXPECT_DOUBLE_EQ(moved[0]["QUANTIDADE"].toDouble(), 120);
    EXPECT_EQ(moved[0]["ORDFAB"].toInt(), 760);
    EXPECT_DOUBLE_EQ(bed.stock.application().scalar("SELECT CONSUMIDO FROM ORCCONSUMOS WHERE CODIGO = 760").toDouble(),
                     120);
    EXPECT_EQ(bed.order(760), "1000|S");
}

INSTANTIATE_TEST_SUITE_P(Engines, TypedConsumption,
                         ::testing::Combine(::testing::ValuesIn(kv::test::engines()),
                                            ::testing::ValuesIn(TypedConsumptionCases)),
                         [](const auto& testCase) {
                             return std::string(std::get<1>(testCase.param).label) + "_"
                                    + kv::test::engineName(std::get<0>(testCase.param));
                         });

// Return on a line moves to the next one; each line typed is kept.
TEST_P(ClosingForm, ReturnGoesDownTheLinesAndBackToTheOrders)
{
    KV_SKIP_WITHOUT(GetParam());
    ClosingFormBed bed(GetParam());
    insertRows(bed.stock.application(), "ORCCONSUMOS",
               {"ANO", "CODIGO", "SUBCODIGO", "ENCDETAIL", "DETAIL", "TIPOTABELA", "ARTIGO"},
               {{"2024", 760, 0, 1, 2, 8, "CART-2"}});
    FormDriver form = bed.open();
    form.focus("DbGrid1");
    form.press(Qt::Key_F1);
    form.typeText("120");
    form.press(Qt::Key_Return);
    EXPECT_EQ(form.focused(), "DBGrid3");
    EXPECT_EQ(form.gridCurrentRow("DBGrid3"), 1);
    form.typeText("35");
    form.press(Qt::Key_Return);
    EXPECT_EQ(form.focused(), "DbGrid1");
    const kv::db::NamedRows kept(
        bed.stock.application().query("SELECT QUANTIDADE FROM WORKORDFABDET WHERE ORDNRO = 760 ORDER BY WRK_DETAIL"));
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_DOUBLE_EQ(kept[0]["QUANTIDADE"].toDouble(), 120);
    EXPECT_DOUBLE_EQ(kept[1]["QUANTIDADE"].toDouble(), 35);
}

// F7 in the consumption grid gives up what was typed there: nothing is
// issued, and a run without any consumption takes no document number.
TEST_P(ClosingForm, CancelledConsumptionIsNotIssuedAndTakesNoNumber)
{
    KV_SKIP_WITHOUT(GetParam());
    ClosingFormBed bed(GetParam());
    FormDriver form = bed.open();
    form.focus("DbGrid1");
    ClosingFormBed::typeInto(form, "DbGrid1", "PRODUZ", "S");
    ClosingFormBed::typeInto(form, "DbGrid1", "QTDPROD", 50);
    form.press(Qt::Key_F1);
    form.typeText("99");
    form.press(Qt::Key_F7);
    EXPECT_EQ(form.focused(), "DbGrid1");
    EXPECT_EQ(ClosingFormBed::rows(form, "DBGrid3").value("QUANTIDADE").toDouble(), 0);
    bed.stock.scenario.messages().answer(true);
    form.insert();

    EXPECT_EQ(bed.order(760), "450|S"); // ticked: closed
    EXPECT_EQ(bed.movements(), 0);
    EXPECT_EQ(bed.stock.counter(), 900);
}

// A consumption the database does not take is told and goes on being
// typed: the line stays in edit with what was typed, never shown as kept,
// and the next Return keeps it.
TEST_P(ClosingForm, AConsumptionTheDatabaseRefusesStaysTyped)
{
    KV_SKIP_WITHOUT(GetParam());
    ClosingFormBed bed(GetParam());
    FormDriver form = bed.open();
    form.focus("DbGrid1");
    form.press(Qt::Key_F1);
    form.typeText("120");
    kv::db::Dataset& lines = ClosingFormBed::rows(form, "DBGrid3");
    const QString kept = QStringLiteral("SELECT QUANTIDADE FROM WORKORDFABDET WHERE ORDNRO = 760");
    {
        kv::test::RefusedWrites refused(bed.stock.application(), "WORKORDFABDET", "Linhas bloqueadas");
        bed.stock.scenario.messages().clear();
        form.press(Qt::Key_Return);
        EXPECT_TRUE(bed.stock.scenario.messages().texts().join('|').contains("Linhas bloqueadas"))
            << bed.stock.scenario.messages().texts().join('|').toStdString();
        EXPECT_EQ(lines.state(), kv::db::DatasetState::Edit);
        EXPECT_DOUBLE_EQ(lines.value("QUANTIDADE").toDouble(), 120);
        EXPECT_DOUBLE_EQ(bed.stock.application().scalar(kept).toDouble(), 0);
        EXPECT_EQ(form.focused(), "DBGrid3");
    }
    form.press(Qt::Key_Return);
    EXPECT_FALSE(lines.hasPendingChanges());
    EXPECT_DOUBLE_EQ(bed.stock.application().scalar(kept).toDouble(), 120);
}

// An order row's produced quantity the database does not take when F1
// goes to its consumptions is told, and the order row stays typed with the
// focus on it: the consumptions of a row not kept are not typed into.
TEST_P(ClosingForm, AnOrderRowTheDatabaseRefusesKeepsTheFocus)
{
    KV_SKIP_WITHOUT(GetParam());
    ClosingFormBed bed(GetParam());
    FormDriver form = bed.open();
    form.focus("DbGrid1");
    kv::db::Dataset& orders = ClosingFormBed::rows(form, "DbGrid1");
    orders.edit();
    orders.setValue("QTDPROD", 50);
    const QString kept = QStringLiteral("SELECT QTDPROD FROM WORKORDFAB WHERE ORDNRO = 760");
    {
        kv::test::RefusedWrites refused(bed.stock.application(), "WORKORDFAB", "Ordens bloqueadas");
        bed.stock.scenario.messages().clear();
        form.press(Qt::Key_F1);
        EXPECT_TRUE(bed.stock.scenario.messages().texts().join('|').contains("Ordens bloqueadas"))
            << bed.stock.scenario.messages().texts().join('|').toStdString();
        EXPECT_EQ(form.focused(), "DbGrid1");
        EXPECT_EQ(orders.state(), kv::db::DatasetState::Edit);
        EXPECT_DOUBLE_EQ(orders.value("QTDPROD").toDouble(), 50);
        EXPECT_DOUBLE_EQ(bed.stock.application().scalar(kept).toDouble(), 0);
    }
    form.press(Qt::Key_F1);
    EXPECT_EQ(form.focused(), "DBGrid3");
    EXPECT_DOUBLE_EQ(bed.stock.application().scalar(kept).toDouble(), 50);
}

TEST_P(ClosingForm, ChecksAndNoStopTheRunBeforeAnyWrite)
{
    KV_SKIP_WITHOUT(GetParam());
    ClosingFormBed bed(GetParam());
    FormDriver form = bed.open();
    auto& messages = bed.stock.scenario.messages();
    form.focus("DbGrid1");

    // Ticked without a produced quantity.
    ClosingFormBed::typeInto(form, "DbGrid1", "PRODUZ", "S");
    form.insert();
    EXPECT_EQ(messages.lastText(), "Verifique as confirmações de Produção - Qtd.Produzida = 0");

    // A consumption of an article that is not in stock.
    ClosingFormBed::typeInto(form, "DbGrid1", "QTDPROD", 10);
    bed.stock.application().exec("UPDATE WORKORDFABDET SET ARTIGO = 'NAO-HA' WHERE ORDNRO = 760");
    form.press(Qt::Key_F7); // clears ticks and reopens the lists
    form.focus("DbGrid1");
    ClosingFormBed::typeInto(form, "DbGrid1", "QTDPROD", 10);
    form.press(Qt::Key_F1);
    ClosingFormBed::typeInto(form, "DBGrid3", "QUANTIDADE", 5);
    form.insert();
    form.insert();
    EXPECT_EQ(messages.lastText(), "Actualização não efectuada ... Verifique os erros reportados ...");
    EXPECT_EQ(form.focused(), "DBGrid2");
    EXPECT_EQ(form.gridColumn("DBGrid2", 3), QStringList{"Artigo Inexistente -> NAO-HA"});

    // No to the question: nothing written, the typed values stay.
    bed.stock.application().exec("UPDATE WORKORDFABDET SET ARTIGO = 'CART-1' WHERE ORDNRO = 760");
    messages.answer(false);
    form.focus("DbGrid1");
    form.insert();
    EXPECT_EQ(bed.order(760), "400|N");
    EXPECT_EQ(bed.movements(), 0);
    EXPECT_DOUBLE_EQ(bed.stock.application().scalar("SELECT QTDPROD FROM WORKORDFAB WHERE ORDNRO = 760").toDouble(),
                     10);
}

// Model "T": the produced quantity typed and ticked; the board is issued by
// the sheet count and the finished box entered, in one document.
TEST_P(ClosingForm, ModelTIssuesTheBoardAndEntersTheFinishedGoods)
{
    KV_SKIP_WITHOUT(GetParam());
    ClosingFormBed bed(GetParam());
    kv::db::Connection& app = bed.stock.application();
    app.exec("DELETE FROM TIRAGLIQ");
    insertRows(app, "TIRAGLIQ", {"CODIGO", "QTD1", "QTD2", "PRCACAB1A"}, {{1, 0, 100000, 0}});
    insertRows(app, "PAPEIS", {"CODIGO", "ARTIGO", "DESIGNACAO", "GRAMAGEM", "TIPOCALC"},
               {{9001, "CART-1", "Cartolina", 200, "2"}});
    insertRows(app, "ORDFABRICO",
               {"ANO", "ORDNRO", "SUBORC", "DETAIL", "ORCNRO", "CLINRO", "ARTIGO", "DATAENT", "QUANTIDADE", "PLCOMPRI",
                "PLLARGUR", "PRODUZ", "ACTSTK", "CCOL_MAT1", "CCOL_TMAT1"},
               {{"2024", 765, 0, 1, 7765, 5, "CAIXA-1", QDateTime(StockFixture::Day, QTime(0, 0)), 1000, 50, 100, "N",
                 "N", 9001, 8}});
    insertRows(app, "ORCMAS", {"CODIGO", "SUBCODIGO", "UNDPLANO"}, {{7765, 0, 2}});
    FormDriver form = bed.stock.scenario.open("TORCF107");
    form.type("Edit_OfNro1", "760");
    form.focus("Edit_OfNro2");
    form.type("Edit_OfNro2", "769");
    form.tab();
    ASSERT_EQ(form.gridColumn("DbGrid1", 0), QStringList{"765"});
    EXPECT_FALSE(form.isVisible("DBGrid3"));
    form.focus("DbGrid1");
    ClosingFormBed::typeInto(form, "DbGrid1", "QTDPROD", 25);
    ClosingFormBed::typeInto(form, "DbGrid1", "PRODUZ", "S");
    bed.stock.scenario.messages().answer(true);
    form.insert();

    const kv::db::NamedRows lines(bed.stock.invoicing().query("SELECT ARTNRO, QUANTIDADE FROM STKMOV ORDER BY DETAIL"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["ARTNRO"].toString(), "CART-1");
    EXPECT_DOUBLE_EQ(lines[0]["QUANTIDADE"].toDouble(), 13); // 12.5 sheets, whole
    EXPECT_EQ(lines[1]["ARTNRO"].toString(), "CAIXA-1");
    EXPECT_DOUBLE_EQ(lines[1]["QUANTIDADE"].toDouble(), 25);
    EXPECT_EQ(app.scalar("SELECT PRODUZ || ACTSTK FROM ORDFABRICO WHERE ORDNRO = 765").toString(), "SS");
    EXPECT_EQ(form.gridRowCount("DbGrid1"), 0);
}

TEST_P(ClosingForm, MissingParametersCloseTheForm)
{
    KV_SKIP_WITHOUT(GetParam());
    struct Case {
        const char* change;
        bool invoicing;
        QStringList messages;
    };
    const Case cases[] = {
        {"DELETE FROM STKPARGER WHERE ANO = '2024'", true, {"<PARAMETROS GERAIS> ... INEXISTENTES"}},
        {"UPDATE ORCPARGER SET TRS_SAIDA = 99 WHERE CODIGO = 1",
         false,
         {"Parametrização de Movimentos Inexistente ...", "Verifique Parâmetros Gerais ..."}},
        {"UPDATE ORCPARGER SET ARM_SAIDA = 98 WHERE CODIGO = 1",
         false,
         {"Parametrização de Armazém Matéria Prima Inexistente ...", "Verifique Parâmetros Gerais ..."}},
        {"DELETE FROM PARGER WHERE ANO = '2024'", true, {"PARAMETROS GERAIS, Inexistentes"}},
        // Told at the opening, before a closing is typed, not after its "Sim".
        {"DELETE FROM UTILIZADORES", true, {"Utilizador Inexistente : ANA"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        ClosingFormBed bed(GetParam());
        (c.invoicing ? bed.stock.invoicing() : bed.stock.application()).exec(QString::fromLatin1(c.change));
        FormDriver form = bed.stock.scenario.open("TORCF108");
        bed.stock.scenario.settle();
        QStringList shown = bed.stock.scenario.messages().texts();
        shown.removeAll("Data Inexistente no Ficheiro de Calendário"); // the plain company has no calendar
        EXPECT_EQ(shown, c.messages);
        EXPECT_FALSE(form.isOpen());
    }
}

// A calendar of the working year only: the default to-date a year ahead
// becomes its last day, the from-date a month back stays; the opening says
// nothing about the calendar and shows both weeks.
TEST_P(ClosingForm, OpensWithinTheCalendarWithoutAWord)
{
    KV_SKIP_WITHOUT(GetParam());
    for (const char* name : {"TORCF107", "TORCF108"}) {
        SCOPED_TRACE(name);
        ClosingFormBed bed(GetParam());
        insertRows(bed.stock.invoicing(), "CALENDARIO", {"DATA", "ANO", "DIASEM", "TIPODIA", "SEMANA"},
                   {{QDate(2024, 2, 14).startOfDay(), "2024", "Qua", "TB", 7},
                    {QDate(2024, 12, 31).startOfDay(), "2024", "Ter", "TB", 1}});
        FormDriver form = bed.stock.scenario.open(QString::fromLatin1(name));
        bed.stock.scenario.settle();
        EXPECT_EQ(bed.stock.scenario.messages().transcript(), QStringList{});
        EXPECT_EQ(form.text("Edit_DatEnt1"), "14/02/2024");
        EXPECT_EQ(form.text("Edit_DatEnt2"), "31/12/2024");
        EXPECT_EQ(form.text("Edit_EntS1"), "07");
        EXPECT_EQ(form.text("Edit_EntS2"), "01");
        EXPECT_EQ(form.text("Edit_EntD2"), "Ter");
    }
}

// A quantity or a sheet width typed into the closing's grids holds no
// negative value: a produced or consumed quantity below 0 would post a stock
// movement the other way. Refused by the column's title, the row as it was.
struct NegativeCellCase {
    const char* label;
    const char* form;
    const char* grid;
    const char* field;
    const char* title;
};

const NegativeCellCase NegativeCells[] = {
    {"produced", "TORCF108", "DbGrid1", "QTDPROD", "Produzida"},
    {"consumed", "TORCF108", "DBGrid3", "QUANTIDADE", "Qtd. Consumida"},
    {"model_t_produced", "TORCF107", "DbGrid1", "QTDPROD", "Produzida"},
    {"model_t_to_produce", "TORCF107", "DbGrid1", "QUANTIDADE", "A Produzir"},
    {"model_t_sheet_width", "TORCF107", "DbGrid1", "PLLARGUR", "Largura"},
};

class NegativeClosingCell : public ::testing::TestWithParam<std::tuple<Engine, NegativeCellCase>> {};

TEST_P(NegativeClosingCell, IsRefusedByItsColumn)
{
    const auto& [engine, c] = GetParam();
    KV_SKIP_WITHOUT(engine);
    ClosingFormBed bed(engine);
    insertRows(
        bed.stock.application(), "ORDFABRICO",
        {"ANO", "ORDNRO", "SUBORC", "DETAIL", "ORCNRO", "CLINRO", "ARTIGO", "DATAENT", "QUANTIDADE", "PLCOMPRI",
         "PLLARGUR", "PRODUZ", "ACTSTK"},
        {{"2024", 765, 0, 1, 7765, 5, "CAIXA-1", QDateTime(StockFixture::Day, QTime(0, 0)), 1000, 50, 100, "N", "N"}});
    insertRows(bed.stock.application(), "ORCMAS", {"CODIGO", "SUBCODIGO"}, {{7765, 0}});
    FormDriver form = bed.stock.scenario.open(QString::fromLatin1(c.form));
    form.type("Edit_OfNro1", "760");
    form.focus("Edit_OfNro2");
    form.type("Edit_OfNro2", "769");
    form.tab();
    const QString gridName = QString::fromLatin1(c.grid);
    auto* grid = form.find<kv::ui::DbGrid>(gridName);
    ASSERT_GT(grid->rowCount(), 0);
    form.focus("DbGrid1");
    if (gridName == "DBGrid3")
        form.press(Qt::Key_F1);
    ASSERT_EQ(form.focused(), gridName);
    grid->setCurrentField(QString::fromLatin1(c.field));
    const QVariant before = grid->dataset()->value(QString::fromLatin1(c.field));
    bed.stock.scenario.messages().clear();
    form.typeText("-5");
    EXPECT_FALSE(grid->commitEdit());
    EXPECT_EQ(
        bed.stock.scenario.messages().texts(),
        QStringList{QStringLiteral("O valor «-5» não pode ser negativo em \"%1\".").arg(QString::fromUtf8(c.title))});
    EXPECT_EQ(grid->dataset()->value(QString::fromLatin1(c.field)), before);
    grid->discardEdit();
}

INSTANTIATE_TEST_SUITE_P(Cells, NegativeClosingCell,
                         ::testing::Combine(::testing::ValuesIn(kv::test::engines()),
                                            ::testing::ValuesIn(NegativeCells)),
                         [](const auto& testCase) {
                             return std::string(std::get<1>(testCase.param).label) + "_"
                                    + kv::test::engineName(std::get<0>(testCase.param));
                         });

KV_ENGINE_SUITE(ClosingForm);

} // namespace
} // namespace kv::production::test
