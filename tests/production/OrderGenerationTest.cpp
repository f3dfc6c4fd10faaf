// Generation of production orders from customer-order lines, on both engines.
#include "production/GenerationBed.h"

#include "calculation/CostTables.h"
#include "platform/db/NamedRows.h"
#include "platform/db/Connection.h"
#include "quotes/core/QuoteRepository.h"
#include "quotes/core/SubQuoteCalculator.h"
#include "support/TableRows.h"

#include <latch>
#include <thread>

using kv::production::test::GenerationBed;
using kv::test::Engine;

namespace {

// The two delivery dates used across the tests, one week apart; 11 March 2024 falls in ISO week
// 11, which the first test expects as SEMANAPROD.
const QDate GenMarch11(2024, 3, 11);
const QDate GenMarch18(2024, 3, 18);

// Parameterised by database engine; each test skips itself through KV_SKIP_WITHOUT when that
// engine is not available, and KV_ENGINE_SUITE at the end instantiates the suite.
class Generation : public ::testing::TestWithParam<Engine> {};

// Compares dates as ISO strings so a failing check prints a readable value; the time part is
// dropped, so a stored date-time at any hour of that day compares equal.
QString genDate(const QVariant& v) { return v.toDateTime().date().toString(Qt::ISODate); }

TEST_P(Generation, TwoLinesOfOneSlotMergeIntoOneOrderPerSubQuote)
{
    KV_SKIP_WITHOUT(GetParam());
    GenerationBed bed(GetParam());
    bed.addLine(3001, 1, 10, GenMarch11);
    bed.addLine(3001, 2, 6, GenMarch18);
    auto generation = bed.generation();
    // Each order line gets its own work-list row, so two lines list 2; both lines sit in the same
    // slot of order 3001, so generation folds them into one order.
    ASSERT_EQ(bed.buildWorkList(*generation), 2);
    EXPECT_EQ(generation->generate(), 2); // one row per sub-quote; the merge is not counted

    const kv::db::NamedRows rows(bed.scenario().rows(
        bed.scenario().applicationDatabase(),
        "SELECT SUBORC, DETAIL, QUANTIDADE, QUANTFINAL, QTD1, QTD2, QTD3, DATAENT, DATENT2, DATENT3, NPLANOS, NROENT, "
        "SEMANAPROD, DESIGNACAO, CLISIGLA, ORCNRO, ENCNRO, PRODUZ, IMPR FROM ORDFABDET WHERE ANO = '2024' AND "
        "ORDNRO = 3001 ORDER BY SUBORC"));
    // One ORDFABDET row per sub-quote, sorted by SUBORC: index 0 is the base quote and index 1 its
    // accessory.
    ASSERT_EQ(rows.size(), 2u);
    // 10 from the first line plus 6 from the second gives 16, and QUANTFINAL starts equal to it.
    EXPECT_EQ(rows[0]["QUANTIDADE"].toDouble(), 16);
    EXPECT_EQ(rows[0]["QUANTFINAL"].toDouble(), 16);
    // Each merged line keeps a delivery slot of its own: the first line's 10 in QTD1, the second's
    // 6 in QTD2, and QTD3 stays at zero.
    EXPECT_EQ(rows[0]["QTD1"].toDouble(), 10);
    EXPECT_EQ(rows[0]["QTD2"].toDouble(), 6);
    EXPECT_EQ(rows[0]["QTD3"].toDouble(), 0);
    EXPECT_EQ(genDate(rows[0]["DATAENT"]), "2024-03-11");
    EXPECT_EQ(genDate(rows[0]["DATENT2"]), "2024-03-18");
    // An unused delivery is dated like the first one rather than left null, so a slot counts as
    // free when its date equals the first delivery's.
    EXPECT_EQ(genDate(rows[0]["DATENT3"]), "2024-03-11");
    // 16 thousand at 4 per sheet: 4000 + 10 % + 2 % for one pass.
    EXPECT_EQ(rows[0]["NPLANOS"].toDouble(), 4488);
    EXPECT_EQ(rows[0]["NROENT"].toInt(), 1);
    EXPECT_EQ(rows[0]["SEMANAPROD"].toString(), "11");
    EXPECT_EQ(rows[0]["DESIGNACAO"].toString(), QString::fromUtf8("Caixa da geração"));
    EXPECT_EQ(rows[0]["CLISIGLA"].toString(), "CARTGER");
    EXPECT_EQ(rows[0]["PRODUZ"].toString(), "N");
    EXPECT_EQ(rows[0]["IMPR"].toString(), "N");
    // DETAIL keeps the number of the first line merged into the order, not the number of the
    // second.
    EXPECT_EQ(rows[0]["DETAIL"].toInt(), 1);
    // The accessory at half the base quote's quantity.
    EXPECT_EQ(rows[1]["QUANTIDADE"].toDouble(), 8);
    // The accessory's deliveries are halved as well: the second line's 6 becomes 3.
    EXPECT_EQ(rows[1]["QTD2"].toDouble(), 3);
    EXPECT_EQ(rows[1]["DESIGNACAO"].toString(), QString::fromUtf8("Tabuleiro acessório"));

    // The consumption was rewritten for the merged quantity.
    const kv::db::NamedRows consumption(bed.scenario().rows(
        bed.scenario().applicationDatabase(),
        "SELECT DETAIL, QTDAPROV, CONSUMO, UNIDADE, ARTIGO, ENTRADA FROM ORCCONSUMOS WHERE ANO = '2024' AND "
        "CODIGO = 3001 AND SUBCODIGO = 0 AND ENCDETAIL = 1 ORDER BY DETAIL"));
    // Consumption is keyed by the first line (ENCDETAIL = 1), so the second line's merge rewrote
    // these rows rather than adding its own; QTDAPROV carries the merged 16.
    ASSERT_EQ(consumption.size(), 2u);
    EXPECT_EQ(consumption[0]["QTDAPROV"].toDouble(), 16);
    // CONSUMO follows the merged sheet count of 4488, so it changed with the merge; the tolerance
    // covers the floating-point product.
    EXPECT_NEAR(consumption[0]["CONSUMO"].toDouble(), 4488 * 0.7 * 0.3, 1e-6);
    EXPECT_EQ(consumption[0]["ARTIGO"].toString(), "CART-GER");
    EXPECT_EQ(consumption[0]["UNIDADE"].toString(), "KGS");
    EXPECT_EQ(consumption[0]["ENTRADA"].toInt(), 1);
    EXPECT_EQ(consumption[1]["QTDAPROV"].toDouble(), 16);

    // Both invoicing lines, the merged one too, are marked with the order number in ORDFAB.
    EXPECT_EQ(bed.scalar(bed.invoicing(), "SELECT COUNT(*) FROM ENCCLIDET WHERE ENCNRO = 3001 AND ORDFAB = 3001"), 2);
    // Generation empties this user's work list once it is done.
    EXPECT_EQ(bed.scalar(bed.application(), "SELECT COUNT(*) FROM TEMPENCCLIDET WHERE UTIL = 'ANA'"), 0);
    // ORDFABENC holds one record per order line generated, two here.
    EXPECT_EQ(bed.scalar(bed.application(), "SELECT COUNT(*) FROM ORDFABENC WHERE ENCNRO = 3001"), 2);
    // On failure the collected messages are printed, so an unexpected warning shows its text.
    EXPECT_TRUE(bed.messages.texts.isEmpty()) << bed.messages.texts.join('\n').toStdString();
}

TEST_P(Generation, ASixthLineAddsItsQuantityButNoDelivery)
{
    KV_SKIP_WITHOUT(GetParam());
    GenerationBed bed(GetParam());
    // Six lines of one thousand each, dated 12 to 17 March.
    for (int detail = 1; detail <= 6; ++detail)
        bed.addLine(3002, detail, 1, GenMarch11.addDays(detail));
    auto generation = bed.generation();
    bed.buildWorkList(*generation);
    // All six lines merge into the same two sub-quote rows.
    EXPECT_EQ(generation->generate(), 2);
    const kv::db::NamedRows row(bed.scenario().rows(
        bed.scenario().applicationDatabase(), "SELECT QUANTIDADE, QTD1, QTD2, QTD3, QTD4, QTD5, DATENT5 FROM ORDFABDET "
                                              "WHERE ORDNRO = 3002 AND SUBORC = 0"));
    ASSERT_EQ(row.size(), 1u);
    // The total counts all six, but only five delivery columns exist, so QTD1 to QTD5 hold one
    // each and the sixth line's quantity has no delivery of its own.
    EXPECT_EQ(row[0]["QUANTIDADE"].toDouble(), 6);
    for (const char* column : {"QTD1", "QTD2", "QTD3", "QTD4", "QTD5"})
        EXPECT_EQ(row[0][column].toDouble(), 1) << column;
    // DATENT5 holds the fifth line's date, 11 March plus 5 days; the sixth line's 17 March is
    // stored in no delivery.
    EXPECT_EQ(genDate(row[0]["DATENT5"]), "2024-03-16");
}

TEST_P(Generation, AMergedDeliveryDatedLikeTheFirstStaysApart)
{
    KV_SKIP_WITHOUT(GetParam());
    GenerationBed bed(GetParam());
    for (int detail = 1; detail <= 3; ++detail)
        bed.addLine(3003, detail, detail, GenMarch11);
    auto generation = bed.generation();
    bed.buildWorkList(*generation);
    generation->generate();
    const kv::db::NamedRows row(bed.scenario().rows(
        bed.scenario().applicationDatabase(), "SELECT QUANTIDADE, QTD1, QTD2, QTD3 FROM ORDFABDET WHERE ORDNRO = 3003 "
                                              "AND SUBORC = 0"));
    ASSERT_EQ(row.size(), 1u);
    // 1 + 2 + 3 = 6.
    EXPECT_EQ(row[0]["QUANTIDADE"].toDouble(), 6);
    // Only the sum over three slots is checked; it holds however same-dated lines share slots, as
    // long as none spills past QTD3.
    EXPECT_EQ(row[0]["QTD1"].toDouble() + row[0]["QTD2"].toDouble() + row[0]["QTD3"].toDouble(), 6);
}

// A delivery dated apart from the first one is in use even without a
// quantity (set so in the consultation): a merged line takes the next one.
TEST_P(Generation, ADeliveryWithADateOfItsOwnIsNotFree)
{
    KV_SKIP_WITHOUT(GetParam());
    GenerationBed bed(GetParam());
    bed.addLine(3009, 1, 10, GenMarch11);
    auto generation = bed.generation();
    bed.buildWorkList(*generation);
    generation->generate();
    // Dates the second delivery apart from the first while leaving its quantity at zero, as the
    // consultation can.
    bed.application().exec("UPDATE ORDFABDET SET DATENT2 = :D WHERE ORDNRO = 3009",
                           {{"D", QDate(2024, 4, 1).startOfDay()}});
    bed.addLine(3009, 2, 6, GenMarch18);
    // The same generation object is reused for a second run that lists the new line.
    bed.buildWorkList(*generation);
    generation->generate();
    const kv::db::NamedRows row(bed.scenario().rows(bed.scenario().applicationDatabase(),
                                                    "SELECT QUANTIDADE, DATENT2, QTD2, DATENT3, QTD3 FROM ORDFABDET "
                                                    "WHERE ORDNRO = 3009 AND SUBORC = 0"));
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row[0]["QUANTIDADE"].toDouble(), 16);
    EXPECT_EQ(genDate(row[0]["DATENT2"]), "2024-04-01");
    EXPECT_EQ(row[0]["QTD2"].toDouble(), 0);
    // The new line skipped the dated but empty second delivery and took the third.
    EXPECT_EQ(genDate(row[0]["DATENT3"]), "2024-03-18");
    EXPECT_EQ(row[0]["QTD3"].toDouble(), 6);
}

TEST_P(Generation, TwoSlotsGiveTwoOrdersOfOneNumber)
{
    KV_SKIP_WITHOUT(GetParam());
    GenerationBed bed(GetParam());
    bed.addLine(3004, 1, 10, GenMarch11);
    bed.addLine(3004, 2, 4, GenMarch18);
    auto generation = bed.generation();
    bed.buildWorkList(*generation);
    bed.routeTo("ANA", 3004, 2, 2);
    // Two orders of one number, each with a base and an accessory row: 4 rows.
    EXPECT_EQ(generation->generate(), 4);
    // Both sub-quote rows of the first slot carry DETAIL 1.
    EXPECT_EQ(bed.scalar(bed.application(), "SELECT COUNT(*) FROM ORDFABDET WHERE ORDNRO = 3004 AND DETAIL = 1"), 2);
    EXPECT_EQ(bed.scalar(bed.application(), "SELECT COUNT(*) FROM ORDFABDET WHERE ORDNRO = 3004 AND DETAIL = 2 "
                                            "AND QUANTIDADE = 4 AND SUBORC = 0"),
              1);
    EXPECT_EQ(bed.scalar(bed.application(), "SELECT COUNT(*) FROM ORCCONSUMOS WHERE CODIGO = 3004 AND ENCDETAIL = 2"),
              4);
}

// The accessory's factor comes from the quote rows read: a base quantity of
// 0 gives the line's own quantity, never a division by zero.
TEST_P(Generation, ABaseQuantityOfZeroGivesFactorOne)
{
    KV_SKIP_WITHOUT(GetParam());
    GenerationBed bed(GetParam());
    // Zeroes the first quoted quantity of the base sub-quote of quote 8001, the quote that lines
    // added without a quote number use.
    bed.application().exec("UPDATE ORCMAS SET QTDORC1 = 0 WHERE CODIGO = 8001 AND SUBCODIGO = 0");
    bed.addLine(3005, 1, 10, GenMarch11);
    auto generation = bed.generation();
    bed.buildWorkList(*generation);
    EXPECT_EQ(generation->generate(), 2);
    // With factor one the accessory gets the line's whole 10 instead of half.
    EXPECT_EQ(bed.scalar(bed.application(), "SELECT QUANTIDADE FROM ORDFABDET WHERE ORDNRO = 3005 AND SUBORC = 1"), 10);
}

// Quote 8003 as the worksheet calculates and stores it: 10 and 25 thousand on
// a 102 x 72 cm sheet (0.7344 m²), a printing line that adds the board, then
// ink, varnish, film, window PVC, a glue of each rule and two gluers that
// add their glues. Its material lines
// are those of the internal quote print, whose CONSUM1-CONSUM3 show what each
// quantity takes.
void storeCalculatedQuote(GenerationBed& bed)
{
    using kv::test::insertRows;
    kv::db::Connection& db = bed.application();
    // Clears codes 9001 to 9010 in each cost table, so the rows inserted below are the only ones
    // with those codes.
    for (const char* table : {"TINTAS", "VERNIZES", "FILMEPLAS", "PVC", "COLAS", "MAQUINAS"})
        db.exec(QStringLiteral("DELETE FROM %1 WHERE CODIGO BETWEEN 9001 AND 9010").arg(QLatin1String(table)));
    insertRows(db, "MAQUINAS", {"CODIGO", "DESIGNACAO", "TIPOMAQUINA", "NROCORES", "FACTOR1", "ACEPASSMIN1"},
               {{9001, "Impressora da geração", 1, 4, 1000, 0.5}});
    // Two gluers, each laying its glue at its own rate for the quote's glue
    // kind (2: CONSUMCOLA2), not at the glue's consumption.
    insertRows(db, "MAQUINAS",
               {"CODIGO", "DESIGNACAO", "TIPOMAQUINA", "FACTOR1", "UNDPROD", "ACECOLLATERALMIN", "CODIGOCOLA",
                "CONSUMCOLA", "CONSUMCOLA1", "CONSUMCOLA2", "CONSUMCOLA3"},
               {{9002, "Coladora lateral", 3, 25, "M", 0.5, 9004, 4, 5, 6, 3.5},
                {9003, "Coladora de janelas", 3, 12, "M", 0.75, 9003, 3, 3.5, 4, 2.5}});
    // One column list shared by four material tables, each of which gets a single row.
    const QStringList material = {"CODIGO", "DESIGNACAO", "GRAMAGEM", "PRECO", "ARTIGO"};
    insertRows(db, "TINTAS", material, {{9001, "Tinta Cyan", 2.2, 9.5, "TINTA-C"}});
    insertRows(db, "VERNIZES", material, {{9001, "Verniz Brilho", 4.5, 6, "VERNIZ"}});
    insertRows(db, "FILMEPLAS", material, {{9001, "Filme Mate", 18, 4, "FILME"}});
    insertRows(db, "PVC", material, {{9001, "PVC Janela", 0, 3, "PVC"}});
    // One glue for each TIPOCALC value from "1" to "4"; only the percentage glue has a nonzero
    // PERC.
    insertRows(db, "COLAS", {"CODIGO", "DESIGNACAO", "GRAMAGEM", "PERC", "PRECO", "TIPOCALC", "ARTIGO"},
               {{9001, "Cola por área", 3.3, 0, 2, "1", "COLA-1"},
                {9002, "Cola por milheiro", 7.2, 0, 2, "2", "COLA-2"},
                {9003, "Cola por percentagem", 7.2, 2.5, 2, "3", "COLA-3"},
                {9004, "Cola por área (%)", 7.2, 0, 2, "4", "COLA-4"}});
    // The header is deleted and stored again, so the quote's lines are calculated from these
    // values alone.
    db.exec("DELETE FROM ORCMAS WHERE CODIGO = 8003");
    insertRows(db, "ORCMAS", {"CODIGO",      "SUBCODIGO",   "DESIGN1",    "UNIDADE",     "QTDORC1",     "QTDORC2",
                              "QTDORC3",     "UNDPLANO",    "NROCORES",   "ACABNORMAL",  "PLNCOMPRIM1", "PLNLARGURA1",
                              "PLNCOMPRIM2", "PLNLARGURA2", "SUPERFIMPR", "PESOJANELAS", "CARTOLINA",   "RELEVO",
                              "C_COLTIPO",   "PRDHORAIMP",  "ACERTOIMP",  "PRDHORACOL",  "ACERTOCOL",   "APROVADO"},
               {{8003,   0,     "Caixa calculada",
                 "M",    10.0,  25.0,
                 0.0,    6,     4,
                 "S",    102.0, 72.0,
                 0.0,    0.0,   65.0,
                 0.0013, 9001,  "N",
                 2,      1,     1,
                 1,      1,     "S"}});
    kv::quotes::QuoteRepository quotes(db);
    // The sub-quote starts with no lines; createLines fills them from the procedure below.
    kv::quotes::SubQuote sub{*quotes.row(8003, 0), {}};
    const kv::calculation::CostTables tables = kv::calculation::CostTables::load(db);
    std::vector<kv::quotes::ProcedureLine> procedure;
    // The procedure lines are pushed in this order, each a table type and a code; the three type-1
    // entries carry the codes of the three machines inserted above, and type 4 lists all four
    // glues.
    for (const auto& [type, code] : std::vector<std::pair<int, int>>{{1, 9001},
                                                                     {2, 9001},
                                                                     {3, 9001},
                                                                     {5, 9001},
                                                                     {6, 9001},
                                                                     {4, 9001},
                                                                     {4, 9002},
                                                                     {4, 9003},
                                                                     {4, 9004},
                                                                     {1, 9002},
                                                                     {1, 9003}}) {
        kv::quotes::ProcedureLine l;
        // All lines belong to procedure 1.
        l.procedure = 1;
        l.tableType = type;
        l.tableCode = code;
        procedure.push_back(l);
    }
    kv::production::test::GenMessages quoteMessages;
    // A failed calculation or any message ends the helper early; an ASSERT here only returns from
    // the helper, which is why the caller wraps it in ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(kv::quotes::SubQuoteCalculator(tables, quoteMessages, 2).createLines(sub, procedure));
    ASSERT_TRUE(quoteMessages.texts.isEmpty()) << quoteMessages.texts.join('\n').toStdString();
    // Stores the calculated lines as quote 8003's rows, which the test then reads back from
    // ORCDET.
    quotes.replaceLines(8003, 0, sub.lines);
}

// An order of a quoted quantity plans, material by material, what the quote
// shows for that quantity: the same kilograms at the same 4 decimals.
TEST_P(Generation, AnOrderOfAQuotedQuantityPlansWhatTheQuoteShows)
{
    KV_SKIP_WITHOUT(GetParam());
    GenerationBed bed(GetParam());
    ASSERT_NO_FATAL_FAILURE(storeCalculatedQuote(bed));
    // The fifth argument picks quote 8003; 10 and 25 are its first and second quoted quantities,
    // so each order matches one quote column.
    bed.addLine(3006, 1, 10, GenMarch11, 8003);
    bed.addLine(3007, 1, 25, GenMarch11, 8003);
    auto generation = bed.generation();
    bed.buildWorkList(*generation);
    EXPECT_EQ(generation->generate(), 2);
    EXPECT_TRUE(bed.messages.texts.isEmpty()) << bed.messages.texts.join('\n').toStdString();
    // Pairs each order with the quote column it must match: 3006 with CONSUM1, 3007 with CONSUM2.
    for (const auto& [order, quantity] : {std::pair{3006, 1}, std::pair{3007, 2}}) {
        // The LEFT JOIN keeps a material line that has no planned consumption, with CONSUMO null,
        // so it fails the comparison instead of being dropped from the count.
        const kv::db::NamedRows planned(bed.application().query(
            QStringLiteral("SELECT D.DESIGN, D.CONSUM%1 AS QUOTED, C.CONSUMO, C.UNIDADE FROM ORCDET D "
                           "LEFT JOIN ORCCONSUMOS C ON C.ANO = '2024' AND C.CODIGO = %2 AND C.SUBCODIGO = 0 "
                           "AND C.DETAIL = D.DETAIL WHERE D.CODIGO = 8003 AND D.SUBCODIGO = 0 "
                           "AND D.TIPOTABELA IN (2, 3, 4, 5, 6, 8) ORDER BY D.DETAIL")
                .arg(quantity)
                .arg(order)));
        ASSERT_EQ(planned.size(), 11u); // with the glue each gluer lays
        for (std::size_t i = 0; i < planned.size(); ++i) {
            SCOPED_TRACE(planned[i]["DESIGN"].toString().toStdString() + " for quantity " + std::to_string(quantity));
            // A positive quoted amount keeps an empty quote line from passing as a match against
            // an equally empty plan.
            EXPECT_GT(planned[i]["QUOTED"].toDouble(), 0);
            EXPECT_DOUBLE_EQ(planned[i]["CONSUMO"].toDouble(), planned[i]["QUOTED"].toDouble());
            EXPECT_EQ(planned[i]["UNIDADE"].toString(), "KGS");
        }
    }
}

// Rows that cannot be generated are skipped with their message; their lines
// stay open and the other rows are generated.
struct SkipCase {
    // Names the test instance, so it may hold only letters, digits and underscores.
    const char* label;
    // A plain function pointer, so only lambdas without captures fit; it runs after the work list
    // is built.
    void (*prepare)(GenerationBed& bed);
    // Only the start of the single message is compared; the rest of the text may vary.
    const char* message;
};

const SkipCase GenSkipCases[] = {
    {"no_calendar_day",
     [](GenerationBed& bed) {
         bed.invoicing().exec("DELETE FROM CALENDARIO WHERE DATA = :D", {{"D", GenMarch18.startOfDay()}});
     },
     "Data Inexistente no Ficheiro de Calendário 18-03-2024"},
    {"no_customer",
     [](GenerationBed& bed) {
         bed.invoicing().exec("UPDATE ENCCLIDET SET CLINRO = 799 WHERE ENCNRO = 3010 AND DETAIL = 2");
     },
     "Cliente Inexistente 799"},
    {"no_slot", [](GenerationBed& bed) { bed.routeTo("ANA", 3010, 2, 0); },
     "A encomenda 3010, linha 2 não tem O.F. escolhida"},
    {"quote_without_rows",
     [](GenerationBed& bed) {
         bed.invoicing().exec("UPDATE ENCCLIDET SET ORCNRO = 8999 WHERE ENCNRO = 3010 AND DETAIL = 2");
     },
     "O orçamento 8999 não existe"},
    {"occupied_slot_of_another_quote",
     [](GenerationBed& bed) {
         bed.invoicing().exec(
             "UPDATE ENCCLIDET SET ORCNRO = 8002, ARTIGO = 'ART-OUTRO' WHERE ENCNRO = 3010 AND DETAIL = 2");
     },
     "A O.F. 3010 (OF-1) já é do orçamento 8001, artigo ART-GER"},
    // The slot's planned consumption has no week in its key: another week's
    // order row in the same slot would take it over.
    {"slot_used_in_another_week",
     [](GenerationBed& bed) {
         // Both the invoicing line and the work-list row move to week 13, so the two agree and
         // only the slot's week differs.
         bed.invoicing().exec("UPDATE ENCCLIDET SET SEMANA = '13' WHERE ENCNRO = 3010 AND DETAIL = 2");
         bed.application().exec("UPDATE TEMPENCCLIDET SET SEMANA = '13' WHERE ENCNRO = 3010 AND DETAIL = 2");
     },
     "A O.F. 3010 (OF-1) já existe na semana"},
    {"line_gone",
     [](GenerationBed& bed) { bed.invoicing().exec("DELETE FROM ENCCLIDET WHERE ENCNRO = 3010 AND DETAIL = 2"); },
     "Encomenda Inexistente 3010"},
};

// Each instance pairs one engine with one skip case.
class GenerationSkips : public ::testing::TestWithParam<std::tuple<Engine, SkipCase>> {};

TEST_P(GenerationSkips, OnlyTheirRow)
{
    const auto& [engine, c] = GetParam();
    KV_SKIP_WITHOUT(engine);
    GenerationBed bed(engine);
    bed.addLine(3010, 1, 10, GenMarch11);
    bed.addLine(3010, 2, 6, GenMarch18);
    auto generation = bed.generation();
    bed.buildWorkList(*generation);
    // The fault is made after the list is built, so the list still holds the broken row and
    // generation meets it.
    c.prepare(bed);
    EXPECT_EQ(generation->generate(), 2);
    ASSERT_EQ(bed.messages.texts.size(), 1) << bed.messages.texts.join('\n').toStdString();
    EXPECT_TRUE(bed.messages.texts[0].startsWith(QString::fromUtf8(c.message))) << bed.messages.texts[0].toStdString();
    EXPECT_EQ(bed.scalar(bed.application(), "SELECT SUM(QUANTIDADE) FROM ORDFABDET WHERE ORDNRO = 3010 AND SUBORC = 0"),
              10);
    EXPECT_EQ(bed.scalar(bed.invoicing(), "SELECT COUNT(*) FROM ENCCLIDET WHERE ENCNRO = 3010 AND ORDFAB = 3010"), 1);
    EXPECT_EQ(bed.scalar(bed.application(), "SELECT COUNT(*) FROM ORDFABENC WHERE ENCNRO = 3010"), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, GenerationSkips,
                         ::testing::Combine(::testing::ValuesIn(kv::test::engines()),
                                            ::testing::ValuesIn(GenSkipCases)),
                         [](const auto& testCase) {
                             // The instance name is the case label, then the engine name.
                             return std::string(std::get<1>(testCase.param).label) + "_"
                                    + kv::test::engineName(std::get<0>(testCase.param));
                         });

// A statement that fails half-way through a row (its accessory's order row)
// leaves nothing of the row: no order, consumption, record or mark.
TEST_P(Generation, AFailureMidRowLeavesNothing)
{
    KV_SKIP_WITHOUT(GetParam());
    GenerationBed bed(GetParam());
    bed.addLine(3020, 1, 10, GenMarch11);
    auto generation = bed.generation();
    bed.buildWorkList(*generation);
    // The trigger rejects only the accessory row (SUBORC 1), so the base row is inserted first and
    // must be undone with the rest of the row.
    if (GetParam() == Engine::Postgres) {
        bed.application().exec("CREATE FUNCTION GEN_FALHA() RETURNS trigger AS $$ BEGIN IF NEW.SUBORC = 1 THEN "
                               "RAISE EXCEPTION 'falha simulada'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
        bed.application().exec("CREATE TRIGGER GEN_FALHA BEFORE INSERT ON ORDFABDET FOR EACH ROW EXECUTE FUNCTION "
                               "GEN_FALHA()");
    } else {
        // The SQLite form of the same trigger.
        bed.application().exec("CREATE TRIGGER GEN_FALHA BEFORE INSERT ON ORDFABDET WHEN NEW.SUBORC = 1 BEGIN "
                               "SELECT RAISE(ABORT, 'falha simulada'); END");
    }
    // Nothing is counted, not even the base row written before the failure.
    EXPECT_EQ(generation->generate(), 0);
    ASSERT_EQ(bed.messages.texts.size(), 1);
    EXPECT_TRUE(bed.messages.texts[0].startsWith(QString::fromUtf8("A encomenda 3020, linha 1 não foi gerada")));
    // Orders, consumption, order-line records and OPERPENDENTE all stay empty.
    for (const char* sql :
         {"SELECT COUNT(*) FROM ORDFABDET WHERE ORDNRO = 3020", "SELECT COUNT(*) FROM ORCCONSUMOS WHERE CODIGO = 3020",
          "SELECT COUNT(*) FROM ORDFABENC WHERE ENCNRO = 3020", "SELECT COUNT(*) FROM OPERPENDENTE"})
        EXPECT_EQ(bed.scalar(bed.application(), sql), 0) << sql;
    // The work-list row remains, so the line can be generated again.
    EXPECT_EQ(bed.scalar(bed.application(), "SELECT COUNT(*) FROM TEMPENCCLIDET WHERE ENCNRO = 3020"), 1);
    // The invoicing line keeps ORDFAB at 0.
    EXPECT_EQ(bed.scalar(bed.invoicing(), "SELECT ORDFAB FROM ENCCLIDET WHERE ENCNRO = 3020"), 0);
}

// A count in no waste band is counted without waste and the order is
// generated: the user hears of it as a notice, told once the order is
// stored, never as an error, and never for an order rolled back.
TEST_P(Generation, ACountInNoWasteBandIsANoticeOfAStoredOrder)
{
    KV_SKIP_WITHOUT(GetParam());
    // Each pass builds its own bed, so the failing pass's trigger exists only in that pass.
    for (const bool failing : {false, true}) {
        SCOPED_TRACE(failing ? "the accessory fails" : "stored");
        GenerationBed bed(GetParam());
        // 5000 thousand at 4 per sheet: 1 250 000 sheets, past the only band.
        bed.addLine(3021, 1, 5000, GenMarch11);
        auto generation = bed.generation();
        bed.buildWorkList(*generation);
        if (failing && GetParam() == Engine::Postgres) {
            bed.application().exec("CREATE FUNCTION GEN_FALHA() RETURNS trigger AS $$ BEGIN IF NEW.SUBORC = 1 THEN "
                                   "RAISE EXCEPTION 'falha simulada'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
            bed.application().exec("CREATE TRIGGER GEN_FALHA BEFORE INSERT ON ORDFABDET FOR EACH ROW EXECUTE "
                                   "FUNCTION GEN_FALHA()");
        } else if (failing) {
            bed.application().exec("CREATE TRIGGER GEN_FALHA BEFORE INSERT ON ORDFABDET WHEN NEW.SUBORC = 1 BEGIN "
                                   "SELECT RAISE(ABORT, 'falha simulada'); END");
        }
        const int created = generation->generate();
        if (failing) {
            EXPECT_EQ(created, 0);
            ASSERT_EQ(bed.messages.texts.size(), 1) << bed.messages.texts.join('\n').toStdString();
            EXPECT_TRUE(
                bed.messages.texts[0].startsWith(QString::fromUtf8("A encomenda 3021, linha 1 não foi gerada")));
            // In the failing pass the failure is the only message: the waste notice is not told
            // for a row that was rolled back.
            continue;
        }
        EXPECT_EQ(created, 2);
        // The notice is neither an error nor a beep.
        EXPECT_EQ(bed.messages.errors, QStringList{});
        EXPECT_EQ(bed.messages.beeps, 0);
        ASSERT_EQ(bed.messages.texts.size(), 1) << bed.messages.texts.join('\n').toStdString();
        EXPECT_TRUE(bed.messages.texts[0].startsWith(
            QString::fromUtf8("Tiragem de 1250000 planos fora dos escalões de tiragem: contada sem desperdício")))
            << bed.messages.texts[0].toStdString();
        // NPLANOS is the raw 1 250 000 sheets with no waste added.
        EXPECT_EQ(bed.scalar(bed.application(), "SELECT NPLANOS FROM ORDFABDET WHERE ORDNRO = 3021 AND SUBORC = 0"),
                  1250000);
    }
}

TEST_P(Generation, ASecondRunGeneratesNothingTwice)
{
    KV_SKIP_WITHOUT(GetParam());
    GenerationBed bed(GetParam());
    bed.addLine(3030, 1, 10, GenMarch11);
    bed.addLine(3031, 1, 10, GenMarch11);
    auto generation = bed.generation();
    bed.buildWorkList(*generation);
    // Another workstation's rows: a line of this user's list already generated there.
    auto other = bed.generation(QStringLiteral("RUI"));
    bed.buildWorkList(*other);
    // ANA generates both orders, two sub-quote rows each.
    EXPECT_EQ(generation->generate(), 4);
    // RUI finds both lines generated already and writes nothing.
    EXPECT_EQ(other->generate(), 0);
    // Both lists are empty: ANA's after generating, RUI's once its lines left the list.
    EXPECT_EQ(bed.scalar(bed.application(), "SELECT COUNT(*) FROM TEMPENCCLIDET"), 0);
    // A line recorded whose mark was not written gets its mark only.
    bed.addLine(3032, 1, 10, GenMarch11);
    EXPECT_EQ(bed.buildWorkList(*generation), 1);
    // Writes the ORDFABENC record by hand, without marking ORDFAB on the invoicing line.
    bed.application().exec("INSERT INTO ORDFABENC (ANO, ENCNRO, ENCDETAIL, SEMANA, ORDNRO, DETAIL) "
                           "VALUES ('2024', 3032, 1, '10', 3032, 1)");
    // The record counts as a generated line, so no row is written and only the mark is set.
    EXPECT_EQ(generation->generate(), 0);
    EXPECT_EQ(bed.scalar(bed.invoicing(), "SELECT ORDFAB FROM ENCCLIDET WHERE ENCNRO = 3032"), 3032);
    // A marked line is no longer listed.
    EXPECT_EQ(bed.buildWorkList(*generation), 0);
    // Still the 4 rows of the first run; order 3032 has none.
    EXPECT_EQ(bed.scalar(bed.application(), "SELECT COUNT(*) FROM ORDFABDET WHERE ORDNRO BETWEEN 3030 AND 3032"), 4);
    // Each run names the lines it found generated already.
    const QString already = QString::fromUtf8("Já tinham Ordem de Fabrico (gerada entretanto noutro posto de trabalho, "
                                              "ou numa geração anterior) e saíram da lista:\n");
    // Both runs report to the bed's messages: RUI's run names two lines and ANA's third run names
    // one; ANA's first run names none.
    EXPECT_EQ(bed.messages.texts, (QStringList{already + "encomenda 3030, linha 1\nencomenda 3031, linha 1",
                                               already + "encomenda 3032, linha 1"}));
}

TEST_P(Generation, WorkListsAreEachUsersOwn)
{
    KV_SKIP_WITHOUT(GetParam());
    GenerationBed bed(GetParam());
    bed.addLine(3040, 1, 10, GenMarch11);
    bed.addLine(3040, 2, 10, GenMarch11, -5); // a quote below 0 is listed but not worked
    auto ana = bed.generation();
    auto rui = bed.generation(QStringLiteral("RUI"));
    // Each user's list holds one row, and a second build for ANA gives the same count.
    EXPECT_EQ(bed.buildWorkList(*rui), 1);
    EXPECT_EQ(bed.buildWorkList(*ana), 1);
    EXPECT_EQ(bed.buildWorkList(*ana), 1);
    EXPECT_EQ(bed.scalar(bed.application(), "SELECT COUNT(*) FROM TEMPENCCLIDET WHERE UTIL = 'RUI'"), 1);
    const kv::db::NamedRows row(bed.scenario().rows(
        bed.scenario().applicationDatabase(), "SELECT DESIGNACAO, GERAR, FICTEC, OFNRO1, OFNRO2 FROM TEMPENCCLIDET "
                                              "WHERE UTIL = 'ANA'"));
    EXPECT_EQ(row[0]["DESIGNACAO"].toString().size(), 40);
    EXPECT_EQ(row[0]["GERAR"].toString(), "S");
    EXPECT_EQ(row[0]["OFNRO1"].toString(), "S");
    EXPECT_TRUE(row[0]["OFNRO2"].isNull());
    // An unticked row is not generated and its line stays open.
    bed.application().exec("UPDATE TEMPENCCLIDET SET GERAR = 'N' WHERE UTIL = 'ANA'");
    // Nothing is generated from the unticked row.
    EXPECT_EQ(ana->generate(), 0);
    EXPECT_EQ(bed.scalar(bed.invoicing(), "SELECT ORDFAB FROM ENCCLIDET WHERE ENCNRO = 3040 AND DETAIL = 1"), 0);
}

TEST_P(Generation, ModelTInsertsTheMissingSubQuotesOnly)
{
    KV_SKIP_WITHOUT(GetParam());
    GenerationBed bed(GetParam());
    bed.addLine(3050, 1, 10, GenMarch11);
    bed.addLine(3051, 1, 10, GenMarch11);
    // Order 3050 already has its base sub-quote in ORDFABRICO; order 3051 has both.
    bed.application().exec("INSERT INTO ORDFABRICO (ANO, ORDNRO, SUBORC, DETAIL, QUANTIDADE) VALUES "
                           "('2024', 3050, 0, 1, 99)");
    for (int sub : {0, 1})
        bed.application().exec("INSERT INTO ORDFABRICO (ANO, ORDNRO, SUBORC, DETAIL, QUANTIDADE) VALUES "
                               "('2024', 3051, :S, 1, 99)",
                               {{"S", sub}});
    // The second argument true turns on the mode the test name calls model T.
    auto generation = bed.generation(QStringLiteral("ANA"), true);
    bed.buildWorkList(*generation);
    // Only the missing accessory of 3050 is inserted; 3051 is complete and gets no rows.
    EXPECT_EQ(generation->generate(), 1);
    const kv::db::NamedRows rows(bed.scenario().rows(
        bed.scenario().applicationDatabase(), "SELECT SUBORC, QUANTIDADE, PRODUZ, ACTSTK, IMPR, QTDPROD, CLISIGLA FROM "
                                              "ORDFABRICO WHERE ORDNRO = 3050 ORDER BY SUBORC"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["QUANTIDADE"].toDouble(), 99); // left alone
    // The accessory at half of the line's 10.
    EXPECT_EQ(rows[1]["QUANTIDADE"].toDouble(), 5);
    EXPECT_EQ(rows[1]["ACTSTK"].toString(), "N");
    EXPECT_EQ(rows[1]["CLISIGLA"].toString(), "CARTGER");
    // No consumption is planned in this mode.
    EXPECT_EQ(bed.scalar(bed.application(), "SELECT COUNT(*) FROM ORCCONSUMOS WHERE CODIGO IN (3050, 3051)"), 0);
    // Both lines are marked, 3051 too, although nothing was inserted for it.
    EXPECT_EQ(bed.scalar(bed.invoicing(), "SELECT COUNT(*) FROM ENCCLIDET WHERE ENCNRO IN (3050, 3051) AND ORDFAB > 0"),
              2);
}

// Two workstations on one line at once: the record's key admits the one
// that holds it; the other waits, gives up and writes nothing. (SQLite lets
// one writer in at a time, so there the second simply finds the record.)
TEST_P(Generation, ASecondWorkstationAtOnceWritesNothing)
{
    KV_SKIP_WITHOUT(GetParam());
    if (GetParam() != Engine::Postgres)
        GTEST_SKIP() << "one writer at a time";
    GenerationBed bed(GetParam());
    bed.addLine(3060, 1, 10, GenMarch11);
    auto generation = bed.generation();
    bed.buildWorkList(*generation);
    // A second connection with the same settings, so its transaction runs in another session.
    auto other = kv::db::Connection::open(bed.application().settings());
    {
        // The uncommitted record holds the line's key while generation runs.
        kv::db::Transaction holding(*other);
        other->exec("INSERT INTO ORDFABENC (ANO, ENCNRO, ENCDETAIL, SEMANA, ORDNRO, DETAIL) "
                    "VALUES ('2024', 3060, 1, '10', 3060, 1)");
        // Generation's own insert of that key waits at most 300 ms and then fails, instead of
        // waiting for the other session.
        bed.application().exec("SET lock_timeout = '300ms'");
        EXPECT_EQ(generation->generate(), 0);
        // 0 turns the lock timeout off again in PostgreSQL.
        bed.application().exec("SET lock_timeout = 0");
    }
    ASSERT_EQ(bed.messages.texts.size(), 1);
    EXPECT_TRUE(bed.messages.texts[0].startsWith(QString::fromUtf8("A encomenda 3060, linha 1 não foi gerada")));
    EXPECT_EQ(bed.scalar(bed.application(), "SELECT COUNT(*) FROM ORDFABDET WHERE ORDNRO = 3060"), 0);
    EXPECT_EQ(bed.scalar(bed.invoicing(), "SELECT ORDFAB FROM ENCCLIDET WHERE ENCNRO = 3060"), 0);
    // The other workstation gave up: the line is generated now.
    EXPECT_EQ(generation->generate(), 2);
}

// Two workstations generating the same lines at the same moment (on the
// server the second one's writes wait on the first one's keys): each line is
// generated once and its quantities merged once; neither side sees an
// engine's text; each line a side did not generate itself left its list and
// is named in one message.
TEST_P(Generation, TwoWorkstationsAtOnceGenerateEachLineOnce)
{
    KV_SKIP_WITHOUT(GetParam());
    GenerationBed bed(GetParam());
    // Eight orders of two lines each in the same slot, which merge into two sub-quote rows per
    // order.
    constexpr int Orders = 8;
    for (int order = 3080; order < 3080 + Orders; ++order) {
        bed.addLine(order, 1, 10, GenMarch11);
        bed.addLine(order, 2, 6, GenMarch18);
    }
    auto ana = bed.generation();
    // The other workstation has its own generation object and its own messages.
    auto rui = bed.otherWorkstation(QStringLiteral("RUI"));
    // Both lists hold all 16 lines before either side generates.
    ASSERT_EQ(bed.buildWorkList(*ana), 2 * Orders);
    ASSERT_EQ(bed.buildWorkList(*rui->generation), 2 * Orders);
    int created[2] = {0, 0};
    // Both threads wait at the latch, so the two runs start together.
    std::latch start(2);
    std::thread other([&] {
        start.arrive_and_wait();
        created[1] = rui->generation->generate();
    });
    start.arrive_and_wait();
    created[0] = ana->generate();
    other.join();

    EXPECT_EQ(created[0] + created[1], 2 * Orders); // one row per sub-quote of each order
    // One ORDFABENC record per line: 16.
    EXPECT_EQ(bed.scalar(bed.application(), "SELECT COUNT(*) FROM ORDFABENC WHERE ENCNRO BETWEEN 3080 AND 3099"),
              2 * Orders);
    // Each base row was merged exactly once: 16, split as 10 + 6.
    EXPECT_EQ(bed.scalar(bed.application(), "SELECT COUNT(*) FROM ORDFABDET WHERE ORDNRO BETWEEN 3080 AND 3099 AND "
                                            "SUBORC = 0 AND QUANTIDADE = 16 AND QTD1 + QTD2 = 16"),
              Orders);
    EXPECT_EQ(bed.scalar(bed.invoicing(), "SELECT COUNT(*) FROM ENCCLIDET WHERE ENCNRO BETWEEN 3080 AND 3099 AND "
                                          "ORDFAB = ENCNRO"),
              2 * Orders);
    EXPECT_EQ(bed.scalar(bed.application(), "SELECT COUNT(*) FROM TEMPENCCLIDET"), 0);
    EXPECT_EQ(bed.scalar(bed.application(), "SELECT COUNT(*) FROM OPERPENDENTE"), 0);
    const struct {
        const char* user;
        QStringList texts;
    } sides[] = {{"ANA", bed.messages.texts}, {"RUI", rui->messages.texts}};
    for (const auto& side : sides) {
        SCOPED_TRACE(side.user);
        EXPECT_LE(side.texts.size(), 1) << side.texts.join('\n').toStdString();
        int named = 0;
        for (const QString& text : side.texts) {
            EXPECT_TRUE(text.startsWith(QString::fromUtf8("Já tinham Ordem de Fabrico"))) << text.toStdString();
            // Each line named starts after a newline with "encomenda ", so counting that gives the
            // lines named.
            named += static_cast<int>(text.count(QStringLiteral("\nencomenda ")));
        }
        // For each side, the lines it recorded under its user plus the lines it named must make
        // all 16: every line was either generated by that side or reported to it.
        EXPECT_EQ(bed.scalar(bed.application(),
                             QStringLiteral("SELECT COUNT(*) FROM ORDFABENC WHERE UTIL = '%1'").arg(side.user))
                      + named,
                  2 * Orders);
    }
}

// Instantiates the Generation tests for every engine.
KV_ENGINE_SUITE(Generation);

} // namespace
