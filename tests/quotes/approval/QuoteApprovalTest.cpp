// A quote approved as a customer order on both engines: the order's header
// and lines, the quote rows' approval marks after a first approval and a
// re-approval, the counter, the calendar, the refusals before any write, two
// workstations confirming one number or approving one quote, and a failure
// forced at each write.
#include "quotes/approval/ApprovalFixture.h"
#include "support/DatabaseLog.h"

#include "quotes/approval/core/OrderCalendar.h"
#include "quotes/core/CommercialPricing.h"
#include "quotes/core/QuoteHeader.h"
#include "quotes/core/QuoteRepository.h"
#include "quotes/reading/QuoteReader.h"
#include "calculation/Amounts.h"

#include "platform/db/NamedRows.h"
#include "platform/db/DbError.h"
#include "platform/db/NumberAllocator.h"
#include "platform/text/DateText.h"

#include <QProcess>
#include <gtest/gtest.h>
#include <map>
#include <thread>

using namespace kv::quotes::approval;
using kv::quotes::approval::test::ApprovalFixture;
using kv::test::Engine;

namespace {

// Each test here takes the database engine from GetParam(), returns early through KV_SKIP_WITHOUT
// when that engine cannot be used, and builds its own ApprovalFixture on it. No test sees another
// test's rows.
class QuoteApprovalTest : public ::testing::TestWithParam<Engine> {};

// Reads one column of order header number `number` through the invoicing connection. The column
// name is pasted into the SQL text because an identifier cannot be bound. The order number is
// bound as :N.
QVariant headerValue(ApprovalFixture& f, int number, const char* column)
{
    return f.invoicing().scalar(QStringLiteral("SELECT %1 FROM ENCCLIMAS WHERE ENCNRO = :N").arg(QLatin1String(column)),
                                {{"N", number}});
}

// Reads one column of quote 700's row at the given SUBCODIGO through the application connection.
// In these tests 99 is the summary row and 0 is the sub-quote, and these are the two rows the
// checks compare.
QVariant quoteValue(ApprovalFixture& f, int subQuote, const char* column)
{
    return f.application().scalar(
        QStringLiteral("SELECT %1 FROM ORCMAS WHERE CODIGO = 700 AND SUBCODIGO = :S").arg(QLatin1String(column)),
        {{"S", subQuote}});
}

// Covers a single approval of the fixture's default request: every column of order header 11, both
// order lines, the approval marks on both quote rows, the series-1 counter and the
// pending-operation table.
TEST_P(QuoteApprovalTest, FirstApprovalWritesTheOrderAndTheQuoteMarks)
{
    KV_SKIP_WITHOUT(GetParam());
    ApprovalFixture f(GetParam());
    // The collected error messages are streamed into the assertion, so a refusal shows its own
    // text instead of only a wrong status.
    ASSERT_EQ(f.approve(f.request()).status, ApprovalSave::Status::Approved)
        << f.messages.errors.join("; ").toStdString();

    // Expected header values paired with their column names. VALMERC, VALTOT and VALLIQUIDO are 12
    // × 150 = 1800, the approved quantity at the approved price. TOTQTD 12 is the sum of the two
    // lines' quantities, 8 + 4. UTILIZADOR is the logged-in session's user.
    const std::pair<const char*, QVariant> header[] = {{"DATEMI", QDate(2024, 3, 15)},
                                                       {"ANO", "2024"},
                                                       {"MES", 3},
                                                       {"CLINRO", 10},
                                                       {"CLINOM", "Quinta Nova, Lda"},
                                                       {"MORADA1", "Rua Direita 1"},
                                                       {"MORADA2", "Apartado 5"},
                                                       {"CODPOSTAL", "4000-123"},
                                                       {"PAIS", "PORTUGAL"},
                                                       {"CNDPGT", 1},
                                                       {"SIGLA", "PT"},
                                                       {"NIF", "500100200"},
                                                       {"VENDEDOR", 7},
                                                       {"AGENTE", 3},
                                                       {"METEXPEDICAO", "Transportadora"},
                                                       {"CODDES", 2},
                                                       {"DESFIX", 1.5},
                                                       {"ISEIVA", "N"},
                                                       {"MOEDA", "EUR"},
                                                       {"FORMA", "CHQ"},
                                                       {"VALMERC", 1800.0},
                                                       {"VALDESC", 0.0},
                                                       {"VALTOT", 1800.0},
                                                       {"TOTQTD", 12.0},
                                                       {"QTDCAR", 12.0},
                                                       {"VALLIQUIDO", 1800.0},
                                                       {"VALLIQCAR", 1800.0},
                                                       {"VALILIQCAR", 1800.0},
                                                       {"DESC_MORADA1", "Armazém 3"},
                                                       {"DESC_MORADA2", "Zona Industrial"},
                                                       {"DESC_CODPOSTAL", "4470-000"},
                                                       {"DESC_LOCALIDADE", "MAIA"},
                                                       {"VOSENC", "PED-77"},
                                                       {"ACTFAC", "N"},
                                                       {"TIPFAC", "N"},
                                                       {"TOTENT", "N"},
                                                       {"ANULA", "N"},
                                                       {"PRINTCONF", "N"},
                                                       {"OFPRINT", "N"},
                                                       {"CONFENCNRO", 0},
                                                       {"UTILIZADOR", f.session.state().WUtil}};
    // Each value is compared by the type of its expected value. Dates compare as QDate and doubles
    // with EXPECT_DOUBLE_EQ. Everything else compares as a string, so integers and text match
    // whether the engine returns them as numbers or as text.
    for (const auto& [column, expected] : header) {
        const QVariant value = headerValue(f, 11, column);
        if (expected.typeId() == QMetaType::QDate)
            EXPECT_EQ(value.toDate(), expected.toDate()) << column;
        else if (expected.typeId() == QMetaType::Double)
            EXPECT_DOUBLE_EQ(value.toDouble(), expected.toDouble()) << column;
        else
            EXPECT_EQ(value.toString(), expected.toString()) << column;
    }

    // The lines are ordered by DETAIL, so row 0 and row 1 line up with the two entries of the
    // expected table below.
    const kv::db::NamedRows lines(f.rows(
        f.invoicing(), "SELECT DETAIL, ANO, SEMANA, DATAENTRG, DATAPROD, DATENTPEDIDA, SEMANAPEDIDA, QUANTID, QTDCAR, "
                       "ANTQTDCAR, DATEMI, CLINRO, ARTIGO, DESIGNACAO, PRECOVENDA, UNVEND, COMPRI, LARGUR, ALTURA, "
                       "VOSREF, VALLIQUIDO, VALILIQUIDO, VALLIQCAR, VALILIQCAR, TIPOREG, TOTENT, ANULA, MARGEMPRC, "
                       "MARGEMVALOR, ORCNRO, ORDFAB FROM ENCCLIDET WHERE ENCNRO = 11 ORDER BY DETAIL"));
    // Two lines only, one per delivery of the default request. A third row would mean an empty
    // delivery was written as a line.
    ASSERT_EQ(lines.size(), 2u);
    // Per-line expectations: DETAIL, delivery date, quantity and value. The values are quantity ×
    // 150: 8 × 150 = 1200 and 4 × 150 = 600, which together make the header's 1800.
    const struct {
        int detail;
        QDate date;
        double quantity, value;
    } expected[] = {{1, QDate(2024, 3, 15), 8, 1200}, {3, QDate(2024, 3, 22), 4, 600}};
    // `v` reads column `c` of row `r` by name, so the checks below stay independent of the
    // SELECT's column order.
    for (std::size_t r = 0; r < 2; ++r) {
        const auto v = [&](const char* c) { return lines[r][QString::fromLatin1(c)]; };
        EXPECT_EQ(v("DETAIL").toInt(), expected[r].detail);
        EXPECT_EQ(v("ANO").toString(), "2024");
        // Both lines expect week "11", including the line delivered on 22 March. So SEMANA and
        // SEMANAPEDIDA do not follow each line's own delivery date here.
        EXPECT_EQ(v("SEMANA").toString(), "11");
        EXPECT_EQ(v("SEMANAPEDIDA").toString(), "11");
        for (const char* c : {"DATAENTRG", "DATAPROD", "DATENTPEDIDA"})
            EXPECT_EQ(v(c).toDate(), expected[r].date) << c;
        for (const char* c : {"QUANTID", "QTDCAR", "ANTQTDCAR"})
            EXPECT_DOUBLE_EQ(v(c).toDouble(), expected[r].quantity) << c;
        for (const char* c : {"VALLIQUIDO", "VALILIQUIDO", "VALLIQCAR", "VALILIQCAR"})
            EXPECT_DOUBLE_EQ(v(c).toDouble(), expected[r].value) << c;
        // The line's DATEMI is the session date, not the delivery date checked just above.
        EXPECT_EQ(v("DATEMI").toDate(), f.session.state().WData);
        EXPECT_EQ(v("CLINRO").toInt(), 10);
        EXPECT_EQ(v("ARTIGO").toString(), "ART-1");
        EXPECT_EQ(v("DESIGNACAO").toString(), "Caixa 30x20");
        EXPECT_DOUBLE_EQ(v("PRECOVENDA").toDouble(), 150);
        EXPECT_EQ(v("UNVEND").toString(), "MIL");
        EXPECT_DOUBLE_EQ(v("COMPRI").toDouble(), 30);
        EXPECT_DOUBLE_EQ(v("LARGUR").toDouble(), 20);
        EXPECT_DOUBLE_EQ(v("ALTURA").toDouble(), 10);
        EXPECT_EQ(v("VOSREF").toString(), "REF-C");
        EXPECT_EQ(v("TIPOREG").toString(), "A");
        EXPECT_EQ(v("TOTENT").toString(), "N");
        EXPECT_EQ(v("ANULA").toString(), "N");
        // Both lines carry the whole order's margin, not a share of it. 65.87 is 1185.64 / 1800 =
        // 0.65869 expressed as a percentage rounded to two places.
        EXPECT_DOUBLE_EQ(v("MARGEMPRC").toDouble(), 65.87);
        EXPECT_DOUBLE_EQ(v("MARGEMVALOR").toDouble(), 1185.64);
        EXPECT_EQ(v("ORCNRO").toInt(), 700);
        // ORDFAB stays 0, so this approval does not link the line to any production order.
        EXPECT_EQ(v("ORDFAB").toInt(), 0);
    }

    // The summary row takes the approval typed now, the sub-quote the
    // approved quantity and price the summary row held before it.
    EXPECT_DOUBLE_EQ(quoteValue(f, 99, "QTDADJUD").toDouble(), 12);
    // After this first approval only the summary row holds the approved quantity 12 and price 150.
    EXPECT_DOUBLE_EQ(quoteValue(f, 99, "PRECOADJUD").toDouble(), 150);
    // The sub-quote holds 0 here because, by the comment above, it takes what the summary row held
    // before, and the summary row held no approval yet.
    EXPECT_DOUBLE_EQ(quoteValue(f, 0, "QTDADJUD").toDouble(), 0);
    EXPECT_DOUBLE_EQ(quoteValue(f, 0, "PRECOADJUD").toDouble(), 0);
    // Both rows share the approval's value, margin, date, year, week and order number.
    for (const int sub : {0, 99}) {
        EXPECT_DOUBLE_EQ(quoteValue(f, sub, "VALORADJUD").toDouble(), 1800) << sub;
        EXPECT_DOUBLE_EQ(quoteValue(f, sub, "MARGEMVALOR").toDouble(), 1185.64) << sub;
        EXPECT_DOUBLE_EQ(quoteValue(f, sub, "MARGEMPRC").toDouble(), 65.87) << sub;
        EXPECT_EQ(quoteValue(f, sub, "DATADJUD").toDate(), f.session.state().WData) << sub;
        EXPECT_EQ(quoteValue(f, sub, "ANO").toString(), "2024") << sub;
        EXPECT_EQ(quoteValue(f, sub, "SEMANA").toString(), "11") << sub;
        EXPECT_EQ(quoteValue(f, sub, "ENCNRO").toInt(), 11) << sub;
    }
    // Only the summary row is checked for APROVADO = 'S'. The sub-quote's flag is not examined.
    EXPECT_EQ(quoteValue(f, 99, "APROVADO").toString(), "S");
    // The series-1 counter goes from the fixture's 10 to 11, the number just used.
    EXPECT_EQ(f.invoicing().scalar("SELECT ENCNRO1 FROM ENCPARGER WHERE ANO = '2024'").toInt(), 11);
    // A completed save leaves no pending operation behind. The recovery test at the end shows a
    // crash between the databases leaves exactly one.
    EXPECT_EQ(f.count(f.application(), "SELECT COUNT(*) FROM OPERPENDENTE"), 0);
}

// Approves the same quote a second time with order 12 at 6 × 160. The first order and the summary
// row's first approval must stay as they were.
TEST_P(QuoteApprovalTest, ApprovingAgainMakesASecondOrderAndKeepsTheFirstApproval)
{
    KV_SKIP_WITHOUT(GetParam());
    ApprovalFixture f(GetParam());
    ASSERT_EQ(f.approve(f.request()).status, ApprovalSave::Status::Approved);
    // The second request starts from the default and replaces its order number, input and
    // deliveries. The clear before setting slot 0 removes the default deliveries, so only one
    // delivery of 6 remains, equal to the new quantity.
    OrderRequest again = f.request();
    again.orderNumber = 12;
    again.input = {6, 160, true, false};
    again.deliveries = {};
    again.deliveries[0] = {ApprovalFixture::OrderDate, 6};
    ASSERT_EQ(f.approve(again).status, ApprovalSave::Status::Approved) << f.messages.errors.join("; ").toStdString();

    // Two headers in total. The first order keeps both of its lines because a re-approval never
    // rewrites an earlier order.
    EXPECT_EQ(f.count(f.invoicing(), "SELECT COUNT(*) FROM ENCCLIMAS"), 2);
    EXPECT_EQ(f.count(f.invoicing(), "SELECT COUNT(*) FROM ENCCLIDET WHERE ENCNRO = 11"), 2); // untouched
    // 960 = 6 × 160, the new quantity at the new price.
    EXPECT_DOUBLE_EQ(headerValue(f, 12, "VALMERC").toDouble(), 960);
    // The summary row keeps the first approval's 12, 150 and order 11 even after another approval.
    EXPECT_DOUBLE_EQ(quoteValue(f, 99, "QTDADJUD").toDouble(), 12);
    EXPECT_DOUBLE_EQ(quoteValue(f, 99, "PRECOADJUD").toDouble(), 150);
    EXPECT_EQ(quoteValue(f, 99, "ENCNRO").toInt(), 11);
    // The sub-quote: the first approval's quantity and price, this approval's order.
    EXPECT_DOUBLE_EQ(quoteValue(f, 0, "QTDADJUD").toDouble(), 12);
    EXPECT_DOUBLE_EQ(quoteValue(f, 0, "PRECOADJUD").toDouble(), 150);
    EXPECT_EQ(quoteValue(f, 0, "DATADJUD").toDate(), f.session.state().WData);
    EXPECT_EQ(quoteValue(f, 0, "ENCNRO").toInt(), 12);
    // The counter follows the newest number, 12.
    EXPECT_EQ(f.invoicing().scalar("SELECT ENCNRO1 FROM ENCPARGER WHERE ANO = '2024'").toInt(), 12);
}

// Checks that an order line's value is rounded to the decimals passed to QuoteApproval. The same
// rounded value reaches the header's VALMERC and the sub-quote's VALORADJUD.
TEST_P(QuoteApprovalTest, LineValuesFollowTheMoneyDecimals)
{
    KV_SKIP_WITHOUT(GetParam());
    struct Case {
        int decimals;
        double price, value;
    };
    // Worked cases at quantity 1000. With 2 decimals, 123.4 stays 123.40 and 123.456 rounds to
    // 123.46. With 4 decimals, 123.456 stays as it is. With 0 decimals, 555.5 rounds up to 556.
    const Case cases[] = {{2, 0.1234, 123.40}, {2, 0.123456, 123.46}, {4, 0.123456, 123.456}, {0, 0.5555, 556}};
    // One fixture serves every case. The quote is approved again for each case, so the sub-quote's
    // VALORADJUD checked below reflects the latest case.
    ApprovalFixture f(GetParam());
    // Order numbers run 21 to 24, one per case, so no save collides with an earlier order.
    int number = 20;
    for (const Case& c : cases) {
        // Built directly rather than through the fixture's helper so that each case can pass its
        // own decimals as the last setting. User, date and year come from the session and "2024".
        QuoteApproval approval(f.application(), f.invoicing(), f.messages,
                               {f.session.state().WUtil, f.session.state().WData, "2024", c.decimals});
        OrderRequest r = f.request();
        r.orderNumber = ++number;
        // Quantity 1000 and the case's price. The single delivery of 1000 set below matches it, so
        // the delivery check cannot refuse the request.
        r.input = {1000, c.price, false, true};
        r.deliveries = {};
        r.deliveries[0] = {ApprovalFixture::OrderDate, 1000};
        // prepare validates and computes without writing. save then writes through a fresh
        // TwoDatabaseWork from the fixture.
        const auto prepared = approval.prepare(r, f.tables);
        ASSERT_TRUE(prepared) << f.messages.errors.join("; ").toStdString();
        kv::db::TwoDatabaseWork work = f.work();
        ASSERT_EQ(approval.save(work, *prepared).status, ApprovalSave::Status::Approved);
        EXPECT_DOUBLE_EQ(
            f.invoicing().scalar("SELECT VALLIQUIDO FROM ENCCLIDET WHERE ENCNRO = :N", {{"N", number}}).toDouble(),
            c.value)
            << c.decimals << " " << c.price;
        EXPECT_DOUBLE_EQ(headerValue(f, number, "VALMERC").toDouble(), c.value) << c.decimals << " " << c.price;
        // The sub-quote takes each approval's own value, so it matches the case just saved.
        EXPECT_DOUBLE_EQ(quoteValue(f, 0, "VALORADJUD").toDouble(), c.value) << c.decimals << " " << c.price;
    }
}

// Covers how the counter moves on save and what proposeNumber returns afterwards.
TEST_P(QuoteApprovalTest, TheCounterIsRaisedToTheNumberNeverLowered)
{
    KV_SKIP_WITHOUT(GetParam());
    struct Case {
        const char* series;
        int number, counter;
    };
    // series 1 stands at 10, series 2 at 0
    const Case cases[] = {{"1", 5, 10}, {"1", 25, 25}, {"2", 3, 3}};
    ApprovalFixture f(GetParam());
    for (const Case& c : cases) {
        OrderRequest r = f.request();
        r.series = QString::fromLatin1(c.series);
        r.orderNumber = c.number;
        ASSERT_EQ(f.approve(r).status, ApprovalSave::Status::Approved) << c.number;
        // The counter column is ENCNRO followed by the series, so series "1" reads ENCNRO1 and
        // series "2" reads ENCNRO2.
        EXPECT_EQ(f.invoicing()
                      .scalar(QStringLiteral("SELECT ENCNRO%1 FROM ENCPARGER WHERE ANO = '2024'").arg(c.series))
                      .toInt(),
                  c.counter)
            << c.number;
    }
    // The proposal is the counter plus one: 25 + 1 = 26 for series 1 and 3 + 1 = 4 for series 2.
    // Series "6", outside the 1 to 5 that the series refusal allows, proposes 0.
    QuoteApproval approval = f.approval(f.application(), f.invoicing());
    EXPECT_EQ(approval.proposeNumber("1"), 26);
    EXPECT_EQ(approval.proposeNumber("2"), 4);
    EXPECT_EQ(approval.proposeNumber("6"), 0);
}

// Runs readCalendar directly on the fixture's calendar. A working day gives its week, and a
// refused day gives the text that prepare later reports.
TEST_P(QuoteApprovalTest, TheOrderDateGoesThroughTheCalendar)
{
    KV_SKIP_WITHOUT(GetParam());
    struct Case {
        QDate date;
        CalendarDay::Status status;
        QString week, text;
    };
    // Weeks are two-character text: February 14 gives "07", not "7". A day that is not a working
    // day, or a year missing from the calendar, gives no week and a message instead.
    const Case cases[] = {
        {QDate(2024, 3, 15), CalendarDay::Status::WorkingDay, "11", {}},
        {QDate(2024, 2, 14), CalendarDay::Status::WorkingDay, "07", {}},
        {QDate(2024, 3, 16), CalendarDay::Status::NotWorkingDay, {}, "O Dia seleccionado não é um dia ÚTIL"},
        {QDate(2025, 1, 2), CalendarDay::Status::NotInCalendar, {}, "Calendário não está parametrizado, ANO = 2025"},
    };
    ApprovalFixture f(GetParam());
    for (const Case& c : cases) {
        const CalendarDay day = readCalendar(f.invoicing(), c.date);
        EXPECT_EQ(day.status, c.status) << c.date.toString().toStdString();
        EXPECT_EQ(day.week, c.week) << c.date.toString().toStdString();
        EXPECT_EQ(day.statusText, c.text) << c.date.toString().toStdString();
    }
}

// One refusal case. `label` names the case. `change` alters the request or the fixture's data
// before prepare. `message` is the single error expected.
struct Refusal {
    const char* label;
    std::function<void(ApprovalFixture&, OrderRequest&)> change;
    QString message;
};

// Every refusal runs on every engine, through the Combine instantiation below.
class ApprovalRefusalTest : public ::testing::TestWithParam<std::tuple<Refusal, Engine>> {};

TEST_P(ApprovalRefusalTest, NothingIsWritten)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    ApprovalFixture f(engine);
    OrderRequest r = f.request();
    // The change is applied before the approval object exists and before prepare reads anything,
    // so edits to the databases, such as deleting the counters, are in effect when prepare runs.
    c.change(f, r);
    QuoteApproval approval = f.approval(f.application(), f.invoicing());
    EXPECT_FALSE(approval.prepare(r, f.tables));
    // Exactly one message is expected, so a refusal that also reports a second problem fails the
    // test.
    EXPECT_EQ(f.messages.errors, QStringList{c.message});
    EXPECT_EQ(f.count(f.invoicing(), "SELECT COUNT(*) FROM ENCCLIDET"), 0);
    EXPECT_EQ(f.count(f.application(), "SELECT COUNT(*) FROM ORCMAS WHERE APROVADO = 'S'"), 0);
    EXPECT_EQ(f.count(f.application(), "SELECT COUNT(*) FROM ORCMAS WHERE ENCNRO <> 0"), 0);
    // No counter row may differ from series 1's starting 10. In the no_counters case the table is
    // empty and the count is trivially 0.
    EXPECT_EQ(f.count(f.invoicing(), "SELECT COUNT(*) FROM ENCPARGER WHERE ENCNRO1 <> 10"), 0);
}

// Each case breaks one condition of an otherwise valid default request. The cases cover the
// request's fields, the counters, calendar days for the order and its deliveries, the customer,
// the article, the waste bands and the price.
const Refusal refusals[] = {
    {"quote_zero", [](auto&, OrderRequest& r) { r.quoteNumber = 0; }, "Erro Fatal .. Aprovação mal gerada <Orc 0>"},
    {"no_article", [](auto&, OrderRequest& r) { r.article.clear(); },
     "Aprovação de Orçamento não viável p/falta de codificação de Artigo!!!"},
    {"no_customer", [](auto&, OrderRequest& r) { r.customer = 0; },
     "Aprovação de Orçamento não viável p/falta de codificação de Cliente!!!"},
    {"series", [](auto&, OrderRequest& r) { r.series = "7"; }, "ESCOLHA A SÉRIE DE NUMERAÇÃO DE [1] A [5]"},
    {"number_zero", [](auto&, OrderRequest& r) { r.orderNumber = 0; }, "INSIRA O Nº DA ENCOMENDA !!!"},
    {"no_counters", [](ApprovalFixture& f, OrderRequest&) { f.invoicing().exec("DELETE FROM ENCPARGER"); },
     "NÃO ESTÃO DEFINIDOS PARÂMETROS GERAIS DE ENCOMENDAS"},
    {"no_date", [](auto&, OrderRequest& r) { r.orderDate = QDate(); }, "Data Inválida !!!"},
    {"not_working_day", [](auto&, OrderRequest& r) { r.orderDate = QDate(2024, 3, 16); },
     "O Dia seleccionado não é um dia ÚTIL"},
    {"not_in_calendar", [](auto&, OrderRequest& r) { r.orderDate = QDate(2025, 1, 2); },
     "Calendário não está parametrizado, ANO = 2025"},
    {"number_exists",
     [](ApprovalFixture& f, OrderRequest&) { f.invoicing().exec("INSERT INTO ENCCLIMAS (ENCNRO) VALUES (11)"); },
     "ESTA ENCOMENDA JÁ EXISTE !!!"},
    // Every delivery is produced and delivered on its date: the calendar must hold it.
    {"delivery_not_in_calendar", [](auto&, OrderRequest& r) { r.deliveries[2].date = QDate(2025, 1, 15); },
     "Calendário não está parametrizado, ANO = 2025"},
    {"delivery_not_working_day", [](auto&, OrderRequest& r) { r.deliveries[2].date = QDate(2024, 3, 16); },
     "O Dia seleccionado não é um dia ÚTIL"},
    {"deliveries_above_approved", [](auto&, OrderRequest& r) { r.deliveries[2].quantity = 5; },
     "NÃO PODE INSERIR UMA QTD.SUPERIOR À APROVADA!!!"},
    {"delivery_without_date",
     [](auto&, OrderRequest& r) {
         // A delivery slot with quantity 1 but no date is refused, even though its quantity alone
         // would not break the approved total.
         r.deliveries[1] = {std::nullopt, 1};
     },
     "DATA INVÁLIDA!!!"},
    {"customer_deleted", [](ApprovalFixture& f, OrderRequest&) { f.invoicing().exec("DELETE FROM CLIENTES"); },
     "Este Cliente foi Eliminado !!! 10"},
    {"customer_postal_code_unknown",
     [](ApprovalFixture& f, OrderRequest&) { f.invoicing().exec("UPDATE CLIENTES SET CODPOSTAL = '9999-999'"); },
     "Código Postal Inexistente"},
    {"article_unknown", [](auto&, OrderRequest& r) { r.article = "ART-9"; }, "Artigo Inexistente ART-9"},
    {"no_waste_band", [](ApprovalFixture& f, OrderRequest&) { f.tables.wasteBands.clear(); },
     "Erro Grave, Nº de Planos (3000) fora dos Escalões de Tiragem no Orçamento nº 700/0 !!!"},
    {"price_zero", [](auto&, OrderRequest& r) { r.input.price = 0; }, "Insira o preço por Favor ..."},
};

// Case names come from caseName<Refusal> applied to each (refusal, engine) pair.
INSTANTIATE_TEST_SUITE_P(Approval, ApprovalRefusalTest,
                         ::testing::Combine(::testing::ValuesIn(refusals), ::testing::ValuesIn(kv::test::engines())),
                         kv::test::caseName<Refusal>);

// Two workstations confirm the same number: the second waits while the
// first holds its transaction, then finds the number taken and writes
// nothing; the next free number is proposed.
TEST_P(QuoteApprovalTest, TwoWorkstationsNeverWriteOneNumber)
{
    // Workstation B holds order 11 inside an open transaction while A saves the same number. A's
    // save must wait, then refuse without writing.
    KV_SKIP_WITHOUT(GetParam());
    ApprovalFixture f(GetParam());
    // Workstation B: the scenario's own connections, another quote of its own.
    auto otherInvoicing = f.scenario.invoicingDatabase();
    // B's transaction stays open until it commits below, and its locks are what make A's save
    // wait.
    kv::db::Transaction holding(*otherInvoicing);
    kv::db::NumberAllocator numbers(*otherInvoicing);
    // B claims number 11 against series 2's counter in the same 2024 row of ENCPARGER, naming
    // ENCCLIMAS.ENCNRO as where the number must be free. The claim must succeed for the scenario
    // to hold.
    ASSERT_TRUE(
        numbers.claim({"ENCPARGER", "ENCNRO2", "ANO = :ANO", {{"ANO", "2024"}}}, 11, {"ENCCLIMAS", "ENCNRO", {}, {}}));
    // B's header 11 exists only inside its uncommitted transaction at this point.
    otherInvoicing->exec("INSERT INTO ENCCLIMAS (ENCNRO, CLINRO) VALUES (11, 99)");

    QuoteApproval approval = f.approval(f.application(), f.invoicing());
    const auto prepared = approval.prepare(f.request(), f.tables);
    // A's prepare still succeeds because B's header is not committed yet. The clash can only
    // surface at save.
    ASSERT_TRUE(prepared) << f.messages.errors.join("; ").toStdString();
    ApprovalSave saved;
    kv::test::DatabaseLog log;
    // The save runs on its own thread because it blocks on B's lock, and the main thread must
    // commit B to release it.
    std::thread first([&] {
        kv::db::TwoDatabaseWork work = f.work();
        saved = approval.save(work, *prepared);
    });
    // B commits only after A is seen waiting for a lock. This ensures the test covers a blocked
    // save rather than one that ran before B's insert.
    EXPECT_TRUE(kv::test::waitUntilAnotherWaitsForALock(log, *otherInvoicing));
    holding.commit();
    first.join();

    EXPECT_EQ(saved.status, ApprovalSave::Status::NumberTaken);
    EXPECT_EQ(saved.message, "ESTA ENCOMENDA JÁ EXISTE !!!");
    // The next number offered is 12, one past the 11 that B took.
    EXPECT_EQ(saved.nextNumber, 12);
    // B's header with customer 99 survives untouched.
    EXPECT_EQ(headerValue(f, 11, "CLINRO").toInt(), 99); // the other's order stands
    EXPECT_EQ(f.count(f.invoicing(), "SELECT COUNT(*) FROM ENCCLIDET"), 0);
    // No quote mark, order number or approved quantity reached the application database.
    EXPECT_EQ(quoteValue(f, 99, "APROVADO").toString(), "N");
    EXPECT_EQ(quoteValue(f, 0, "ENCNRO").toInt(), 0);
    EXPECT_DOUBLE_EQ(quoteValue(f, 0, "QTDADJUD").toDouble(), 0);
    EXPECT_EQ(f.count(f.application(), "SELECT COUNT(*) FROM OPERPENDENTE"), 0);
}

// A quote without a customer, coded at approval: the order carries the
// number and the name of the customer chosen, and the quote rows take both.
TEST_P(QuoteApprovalTest, ACustomerCodedAtApprovalNamesTheOrderAndTheQuote)
{
    KV_SKIP_WITHOUT(GetParam());
    ApprovalFixture f(GetParam());
    // The quote's customer is cleared and given a different name, so the name checked below can
    // only come from CLIENTES for customer 10.
    f.application().exec("UPDATE ORCMAS SET CLINRO = 0, NOME = 'Farmacêutica do Tejo, S.A.' WHERE CODIGO = 700");
    f.invoicing().exec("UPDATE CLIENTES SET NOME = 'Quinta Nova, Lda' WHERE CODIGO = 10");
    ASSERT_EQ(f.approve(f.request()).status, ApprovalSave::Status::Approved)
        << f.messages.errors.join("; ").toStdString();
    // Customer 10 is the one in the fixture's request, and the header takes its name from
    // CLIENTES.
    EXPECT_EQ(headerValue(f, 11, "CLINRO").toInt(), 10);
    EXPECT_EQ(headerValue(f, 11, "CLINOM").toString(), "Quinta Nova, Lda");
    // Both quote rows are recoded with the customer and name chosen at approval.
    for (const int sub : {0, 99}) {
        EXPECT_EQ(quoteValue(f, sub, "CLINRO").toInt(), 10) << sub;
        EXPECT_EQ(quoteValue(f, sub, "NOME").toString(), "Quinta Nova, Lda") << sub;
    }
}

// Refused at the invoicing database, the quote gets its own customer and name back.
TEST_P(QuoteApprovalTest, ACustomerCodedAtARefusedApprovalLeavesTheQuoteAsItWas)
{
    // Uses the same setup as the previous test, but the order number is already taken when the
    // save runs.
    KV_SKIP_WITHOUT(GetParam());
    ApprovalFixture g(GetParam());
    g.application().exec("UPDATE ORCMAS SET CLINRO = 0, NOME = 'Farmacêutica do Tejo, S.A.' WHERE CODIGO = 700");
    QuoteApproval approval = g.approval(g.application(), g.invoicing());
    const auto prepared = approval.prepare(g.request(), g.tables);
    ASSERT_TRUE(prepared) << g.messages.errors.join("; ").toStdString();
    // The clashing header is inserted after prepare, so prepare passes and the refusal comes from
    // the invoicing side during save.
    g.invoicing().exec("INSERT INTO ENCCLIMAS (ENCNRO, CLINRO) VALUES (11, 99)");
    kv::db::TwoDatabaseWork work = g.work();
    EXPECT_EQ(approval.save(work, *prepared).status, ApprovalSave::Status::NumberTaken);
    // Both quote rows return to customer 0 and the quote's own name. The recoding done in the
    // application database did not outlast the refusal.
    for (const int sub : {0, 99}) {
        EXPECT_EQ(quoteValue(g, sub, "CLINRO").toInt(), 0) << sub;
        EXPECT_EQ(quoteValue(g, sub, "NOME").toString(), "Farmacêutica do Tejo, S.A.") << sub;
    }
}

// A workstation that read the quote before another approved it is told so at
// its save, with the other's order, and writes nothing: neither a second
// order nor the quote rows; asked again (the number it proposes next) it is
// told again. A quote seen approved may still be approved once more.
TEST_P(QuoteApprovalTest, AQuoteApprovedSinceItWasReadIsRefusedWithItsOrder)
{
    KV_SKIP_WITHOUT(GetParam());
    ApprovalFixture f(GetParam());
    OrderRequest late = f.request();
    // The marks are read before any approval. Both the late request and the first one carry this
    // same reading.
    late.seen = QuoteApprovalMarks::read(f.application(), ApprovalFixture::Quote);
    late.orderNumber = 12;
    QuoteApproval approval = f.approval(f.application(), f.invoicing());
    // The late request is prepared now, while the marks still match, so only its save can detect
    // the other approval.
    const auto prepared = approval.prepare(late, f.tables);
    ASSERT_TRUE(prepared) << f.messages.errors.join("; ").toStdString();

    OrderRequest first = f.request();
    first.seen = late.seen;
    // The first approval takes order 11 and succeeds because its `seen` still matches the stored
    // marks.
    ASSERT_EQ(f.approve(first).status, ApprovalSave::Status::Approved);

    // The message names the other order and its approval date, the session date written as
    // DATADJUD, formatted by kv::text::date.
    const QString told = "O ORÇAMENTO 700 JÁ FOI APROVADO NOUTRO POSTO : ENCOMENDA Nº 11 EM "
                         + kv::text::date(f.session.state().WData) + " !!!\nNada foi gravado neste posto.";
    kv::db::TwoDatabaseWork work = f.work();
    const ApprovalSave saved = approval.save(work, *prepared);
    EXPECT_EQ(saved.status, ApprovalSave::Status::ApprovedElsewhere);
    EXPECT_EQ(saved.message, told);
    f.messages.errors.clear();
    // prepare with the same stale reading is refused with the same text, so the late workstation
    // cannot get past the check by preparing again.
    EXPECT_FALSE(approval.prepare(late, f.tables));
    EXPECT_EQ(f.messages.errors, QStringList{told});
    // Still one header, order 11. The late request's order 12 was never written.
    EXPECT_EQ(f.count(f.invoicing(), "SELECT COUNT(*) FROM ENCCLIMAS"), 1);
    for (const int sub : {0, 99})
        EXPECT_EQ(quoteValue(f, sub, "ENCNRO").toInt(), 11) << sub;
    // The first approval's price stands where it is kept: on the summary row.
    EXPECT_DOUBLE_EQ(quoteValue(f, 99, "PRECOADJUD").toDouble(), 150);
    // The refusal leaves no pending operation behind.
    EXPECT_EQ(f.count(f.application(), "SELECT COUNT(*) FROM OPERPENDENTE"), 0);

    // With freshly read marks the same request passes. The sub-quote moves to order 12, and the
    // summary row keeps its first order, 11.
    OrderRequest again = late;
    again.seen = QuoteApprovalMarks::read(f.application(), ApprovalFixture::Quote);
    EXPECT_EQ(f.approve(again).status, ApprovalSave::Status::Approved) << f.messages.errors.join("; ").toStdString();
    EXPECT_EQ(quoteValue(f, 0, "ENCNRO").toInt(), 12);
    EXPECT_EQ(quoteValue(f, 99, "ENCNRO").toInt(), 11);
}

KV_ENGINE_SUITE(QuoteApprovalTest);

// A quote another workstation closed again (new prices and margin) or
// deleted after this one read it is not approved at what the user saw: the
// save is refused, told what the other stored, and writes nothing; asked
// again it is refused again until the quote is read anew.
struct ChangedQuote {
    // `label` names the case, and `message` is the text expected both from the save and from a
    // later prepare.
    const char* label;
    QStringList change; // what the other workstation stores
    QString message;
};

class ChangedQuoteTest : public ::testing::TestWithParam<std::tuple<ChangedQuote, Engine>> {};

// The quote is read and prepared first, then another workstation's change is applied on the same
// connection before saving.
TEST_P(ChangedQuoteTest, IsRefusedAndNothingIsWritten)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    ApprovalFixture f(engine);
    OrderRequest r = f.request();
    r.seen = QuoteApprovalMarks::read(f.application(), ApprovalFixture::Quote);
    QuoteApproval approval = f.approval(f.application(), f.invoicing());
    const auto prepared = approval.prepare(r, f.tables);
    ASSERT_TRUE(prepared) << f.messages.errors.join("; ").toStdString();
    for (const QString& sql : c.change)
        f.application().exec(sql);
    // A snapshot of the quote rows' approval columns. Comparing it before and after the save shows
    // the save left the other workstation's values as stored.
    const auto stored = [&f] {
        return f
            .rows(f.application(), "SELECT SUBCODIGO, ENCNRO, APROVADO, QTDADJUD, PRECOADJUD, MARGEMPRC FROM ORCMAS "
                                   "WHERE CODIGO = 700 ORDER BY SUBCODIGO")
            .rows;
    };
    // Taken after the change, so the comparison checks that the save wrote nothing over what the
    // other workstation stored.
    const auto before = stored();

    kv::db::TwoDatabaseWork work = f.work();
    const ApprovalSave saved = approval.save(work, *prepared);
    EXPECT_EQ(saved.status, ApprovalSave::Status::ApprovedElsewhere);
    EXPECT_EQ(saved.message, c.message);
    f.messages.errors.clear();
    // The stale reading is refused again at prepare. Only a fresh read of the marks lets this
    // quote be approved.
    EXPECT_FALSE(approval.prepare(r, f.tables));
    EXPECT_EQ(f.messages.errors, QStringList{c.message});

    EXPECT_EQ(stored(), before);
    EXPECT_EQ(f.count(f.invoicing(), "SELECT COUNT(*) FROM ENCCLIMAS"), 0);
    // The helper is given the counter column here rather than a COUNT, so this compares the
    // series-1 counter with its starting 10.
    EXPECT_EQ(f.count(f.invoicing(), "SELECT ENCNRO1 FROM ENCPARGER"), 10);
    EXPECT_EQ(f.count(f.application(), "SELECT COUNT(*) FROM OPERPENDENTE"), 0);
}

// closed_again changes the second quantity and both client prices as well as the margin. The
// message shows them with two decimals and a comma, so 140.5 appears as "140,50".
const ChangedQuote changedQuotes[] = {
    {"closed_again",
     {"UPDATE ORCMAS SET QTDORC2 = 24, PRECOCLI1 = 160, PRECOCLI2 = 140.5, MARGEMPRC = 40.25 "
      "WHERE CODIGO = 700 AND SUBCODIGO = 99"},
     "O ORÇAMENTO 700 FOI ALTERADO NOUTRO POSTO !!!\nGravado no outro posto : Preço Cliente 160,00 / 140,50 ; "
     "Margem 40,25 / 40,25 %\nNada foi gravado neste posto. Leia o orçamento de novo para o aprovar."},
    // A closing stores each quantity's own margin, the proposed one left as it was.
    {"margin_of_a_quantity",
     {"UPDATE ORCMAS SET MARGEMLIQ1 = 30, MARGEMPRC1 = 16.67 WHERE CODIGO = 700 AND SUBCODIGO = 99"},
     "O ORÇAMENTO 700 FOI ALTERADO NOUTRO POSTO !!!\nGravado no outro posto : Preço Cliente 0,00 ; Margem 16,67 %\n"
     "Nada foi gravado neste posto. Leia o orçamento de novo para o aprovar."},
    {"deleted",
     {"DELETE FROM ORCDET WHERE CODIGO = 700", "DELETE FROM ORCMAS WHERE CODIGO = 700"},
     "O ORÇAMENTO 700 FOI ELIMINADO NOUTRO POSTO !!!\nNada foi gravado neste posto."},
};

// Every changed-quote case runs on every engine.
INSTANTIATE_TEST_SUITE_P(Approval, ChangedQuoteTest,
                         ::testing::Combine(::testing::ValuesIn(changedQuotes),
                                            ::testing::ValuesIn(kv::test::engines())),
                         kv::test::caseName<ChangedQuote>);

// Two workstations approve one quote at once: B read the quote before A's
// approval and saves while A's first step holds the quote rows. B waits for
// A and reads what A wrote: told that the quote was approved meanwhile
// (B compares what its form read), or, without that comparison, refused the
// number A took, B puts back A's approval, never the rows as they were
// before it. Either way A's approval stands whole: one order, the quote
// approved with its number.
struct SameQuote {
    // `comparesMarks` decides whether B's request carries the marks read before A approved.
    // `status` and `message` are what B's save must return.
    const char* label;
    bool comparesMarks;
    ApprovalSave::Status status;
    QString message;
};

class TwoWorkstationsTest : public ::testing::TestWithParam<std::tuple<SameQuote, Engine>> {};

TEST_P(TwoWorkstationsTest, ApprovingOneQuoteLeavesItApprovedOnce)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    // B reads and prepares first, before A has written anything.
    ApprovalFixture f(engine);
    OrderRequest b = f.request();
    if (c.comparesMarks)
        b.seen = QuoteApprovalMarks::read(f.application(), ApprovalFixture::Quote);
    QuoteApproval approval = f.approval(f.application(), f.invoicing());
    const auto prepared = approval.prepare(b, f.tables);
    ASSERT_TRUE(prepared) << f.messages.errors.join("; ").toStdString();

    // Workstation A, on connections of its own: its first step marks the quote
    // with order 11 and is still open.
    auto applicationA = f.scenario.applicationDatabase();
    auto invoicingA = f.scenario.invoicingDatabase();
    // The first step's transaction is held on the heap so it stays open across B's thread and the
    // second step, until it is committed below.
    auto firstStepA = std::make_unique<kv::db::Transaction>(*applicationA);
    // Within A's open transaction the marks are read with the third argument true, before A writes
    // order 11, 12 and 150 to every row and approval to the summary row.
    QuoteApprovalMarks::read(*applicationA, ApprovalFixture::Quote, true);
    applicationA->exec("UPDATE ORCMAS SET ENCNRO = 11, QTDADJUD = 12, PRECOADJUD = 150 WHERE CODIGO = 700");
    applicationA->exec("UPDATE ORCMAS SET APROVADO = 'S' WHERE CODIGO = 700 AND SUBCODIGO = 99");

    ApprovalSave saved;
    kv::test::DatabaseLog log;
    // B's save runs on its own thread because it waits on A's open transaction over the quote
    // rows.
    std::thread workstationB([&] {
        kv::db::TwoDatabaseWork work = f.work();
        saved = approval.save(work, *prepared);
    });
    // A goes on only once B is seen waiting on A's application connection.
    EXPECT_TRUE(kv::test::waitUntilAnotherWaitsForALock(log, *applicationA));
    // A's order in the invoicing database, then its first step ends.
    {
        // A's invoicing step claims 11 on series 1's counter and inserts its header, and commits
        // before the first step commits, in the order the comment above describes.
        kv::db::Transaction secondStepA(*invoicingA);
        kv::db::NumberAllocator numbers(*invoicingA);
        EXPECT_TRUE(numbers.claim({"ENCPARGER", "ENCNRO1", "ANO = :ANO", {{"ANO", "2024"}}}, 11,
                                  {"ENCCLIMAS", "ENCNRO", {}, {}}));
        invoicingA->exec("INSERT INTO ENCCLIMAS (ENCNRO, CLINRO) VALUES (11, 10)");
        secondStepA.commit();
    }
    // Releasing the quote rows lets B continue and read what A stored.
    firstStepA->commit();
    workstationB.join();

    EXPECT_EQ(saved.status, c.status) << saved.message.toStdString();
    EXPECT_EQ(saved.message, c.message);
    // Exactly A's order: one header and no lines. A's own lines were never inserted in this setup,
    // and B added none.
    EXPECT_EQ(f.count(f.invoicing(), "SELECT COUNT(*) FROM ENCCLIMAS"), 1);
    EXPECT_EQ(f.count(f.invoicing(), "SELECT COUNT(*) FROM ENCCLIDET"), 0);
    EXPECT_EQ(quoteValue(f, 99, "APROVADO").toString(), "S");
    for (const int sub : {0, 99}) {
        EXPECT_EQ(quoteValue(f, sub, "ENCNRO").toInt(), 11) << sub;
        EXPECT_DOUBLE_EQ(quoteValue(f, sub, "QTDADJUD").toDouble(), 12) << sub;
    }
    EXPECT_EQ(f.count(f.application(), "SELECT COUNT(*) FROM OPERPENDENTE"), 0);
}

// A's first step here writes no DATADJUD, and the expected message carries no "EM" date, unlike
// the one in AQuoteApprovedSinceItWasReadIsRefusedWithItsOrder.
const SameQuote sameQuote[] = {
    {"told_it_was_approved", true, ApprovalSave::Status::ApprovedElsewhere,
     "O ORÇAMENTO 700 JÁ FOI APROVADO NOUTRO POSTO : ENCOMENDA Nº 11 !!!\nNada foi gravado neste posto."},
    {"refused_the_number", false, ApprovalSave::Status::NumberTaken, "ESTA ENCOMENDA JÁ EXISTE !!!"},
};

INSTANTIATE_TEST_SUITE_P(Approval, TwoWorkstationsTest,
                         ::testing::Combine(::testing::ValuesIn(sameQuote), ::testing::ValuesIn(kv::test::engines())),
                         kv::test::caseName<SameQuote>);

// A write refused at each step leaves both databases as they were.
struct ForcedFailure {
    // `label` names the case. `sqlite` and `postgres` hold the trigger SQL for each engine.
    // `throwsAtFirstStep` tells whether save is expected to throw DbError or to return Refused.
    const char* label;
    bool application; // the database the failure is forced in
    const char* sqlite;
    const char* postgres;
    bool throwsAtFirstStep;
};

class ApprovalFailureTest : public ::testing::TestWithParam<std::tuple<ForcedFailure, Engine>> {};

// Joins with '|' every approval column of quote 700's rows, the pending-operation count, the
// counter, and the header and line counts. Two equal strings therefore mean neither database
// changed in any checked place.
QString snapshot(ApprovalFixture& f)
{
    QStringList parts;
    for (const QString& sql :
         {QStringLiteral("SELECT SUBCODIGO, CLINRO, NOSREF, VALORADJUD, MARGEMVALOR, MARGEMPRC, DATADJUD, QTDADJUD, "
                         "PRECOADJUD, ANO, SEMANA, ENCNRO, APROVADO FROM ORCMAS WHERE CODIGO = 700 ORDER BY SUBCODIGO"),
          QStringLiteral("SELECT COUNT(*) FROM OPERPENDENTE")})
        for (const auto& row : f.application().query(sql).rows)
            for (const QVariant& v : row)
                parts << v.toString();
    for (const QString& sql :
         {QStringLiteral("SELECT ENCNRO1 FROM ENCPARGER"), QStringLiteral("SELECT COUNT(*) FROM ENCCLIMAS"),
          QStringLiteral("SELECT COUNT(*) FROM ENCCLIDET")})
        for (const auto& row : f.invoicing().query(sql).rows)
            for (const QVariant& v : row)
                parts << v.toString();
    return parts.join(QLatin1Char('|'));
}

TEST_P(ApprovalFailureTest, LeavesBothDatabasesUnchanged)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    ApprovalFixture f(engine);
    kv::db::Connection& target = c.application ? f.application() : f.invoicing();
    // A PostgreSQL trigger must call a function, so a raising function is created first. SQLite's
    // trigger raises inline with RAISE(ABORT).
    if (engine == Engine::Postgres)
        target.exec("CREATE FUNCTION kv_forced_failure() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'falha forçada'; "
                    "END $$ LANGUAGE plpgsql");
    // The trigger is installed before the first snapshot, since creating it changes no checked
    // data.
    target.exec(QString::fromUtf8(engine == Engine::Postgres ? c.postgres : c.sqlite));
    const QString before = snapshot(f);

    QuoteApproval approval = f.approval(f.application(), f.invoicing());
    const auto prepared = approval.prepare(f.request(), f.tables);
    ASSERT_TRUE(prepared);
    kv::db::TwoDatabaseWork work = f.work();
    // Failures on the application side are expected to escape save as DbError. Failures on the
    // invoicing side come back as a Refused status with a message naming the approval of quote
    // 700.
    if (c.throwsAtFirstStep) {
        EXPECT_THROW(approval.save(work, *prepared), kv::db::DbError);
    } else {
        const ApprovalSave saved = approval.save(work, *prepared);
        EXPECT_EQ(saved.status, ApprovalSave::Status::Refused);
        EXPECT_TRUE(saved.message.contains("Aprovação do orçamento 700")) << saved.message.toStdString();
    }
    // Even when the invoicing step fails, the application rows and the pending record written
    // before it must be gone.
    EXPECT_EQ(snapshot(f), before);
}

const ForcedFailure failures[] = {
    {"sub_quote_rows", true,
     "CREATE TRIGGER kv_fail BEFORE UPDATE ON ORCMAS WHEN NEW.SUBCODIGO <> 99 BEGIN SELECT RAISE(ABORT, 'falha'); END",
     "CREATE TRIGGER kv_fail BEFORE UPDATE ON ORCMAS FOR EACH ROW WHEN (NEW.SUBCODIGO <> 99) "
     "EXECUTE FUNCTION kv_forced_failure()",
     true},
    {"summary_row", true,
     "CREATE TRIGGER kv_fail BEFORE UPDATE OF APROVADO ON ORCMAS BEGIN SELECT RAISE(ABORT, 'falha'); END",
     "CREATE TRIGGER kv_fail BEFORE UPDATE OF APROVADO ON ORCMAS FOR EACH ROW EXECUTE FUNCTION kv_forced_failure()",
     true},
    {"pending_record", true,
     "CREATE TRIGGER kv_fail BEFORE INSERT ON OPERPENDENTE BEGIN SELECT RAISE(ABORT, 'falha'); END",
     "CREATE TRIGGER kv_fail BEFORE INSERT ON OPERPENDENTE FOR EACH ROW EXECUTE FUNCTION kv_forced_failure()", true},
    {"counter", false, "CREATE TRIGGER kv_fail BEFORE UPDATE ON ENCPARGER BEGIN SELECT RAISE(ABORT, 'falha'); END",
     "CREATE TRIGGER kv_fail BEFORE UPDATE ON ENCPARGER FOR EACH ROW EXECUTE FUNCTION kv_forced_failure()", false},
    {"order_header", false, "CREATE TRIGGER kv_fail BEFORE INSERT ON ENCCLIMAS BEGIN SELECT RAISE(ABORT, 'falha'); END",
     "CREATE TRIGGER kv_fail BEFORE INSERT ON ENCCLIMAS FOR EACH ROW EXECUTE FUNCTION kv_forced_failure()", false},
    {"order_line", false,
     "CREATE TRIGGER kv_fail BEFORE INSERT ON ENCCLIDET WHEN NEW.DETAIL = 3 BEGIN SELECT RAISE(ABORT, 'falha'); END",
     "CREATE TRIGGER kv_fail BEFORE INSERT ON ENCCLIDET FOR EACH ROW WHEN (NEW.DETAIL = 3) "
     "EXECUTE FUNCTION kv_forced_failure()",
     false},
};

// Every forced failure runs on every engine.
INSTANTIATE_TEST_SUITE_P(Approval, ApprovalFailureTest,
                         ::testing::Combine(::testing::ValuesIn(failures), ::testing::ValuesIn(kv::test::engines())),
                         kv::test::caseName<ForcedFailure>);

} // namespace

namespace {

// On the demo company the demo quote 2 is approved at once: its customer and
// article are coded, the customer's earlier order of the article is found,
// and the proposal passes over the demo's orders.
class DemoApprovalTest : public ::testing::TestWithParam<Engine> {};

TEST_P(DemoApprovalTest, TheDemoQuoteIsApprovedWithTheNextNumber)
{
    KV_SKIP_WITHOUT(GetParam());
    kv::test::Scenario scenario;
    // Logs in to the demo company. Its application and invoicing connections come from the
    // session's data modules.
    kv::shell::Session& session = scenario.login(GetParam(), kv::test::Company::Demo);
    const auto connections = session.dataModules().connections();
    kv::db::Connection& app = *connections.DbKavorime;
    kv::db::Connection& inv = *connections.DbFacturacao;
    kv::quotes::test::CollectingMessages messages;
    const kv::shell::LoginState& state = session.state();
    // The approval here uses 2 money decimals and the session's own year, not the fixed "2024"
    // used with the fixture.
    QuoteApproval approval(app, inv, messages, {state.WUtil, state.WData, state.WAno, 2});
    // Without counters or commercial parameters the approval could not run, so both are
    // preconditions of the demo data.
    ASSERT_TRUE(approval.countersExist());
    ASSERT_TRUE(approval.commercialParametersExist());
    // Series 1 proposes 3 on the demo data before this approval.
    EXPECT_EQ(approval.proposeNumber("1"), 3);

    const ApprovalContext context = ApprovalContext::read(app, 2, 2);
    EXPECT_EQ(context.summary.customer, 102);
    EXPECT_EQ(context.summary.article, "PR-OVOS12");
    EXPECT_FALSE(context.summary.approved);
    // The earlier order is looked up by the quote's customer and article bound as WCLINRO and
    // WARTNRO. Exactly one is found, at price 640.
    const kv::db::NamedRows earlier(
        inv.query(previousOrdersSql(), {{"WCLINRO", context.summary.customer}, {"WARTNRO", context.summary.article}}));
    ASSERT_EQ(earlier.size(), 1u);
    EXPECT_DOUBLE_EQ(earlier[0]["PRECOVENDA"].toDouble(), 640);

    // The first day on or after the session date that the calendar marks TIPODIA 'TB'. It is bound
    // as the start of that day, and it becomes both the order date and the first delivery date.
    const QDate day = inv.scalar("SELECT MIN(DATA) FROM CALENDARIO WHERE DATA >= :D AND TIPODIA = 'TB'",
                                 {{"D", state.WData.startOfDay()}})
                          .toDate();
    ASSERT_TRUE(day.isValid());
    // The request is built by hand: the proposed number, deliveries of 3 and 2 that add up to the
    // approved quantity 5, and price 700.
    OrderRequest r;
    r.quoteNumber = 2;
    r.customer = context.summary.customer;
    r.article = context.summary.article;
    r.orderNumber = approval.proposeNumber("1");
    r.orderDate = day;
    r.deliveries[0] = {day, 3};
    r.deliveries[1] = {day.addDays(14), 2};
    r.input = {5, 700, true, true};
    const auto prepared = approval.prepare(r, kv::calculation::CostTables::load(app));
    ASSERT_TRUE(prepared) << messages.errors.join("; ").toStdString();
    EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join("; ").toStdString();
    // The two-database work is assembled directly. It registers the approval kind and binds each
    // connection to its application or invoicing role.
    kv::db::TwoDatabaseKinds kinds;
    kinds.add(approvalKind());
    kv::db::TwoDatabaseWork work(kinds, {{kv::db::role::application(), connections.DbKavorime},
                                         {kv::db::role::invoicing(), connections.DbFacturacao}});
    ASSERT_EQ(approval.save(work, *prepared).status, ApprovalSave::Status::Approved);
    // The proposal moves to 4 once order 3 is saved.
    EXPECT_EQ(approval.proposeNumber("1"), 4);
    EXPECT_EQ(app.scalar("SELECT APROVADO FROM ORCMAS WHERE CODIGO = 2 AND SUBCODIGO = 99").toString(), "S");
    // Two order lines, one for each delivery.
    EXPECT_EQ(inv.scalar("SELECT COUNT(*) FROM ENCCLIDET WHERE ENCNRO = 3").toInt(), 2);
}

// The year's price decimals, which the closing and the approval round to.
int demoPriceDecimals(kv::shell::Session& session)
{
    // Reads the price decimals that the invoicing database holds for the session's year. It gives
    // -1 when there are none, which the tests reject with ASSERT_GE.
    const auto decimals =
        kv::quotes::QuoteHeader::priceDecimals(*session.dataModules().connections().DbFacturacao, session.state().WAno);
    return decimals.value_or(-1);
}

// The demo company logged in, its two databases and its price decimals.
struct DemoCompany {
    // Members are initialised in declaration order, so `scenario` exists before `login` is called
    // on it. `app`, `inv` and `decimals` are then read from the session that was just set.
    explicit DemoCompany(Engine engine) : session(scenario.login(engine, kv::test::Company::Demo)) {}
    kv::test::Scenario scenario;
    kv::shell::Session& session;
    kv::db::Connection& app = *session.dataModules().connections().DbKavorime;
    kv::db::Connection& inv = *session.dataModules().connections().DbFacturacao;
    int decimals = demoPriceDecimals(session);
};

// The approval of a demo quote at a quantity and price, as a first order of
// the article (no repeat).
ApprovalResult demoApproval(kv::db::Connection& app, int decimals, int quote, double quantity, double price)
{
    // Only calculates, never saves. On failure it records the failed expectations and returns a
    // default ApprovalResult, so the caller's comparisons fail instead of crashing.
    kv::quotes::test::CollectingMessages messages;
    const auto result = ApprovalCalculator(kv::calculation::CostTables::load(app), messages, decimals)
                            .calculate(ApprovalQuote::read(app, quote), {quantity, price, false, true});
    EXPECT_TRUE(result) << quote << " " << messages.errors.join("; ").toStdString();
    EXPECT_TRUE(messages.errors.isEmpty()) << quote << " " << messages.errors.join("; ").toStdString();
    return result.value_or(ApprovalResult{});
}

// Nothing changed since the worksheet closed the quote: the approval of any
// quoted quantity at its client price finds the quote's costs and client
// value, and its margin is the closing's but for the commissions: the
// closing keeps those of the proposed price, the approval takes them at the
// client's.
TEST_P(DemoApprovalTest, AtTheQuotedQuantityAndPriceOnlyTheCommissionsDiffer)
{
    KV_SKIP_WITHOUT(GetParam());
    DemoCompany demo(GetParam());
    kv::db::Connection& app = demo.app;
    const int decimals = demo.decimals;
    ASSERT_GE(decimals, 0);
    // Demo quotes 1 to 5 at each of their up to three quantities. A quantity of 0 means that slot
    // was not quoted and is skipped.
    for (const int quote : {1, 2, 3, 4, 5}) {
        const auto summary = kv::quotes::QuoteReader(app).row(quote, 99);
        ASSERT_TRUE(summary) << quote;
        for (int n = 1; n <= 3; ++n) {
            const double quantity = summary->quantity(n);
            if (quantity == 0)
                continue;
            const auto column = [&](const char* prefix) {
                return summary->number(kv::quotes::quantityColumn(prefix, n));
            };
            const ApprovalResult approved = demoApproval(app, decimals, quote, quantity, column("PRECOCLI"));
            const std::string at = std::to_string(quote) + "/" + std::to_string(n);
            // At the quoted client price, the approval's sale value equals the closing's stored
            // VALORCLI exactly.
            EXPECT_DOUBLE_EQ(approved.saleValue, column("VALORCLI")) << at;
            // The approval's costs plus commercial costs, less both commissions, must equal the
            // seven stored cost columns added together, within 1e-6.
            EXPECT_NEAR(approved.costs + approved.commercialCosts - approved.commission1 - approved.commission2,
                        column("VALMP") + column("VALCM") + column("VALEM") + column("VALMO") + column("VALPS")
                            + column("VALSUB") + column("VALTR"),
                        1e-6)
                << at;
            // The closing's commissions for quantity n: commercial costs 1 and 2 as stored for
            // that quantity.
            const double closingCommissions = summary->number(kv::quotes::commercialCostColumn(1, n))
                                              + summary->number(kv::quotes::commercialCostColumn(2, n));
            // The margins differ only by the commissions: the closing's net margin plus its own
            // commissions, less the approval's. The tolerance of 0.005 is half a unit of the
            // second decimal.
            EXPECT_NEAR(approved.marginValue,
                        column("MARGEMLIQ") + closingCommissions - approved.commission1 - approved.commission2, 0.005)
                << at;
        }
    }
}

// Every closed demo quote holds what the worksheet's closing stores for its
// client prices and costs: client values, the commissions as proposed and
// the net margins. The margin of the quote as a whole is the first
// quantity's until an approval writes its own.
TEST_P(DemoApprovalTest, EveryClosedDemoQuoteHoldsWhatItsClosingStores)
{
    KV_SKIP_WITHOUT(GetParam());
    DemoCompany demo(GetParam());
    kv::db::Connection& app = demo.app;
    const int decimals = demo.decimals;
    ASSERT_GE(decimals, 0);
    const auto parameters = kv::quotes::QuoteRepository(app).commercialParameters();
    ASSERT_TRUE(parameters);
    const kv::db::NamedRows closed(
        app.query("SELECT CODIGO FROM ORCMAS WHERE SUBCODIGO = 99 AND MARGEMLIQ1 IS NOT NULL ORDER BY CODIGO"));
    ASSERT_EQ(closed.size(), 5u);
    QStringList figures;
    // Figures compared for every quote: client values, net margins and margin percentages per
    // quantity, and commission values VALCOM1A to VALCOM2C.
    for (const char* prefix : {"VALORCLI", "MARGEMLIQ", "MARGEMPRC"})
        for (int n = 1; n <= 3; ++n)
            figures << kv::quotes::quantityColumn(prefix, n);
    for (int k = 1; k <= 2; ++k)
        for (const char letter : {'A', 'B', 'C'})
            figures << QStringLiteral("VALCOM%1%2").arg(k).arg(QLatin1Char(letter));
    for (std::size_t row = 0; row < closed.size(); ++row) {
        const int quote = closed[row]["CODIGO"].toInt();
        const auto stored = kv::quotes::QuoteReader(app).row(quote, 99);
        ASSERT_TRUE(stored) << quote;
        // The commercial costs worked out again from the quote's cost (the
        // stored sale value less them) and its percentages, then the closing
        // at the stored client prices.
        kv::quotes::QuoteRow closing = *stored;
        // The cost before commercial costs is rebuilt for each quantity. Its three commercial
        // costs are subtracted from the stored VALORORC with subtractExact, and the result is
        // stored back into the copy.
        for (int n = 1; n <= 3; ++n) {
            double cost = stored->number(kv::quotes::quantityColumn("VALORORC", n));
            for (int k = 1; k <= 3; ++k)
                cost = kv::calculation::subtractExact(cost, stored->number(kv::quotes::commercialCostColumn(k, n)));
            closing.set(kv::quotes::quantityColumn("VALORORC", n), cost);
        }
        // Recomputes the commercial pricing on the rebuilt copy with the demo's parameters and
        // decimals, applies the stored client prices, then closes it, in the order the worksheet's
        // closing follows.
        kv::quotes::CommercialPricing pricing;
        pricing.calculate(closing, *parameters, decimals);
        for (int n = 1; n <= 3; ++n)
            kv::quotes::CommercialPricing::setClientPrice(
                closing, n, stored->number(kv::quotes::quantityColumn("PRECOCLI", n)), decimals);
        kv::quotes::CommercialPricing::close(closing, decimals);
        // Beyond the shared figures, this quote's VALORORC, PRECOORC and VALCOM3A to VALCOM3C are
        // compared too.
        QStringList columns = figures;
        for (const char* prefix : {"VALORORC", "PRECOORC"})
            for (int n = 1; n <= 3; ++n)
                columns << kv::quotes::quantityColumn(prefix, n);
        for (const char letter : {'A', 'B', 'C'})
            columns << QStringLiteral("VALCOM3%1").arg(QLatin1Char(letter));
        // MARGEMVALOR and MARGEMPRC are checked only on quotes not yet approved, because an
        // approval writes its own margin there.
        if (stored->text("APROVADO").trimmed() != QLatin1String("S"))
            columns << QStringLiteral("MARGEMVALOR") << QStringLiteral("MARGEMPRC");
        for (const QString& column : columns)
            EXPECT_DOUBLE_EQ(stored->number(column), closing.number(column))
                << "quote " << quote << " " << column.toStdString();
    }
}

// An approved demo quote and its order lines hold what the approval writes:
// the summary row the first order's sale and margin, the sub-quotes and each
// order line their own order's, worked out for the order's quantity and price.
TEST_P(DemoApprovalTest, ApprovedDemoQuotesAndTheirOrdersHoldTheApprovalsMargin)
{
    KV_SKIP_WITHOUT(GetParam());
    DemoCompany demo(GetParam());
    kv::db::Connection& app = demo.app;
    kv::db::Connection& inv = demo.inv;
    const int decimals = demo.decimals;
    ASSERT_GE(decimals, 0);
    // Every demo order line that came from a quote, ordered by order and DETAIL.
    const kv::db::NamedRows lines(
        inv.query("SELECT ORCNRO, ENCNRO, DETAIL, QUANTID, PRECOVENDA, MARGEMVALOR, MARGEMPRC "
                  "FROM ENCCLIDET WHERE ORCNRO > 0 ORDER BY ENCNRO, DETAIL"));
    ASSERT_FALSE(lines.isEmpty());
    std::map<int, double> orderQuantity;
    std::map<int, double> orderPrice;
    // Quantities are summed per order, and the price kept per order is the last line's. Each
    // line's margin is then checked against its whole order's quantity, as the first test shows
    // each line carrying the order's margin.
    for (std::size_t row = 0; row < lines.size(); ++row) {
        orderQuantity[lines[row]["ENCNRO"].toInt()] += lines[row]["QUANTID"].toDouble();
        orderPrice[lines[row]["ENCNRO"].toInt()] = lines[row]["PRECOVENDA"].toDouble();
    }
    for (std::size_t row = 0; row < lines.size(); ++row) {
        const int order = lines[row]["ENCNRO"].toInt();
        const ApprovalResult approved = demoApproval(app, decimals, lines[row]["ORCNRO"].toInt(), orderQuantity[order],
                                                     lines[row]["PRECOVENDA"].toDouble());
        const std::string line = "order " + std::to_string(order) + "/" + lines[row]["DETAIL"].toString().toStdString();
        EXPECT_FALSE(lines[row]["MARGEMVALOR"].isNull()) << line;
        EXPECT_DOUBLE_EQ(lines[row]["MARGEMVALOR"].toDouble(), approved.marginValue) << line;
        EXPECT_DOUBLE_EQ(lines[row]["MARGEMPRC"].toDouble(), approved.marginPercent) << line;
    }
    const kv::db::NamedRows approvedRows(
        app.query("SELECT CODIGO, SUBCODIGO, QTDADJUD, PRECOADJUD, ENCNRO, VALORADJUD, MARGEMVALOR, MARGEMPRC "
                  "FROM ORCMAS WHERE CODIGO IN (SELECT CODIGO FROM ORCMAS WHERE SUBCODIGO = 99 AND APROVADO = 'S') "
                  "ORDER BY CODIGO, SUBCODIGO"));
    ASSERT_FALSE(approvedRows.isEmpty());
    for (std::size_t row = 0; row < approvedRows.size(); ++row) {
        const int quote = approvedRows[row]["CODIGO"].toInt();
        const bool summary = approvedRows[row]["SUBCODIGO"].toInt() == 99;
        const int order = approvedRows[row]["ENCNRO"].toInt();
        // Every approved quote row must name an order that has lines, or its expected quantity
        // would be missing.
        ASSERT_EQ(orderQuantity.count(order), 1u) << quote;
        // The summary row holds its approval's quantity and price; a
        // sub-quote those of the first approval, its margin the latest order's.
        const double quantity = summary ? approvedRows[row]["QTDADJUD"].toDouble() : orderQuantity[order];
        const double price = summary ? approvedRows[row]["PRECOADJUD"].toDouble() : orderPrice[order];
        // The expected sale and margin are recalculated for that row's quantity and price.
        const ApprovalResult approved = demoApproval(app, decimals, quote, quantity, price);
        const std::string at =
            "quote " + std::to_string(quote) + "/" + approvedRows[row]["SUBCODIGO"].toString().toStdString();
        EXPECT_DOUBLE_EQ(approvedRows[row]["VALORADJUD"].toDouble(), approved.saleValue) << at;
        EXPECT_DOUBLE_EQ(approvedRows[row]["MARGEMVALOR"].toDouble(), approved.marginValue) << at;
        EXPECT_DOUBLE_EQ(approvedRows[row]["MARGEMPRC"].toDouble(), approved.marginPercent) << at;
    }
}

// No demo customer order stands without its quote's approval: the quote of
// every order line is approved, its summary row with the first of the
// quote's orders (quantity and price of that order) and its sub-quotes with
// the latest, as the approval leaves a quote approved more than once.
TEST_P(DemoApprovalTest, EveryDemoOrderLineComesFromAnApprovedQuote)
{
    KV_SKIP_WITHOUT(GetParam());
    DemoCompany demo(GetParam());
    kv::db::Connection& app = demo.app;
    kv::db::Connection& inv = demo.inv;
    const kv::db::NamedRows lines(
        inv.query("SELECT ORCNRO, ENCNRO, QUANTID FROM ENCCLIDET WHERE ORCNRO > 0 ORDER BY ORCNRO, ENCNRO, DETAIL"));
    ASSERT_FALSE(lines.isEmpty());
    std::map<int, std::map<int, double>> ordersOfQuote; // quote -> order -> quantity
    for (std::size_t row = 0; row < lines.size(); ++row)
        ordersOfQuote[lines[row]["ORCNRO"].toInt()][lines[row]["ENCNRO"].toInt()] += lines[row]["QUANTID"].toDouble();
    // std::map keeps orders in ascending number, so begin() is the lowest number, taken as the
    // first order, and rbegin() the highest, taken as the latest.
    for (const auto& [quote, orders] : ordersOfQuote) {
        const int first = orders.begin()->first;
        const int latest = orders.rbegin()->first;
        const kv::db::NamedRows rows(
            app.query("SELECT SUBCODIGO, APROVADO, ENCNRO, QTDADJUD, PRECOADJUD, VALORADJUD, ANO, SEMANA FROM ORCMAS "
                      "WHERE CODIGO = :C ORDER BY SUBCODIGO",
                      {{"C", quote}}));
        // At least the summary row and one sub-quote.
        ASSERT_GE(rows.size(), 2u) << quote;
        for (std::size_t row = 0; row < rows.size(); ++row) {
            const bool summary = rows[row]["SUBCODIGO"].toInt() == 99;
            const int order = rows[row]["ENCNRO"].toInt();
            // The summary row names the first order and every other row the latest. For a quote
            // approved once, both are the same order.
            EXPECT_EQ(order, summary ? first : latest) << quote << "/" << rows[row]["SUBCODIGO"].toInt();
            EXPECT_FALSE(rows[row]["ANO"].toString().isEmpty()) << quote;
            EXPECT_FALSE(rows[row]["SEMANA"].toString().isEmpty()) << quote;
            EXPECT_GT(rows[row]["VALORADJUD"].toDouble(), 0) << quote;
            if (!summary)
                continue;
            EXPECT_EQ(rows[row]["APROVADO"].toString(), "S") << quote;
            EXPECT_DOUBLE_EQ(rows[row]["QTDADJUD"].toDouble(), orders.at(first)) << quote;
            // On the summary row, the approved quantity times the approved price equals the
            // approved value within 0.005.
            EXPECT_NEAR(rows[row]["QTDADJUD"].toDouble() * rows[row]["PRECOADJUD"].toDouble(),
                        rows[row]["VALORADJUD"].toDouble(), 0.005)
                << quote;
        }
    }
}

KV_ENGINE_SUITE(DemoApprovalTest);

} // namespace

namespace {

// A workstation killed between the two databases leaves the quote marked and
// the order pending; the recovery writes the order once, however often it runs.
class ApprovalRecoveryTest : public ::testing::TestWithParam<Engine> {};

TEST_P(ApprovalRecoveryTest, AKillBetweenTheDatabasesIsFinishedOnce)
{
    KV_SKIP_WITHOUT(GetParam());
    ApprovalFixture f(GetParam());
    // The child process is started with the engine name, both database names and the session user.
    // It must end in a crash, not a normal exit.
    QProcess child;
    child.start(QStringLiteral(KV_APPROVAL_CHILD),
                {GetParam() == Engine::Postgres ? "postgres" : "sqlite", f.application().settings().database,
                 f.invoicing().settings().database, f.session.state().WUtil});
    // It is given up to 60000 ms to end. Its standard error is shown if the exit status is wrong.
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << child.readAllStandardError().toStdString();

    // After the crash one pending operation remains, the summary row is already approved, and no
    // order header exists yet.
    EXPECT_EQ(f.count(f.application(), "SELECT COUNT(*) FROM OPERPENDENTE"), 1);
    EXPECT_EQ(quoteValue(f, 99, "APROVADO").toString(), "S");
    EXPECT_EQ(f.count(f.invoicing(), "SELECT COUNT(*) FROM ENCCLIMAS"), 0);

    // Recovery runs twice. The first run finishes the single pending operation without messages,
    // and the second finds nothing to do. Both runs must leave the same order 11 with two lines,
    // 1800, counter 11 and no pending record, as a direct first approval does.
    for (int run = 0; run < 2; ++run) {
        kv::db::TwoDatabaseWork work = f.work();
        const auto results = work.recover();
        EXPECT_EQ(results.size(), run == 0 ? 1u : 0u) << run;
        EXPECT_TRUE(kv::db::TwoDatabaseWork::messages(results).isEmpty()) << run;
        EXPECT_EQ(f.count(f.invoicing(), "SELECT COUNT(*) FROM ENCCLIMAS WHERE ENCNRO = 11"), 1) << run;
        EXPECT_EQ(f.count(f.invoicing(), "SELECT COUNT(*) FROM ENCCLIDET WHERE ENCNRO = 11"), 2) << run;
        EXPECT_DOUBLE_EQ(headerValue(f, 11, "VALMERC").toDouble(), 1800) << run;
        EXPECT_EQ(f.invoicing().scalar("SELECT ENCNRO1 FROM ENCPARGER WHERE ANO = '2024'").toInt(), 11) << run;
        EXPECT_EQ(f.count(f.application(), "SELECT COUNT(*) FROM OPERPENDENTE"), 0) << run;
    }
}

KV_ENGINE_SUITE(ApprovalRecoveryTest);

} // namespace
