// The filling form on a logged-in company: its rules and messages, the
// packing plan, the save, the deleted quote and the consumption lines page.
#include "production/FillingRows.h"

#include "platform/db/Connection.h"
#include "platform/text/NumberText.h"
#include "production/FillingSession.h"

#include <QAction>
#include <QDate>
#include <QTabWidget>

#include <gtest/gtest.h>

using kv::test::Engine;
using kv::test::FormDriver;

namespace {

class FillSession : public kv::test::FillingSession {
public:
    FillSession(kv::test::Scenario& s, Engine engine) : FillingSession(s, engine, kv::test::fillOrder(), "ORDFABDET") {}

    FormDriver open() { return FillingSession::open("TORCF101A"); }
    // The form open on its packing page.
    FormDriver openPacking()
    {
        FormDriver form = open();
        showPage(form, 1);
        return form;
    }
    QVariant line(const char* column, int detail)
    {
        return application()->scalar(
            QStringLiteral("SELECT %1 FROM ORCCONSUMOS WHERE ANO = '2024' AND CODIGO = 501 AND DETAIL = :D")
                .arg(QLatin1String(column)),
            {{"D", detail}});
    }
    void showPage(FormDriver& form, int page)
    {
        form.find<QTabWidget>(QStringLiteral("TabControl"))->setCurrentIndex(page);
        scenario.settle();
    }
    // Each field typed and left with Enter, in turn.
    void leaveEach(FormDriver& form, std::initializer_list<std::pair<const char*, const char*>> fields)
    {
        for (const auto& [field, text] : fields)
            leave(form, field, QString::fromUtf8(text));
    }
    // "&Ins." on the lines page.
    void startLine(FormDriver& form)
    {
        showPage(form, 2);
        form.click("Btn_Ins");
        scenario.settle();
    }
};

class FillForm : public ::testing::TestWithParam<Engine> {};

TEST_P(FillForm, OpensOnTheHandedOrder)
{
    KV_SKIP_WITHOUT(GetParam());
    kv::test::Scenario s;
    FillSession f(s, GetParam());
    FormDriver form = f.open();
    EXPECT_EQ(form.caption(), QStringLiteral("Preenchimento O.F."));
    EXPECT_EQ(form.text("Label_OrdNro"), "501");
    EXPECT_EQ(form.text("Label_Tipo"), "( Artigo Base )");
    EXPECT_TRUE(form.text("Label_Artigo").contains("Caixa de 6 garrafas"));
    EXPECT_TRUE(form.text("Label_Cliente").contains("Vinhos do Douro, SA"));
    EXPECT_EQ(form.text("Edit_DATAPROD"), "15/03/2024");
    EXPECT_EQ(form.text("Edit_SEMANAPROD"), "11");
    EXPECT_EQ(form.text("Edit_QUANTFINAL"), "5");
    EXPECT_EQ(form.focused(), "Edit_DATAPROD");
    // The packing page's figures stand before the page is chosen.
    EXPECT_EQ(form.text("Label_TotalProduzir"), "5.000");
    for (const char* figure : {"Label_QTDEXT1A", "Label_QTDPLT4A", "Label_TotalEXT", "Label_TotalPLT"})
        EXPECT_EQ(form.text(figure), "0") << figure;
}

TEST_P(FillForm, ADeletedQuoteClosesTheFormAndWritesNothing)
{
    KV_SKIP_WITHOUT(GetParam());
    kv::test::Scenario s;
    FillSession f(s, GetParam());
    f.application()->exec("DELETE FROM ORCMAS");
    FormDriver form = f.open();
    EXPECT_FALSE(form.isOpen());
    EXPECT_EQ(s.messages().transcript(),
              (QStringList{"<beep>", QString::fromUtf8("ERRO FATAL !!! Orçamento Eliminado : 515 0")}));
}

struct FillRuleCase {
    const char* label;
    const char* field;
    const char* text;
    const char* message;
};

TEST_P(FillForm, FieldRulesHoldTheFocusWithTheirMessage)
{
    KV_SKIP_WITHOUT(GetParam());
    kv::test::Scenario s;
    FillSession f(s, GetParam());
    FormDriver form = f.open();
    const FillRuleCase cases[] = {
        {"pauseDay", "Edit_DATAPROD", "17/02/2024", "Escolheu um dia de PAUSA para a Empresa"},
        {"notInCalendar", "Edit_DATAPROD", "18/02/2024", "Data Inexistente no Ficheiro de Calendário"},
        {"quantityZero", "Edit_QUANTFINAL", "0", "Quantidade Inexistente"},
        {"lowerCase", "Edit_REPETICAO", "s", "Digite [S]/[N] "},
    };
    for (const FillRuleCase& c : cases) {
        s.messages().clear();
        f.leave(form, c.field, QString::fromUtf8(c.text));
        EXPECT_EQ(s.messages().lastText(), QString::fromUtf8(c.message)) << c.label;
        EXPECT_EQ(form.focused(), QLatin1String(c.field)) << c.label;
        form.type(QLatin1String(c.field), c.field == std::string("Edit_DATAPROD")     ? "15/03/2024"
                                          : c.field == std::string("Edit_QUANTFINAL") ? "5"
                                                                                      : "N");
    }
    // A working day of week 7 shows its week.
    s.messages().clear();
    f.leave(form, "Edit_DATAPROD", "14/02/2024");
    EXPECT_TRUE(s.messages().texts().isEmpty());
    EXPECT_EQ(form.text("Edit_SEMANAPROD"), "07");
}

TEST_P(FillForm, AnEmptyCountClearsTheRestOfItsBlock)
{
    KV_SKIP_WITHOUT(GetParam());
    kv::test::Scenario s;
    FillSession f(s, GetParam());
    FormDriver form = f.openPacking();
    EXPECT_EQ(form.text("Label_TotalProduzir"), "5.000");
    f.leave(form, "Edit_QTDEXT1A", "10");
    f.leave(form, "Edit_QTDEXT1B", "400");
    f.leave(form, "Edit_QTDEXT2A", "2");
    f.leave(form, "Edit_QTDEXT2B", "500");
    f.leave(form, "Edit_QTDEXT3A", "1");
    f.leave(form, "Edit_QTDEXT3B", "7");
    EXPECT_EQ(form.text("Label_TotalEXT"), "5.007");
    EXPECT_EQ(form.focused(), "Edit_QTDEXT4A");
    f.leave(form, "Edit_QTDEXT4A", "0"); // the last row clears only itself
    EXPECT_EQ(form.focused(), "Edit_QTDPLT1A");
    EXPECT_EQ(form.text("Edit_QTDEXT3A"), "1");
    form.typeText("1");
    f.leave(form, "Edit_QTDEXT2A", "0");
    for (const char* cleared : {"Edit_QTDEXT2A", "Edit_QTDEXT2B", "Edit_QTDEXT3A", "Edit_QTDEXT3B"})
        EXPECT_EQ(form.text(QLatin1String(cleared)), "0") << cleared;
    EXPECT_EQ(form.text("Edit_QTDEXT1B"), "400");
    EXPECT_EQ(form.text("Label_TotalEXT"), "4.000");
    EXPECT_EQ(form.focused(), "Edit_QTDPLT1A");
}

// Boxes and pallets are two plans of the same 5000 units: each is checked
// against them, not their sum; a box count is a whole number, as typed.
TEST_P(FillForm, BoxesAndPalletsEachHoldTheQuantityAndCountsAreWholeNumbers)
{
    KV_SKIP_WITHOUT(GetParam());
    kv::test::Scenario s;
    FillSession f(s, GetParam());
    FormDriver form = f.openPacking();
    f.leaveEach(form, {{"Edit_QTDEXT1A", "10"}, {"Edit_QTDEXT1B", "500"}, {"Edit_QTDEXT2A", "0"}});
    EXPECT_EQ(form.focused(), "Edit_QTDPLT1A");
    f.leaveEach(form, {{"Edit_QTDPLT1A", "1"}, {"Edit_QTDPLT1B", "5000"}, {"Edit_QTDPLT2A", "0"}});
    EXPECT_EQ(form.focused(), "Edit_OBSERV1");
    EXPECT_EQ(form.text("Label_TotalEXT"), "5.000");
    EXPECT_EQ(form.text("Label_TotalPLT"), "5.000");
    EXPECT_TRUE(s.messages().texts().isEmpty()) << s.messages().texts().join('\n').toStdString();

    // 10 boxes of 400 fall short of the 5000 the pallets hold.
    form.type("Edit_QTDEXT1B", "400");
    form.focus("Edit_OBSERV1");
    s.settle();
    EXPECT_EQ(s.messages().transcript(),
              (QStringList{"<beep>", "QUANTIDADES A EMBALAR DIFERENTES DA QTD. A PRODUZIR !!!"}));
    EXPECT_EQ(form.focused(), "Edit_QTDEXT1A");
    // A count is a whole number: neither words nor a decimal comma are read
    // as one ("de 500 u" as 500, "12,5" as 125).
    for (const char* typed : {"de 500 u", "12,5"}) {
        s.messages().clear();
        f.leave(form, "Edit_QTDEXT1A", QString::fromUtf8(typed));
        EXPECT_EQ(form.text("Edit_QTDEXT1A"), QString::fromUtf8(typed));
        EXPECT_EQ(s.messages().lastText(),
                  kv::text::notAnIntegerMessage(QString::fromUtf8(typed), "Quantidade  de Embalagens Exteriores"));
        EXPECT_EQ(form.focused(), "Edit_QTDEXT1A");
    }
}

TEST_P(FillForm, SaveIsRefusedAtTheFirstBrokenRuleAndWritesNothing)
{
    KV_SKIP_WITHOUT(GetParam());
    kv::test::Scenario s;
    FillSession f(s, GetParam());
    FormDriver form = f.open();
    form.type("Edit_NPLANOS", "1200");
    form.type("Edit_TAMPA", "s"); // never left, so never checked until the save
    form.click("BitBtn_Gravar");
    s.settle();
    EXPECT_TRUE(form.isOpen());
    EXPECT_EQ(s.messages().transcript(), (QStringList{"<beep>", "Digite [S]/[N] "}));
    EXPECT_EQ(form.focused(), "Edit_TAMPA");
    EXPECT_EQ(f.stored("NPLANOS").toDouble(), 1000.0);
    // Packed 4000 of the 5000 to produce: refused on the packing page.
    form.type("Edit_TAMPA", "S");
    f.showPage(form, 1);
    form.type("Edit_QTDEXT1A", "4");
    form.type("Edit_QTDEXT1B", "1000");
    s.messages().clear();
    form.click("BitBtn_Gravar");
    s.settle();
    EXPECT_EQ(s.messages().lastText(), "QUANTIDADES A EMBALAR DIFERENTES DA QTD. A PRODUZIR !!!");
    EXPECT_EQ(form.focused(), "Edit_QTDEXT1A");
    form.type("Edit_QTDEXT1A", "5");
    form.click("BitBtn_Gravar");
    s.settle();
    EXPECT_FALSE(form.isOpen());
    EXPECT_EQ(f.stored("NPLANOS").toDouble(), 1200.0);
    EXPECT_EQ(f.stored("TAMPA").toString(), "S");
    EXPECT_EQ(f.stored("QTDEXT1A").toInt(), 5);
}

TEST_P(FillForm, CancelDiscardsTheRowButKeepsAddedLines)
{
    KV_SKIP_WITHOUT(GetParam());
    kv::test::Scenario s;
    FillSession f(s, GetParam());
    FormDriver form = f.open();
    form.type("Edit_NPLANOS", "1200");
    f.startLine(form);
    f.leave(form, "Edit_TipoTab", "3");
    f.leave(form, "Edit_CodTab", "711");
    EXPECT_EQ(form.focused(), "Edit_Consumo");
    EXPECT_EQ(form.text("Edit_Consumo"), "4,2"); // 5 g on the 1200 sheets typed, of 0.7 m²
    form.enter();
    s.settle();
    EXPECT_EQ(form.gridRowCount("Grid_Consumos"), 1);
    form.click("BitBtn_Cancelar");
    s.settle();
    EXPECT_FALSE(form.isOpen());
    EXPECT_EQ(f.stored("NPLANOS").toDouble(), 1000.0);
    EXPECT_NEAR(f.line("CONSUMO", 1).toDouble(), 4.2, 1e-9);
    EXPECT_EQ(f.line("ARTIGO", 1).toString(), "MP-VERNIZ");
    EXPECT_EQ(f.line("QTDAPROV", 1).toDouble(), 5.0);
    EXPECT_EQ(f.line("DATAENT", 1).toDate(), QDate(2024, 3, 29));
}

TEST_P(FillForm, CancelLineDropsOnlyTheLineInProgress)
{
    KV_SKIP_WITHOUT(GetParam());
    kv::test::Scenario s;
    FillSession f(s, GetParam());
    FormDriver form = f.open();
    form.type("Edit_NPLANOS", "1200");
    f.startLine(form);
    f.leave(form, "Edit_TipoTab", "8");
    form.click("Btn_C");
    s.settle();
    EXPECT_EQ(form.gridRowCount("Grid_Consumos"), 0);
    EXPECT_TRUE(form.isEnabled("Grid_Consumos"));
    EXPECT_EQ(form.text("Edit_NPLANOS"), "1200");
    EXPECT_EQ(f.line("COUNT(*)", 1).toInt(), 0);
}

// "C" while the consumption lines cannot be read again (as with the server
// lost): told in Portuguese, the line in progress kept, and once they can be
// read a second "C" drops it and gives the list back. Before, the error went
// out of the form through the event loop and the page stayed without its list.
TEST_P(FillForm, CancelLineThatCannotReadTheLinesIsToldAndTriedAgain)
{
    KV_SKIP_WITHOUT(GetParam());
    kv::test::Scenario s;
    FillSession f(s, GetParam());
    FormDriver form = f.open();
    f.startLine(form);
    f.leave(form, "Edit_TipoTab", "8");
    s.messages().clear();
    f.application()->exec("ALTER TABLE ORCCONSUMOS RENAME TO ORCCONSUMOS_FORA");
    EXPECT_NO_THROW({
        form.click("Btn_C");
        s.settle();
    });
    f.application()->exec("ALTER TABLE ORCCONSUMOS_FORA RENAME TO ORCCONSUMOS");
    EXPECT_EQ(s.messages().texts().size(), 1);
    EXPECT_FALSE(form.isEnabled("Grid_Consumos"));
    form.click("Btn_C");
    s.settle();
    EXPECT_EQ(s.messages().texts().size(), 1);
    EXPECT_TRUE(form.isEnabled("Grid_Consumos"));
    EXPECT_TRUE(form.isEnabled("Btn_Ins"));
    EXPECT_EQ(form.gridRowCount("Grid_Consumos"), 0);
}

// "Eliminar Registo" from the list's menu while the consumption lines cannot
// be reached (as with the server lost): told in Portuguese, as the page's own
// "Eli." tells it, and the form goes on. Before, the error went out of the
// form through the event loop.
TEST_P(FillForm, TheListsMenuThatCannotReachTheLinesIsTold)
{
    KV_SKIP_WITHOUT(GetParam());
    kv::test::Scenario s;
    FillSession f(s, GetParam());
    FormDriver form = f.open();
    f.startLine(form);
    f.leave(form, "Edit_TipoTab", "3");
    f.leave(form, "Edit_CodTab", "711");
    form.enter();
    s.settle();
    ASSERT_EQ(form.gridRowCount("Grid_Consumos"), 1);
    QAction* eliminar = nullptr;
    for (QAction* action : form.find<QWidget>("Grid_Consumos")->actions())
        if (action->text() == QLatin1String("Eliminar Registo"))
            eliminar = action;
    ASSERT_NE(eliminar, nullptr);
    s.messages().clear();
    f.application()->exec("ALTER TABLE ORCCONSUMOS RENAME TO ORCCONSUMOS_FORA");
    EXPECT_NO_THROW({
        eliminar->trigger();
        s.settle();
    });
    f.application()->exec("ALTER TABLE ORCCONSUMOS_FORA RENAME TO ORCCONSUMOS");
    EXPECT_FALSE(s.messages().texts().isEmpty());
    EXPECT_TRUE(form.isOpen());
    EXPECT_EQ(f.line("COUNT(*)", 1).toInt(), 1);
}

TEST_P(FillForm, MachineLineTimesSetUpAndPasses)
{
    KV_SKIP_WITHOUT(GetParam());
    kv::test::Scenario s;
    FillSession f(s, GetParam());
    FormDriver form = f.open();
    f.startLine(form);
    f.leave(form, "Edit_TipoTab", "1");
    EXPECT_FALSE(form.isEnabled("Edit_Consumo"));
    f.leave(form, "Edit_CodTab", "781");
    f.leave(form, "Edit_NroPass", "2");
    s.messages().clear();
    f.leave(form, "Edit_PrdHor", "0"); // no running time: refused like an empty one
    EXPECT_EQ(s.messages().transcript(), QStringList{"<beep>"});
    EXPECT_EQ(form.focused(), "Edit_PrdHor");
    f.leave(form, "Edit_PrdHor", "2000");
    f.leave(form, "Edit_Acerto", "1");
    f.leave(form, "Edit_Entrada", "3");
    EXPECT_EQ(form.gridRowCount("Grid_Consumos"), 1);
    EXPECT_NEAR(f.line("CONSUMO", 1).toDouble(), 3.00, 1e-9);
    EXPECT_EQ(form.gridCell("Grid_Consumos", 0, 6), "3,00"); // hours.minutes
    EXPECT_EQ(f.line("TIPOCUSTO", 1).toString(), "CM");
    EXPECT_EQ(f.line("ENTRADA", 1).toInt(), 3);
    EXPECT_EQ(f.line("DESIGN", 1).toString(), "Impressora 4 cores");
}

TEST_P(FillForm, AMissingCodeKeepsTheFocusAndAddsNothing)
{
    KV_SKIP_WITHOUT(GetParam());
    kv::test::Scenario s;
    FillSession f(s, GetParam());
    FormDriver form = f.open();
    f.startLine(form);
    f.leave(form, "Edit_TipoTab", "12");
    EXPECT_EQ(s.messages().lastText(), QString::fromUtf8("Tipo de Tabela Inválida"));
    f.leave(form, "Edit_TipoTab", "8");
    f.leave(form, "Edit_CodTab", "799");
    EXPECT_EQ(s.messages().lastText(), "Erro Grave, Tipo de Papel Inexistente !!!");
    EXPECT_EQ(form.focused(), "Edit_CodTab");
    f.leave(form, "Edit_CodTab", "752"); // a board counted by sheet
    form.enter();
    s.settle();
    EXPECT_EQ(f.line("CONSUMO", 1).toDouble(), 1000.0);
    EXPECT_EQ(form.gridRowCount("Grid_Consumos"), 1);
    EXPECT_EQ(form.gridCell("Grid_Consumos", 0, 6), "1.000,0000"); // with the consumptions' decimals
}

TEST_P(FillForm, LeavingTheSecondWidthRecomputesRawMaterials)
{
    KV_SKIP_WITHOUT(GetParam());
    kv::test::Scenario s;
    FillSession f(s, GetParam());
    f.application()->exec("INSERT INTO ORCCONSUMOS (ANO, CODIGO, SUBCODIGO, ENCDETAIL, DETAIL, TIPOTABELA, CODTAB, "
                          "TIPOCUSTO, CONSUMO, ENTRADA) VALUES ('2024', 501, 0, 1, 1, 3, 711, 'MP', 1, 1)");
    FormDriver form = f.open();
    // An empty second width recomputes nothing.
    form.type("Edit_PLNCOMPRIM2", "50");
    f.leave(form, "Edit_PLNLARGURA2", "");
    EXPECT_EQ(form.gridCell("Grid_Consumos", 0, 6), "1,0000");
    f.leave(form, "Edit_PLNLARGURA2", "20");
    // 5 g on 1000 sheets of 0.7 + 0.1 m², shown at once, stored with the row.
    EXPECT_EQ(form.gridCell("Grid_Consumos", 0, 6), "4,0000");
    EXPECT_EQ(f.line("CONSUMO", 1).toDouble(), 1.0);
    // Leaving the first width again keeps both formats in the area a new line takes.
    f.leave(form, "Edit_PLNLARGURA1", "100");
    f.startLine(form);
    f.leave(form, "Edit_TipoTab", "3");
    f.leave(form, "Edit_CodTab", "711");
    EXPECT_EQ(form.text("Edit_Consumo"), "4");
    form.enter();
    s.settle();
    form.click("BitBtn_Gravar");
    s.settle();
    EXPECT_FALSE(form.isOpen());
    EXPECT_NEAR(f.line("CONSUMO", 1).toDouble(), 4.0, 1e-9);
    EXPECT_NEAR(f.line("CONSUMO", 2).toDouble(), 4.0, 1e-9);
    EXPECT_EQ(f.stored("PLNLARGURA2").toDouble(), 20.0);
}

// The lines recalculated from the formats typed belong to the order row: a
// save refused, and the row given up, leave them as they are stored.
TEST_P(FillForm, ARecalculationIsStoredOnlyWithTheRow)
{
    KV_SKIP_WITHOUT(GetParam());
    kv::test::Scenario s;
    FillSession f(s, GetParam());
    f.application()->exec("INSERT INTO ORCCONSUMOS (ANO, CODIGO, SUBCODIGO, ENCDETAIL, DETAIL, TIPOTABELA, CODTAB, "
                          "TIPOCUSTO, CONSUMO, ENTRADA) VALUES ('2024', 501, 0, 1, 1, 3, 711, 'MP', 1, 1)");
    FormDriver form = f.open();
    // Packed 4000 of the 5000 to produce: the save is refused.
    f.showPage(form, 1);
    form.type("Edit_QTDEXT1A", "4");
    form.type("Edit_QTDEXT1B", "1000");
    f.showPage(form, 0);
    form.type("Edit_PLNCOMPRIM2", "50");
    form.type("Edit_PLNLARGURA2", "20"); // left by Gravar itself
    s.messages().clear();
    form.click("BitBtn_Gravar");
    s.settle();
    EXPECT_EQ(s.messages().lastText(), "QUANTIDADES A EMBALAR DIFERENTES DA QTD. A PRODUZIR !!!");
    EXPECT_EQ(f.line("CONSUMO", 1).toDouble(), 1.0);
    form.click("BitBtn_Cancelar");
    s.settle();
    EXPECT_FALSE(form.isOpen());
    EXPECT_EQ(f.line("CONSUMO", 1).toDouble(), 1.0);
    EXPECT_EQ(f.stored("PLNLARGURA2").toDouble(), 0.0);
}

TEST_P(FillForm, SearchesFillTheTypeAndTheCodeAndCancelChangesNothing)
{
    KV_SKIP_WITHOUT(GetParam());
    kv::test::Scenario s;
    FillSession f(s, GetParam());
    FormDriver form = f.open();
    f.startLine(form);
    s.onDialog([](FormDriver& search) {
        EXPECT_EQ(search.caption(), "Procurar");
        search.clickRow("Grid", 2); // type 3, the varnishes
        search.click("OKBtn");
    });
    form.insert();
    s.settle();
    EXPECT_EQ(form.text("Edit_TipoTab"), "3");
    EXPECT_EQ(form.text("Label_NomeTab"), "Vernizes");
    form.enter();
    s.settle();
    EXPECT_EQ(form.focused(), "Edit_CodTab");
    s.onDialog([](FormDriver& search) { search.click("CancelBtn"); });
    form.ctrlInsert();
    s.settle();
    EXPECT_EQ(form.text("Edit_CodTab"), "");
    s.onDialog([](FormDriver& search) {
        EXPECT_EQ(search.gridRowCount("Grid"), 1);
        search.click("OKBtn");
    });
    form.ctrlInsert();
    s.settle();
    EXPECT_EQ(form.text("Edit_CodTab"), "711");
}

TEST_P(FillForm, TheGridShowsTheCurrentLineAndKeepsFixedClassesFromChange)
{
    KV_SKIP_WITHOUT(GetParam());
    kv::test::Scenario s;
    FillSession f(s, GetParam());
    f.application()->exec("INSERT INTO ORCCONSUMOS (ANO, CODIGO, SUBCODIGO, ENCDETAIL, DETAIL, TIPOTABELA, CODTAB, "
                          "DESIGN, TIPOCUSTO, CONSUMO, ENTRADA) VALUES ('2024', 501, 0, 1, 1, 3, 711, 'Verniz', 'MP', "
                          "3.5, 1), ('2024', 501, 0, 1, 2, 7, 761, 'Embalar', 'MO', 0, 1)");
    FormDriver form = f.open();
    f.showPage(form, 2);
    EXPECT_EQ(form.gridRowCount("Grid_Consumos"), 2);
    EXPECT_EQ(form.text("Edit_CodTab"), "711");
    EXPECT_EQ(form.text("Label_NomeTab"), "Vernizes");
    EXPECT_TRUE(form.isEnabled("Btn_Alt"));
    form.click("Navigator/Last");
    s.settle();
    EXPECT_EQ(form.gridCurrentRow("Grid_Consumos"), 1);
    EXPECT_EQ(form.text("Edit_CodTab"), "761");
    EXPECT_FALSE(form.isEnabled("Btn_Alt")); // a labour line is not changed here
    form.click("Btn_Eli"); // deleted at once, without a question
    s.settle();
    EXPECT_EQ(form.gridRowCount("Grid_Consumos"), 1);
    EXPECT_EQ(f.line("COUNT(*)", 2).toInt(), 0);
}

KV_ENGINE_SUITE(FillForm);

// The item's machine line: 1000 sheets at 9000 an hour, one pass, no make-ready.
void storeMachineLine(FillSession& f)
{
    f.application()->exec("INSERT INTO ORCCONSUMOS (ANO, CODIGO, SUBCODIGO, ENCDETAIL, DETAIL, TIPOTABELA, CODTAB, "
                          "DESIGN, TIPOCUSTO, NROPASSAGENS, PRDHOR, ACERTO, CONSUMO, ENTRADA) VALUES ('2024', 501, 0, "
                          "1, 1, 1, 781, 'Impressora 4 cores', 'CM', 1, 9000, 0, 0.06, 1)");
}

// "&Alt." on the machine line, from the lines page.
void changeMachineLine(FillSession& f, FormDriver& form)
{
    f.showPage(form, 2);
    form.click("Btn_Alt");
    f.scenario.settle();
    ASSERT_EQ(form.focused(), "Edit_NroPass");
}

// The machine line changed to 8000 an hour, left with Tab: ready, not yet stored.
void changeToEightThousandAnHour(FillSession& f, FormDriver& form)
{
    ASSERT_NO_FATAL_FAILURE(changeMachineLine(f, form));
    f.leave(form, "Edit_NroPass", "1");
    form.type("Edit_PrdHor", "8000");
    form.tab();
    f.scenario.settle();
}

// "&Gravar" while a consumption line is being changed or added: the line is
// checked as leaving its remaining fields would check it, and stored with
// the row, in its transaction; a line those checks refuse, one that is no
// line yet, or a row its own checks refuse, stops the save with why, on its
// field, and nothing is written.
struct PendingLineCase {
    const char* label;
    void (*stored)(FillSession&); // what the item holds before the form opens; null: no line
    void (*gesture)(FillSession&, FormDriver&); // the line brought to where "&Gravar" finds it
    const char* storedColumn; // of line 1 after the save; null: no line 1
    double storedValue;
    const char* refusedAt; // null: saved and closed; else the field that keeps the focus
    const char* said; // the start of the refusal
    int refusedPage; // the page that shows it
};

const PendingLineCase kPendingLines[] = {
    {"changedMachineLineLeftWithTab", storeMachineLine, changeToEightThousandAnHour, "PRDHOR", 8000, nullptr, nullptr,
     2},
    {"changedMachineTimeRecomputed", storeMachineLine,
     [](FillSession& f, FormDriver& form) {
         changeMachineLine(f, form);
         f.leave(form, "Edit_NroPass", "1");
         form.type("Edit_PrdHor", "8000"); // 7.5 minutes: 0.07
     },
     "CONSUMO", 0.07, nullptr, nullptr, 2},
    {"negativeProductionPerHour", storeMachineLine,
     [](FillSession& f, FormDriver& form) {
         changeMachineLine(f, form);
         f.leave(form, "Edit_NroPass", "1");
         form.type("Edit_PrdHor", "-5");
     },
     "PRDHOR", 9000, "Edit_PrdHor", "O valor «-5» não pode ser negativo em \"Produção Hora\".", 2},
    {"emptyMakeReady", storeMachineLine,
     [](FillSession& f, FormDriver& form) {
         changeMachineLine(f, form);
         f.leave(form, "Edit_NroPass", "1");
         f.leave(form, "Edit_PrdHor", "9000");
         form.type("Edit_Acerto", "");
     },
     "PRDHOR", 9000, "Edit_Acerto",
     "A linha de consumo em curso (tabela 1, código 781) não foi gravada: preencha «Acerto» ou cancele a linha com "
     "«C».",
     2},
    {"inkPercentageNotLeft", nullptr,
     [](FillSession& f, FormDriver& form) {
         f.startLine(form);
         f.leave(form, "Edit_TipoTab", "2");
         f.leave(form, "Edit_CodTab", "701");
         form.type("Edit_SupImpress", "50"); // 2 g on 1000 sheets of 0.7 m², half printed
     },
     "CONSUMO", 0.7, nullptr, nullptr, 2},
    {"machineFiguresNotTyped", nullptr,
     [](FillSession& f, FormDriver& form) {
         f.startLine(form);
         f.leave(form, "Edit_TipoTab", "1");
         form.type("Edit_CodTab", "781"); // taken by the save, which then finds the line's figures missing
     },
     nullptr, 0, "Edit_NroPass",
     "A linha de consumo em curso (tabela 1, código 781) não foi gravada: preencha «Nrº Passagens» ou cancele a "
     "linha com «C».",
     2},
    {"codeNotTyped", nullptr,
     [](FillSession& f, FormDriver& form) {
         f.startLine(form);
         form.type("Edit_TipoTab", "3");
     },
     nullptr, 0, "Edit_CodTab",
     "A linha de consumo em curso (tabela 3, código ) não foi gravada: preencha «Código da Tabela» ou cancele a "
     "linha com «C».",
     2},
    // The row's own checks refuse the save: the line checked and ready is
    // not stored either. Before, the line was stored first and stayed so.
    {"lineWaitsForTheRowsChecks",
     [](FillSession& f) {
         storeMachineLine(f);
         f.application()->exec("UPDATE ORDFABDET SET QTDEXT1A = 4, QTDEXT1B = 1000"); // 4000 of the 5000
     },
     changeToEightThousandAnHour, "PRDHOR", 9000, "Edit_QTDEXT1A",
     "QUANTIDADES A EMBALAR DIFERENTES DA QTD. A PRODUZIR !!!", 1},
};

class FillPendingLine : public ::testing::TestWithParam<std::tuple<PendingLineCase, Engine>> {};

TEST_P(FillPendingLine, GravarStoresItThroughItsChecksOrSaysWhyNot)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    kv::test::Scenario s;
    FillSession f(s, engine);
    if (c.stored)
        c.stored(f);
    FormDriver form = f.open();
    f.leave(form, "Edit_CD", "CD novo");
    ASSERT_NO_FATAL_FAILURE(c.gesture(f, form));
    s.messages().clear();
    form.click("BitBtn_Gravar");
    s.settle();
    if (c.storedColumn)
        EXPECT_NEAR(f.line(c.storedColumn, 1).toDouble(), c.storedValue, 1e-9);
    else
        EXPECT_EQ(f.line("COUNT(*)", 1).toInt(), 0);
    if (!c.refusedAt) {
        EXPECT_EQ(s.messages().transcript(), QStringList{});
        EXPECT_FALSE(form.isOpen());
        EXPECT_EQ(f.stored("CD").toString().trimmed(), "CD novo");
        return;
    }
    EXPECT_TRUE(form.isOpen());
    EXPECT_EQ(f.stored("CD").toString().trimmed(), "");
    ASSERT_EQ(s.messages().texts().size(), 1) << s.messages().texts().join(" / ").toStdString();
    EXPECT_TRUE(s.messages().lastText().startsWith(QString::fromUtf8(c.said))) << s.messages().lastText().toStdString();
    EXPECT_EQ(form.find<QTabWidget>(QStringLiteral("TabControl"))->currentIndex(), c.refusedPage);
    EXPECT_EQ(form.focused(), c.refusedAt);
}

INSTANTIATE_TEST_SUITE_P(Cases, FillPendingLine,
                         ::testing::Combine(::testing::ValuesIn(kPendingLines),
                                            ::testing::ValuesIn(kv::test::engines())),
                         kv::test::caseName<PendingLineCase>);

// A line ready when the row's own checks refused the save waits, in
// progress, and goes with the row once the row is mended.
TEST_P(FillForm, ALineHeldBackByTheRowGoesWithItOnceMended)
{
    KV_SKIP_WITHOUT(GetParam());
    kv::test::Scenario s;
    FillSession f(s, GetParam());
    storeMachineLine(f);
    f.application()->exec("UPDATE ORDFABDET SET QTDEXT1A = 4, QTDEXT1B = 1000");
    FormDriver form = f.open();
    ASSERT_NO_FATAL_FAILURE(changeToEightThousandAnHour(f, form));
    form.click("BitBtn_Gravar");
    s.settle();
    ASSERT_TRUE(form.isOpen());
    EXPECT_EQ(form.focused(), "Edit_QTDEXT1A");
    EXPECT_EQ(f.line("PRDHOR", 1).toDouble(), 9000.0);
    s.messages().clear();
    f.leave(form, "Edit_QTDEXT1A", "5");
    form.click("BitBtn_Gravar");
    s.settle();
    EXPECT_EQ(s.messages().transcript(), QStringList{});
    EXPECT_FALSE(form.isOpen());
    EXPECT_EQ(f.line("PRDHOR", 1).toDouble(), 8000.0);
    EXPECT_EQ(f.stored("QTDEXT1A").toDouble(), 5.0);
}

// A figure of a line that is not one, or below 0, is refused on leaving its
// field with the message that names it, as the row's figures are.
struct LineFigureCase {
    const char* label;
    int type;
    int code;
    const char* field;
    const char* text;
    QString (*message)(const QString& text, const QString& caption);
    const char* caption;
};

const LineFigureCase kLineFigures[] = {
    {"negativeProductionPerHour", 1, 781, "Edit_PrdHor", "-5", kv::text::negativeNumberMessage, "Produção Hora"},
    {"makeReadyNotANumber", 1, 781, "Edit_Acerto", "1x", kv::text::notANumberMessage, "Acerto"},
    {"negativePasses", 1, 781, "Edit_NroPass", "-2", kv::text::negativeNumberMessage, "Nrº Passagens"},
    {"passesNotWhole", 1, 781, "Edit_NroPass", "1,5", kv::text::notAnIntegerMessage, "Nrº Passagens"},
    {"negativeEntryOrder", 1, 781, "Edit_Entrada", "-1", kv::text::negativeNumberMessage, "Ordem Entrada"},
    {"negativeInkPercentage", 2, 701, "Edit_SupImpress", "-10", kv::text::negativeNumberMessage, "Sup.Impressão"},
    {"negativeConsumption", 3, 711, "Edit_Consumo", "-2", kv::text::negativeNumberMessage, "Consumo"},
};

class FillLineFigure : public ::testing::TestWithParam<std::tuple<LineFigureCase, Engine>> {};

TEST_P(FillLineFigure, IsRefusedWithItsCaption)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    kv::test::Scenario s;
    FillSession f(s, engine);
    FormDriver form = f.open();
    f.startLine(form);
    f.leave(form, "Edit_TipoTab", QString::number(c.type));
    f.leave(form, "Edit_CodTab", QString::number(c.code));
    // The fields before the one tried, as a user passes them.
    const char* before[] = {"Edit_NroPass", "Edit_PrdHor", "Edit_Acerto"};
    if (c.type == 1)
        for (const char* field : before) {
            if (QByteArray(field) == c.field)
                break;
            f.leave(form, field, "1");
        }
    s.messages().clear();
    f.leave(form, c.field, QString::fromUtf8(c.text));
    EXPECT_EQ(s.messages().lastText(), c.message(QString::fromUtf8(c.text), QString::fromUtf8(c.caption)));
    EXPECT_EQ(form.focused(), c.field);
    EXPECT_EQ(f.line("COUNT(*)", 1).toInt(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, FillLineFigure,
                         ::testing::Combine(::testing::ValuesIn(kLineFigures),
                                            ::testing::ValuesIn(kv::test::engines())),
                         kv::test::caseName<LineFigureCase>);

} // namespace
