// The approval form driven as a user would: its opening, the earlier orders
// of the article, the field checks, the margin, the delivery chain and
// "Canc", the delivery dates' calendar, the hand-over to scripted article
// and customer forms and to the customer form itself, a quote approved
// elsewhere meanwhile, and a whole approval confirmed.
#include "quotes/approval/ApprovalFixture.h"
#include "platform/db/NamedRows.h"

#include "quotes/approval/forms/QuoteApprovalForm.h"

#include "customers/forms/CustomerForms.h"
#include "customers/forms/CustomerOpener.h"
#include "customers/forms/CustomerForm.h"
#include "platform/text/DateText.h"
#include "platform/ui/DbGrid.h"
#include "shell/Session.h"

#include "support/TableRows.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace kv::quotes::approval;
using kv::quotes::approval::test::ApprovalFixture;
using kv::test::Engine;
using kv::test::FormDriver;

namespace {

const QString Beep = QStringLiteral("<beep>");

// The form saves through the session, so the session's own kinds need the approval kind as well as
// the fixture's m_kinds.
struct ApprovalForm : ApprovalFixture {
    explicit ApprovalForm(Engine engine) : ApprovalFixture(engine) { session.twoDatabaseKinds().add(approvalKind()); }
    // Runs before the fixture's members, the session among them, are destroyed, so the scenario's
    // forms are cleared while the session still exists.
    ~ApprovalForm() { scenario.forms().clear(); }

    // The article and customer forms are the stand-ins each case sets in
    // `handOver`, or none.
    FormDriver open()
    {
        // The approval context is read here, so database changes made before open() shape the form
        // and changes made afterwards are not seen by it; every case sets handOver before calling
        // open().
        form = new QuoteApprovalForm(session.formContext(), handOver, ApprovalContext::read(application(), Quote, 2));
        FormDriver driver = scenario.show(form);
        // Settling lets the work queued while the form opens finish before any assertion reads it.
        scenario.settle();
        return driver;
    }

    ApprovalHandOver handOver;

    // The approved quantity and price typed and the price left.
    void approveAt(FormDriver& d, const QString& quantity, const QString& price)
    {
        d.type("Edit_QtdAdjud", quantity);
        d.type("Edit_PrecoAdjud", price);
        // Moving the focus to Edit_Serie is what runs the price field's exit check and the margin;
        // LeavingThePriceShowsTheMargin expects the focus to stay there.
        d.focus("Edit_Serie");
        scenario.settle();
    }

    void orderOn(FormDriver& d, const QString& date)
    {
        d.type("Edit_DatEnc", date);
        // Leaving the order date for the first delivery date runs the calendar and the order
        // number checks; once both pass, the first delivery is filled with that date and the whole
        // approved quantity.
        d.focus("Edit_PrzEnt1");
        scenario.settle();
    }

    // A QPointer becomes null if the form is deleted, which is why tests assert f.form before
    // using it.
    QPointer<QuoteApprovalForm> form;
};

class ApprovalFormTest : public ::testing::TestWithParam<Engine> {};

TEST_P(ApprovalFormTest, OpensOnTheQuoteWithTheFirstSeriesProposal)
{
    KV_SKIP_WITHOUT(GetParam());
    ApprovalForm f(GetParam());
    FormDriver d = f.open();
    EXPECT_EQ(d.caption(), "Aprovação de Orçamentos");
    EXPECT_EQ(d.text("LabelOrcNro"), "700");
    EXPECT_EQ(d.text("LabelCliNro"), "10");
    EXPECT_EQ(d.text("LabelCliNome"), "Quinta Nova, Lda");
    EXPECT_EQ(d.text("LabelArtNro"), "ART-1");
    // The quote's unit is "M", so the quantity shows in thousands to the hundredth, with a decimal
    // comma.
    EXPECT_EQ(d.text("Label_Qtd1"), "12,00");
    EXPECT_EQ(d.text("Edit_Reaprova"), "N");
    EXPECT_FALSE(d.isVisible("LabelEncome"));
    EXPECT_EQ(d.text("Edit_Serie"), "1");
    // ENCNRO1 is seeded at 10 for series 1, giving 10 + 1 = 11.
    EXPECT_EQ(d.text("Edit_EncNro"), "11");
    EXPECT_EQ(d.focused(), "Edit_Morada1");
    EXPECT_EQ(d.statusPanel(1), f.session.state().WMarca);
}

// The quoted quantities: only those the quote was worked out for have a
// row, each with the decimals its unit has (whole units, thousands to the
// hundredth).
struct QuotedRowsCase {
    std::string label;
    const char* unit;
    double quantities[3];
    QStringList shown[3]; // "Qtd I : " and its quantity; empty when the row is hidden
};

class ApprovalQuotedRows : public ::testing::TestWithParam<std::tuple<QuotedRowsCase, Engine>> {};

TEST_P(ApprovalQuotedRows, ShowOnlyTheQuotesQuantitiesInTheirUnit)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    ApprovalForm f(engine);
    // A zero quantity marks a quantity the quote was not worked out for, so its row should be
    // hidden.
    f.application().exec("UPDATE ORCMAS SET UNIDADE = :U, QTDORC1 = :Q1, QTDORC2 = :Q2, QTDORC3 = :Q3 WHERE CODIGO = "
                         ":C AND SUBCODIGO = 99",
                         {{"U", QString::fromLatin1(c.unit)},
                          {"Q1", c.quantities[0]},
                          {"Q2", c.quantities[1]},
                          {"Q3", c.quantities[2]},
                          {"C", ApprovalFixture::Quote}});
    FormDriver d = f.open();
    for (int i = 0; i < 3; ++i) {
        const QString n = QString::number(i + 1);
        const bool shown = !c.shown[i].isEmpty();
        // All five labels of a row must agree on visibility; only a shown row has its caption and
        // quantity compared.
        for (const QString& part :
             {QStringLiteral("Label_QtdCaption"), QStringLiteral("Label_Qtd"), QStringLiteral("Label_Preco"),
              QStringLiteral("Label_MargemValor"), QStringLiteral("Label_MargemPrc")})
            EXPECT_EQ(d.isVisible(part + n), shown) << part.toStdString() << n.toStdString();
        if (shown) {
            EXPECT_EQ((QStringList{d.text("Label_QtdCaption" + n), d.text("Label_Qtd" + n)}), c.shown[i]) << i;
        }
    }
}

// "M" rows keep two decimals even below one thousand; "U" rows group thousands with a dot; a zero
// second quantity hides row II but leaves row III shown.
const QuotedRowsCase quotedRows[] = {
    {"one_quantity_in_thousands", "M", {12, 0, 0}, {{"Qtd I : ", "12,00"}, {}, {}}},
    {"part_of_a_thousand",
     "M",
     {2.5, 7.25, 10},
     {{"Qtd I : ", "2,50"}, {"Qtd II : ", "7,25"}, {"Qtd III : ", "10,00"}}},
    {"units_grouped", "U", {2000, 5000, 0}, {{"Qtd I : ", "2.000,00"}, {"Qtd II : ", "5.000,00"}, {}}},
    {"a_quantity_left_out_between", "U", {1000, 0, 3000}, {{"Qtd I : ", "1.000,00"}, {}, {"Qtd III : ", "3.000,00"}}},
};

// Every case runs on every engine, named after its label.
INSTANTIATE_TEST_SUITE_P(Approval, ApprovalQuotedRows,
                         ::testing::Combine(::testing::ValuesIn(quotedRows), ::testing::ValuesIn(kv::test::engines())),
                         kv::test::caseName<QuotedRowsCase>);

TEST_P(ApprovalFormTest, EarlierOrdersProposeTheLatestPrice)
{
    KV_SKIP_WITHOUT(GetParam());
    ApprovalForm f(GetParam());
    // For customer 10 and "ART-1", order 3 (2024, week 02, 145) is the latest and order 2 (2023,
    // 140) is older; order 4 belongs to customer 11 and must not be counted, which leaves two grid
    // rows.
    kv::test::insertRows(f.invoicing(), "ENCCLIDET",
                         {"ENCNRO", "DETAIL", "ANO", "SEMANA", "CLINRO", "ARTIGO", "PRECOVENDA", "QUANTID", "ORCNRO"},
                         {{3, 1, "2024", "02", 10, "ART-1", 145.0, 10.0, 650},
                          {2, 1, "2023", "40", 10, "ART-1", 140.0, 8.0, 640},
                          {4, 1, "2024", "03", 11, "ART-1", 99.0, 1.0, 0}});
    FormDriver d = f.open();
    // Earlier orders of the article switch the re-approval flag to "S" and propose the latest
    // price, 145 rather than 140.
    EXPECT_EQ(d.text("Edit_Reaprova"), "S");
    EXPECT_EQ(d.text("Edit_PrecoAdjud"), "145");
    EXPECT_TRUE(d.isVisible("LabelEncome"));
    EXPECT_EQ(d.gridRowCount("DBGrid1"), 2);
    EXPECT_EQ(d.gridCurrentRow("DBGrid1"), 1);
}

TEST_P(ApprovalFormTest, FieldChecksKeepTheFocus)
{
    KV_SKIP_WITHOUT(GetParam());
    struct Case {
        const char* field;
        const char* typed;
        const char* message;
    };
    const Case cases[] = {{"Edit_Reaprova", "X", "Digite <S> ou <N> !!"},
                          {"Edit_Reaprova", "s", "Digite <S> ou <N> !!"},
                          {"Edit_QtdAdjud", "", "É obrigatório inserir a Qtd. aprovada ..."},
                          {"Edit_QtdAdjud", "-3", "É obrigatório inserir a Qtd. aprovada ..."},
                          {"Edit_PrecoAdjud", "0", "Insira o preço por Favor ..."},
                          {"Edit_Serie", "8", "ESCOLHA A SÉRIE DE NUMERAÇÃO DE [1] A [5]"},
                          {"Edit_DatEnc", "", "Data Inválida !!!"}};
    ApprovalForm f(GetParam());
    FormDriver d = f.open();
    // A valid approved quantity is in place before the cases run.
    d.type("Edit_QtdAdjud", "12");
    for (const Case& c : cases) {
        // Cleared on each pass, so the transcript holds only this case's beep and message.
        f.scenario.messages().clear();
        d.type(c.field, QString::fromUtf8(c.typed));
        // Leaving the field for Edit_VosEnc is what runs its check.
        d.focus("Edit_VosEnc");
        f.scenario.settle();
        EXPECT_EQ(f.scenario.messages().transcript(), (QStringList{Beep, QString::fromUtf8(c.message)})) << c.field;
        EXPECT_EQ(d.focused(), c.field) << c.field;
        // Typing a valid value ("N" for the flag, "1" elsewhere) lets the next case start from a
        // field that passes; lowercase "s" is refused like "X".
        d.type(c.field, c.field == std::string("Edit_Reaprova") ? "N" : "1");
    }
}

// Each quoted quantity's row shows its own net margin at its client price,
// as the closing stored it, not the first quantity's percent in every row
// nor the proposed commercial margin beside it; approved at that quantity
// and price, the approval's margin is the row's.
TEST_P(ApprovalFormTest, EachQuotedRowShowsItsOwnMarginAndTheApprovalAgreesWithIt)
{
    KV_SKIP_WITHOUT(GetParam());
    ApprovalForm f(GetParam());
    // The stored per-row margins are what the form must show; MARGEMPRC 9.6 is the proposed
    // commercial margin and must appear in neither row.
    f.application().exec("UPDATE ORCMAS SET QTDORC1 = 12, PRECOCLI1 = 150, QTDORC2 = 24, PRECOCLI2 = 140, "
                         "VALCOM3A = 61.69, VALCOM3B = 123.38, MARGEMPRC = 9.6, MARGEMLIQ1 = 1185.64, "
                         "MARGEMPRC1 = 65.87, MARGEMLIQ2 = 2200.5, MARGEMPRC2 = 65.49 WHERE CODIGO = :C AND "
                         "SUBCODIGO = 99",
                         {{"C", ApprovalFixture::Quote}});
    FormDriver d = f.open();
    // Values show with a dot for thousands, a comma for decimals and the euro sign; percents show
    // without a sign.
    EXPECT_EQ((QStringList{d.text("Label_MargemValor1"), d.text("Label_MargemPrc1")}),
              (QStringList{QString::fromUtf8("1.185,64 €"), "65,87"}));
    EXPECT_EQ((QStringList{d.text("Label_MargemValor2"), d.text("Label_MargemPrc2")}),
              (QStringList{QString::fromUtf8("2.200,50 €"), "65,49"}));
    // Quantity 12 at price 150 is exactly row 1 (QTDORC1 12, PRECOCLI1 150), so the approval's
    // margin must equal that row's percent.
    f.approveAt(d, "12", "150");
    EXPECT_EQ(d.text("Label_MargemFinal"), d.text("Label_MargemPrc1"));
}

TEST_P(ApprovalFormTest, LeavingThePriceShowsTheMargin)
{
    KV_SKIP_WITHOUT(GetParam());
    ApprovalForm f(GetParam());
    FormDriver d = f.open();
    f.approveAt(d, "12", "150");
    // 12 thousand at 150 gives a sale of 1800, and the fixture's margin of 1185.64 on it is
    // 1185.64 / 1800 = 65.87 %.
    EXPECT_EQ(d.text("Label_MargemFinal"), "65,87");
    EXPECT_EQ(d.focused(), "Edit_Serie");
    EXPECT_TRUE(f.scenario.messages().texts().isEmpty());
}

TEST_P(ApprovalFormTest, TheOrderDateChecksCalendarAndNumber)
{
    KV_SKIP_WITHOUT(GetParam());
    ApprovalForm f(GetParam());
    FormDriver d = f.open();
    f.approveAt(d, "12", "150");
    // 16 March is seeded as "FS", so the date is refused in status panel 0 and the focus stays on
    // the date.
    d.type("Edit_DatEnc", "16/03/2024");
    d.focus("Edit_PrzEnt1");
    f.scenario.settle();
    EXPECT_EQ(d.statusPanel(0), "O Dia seleccionado não é um dia ÚTIL");
    EXPECT_EQ(d.focused(), "Edit_DatEnc");

    // Order 11, the number proposed at opening, is now taken, so the valid date is refused on the
    // number and the focus moves to the series.
    f.invoicing().exec("INSERT INTO ENCCLIMAS (ENCNRO) VALUES (11)");
    f.scenario.messages().clear();
    f.orderOn(d, "15/03/2024");
    EXPECT_EQ(f.scenario.messages().transcript(), (QStringList{Beep, "ESTA ENCOMENDA JÁ EXISTE !!!"}));
    EXPECT_EQ(d.focused(), "Edit_Serie");

    // Number 12 is free, so the date passes and delivery 1 takes the date and the whole approved
    // 12.
    d.type("Edit_EncNro", "12");
    f.orderOn(d, "15/03/2024");
    EXPECT_EQ(d.text("Edit_PrzEnt1"), "15/03/2024");
    EXPECT_EQ(d.text("Edit_QtdEnc1"), "12");
}

// The proposed order number taken by another workstation since it was
// proposed, found as the order date is left or at "Confir": the refusal
// proposes the next free number at once (none used), and a click into the
// number field puts the focus there.
struct TakenNumberCase {
    const char* label;
    bool atConfir; // else as the order date is left
};

class ApprovalTakenNumber : public ::testing::TestWithParam<std::tuple<TakenNumberCase, Engine>> {};

TEST_P(ApprovalTakenNumber, ProposesTheNextFreeOneAndTheNumberFieldTakesTheClick)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    ApprovalForm f(engine);
    FormDriver d = f.open();
    f.approveAt(d, "12", "150");
    // At "Confir" the date is left while 11 is still free, so only the click meets the taken
    // number; otherwise the date is only typed here and left after both numbers are taken.
    if (c.atConfir)
        f.orderOn(d, "15/03/2024");
    else
        d.type("Edit_DatEnc", "15/03/2024");
    // Taking both 11 and 12 shows the refusal proposes the first free number, 13, rather than just
    // the next one.
    f.invoicing().exec("INSERT INTO ENCCLIMAS (ENCNRO) VALUES (11)");
    f.invoicing().exec("INSERT INTO ENCCLIMAS (ENCNRO) VALUES (12)");
    f.scenario.messages().clear();
    if (c.atConfir)
        d.click("BotGravar");
    else
        d.focus("Edit_PrzEnt1");
    f.scenario.settle();
    EXPECT_EQ(f.scenario.messages().transcript(), (QStringList{Beep, "ESTA ENCOMENDA JÁ EXISTE !!!"}));
    EXPECT_EQ(d.text("Edit_EncNro"), "13");
    // ENCNRO1 stays at 10 although 13 was proposed: proposing a number reserves nothing.
    EXPECT_EQ(f.count(f.invoicing(), "SELECT ENCNRO1 FROM ENCPARGER WHERE ANO = '2024'"), 10);
    ASSERT_TRUE(f.form);
    EXPECT_TRUE(f.form->isVisible());
    // The focus goes into the number field and stays there, and the proposed 13 is kept.
    d.focus("Edit_EncNro");
    f.scenario.settle();
    EXPECT_EQ(d.focused(), "Edit_EncNro");
    EXPECT_EQ(d.text("Edit_EncNro"), "13");
}

const TakenNumberCase kTakenNumbers[] = {{"asTheOrderDateIsLeft", false}, {"atConfir", true}};

INSTANTIATE_TEST_SUITE_P(Approval, ApprovalTakenNumber,
                         ::testing::Combine(::testing::ValuesIn(kTakenNumbers),
                                            ::testing::ValuesIn(kv::test::engines())),
                         kv::test::caseName<TakenNumberCase>);

// A user clicking in the middle of the empty date box (on its month or
// year) and typing the date has it kept whole, and the form takes it.
TEST_P(ApprovalFormTest, ADateTypedAfterAClickInTheMiddleOfTheEmptyBoxIsKeptWhole)
{
    KV_SKIP_WITHOUT(GetParam());
    ApprovalForm f(GetParam());
    FormDriver d = f.open();
    f.approveAt(d, "12", "150");
    // The empty mask shows its blanks and separators; the next assertion only checks that the
    // box's centre lies past the first blank.
    auto* date = d.find<QLineEdit>("Edit_DatEnc");
    ASSERT_EQ(date->displayText(), "__/__/____");
    ASSERT_GT(date->cursorPositionAt(date->rect().center()), 0); // the click lands past the first blank
    d.focus("Edit_DatEnc");
    // Eight digits typed into the mask fill it with its separators in place.
    d.typeText("15032024");
    EXPECT_EQ(d.text("Edit_DatEnc"), "15/03/2024");
    d.focus("Edit_PrzEnt1");
    f.scenario.settle();
    EXPECT_TRUE(f.scenario.messages().texts().isEmpty()) << f.scenario.messages().texts().join("; ").toStdString();
    EXPECT_EQ(d.focused(), "Edit_PrzEnt1");
    EXPECT_EQ(d.text("Edit_PrzEnt1"), "15/03/2024");
}

TEST_P(ApprovalFormTest, DeliveriesChainAndCancelClearsThem)
{
    KV_SKIP_WITHOUT(GetParam());
    ApprovalForm f(GetParam());
    FormDriver d = f.open();
    // "0,5" is typed with a decimal comma, so 1000 is approved at half a unit of price.
    f.approveAt(d, "1000", "0,5");
    f.orderOn(d, "15/03/2024");
    // With 600 of 1000 in delivery 1, leaving its quantity proposes the remaining 1000 - 600 = 400
    // for delivery 2.
    d.type("Edit_QtdEnc1", "600");
    d.focus("Edit_PrzEnt2");
    f.scenario.settle();
    EXPECT_EQ(d.text("Edit_QtdEnc2"), "400");
    d.type("Edit_PrzEnt2", "22/03/2024");
    d.type("Edit_QtdEnc2", "400");
    d.focus("Edit_PrzEnt3");
    f.scenario.settle();
    EXPECT_EQ(d.focused(), "Edit_PrzEnt2"); // all spread: back to the date of the last delivery
    // Passing the empty later fields in any order raises no message.
    d.focus("Edit_QtdEnc4"); // the later deliveries are passed empty
    d.focus("Edit_PrzEnt5");
    d.focus("Edit_QtdEnc3");
    f.scenario.settle();
    EXPECT_TRUE(f.scenario.messages().texts().isEmpty()) << f.scenario.messages().texts().join("; ").toStdString();

    f.scenario.messages().clear();
    // 600 + 500 = 1100 is above the approved 1000, so leaving the quantity is refused.
    d.type("Edit_QtdEnc2", "500");
    d.focus("Edit_PrzEnt3");
    f.scenario.settle();
    EXPECT_EQ(f.scenario.messages().transcript(),
              (QStringList{Beep, "NÃO PODE INSERIR UMA QTD.SUPERIOR À APROVADA!!!"}));

    f.scenario.messages().clear();
    // Cancel asks nothing and empties both delivery quantities and the dates, sending the focus
    // back to the approved quantity.
    d.click("BotCancelar");
    f.scenario.settle();
    EXPECT_TRUE(f.scenario.messages().texts().isEmpty());
    for (const char* field : {"Edit_QtdEnc1", "Edit_QtdEnc2"})
        EXPECT_EQ(d.text(field), "") << field;
    EXPECT_EQ(d.text("Edit_PrzEnt1"), "//"); // the mask's separators alone
    EXPECT_EQ(d.focused(), "Edit_QtdAdjud");
}

// Every delivery date goes through the calendar as the order date does:
// leaving the field, and again at "Confir" for a date typed and not left.
TEST_P(ApprovalFormTest, EveryDeliveryDateGoesThroughTheCalendar)
{
    KV_SKIP_WITHOUT(GetParam());
    ApprovalForm f(GetParam());
    FormDriver d = f.open();
    f.approveAt(d, "1000", "0,5");
    f.orderOn(d, "15/03/2024");
    // Filling delivery 1 with part of the quantity opens delivery 2's date for the checks below.
    d.type("Edit_QtdEnc1", "600");
    d.focus("Edit_PrzEnt2");
    f.scenario.settle();
    const struct {
        const char* date;
        const char* status;
    } refused[] = {{"15/01/2025", "Calendário não está parametrizado, ANO = 2025"},
                   {"16/03/2024", "O Dia seleccionado não é um dia ÚTIL"}};
    for (const auto& c : refused) {
        f.scenario.messages().clear();
        d.type("Edit_PrzEnt2", c.date);
        d.focus("Edit_QtdEnc2");
        f.scenario.settle();
        EXPECT_EQ(f.scenario.messages().transcript(), QStringList{Beep}) << c.date;
        EXPECT_EQ(d.statusPanel(0), c.status) << c.date;
        EXPECT_EQ(d.focused(), "Edit_PrzEnt2") << c.date;
    }
    // 22 March 2024 is a seeded working day, so the status panel is cleared and the focus moves
    // on.
    d.type("Edit_PrzEnt2", "22/03/2024");
    d.focus("Edit_QtdEnc2");
    f.scenario.settle();
    EXPECT_EQ(d.statusPanel(0), "");
    EXPECT_EQ(d.focused(), "Edit_QtdEnc2");

    // A date typed and "Confir" pressed at once, the field never left.
    f.scenario.messages().clear();
    // 2027 has no calendar, and since the date field is never left, only the save's own check can
    // catch it.
    d.type("Edit_PrzEnt2", "04/01/2027");
    d.click("BotGravar");
    f.scenario.settle();
    EXPECT_EQ(d.statusPanel(0), "Calendário não está parametrizado, ANO = 2027");
    EXPECT_EQ(d.focused(), "Edit_PrzEnt2");
    ASSERT_TRUE(f.form);
    EXPECT_TRUE(f.form->isVisible());
    // The form stays open and no order header is written.
    EXPECT_EQ(f.count(f.invoicing(), "SELECT COUNT(*) FROM ENCCLIMAS"), 0);
}

// The quote approved, or closed again at other prices, on another
// workstation while this form was open: at "Confir" the user is told what
// the other stored, nothing is written here and the form closes (the list
// reads the quote again).
struct ChangedMeanwhileCase {
    const char* label;
    bool approved; // else closed again
    QString told; // "%1": the working date
};

class ApprovalChangedMeanwhile : public ::testing::TestWithParam<std::tuple<ChangedMeanwhileCase, Engine>> {};

TEST_P(ApprovalChangedMeanwhile, IsRefusedAtConfir)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    ApprovalForm f(engine);
    FormDriver d = f.open();
    f.approveAt(d, "12", "150");
    f.orderOn(d, "15/03/2024");
    // The other workstation is played by the fixture's approve() on the same connections, after
    // the form has read its context, so the form still believes the quote is open.
    if (c.approved) {
        OrderRequest elsewhere = f.request();
        // Order 14 distinguishes the other approval from the form's proposed 11 in the message.
        elsewhere.orderNumber = 14;
        ASSERT_EQ(f.approve(elsewhere).status, ApprovalSave::Status::Approved);
    } else {
        // Closing again is played by changing the client price and margin on the summary row.
        f.application().exec("UPDATE ORCMAS SET PRECOCLI1 = 155, MARGEMPRC = 12 WHERE CODIGO = 700 AND SUBCODIGO = 99");
    }
    // Counted after the other workstation's work, so the check below proves the form itself wrote
    // no order header.
    const int orders = f.count(f.invoicing(), "SELECT COUNT(*) FROM ENCCLIMAS");
    d.click("BotGravar");
    f.scenario.settle();
    EXPECT_EQ(f.scenario.messages().transcript(),
              (QStringList{Beep, c.told.arg(kv::text::date(f.session.state().WData))}));
    ASSERT_TRUE(f.form);
    EXPECT_FALSE(f.form->isVisible());
    // No outcome is handed back, and the quote never gets order 11.
    EXPECT_FALSE(f.form->outcome().has_value());
    EXPECT_EQ(f.count(f.invoicing(), "SELECT COUNT(*) FROM ENCCLIMAS"), orders);
    EXPECT_EQ(f.count(f.application(), "SELECT COUNT(*) FROM ORCMAS WHERE CODIGO = 700 AND ENCNRO = 11"), 0);
}

const ChangedMeanwhileCase changedMeanwhile[] = {
    {"approved", true,
     "O ORÇAMENTO 700 JÁ FOI APROVADO NOUTRO POSTO : ENCOMENDA Nº 14 EM %1 !!!\nNada foi gravado neste posto."},
    {"closed_again", false,
     "O ORÇAMENTO 700 FOI ALTERADO NOUTRO POSTO !!!\nGravado no outro posto : Preço Cliente 155,00 ; Margem 12,00 "
     "%\nNada foi gravado neste posto. Leia o orçamento de novo para o aprovar."},
};

INSTANTIATE_TEST_SUITE_P(Approval, ApprovalChangedMeanwhile,
                         ::testing::Combine(::testing::ValuesIn(changedMeanwhile),
                                            ::testing::ValuesIn(kv::test::engines())),
                         kv::test::caseName<ChangedMeanwhileCase>);

// The customer form itself, opened by "Confir" for a quote without a
// customer: the focus going out of its list and back chooses nothing; the
// customer double-clicked and confirmed is the one the order and the quote
// carry, by number and by name.
TEST_P(ApprovalFormTest, TheCustomerChosenInTheCustomerFileIsTheOneWritten)
{
    KV_SKIP_WITHOUT(GetParam());
    ApprovalForm f(GetParam());
    kv::customers::registerCustomerForms(f.session, f.scenario.forms());
    f.handOver.openCustomer = kv::customers::customerOpener(f.session.formContext());
    // Customer 0 marks a quote without a customer, and the name differs from every customer, so
    // the name written must come from the customer chosen.
    f.application().exec("UPDATE ORCMAS SET CLINRO = 0, NOME = 'Farmacêutica do Tejo, S.A.' WHERE CODIGO = 700");
    kv::test::insertRows(f.invoicing(), "VENDEDORES", {"CODIGO", "NOME"}, {{7, "Rui"}});
    kv::test::insertRows(f.invoicing(), "PAISES", {"PAIS", "SIGLA", "MERCADO"}, {{"PORTUGAL", "PT", "N"}});
    // The UPDATE has no WHERE clause and so changes customer 10, the only customer at that point.
    f.invoicing().exec("UPDATE CLIENTES SET MOEDA = NULL, VENDEDOR = 7, SIGLA = 'QNOVA'");
    kv::test::insertRows(f.invoicing(), "CLIENTES", {"CODIGO", "NOME", "CODPOSTAL", "SIGLANIF", "NIF"},
                         {{20, "Adega do Monte", "4000-123", "PT", "500300400"}});
    FormDriver d = f.open();
    f.approveAt(d, "12", "150");
    f.orderOn(d, "15/03/2024");
    // The handler runs when the customer form opens as a dialog during "Confir".
    f.scenario.onDialog([&](FormDriver& customers) {
        EXPECT_EQ(customers.caption(), "Clientes");
        EXPECT_EQ(customers.statusPanel(0), "Click 2x no Cliente para o seleccionar ... <Inserir> Novo Cliente");
        // Focus leaving the list for NOME and coming back must leave the form open with nothing
        // chosen.
        customers.focus("NOME");
        customers.focus("DBGrid1");
        f.scenario.settle();
        EXPECT_TRUE(customers.isOpen());
        EXPECT_FALSE(qobject_cast<kv::customers::CustomerForm*>(customers.window())->chosen());
        auto* grid = customers.find<kv::ui::DbGrid>("DBGrid1");
        // The expectations below take the grid's second row to be customer 20, "Adega do Monte".
        const QPoint at = grid->visualRect(grid->model()->index(1, 0)).center();
        // The confirmation question is answered yes in advance, since it comes up during the
        // double-click.
        f.scenario.messages().answer(true);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        // Lets the double-click's handling run before the handler returns.
        QApplication::processEvents();
    });
    d.click("BotGravar");
    f.scenario.settle();
    // Zero pending handlers means the customer form did open and the handler was used.
    EXPECT_EQ(f.scenario.pendingDialogHandlers(), 0);
    ASSERT_TRUE(f.form);
    ASSERT_TRUE(f.form->outcome().has_value()) << f.scenario.messages().texts().join("; ").toStdString();
    // The confirmation question is the only message of the whole approval.
    EXPECT_EQ(f.scenario.messages().texts(), QStringList{"Confirma Cliente Adega do Monte ?"});
    EXPECT_EQ(d.text("LabelCliNro"), "20");
    EXPECT_EQ(d.text("LabelCliNome"), "Adega do Monte");
    EXPECT_EQ(f.form->outcome()->customer, 20);
    // The order header, its one detail line and every row of the quote must all carry customer 20
    // and its name.
    const kv::db::NamedRows order(f.rows(f.invoicing(), "SELECT CLINRO, CLINOM FROM ENCCLIMAS"));
    ASSERT_EQ(order.size(), 1u);
    EXPECT_EQ(order[0]["CLINRO"].toInt(), 20);
    EXPECT_EQ(order[0]["CLINOM"].toString(), "Adega do Monte");
    EXPECT_EQ(f.count(f.invoicing(), "SELECT COUNT(*) FROM ENCCLIDET WHERE CLINRO = 20"), 1);
    const kv::db::NamedRows quote(f.rows(f.application(), "SELECT CLINRO, NOME FROM ORCMAS WHERE CODIGO = 700"));
    for (std::size_t r = 0; r < quote.size(); ++r) {
        EXPECT_EQ(quote[r]["CLINRO"].toInt(), 20);
        EXPECT_EQ(quote[r]["NOME"].toString(), "Adega do Monte");
    }
}

// A new customer started in the customer form that "Confir" opens for a
// quote without a customer is filled from the quote (name, address, postal
// code, payment condition, salesman), also when the quote has its article.
TEST_P(ApprovalFormTest, ANewCustomerOpenedAtApprovalIsFilledFromTheQuote)
{
    KV_SKIP_WITHOUT(GetParam());
    ApprovalForm f(GetParam());
    kv::customers::registerCustomerForms(f.session, f.scenario.forms());
    f.handOver.openCustomer = kv::customers::customerOpener(f.session.formContext());
    f.application().exec(
        "UPDATE ORCMAS SET CLINRO = 0, NOME = 'Farmacêutica do Tejo, S.A.', MORADA1 = 'Rua do Cais 4', "
        "MORADA2 = 'Armazém B', CODPOSTAL = '4000-123', CNDPGT = 3, VNDNRO = 7 WHERE CODIGO = 700");
    kv::test::insertRows(f.invoicing(), "VENDEDORES", {"CODIGO", "NOME"}, {{7, "Rui"}});
    // Gives the session's user access, insert and change rights ("S") on the base module's
    // "Clientes" program, the other rights "N".
    f.application().exec(
        "INSERT INTO APLICACAODET (APLICACAO, CAPITULO, PROGRAMA, EMPNRO, UTIL, ACEDER, INSERIR, ALTERAR, "
        "ELIMINAR, IMPORTAR, IMPRIMIR, ARQUIVAR, MAIL, SCANNER) VALUES (:A, 'Ficheiros Base', 'Clientes', 1, "
        ":U, 'S', 'S', 'S', 'N', 'N', 'N', 'N', 'N', 'N')",
        {{"A", f.session.state().WModuloBase}, {"U", f.session.state().WUtil}});
    // The rights dataset is closed and opened again so it reads the row just inserted.
    kv::db::Dataset& rights = f.session.dataModules().dataset("DTEMPRESAS.APLICACAODET");
    rights.close();
    rights.open();
    FormDriver d = f.open();
    f.approveAt(d, "12", "150");
    f.orderOn(d, "15/03/2024");
    QStringList filled;
    f.scenario.onDialog([&](FormDriver& customers) {
        customers.click("BotInserir");
        f.scenario.settle();
        // Moving to NOME with the proposed number untouched is when the new customer's fields are
        // expected to be filled.
        customers.focus("NOME"); // the proposed number left as it is
        f.scenario.settle();
        for (const char* column : {"NOME", "MORADA1", "MORADA2", "CODPOSTAL", "CNDPGT", "VENDEDOR"})
            filled << customers.text(QString::fromLatin1(column)).trimmed();
        // The customer form is closed without saving; only the filled values are collected.
        customers.close();
    });
    d.click("BotGravar");
    f.scenario.settle();
    EXPECT_EQ(f.scenario.pendingDialogHandlers(), 0);
    // Payment condition 3 and salesman 7 come from the quote's CNDPGT and VNDNRO.
    EXPECT_EQ(filled, (QStringList{"Farmacêutica do Tejo, S.A.", "Rua do Cais 4", "Armazém B", "4000-123", "3", "7"}));
}

TEST_P(ApprovalFormTest, ConfirmWritesTheOrderAndHandsTheOutcomeBack)
{
    KV_SKIP_WITHOUT(GetParam());
    ApprovalForm f(GetParam());
    FormDriver d = f.open();
    d.type("Edit_Morada1", "Armazém 3");
    d.type("Edit_CodPostal", "4470-000");
    // Leaving the postal code looks up the locality from CODPOSTAL, here "MAIA" for "4470-000".
    d.focus("Edit_Reaprova");
    f.scenario.settle();
    EXPECT_EQ(d.text("Edit_LDLocalidade"), "MAIA");
    f.approveAt(d, "12", "150");
    d.type("Edit_VosEnc", "PED-77");
    f.orderOn(d, "15/03/2024");
    d.click("BotGravar");
    f.scenario.settle();
    EXPECT_TRUE(f.scenario.messages().texts().isEmpty()) << f.scenario.messages().texts().join("; ").toStdString();
    ASSERT_TRUE(f.form);
    EXPECT_FALSE(f.form->isVisible());
    ASSERT_TRUE(f.form->outcome().has_value());
    EXPECT_EQ(f.form->outcome()->orderNumber, 11);
    // The outcome carries the margin 1185.64 / 1800 = 65.87 % and the first free number 11.
    EXPECT_DOUBLE_EQ(f.form->outcome()->marginPercent, 65.87);
    const kv::db::NamedRows order(
        f.rows(f.invoicing(), "SELECT VALMERC, DESC_MORADA1, DESC_LOCALIDADE, VOSENC FROM ENCCLIMAS"));
    ASSERT_EQ(order.size(), 1u);
    // VALMERC is the sale, 12 × 150 = 1800.
    EXPECT_DOUBLE_EQ(order[0]["VALMERC"].toDouble(), 1800);
    EXPECT_EQ(order[0]["DESC_MORADA1"].toString(), "Armazém 3");
    EXPECT_EQ(order[0]["DESC_LOCALIDADE"].toString(), "MAIA");
    EXPECT_EQ(order[0]["VOSENC"].toString(), "PED-77");
    // Only the summary row, SUBCODIGO 99, is checked for the approved mark.
    EXPECT_EQ(f.application().scalar("SELECT APROVADO FROM ORCMAS WHERE CODIGO = 700 AND SUBCODIGO = 99").toString(),
              "S");
}

struct HandOverCase {
    const char* label;
    bool article; // the quote lacks its article
    bool customer; // the quote lacks its customer
    bool registered; // the stand-in openers are there
    bool coded; // the stand-ins code what is missing
    QString message; // empty: approved
};

class ApprovalHandOverTest : public ::testing::TestWithParam<std::tuple<HandOverCase, Engine>> {};

TEST_P(ApprovalHandOverTest, ArticleAndCustomerFormsCodeWhatTheQuoteLacks)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    ApprovalForm f(engine);
    // Both updates touch every row of quote 700, not only the summary row.
    if (c.article)
        f.application().exec("UPDATE ORCMAS SET NOSREF = '' WHERE CODIGO = 700");
    if (c.customer)
        f.application().exec("UPDATE ORCMAS SET CLINRO = 0 WHERE CODIGO = 700");
    // Counts calls to either opener, to check which forms the approval opened.
    int opened = 0;
    if (c.registered) {
        if (c.article)
            f.handOver.openArticle = [&opened, coded = c.coded](const kv::customers::ArticleRequest& request,
                                                                QWidget*) -> std::optional<QString> {
                ++opened;
                EXPECT_DOUBLE_EQ(request.approvedPrice, 150); // the article form's default price
                if (!coded)
                    return std::nullopt;
                return QStringLiteral("ART-1");
            };
        if (c.customer)
            f.handOver.openCustomer = [&opened,
                                       coded = c.coded](const kv::customers::CustomerRequest&,
                                                        QWidget*) -> std::optional<kv::customers::ChosenCustomer> {
                ++opened;
                if (!coded)
                    return std::nullopt;
                return kv::customers::ChosenCustomer{10, QStringLiteral("Quinta Nova, Lda")};
            };
    }
    FormDriver d = f.open();
    f.approveAt(d, "12", "150");
    f.orderOn(d, "15/03/2024");
    d.click("BotGravar");
    f.scenario.settle();
    // An article form that codes nothing stops the approval before the customer form.
    EXPECT_EQ(opened, !c.registered ? 0 : c.article && !c.coded ? 1 : int(c.article) + int(c.customer));
    ASSERT_TRUE(f.form);
    EXPECT_FALSE(f.form->isVisible());
    // An empty message means approved: every quote row then carries "ART-1" and customer 10, and
    // one detail line is written for them.
    if (c.message.isEmpty()) {
        EXPECT_TRUE(f.form->outcome().has_value()) << f.scenario.messages().texts().join("; ").toStdString();
        const kv::db::NamedRows quote(
            f.rows(f.application(), "SELECT NOSREF, CLINRO FROM ORCMAS WHERE CODIGO = 700 ORDER BY SUBCODIGO"));
        for (std::size_t r = 0; r < quote.size(); ++r) {
            EXPECT_EQ(quote[r]["NOSREF"].toString(), "ART-1");
            EXPECT_EQ(quote[r]["CLINRO"].toInt(), 10);
        }
        EXPECT_EQ(f.count(f.invoicing(), "SELECT COUNT(*) FROM ENCCLIDET WHERE ARTIGO = 'ART-1' AND CLINRO = 10"), 1);
    } else {
        EXPECT_FALSE(f.form->outcome().has_value());
        EXPECT_EQ(f.scenario.messages().transcript(), (QStringList{Beep, c.message}));
        // A refusal writes no order header and leaves no quote row approved.
        EXPECT_EQ(f.count(f.invoicing(), "SELECT COUNT(*) FROM ENCCLIMAS"), 0);
        EXPECT_EQ(f.count(f.application(), "SELECT COUNT(*) FROM ORCMAS WHERE APROVADO = 'S'"), 0);
    }
}

const QString NoArticle = QStringLiteral("Aprovação de Orçamento não viável p/falta de codificação de Artigo!!!");
const QString NoCustomer = QStringLiteral("Aprovação de Orçamento não viável p/falta de codificação de Cliente!!!");

// The last two cases leave handOver empty, so a missing article or customer is refused without any
// form opening.
const HandOverCase handOvers[] = {
    {"article_coded", true, false, true, true, {}},
    {"customer_coded", false, true, true, true, {}},
    {"both_coded", true, true, true, true, {}},
    {"article_form_closed_without_code", true, false, true, false, NoArticle},
    {"customer_form_closed_without_code", false, true, true, false, NoCustomer},
    {"article_form_closed_customer_never_asked", true, true, true, false, NoArticle},
    {"article_form_not_registered", true, false, false, false, NoArticle},
    {"customer_form_not_registered", false, true, false, false, NoCustomer},
};

INSTANTIATE_TEST_SUITE_P(Approval, ApprovalHandOverTest,
                         ::testing::Combine(::testing::ValuesIn(handOvers), ::testing::ValuesIn(kv::test::engines())),
                         kv::test::caseName<HandOverCase>);

// An approval that codes the article and then stops for lack of a customer
// leaves the article with the quote: the next approval of the quote takes it
// and asks only for the customer, so no second article is coded for the
// same product.
TEST_P(ApprovalFormTest, AnArticleCodedBeforeTheApprovalStoppedIsTakenByTheNext)
{
    KV_SKIP_WITHOUT(GetParam());
    ApprovalForm f(GetParam());
    // The quote lacks both, so the first approval codes the article and then stops at the
    // customer.
    f.application().exec("UPDATE ORCMAS SET NOSREF = NULL, CLINRO = 0 WHERE CODIGO = 700");
    int articles = 0;
    std::optional<kv::customers::ChosenCustomer> customer;
    // Each call codes a new article, "ART-1", "ART-2" and so on, so a second call would show up as
    // "ART-2" and a count of 2.
    f.handOver.openArticle = [&](const kv::customers::ArticleRequest&, QWidget*) -> std::optional<QString> {
        ++articles;
        return QStringLiteral("ART-%1").arg(articles);
    };
    // Returns whatever customer holds: none for the first approval, customer 10 for the second.
    f.handOver.openCustomer = [&](const kv::customers::CustomerRequest&, QWidget*) { return customer; };
    // Each approval opens a new form on the quote as it then stands in the database.
    auto approve = [&] {
        FormDriver d = f.open();
        f.approveAt(d, "12", "150");
        f.orderOn(d, "15/03/2024");
        f.scenario.messages().clear();
        d.click("BotGravar");
        f.scenario.settle();
    };
    approve();
    EXPECT_EQ(f.scenario.messages().transcript(), (QStringList{Beep, NoCustomer}));
    ASSERT_TRUE(f.form);
    EXPECT_FALSE(f.form->outcome().has_value());
    EXPECT_EQ(f.count(f.invoicing(), "SELECT COUNT(*) FROM ENCCLIMAS"), 0);
    const kv::db::NamedRows kept(
        f.rows(f.application(), "SELECT NOSREF, CLINRO, APROVADO FROM ORCMAS WHERE CODIGO = 700"));
    ASSERT_FALSE(kept.isEmpty());
    for (std::size_t r = 0; r < kept.size(); ++r) {
        // Every quote row keeps the article coded by the stopped approval, still without customer
        // and not approved; NOSREF is compared trimmed.
        EXPECT_EQ(kept[r]["NOSREF"].toString().trimmed(), "ART-1");
        EXPECT_EQ(kept[r]["CLINRO"].toInt(), 0);
        EXPECT_NE(kept[r]["APROVADO"].toString(), "S");
    }
    // The first form is deleted before the second open() replaces f.form.
    delete f.form.data();

    customer = kv::customers::ChosenCustomer{10, QStringLiteral("Quinta Nova, Lda")};
    approve();
    // One call in all: the second approval took "ART-1" from the quote and never asked for an
    // article.
    EXPECT_EQ(articles, 1);
    ASSERT_TRUE(f.form);
    ASSERT_TRUE(f.form->outcome().has_value()) << f.scenario.messages().texts().join("; ").toStdString();
    EXPECT_EQ(f.form->outcome()->article, "ART-1");
    EXPECT_EQ(f.count(f.invoicing(), "SELECT COUNT(*) FROM ENCCLIDET WHERE ARTIGO = 'ART-1' AND CLINRO = 10"), 1);
}

// The article form fills the new article from the quote's summary row, a
// new product's quote storing no article code at all.
TEST_P(ApprovalFormTest, TheArticleFormIsHandedTheQuoteItCodes)
{
    KV_SKIP_WITHOUT(GetParam());
    ApprovalForm f(GetParam());
    // The NULL goes on every row of the quote; the summary row then gets the values the article
    // form should receive.
    f.application().exec("UPDATE ORCMAS SET NOSREF = NULL WHERE CODIGO = 700");
    f.application().exec("UPDATE ORCMAS SET VOSREF = 'REF-77', UNDVND = 'Mil', COMPRIM = 300, LARGURA = 200.5, "
                         "ALTURA = 100, CODIVA = 2 WHERE CODIGO = 700 AND SUBCODIGO = 99");
    std::optional<kv::customers::ArticleRequest> handed;
    f.handOver.openArticle = [&](const kv::customers::ArticleRequest& request, QWidget*) -> std::optional<QString> {
        handed = request;
        return QStringLiteral("ART-1");
    };
    FormDriver d = f.open();
    f.approveAt(d, "12", "150");
    f.orderOn(d, "15/03/2024");
    d.click("BotGravar");
    f.scenario.settle();
    ASSERT_TRUE(handed && handed->quote);
    EXPECT_DOUBLE_EQ(handed->approvedPrice, 150);
    const kv::customers::QuotedArticle& quote = *handed->quote;
    // The designation comes from the summary row's DESIGN1 seeded by the fixture; the other values
    // come from the update above.
    EXPECT_EQ(quote.designation, "Caixa 30x20");
    EXPECT_EQ(quote.customerReference, "REF-77");
    EXPECT_EQ(quote.saleUnit, "Mil");
    EXPECT_DOUBLE_EQ(quote.length, 300);
    EXPECT_DOUBLE_EQ(quote.width, 200.5);
    EXPECT_DOUBLE_EQ(quote.height, 100);
    EXPECT_EQ(quote.vatCode, 2);
    EXPECT_TRUE(f.form && f.form->outcome()) << f.scenario.messages().texts().join("; ").toStdString();
}

// "Confir" takes no focus, so a quantity typed and never left reaches the save
// unchecked: the save checks the deliveries again rather than write an order
// above the approved quantity.
TEST_P(ApprovalFormTest, ConfirmChecksAQuantityNeverLeft)
{
    KV_SKIP_WITHOUT(GetParam());
    ApprovalForm f(GetParam());
    FormDriver d = f.open();
    f.approveAt(d, "12", "150");
    f.orderOn(d, "15/03/2024");
    // 20 is above the approved 12, and "Confir" is clicked without leaving the field.
    d.type("Edit_QtdEnc1", "20");
    d.click("BotGravar");
    f.scenario.settle();
    // The save's own wording differs from the field check's uppercase message, so the test tells
    // which check refused.
    EXPECT_EQ(f.scenario.messages().transcript(),
              (QStringList{Beep, QStringLiteral("Não pode inserir uma Qtd. Superior à aprovada !!!")}));
    EXPECT_EQ(d.focused(), "Edit_QtdEnc1");
    EXPECT_EQ(f.count(f.invoicing(), "SELECT COUNT(*) FROM ENCCLIMAS"), 0);
    // Nothing is written on either database, and the focus goes back to the quantity.
    EXPECT_EQ(f.count(f.application(), "SELECT COUNT(*) FROM ORCMAS WHERE APROVADO = 'S'"), 0);
}

TEST_P(ApprovalFormTest, WithoutOrderCountersTheFormCloses)
{
    KV_SKIP_WITHOUT(GetParam());
    ApprovalForm f(GetParam());
    // With no ENCPARGER rows, no order number can be proposed, so the form refuses at opening and
    // hides itself.
    f.invoicing().exec("DELETE FROM ENCPARGER");
    f.open();
    f.scenario.settle();
    EXPECT_EQ(f.scenario.messages().transcript(),
              (QStringList{Beep, "NÃO ESTÃO DEFINIDOS PARÂMETROS GERAIS DE ENCOMENDAS"}));
    ASSERT_TRUE(f.form);
    EXPECT_FALSE(f.form->isVisible());
}

KV_ENGINE_SUITE(ApprovalFormTest);

} // namespace
