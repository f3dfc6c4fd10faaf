// The consumption lines of an order item without widgets: each table type's
// formula with the order's figures, machine time, numbering, the order's own
// year and the recalculation's scope, on both engines.
#include "production/FillingRows.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "production/core/ConsumptionLines.h"
#include "calculation/CostTables.h"
#include "platform/text/NumberText.h"
#include "support/ChangedElsewhere.h"
#include "support/Scenario.h"

#include <QDate>

#include <functional>

#include <gtest/gtest.h>

using kv::production::ConsumptionLine;
using kv::production::ConsumptionLines;
using kv::production::LineFigure;
using kv::production::OrderFigures;
using kv::test::Engine;

namespace {

// 1000 sheets of 0.7 m², 5 thousand units, window weight 0.002.
OrderFigures consFigures(const char* unit = "M", double quantity = 5)
{
    OrderFigures f;
    f.sheetArea = 0.7;
    f.sheets = 1000;
    f.quantity = quantity;
    f.quoteUnit = QLatin1String(unit);
    f.windowWeight = 0.002;
    f.delivery = QDate(2024, 3, 29);
    return f;
}

class ConsLinesDatabase : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        KV_SKIP_WITHOUT(GetParam());
        scenario.createInstallation(GetParam());
        app = scenario.applicationDatabase();
        kv::test::insertFillRows(*app, *scenario.invoicingDatabase());
        tables = std::make_unique<kv::calculation::CostTables>(kv::calculation::CostTables::load(*app));
        lines = std::make_unique<ConsumptionLines>(*app, kv::test::fillOrder());
    }

    // A line as generation leaves it, of the order's year unless told.
    void consGenerated(int detail, int type, int code, const char* costClass, double consumption, double surface = 0,
                       const char* year = "2024")
    {
        app->exec(
            "INSERT INTO ORCCONSUMOS (ANO, CODIGO, SUBCODIGO, ENCDETAIL, DETAIL, TIPOTABELA, CODTAB, DESIGN, "
            "TIPOCUSTO, CONSUMO, SUPIMPRESS, ENTRADA) VALUES (:A, 501, 0, 1, :D, :T, :C, 'gerada', :K, :Q, :S, 1)",
            {{"A", QLatin1String(year)},
             {"D", detail},
             {"T", type},
             {"C", code},
             {"K", QLatin1String(costClass)},
             {"Q", consumption},
             {"S", surface}});
    }

    double consStored(int detail, const char* year = "2024")
    {
        return app
            ->scalar("SELECT CONSUMO FROM ORCCONSUMOS WHERE ANO = :A AND CODIGO = 501 AND DETAIL = :D",
                     {{"A", QLatin1String(year)}, {"D", detail}})
            .toDouble();
    }

    kv::test::Scenario scenario;
    std::shared_ptr<kv::db::Connection> app;
    std::unique_ptr<kv::calculation::CostTables> tables;
    std::unique_ptr<ConsumptionLines> lines;
};

struct FormulaCase {
    const char* label;
    int type;
    int code;
    double surface;
    const char* unit;
    double quantity;
    double consumption;
    const char* costClass;
    const char* message; // a code its table lacks
};

const FormulaCase kFormulas[] = {
    {"ink", 2, 701, 40, "M", 5, 0.56, "MP", ""},
    {"varnish", 3, 711, 0, "M", 5, 3.5, "MP", ""},
    {"film", 5, 721, 0, "M", 5, 7.0, "MP", ""},
    {"pvc", 6, 731, 0, "M", 5, 0.01, "MP", ""},
    {"glueByArea", 4, 741, 0, "M", 5, 14.0, "MP", ""},
    {"glueByQuantityThousands", 4, 742, 0, "M", 5, 0.1, "MP", ""},
    {"glueByQuantityUnits", 4, 742, 0, "U", 5000, 0.1, "MP", ""},
    {"glueByPercentage", 4, 743, 0, "M", 5, 0.3, "MP", ""},
    {"glueByAreaHundredth", 4, 744, 0, "M", 5, 0.14, "MP", ""},
    {"glueOtherRule", 4, 745, 0, "M", 5, 0, "MP", ""},
    {"boardByWeight", 8, 751, 0, "M", 5, 210, "MP", ""},
    {"boardBySheet", 8, 752, 0, "M", 5, 1000, "MP", ""},
    {"finishLabour", 7, 761, 0, "M", 5, 0, "MO", ""},
    {"finishPackaging", 7, 762, 0, "M", 5, 0, "EM", ""},
    {"fixedCostRawMaterial", 10, 771, 0, "M", 5, 0, "MP", ""},
    {"fixedCostLabour", 10, 772, 0, "M", 5, 0, "MO", ""},
    {"cuttingNotLookedUp", 9, 1, 0, "M", 5, 0, "", ""},
    {"inkMissing", 2, 799, 0, "M", 5, 0, "", "Erro Grave, Referência da Tinta Inexistente !!!"},
    {"boardMissing", 8, 799, 0, "M", 5, 0, "", "Erro Grave, Tipo de Papel Inexistente !!!"},
    {"glueMissing", 4, 799, 0, "M", 5, 0, "", "Erro Grave, Referência de Cola Inexistente !!!"},
};

TEST_P(ConsLinesDatabase, EachTableTypeComputesWithTheOrdersFigures)
{
    for (const FormulaCase& c : kFormulas) {
        const auto r = ConsumptionLines::calculate(*tables, c.type, c.code, c.surface, consFigures(c.unit, c.quantity));
        EXPECT_EQ(r.found, *c.message == '\0') << c.label;
        EXPECT_EQ(r.message, QString::fromUtf8(c.message)) << c.label;
        EXPECT_NEAR(r.consumption, c.consumption, 1e-9) << c.label;
        EXPECT_EQ(r.costClass, QLatin1String(c.costClass)) << c.label;
    }
    // A finish its table lacks has no message, but is not found.
    const auto finish = ConsumptionLines::calculate(*tables, 7, 799, 0, consFigures());
    EXPECT_FALSE(finish.found);
    EXPECT_TRUE(finish.message.isEmpty());
}

struct MachineCase {
    const char* label;
    int machineType;
    int passes;
    double perHour;
    double makeReady;
    double time;
};

TEST(ConsMachineTime, RunningAndMakeReadyTimesThePasses)
{
    const MachineCase cases[] = {
        {"printingOnePass", 1, 1, 2000, 0, 0.30},
        {"makeReadyAndTwoPasses", 1, 2, 2000, 1, 3.00},
        {"exactlyAnHour", 2, 1, 1000, 0, 1.00},
        {"noPassesIsOne", 4, 0, 2000, 0, 0.30},
        {"gluerByQuantityUnconverted", 3, 1, 10, 0, 0.30},
        {"otherTypeOnlyMakeReady", 5, 1, 100, 0.5, 0.30},
    };
    for (const MachineCase& c : cases) {
        kv::calculation::MachineRow machine;
        machine.machineType = c.machineType;
        EXPECT_NEAR(ConsumptionLines::machineTime(machine, consFigures(), c.passes, c.perHour, c.makeReady), c.time,
                    1e-9)
            << c.label;
    }
}

TEST_P(ConsLinesDatabase, AddedLinesAreNumberedAfterTheHighestOfTheirYear)
{
    consGenerated(4, 8, 751, "MP", 0, 0, "2023"); // the same number a year before
    EXPECT_EQ(lines->nextDetail(), 1);
    ConsumptionLine varnish;
    varnish.tableType = 3;
    varnish.code = 711;
    varnish.costClass = "MP";
    varnish.consumption = 3.5;
    EXPECT_EQ(lines->insert(varnish, consFigures()), 1);
    EXPECT_EQ(lines->insert(varnish, consFigures()), 2);
    const auto read = lines->read();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].article, "MP-VERNIZ");
    EXPECT_EQ(read[0].approvedQuantity.toDouble(), 5.0);
    EXPECT_EQ(read[0].deliveryDate.toDate(), QDate(2024, 3, 29));
    lines->remove(1);
    EXPECT_EQ(lines->read().size(), 1u);
    EXPECT_EQ(lines->nextDetail(), 3);
    EXPECT_EQ(consStored(4, "2023"), 0.0); // the other year's line is still there
    EXPECT_EQ(app->scalar("SELECT COUNT(*) FROM ORCCONSUMOS WHERE ANO = '2023'").toInt(), 1);
}

TEST_P(ConsLinesDatabase, RecalculationTouchesOnlyRawMaterialLinesOfTheItem)
{
    consGenerated(1, 2, 701, "MP", 99, 40); // ink with its own printed surface
    consGenerated(2, 1, 781, "CM", 1.30); // machine time stays
    consGenerated(3, 10, 771, "MP", 50); // a raw-material fixed cost goes to 0
    consGenerated(4, 7, 761, "MO", 8); // a finish stays
    consGenerated(5, 3, 799, "MP", 7); // a varnish no longer in its table goes to 0
    consGenerated(1, 2, 701, "MP", 99, 40, "2023"); // another year's order of the same number
    const QStringList missing = lines->recalculate(*tables, consFigures());
    EXPECT_EQ(missing, QStringList{"Erro Grave, Referência do Verniz Inexistente !!!"});
    EXPECT_NEAR(consStored(1), 0.56, 1e-9);
    EXPECT_EQ(consStored(2), 1.30);
    EXPECT_EQ(consStored(3), 0.0);
    EXPECT_EQ(consStored(4), 8.0);
    EXPECT_EQ(consStored(5), 0.0);
    EXPECT_EQ(consStored(1, "2023"), 99.0);
    EXPECT_EQ(app->scalar("SELECT ARTIGO FROM ORCCONSUMOS WHERE ANO = '2024' AND DETAIL = 1").toString(), "MP-TINTA");
}

// A line changed on the filling's consumption page is written only over the
// line as the page read it: what another workstation stored in it meanwhile
// refuses the change, is told and kept. Before, the line was written by its
// key alone, over whatever was stored.
TEST_P(ConsLinesDatabase, AChangedLineIsWrittenOnlyOverTheLineAsRead)
{
    struct ChangedConsumptionCase {
        const char* label;
        const char* column; // what another workstation stored since the read; empty: nothing
        QVariant value;
        const char* told; // empty: written
    };
    const ChangedConsumptionCase cases[] = {
        {"nothing stored elsewhere", "", {}, ""},
        {"a production rate stored elsewhere", "PRDHOR", 8000.0, "PRDHOR 8000"},
        {"passes stored elsewhere", "NROPASSAGENS", 3, "NROPASSAGENS 3"},
        {"a consumption stored elsewhere", "CONSUMO", 2.5, "CONSUMO 2,5"},
    };
    for (const ChangedConsumptionCase& c : cases) {
        SCOPED_TRACE(c.label);
        app->exec("DELETE FROM ORCCONSUMOS");
        consGenerated(1, 1, 781, "CM", 1.30);
        app->exec("UPDATE ORCCONSUMOS SET NROPASSAGENS = 1, PRDHOR = 9000, ACERTO = 0.5");
        const ConsumptionLine read = lines->read().front();
        if (*c.column)
            app->exec(QStringLiteral("UPDATE ORCCONSUMOS SET %1 = :V").arg(QLatin1String(c.column)), {{"V", c.value}});
        const auto before = app->query("SELECT * FROM ORCCONSUMOS").rows;
        ConsumptionLine changed = read;
        changed.perHour = 7000;
        if (!*c.told) {
            lines->update(read, changed);
            EXPECT_EQ(lines->read().front().perHour, 7000.0);
            continue;
        }
        kv::test::expectRefusedAsChangedElsewhere([&] { lines->update(read, changed); }, c.told);
        EXPECT_EQ(app->query("SELECT * FROM ORCCONSUMOS").rows, before);
    }
    // A line deleted elsewhere is told, not written again.
    const ConsumptionLine read = lines->read().front();
    lines->remove(read.detail);
    try {
        lines->update(read, read);
        ADD_FAILURE() << "a deleted line written";
    } catch (const kv::db::DbError& error) {
        EXPECT_EQ(error.kind(), kv::db::DbError::Kind::NotFound);
    }
}

// A figure of a line as typed into its field, and the refusal that names
// it by its caption: a machine's figure left empty and a machine's production
// per hour of 0 beep only; any other line takes an empty figure as 0.
struct FigureCase {
    const char* label;
    LineFigure figure;
    const char* text;
    QString (*message)(const QString& text, const QString& caption); // null: stands or beeps
    bool beeps;
};

const FigureCase kFigures[] = {
    {"passesEmpty", LineFigure::Passes, "", nullptr, true},
    {"entryEmpty", LineFigure::Entry, " ", nullptr, true},
    {"surfaceEmptyIsZero", LineFigure::Surface, "", nullptr, false},
    {"consumptionEmptyIsZero", LineFigure::Consumption, "", nullptr, false},
    {"perHourZero", LineFigure::PerHour, "0", nullptr, true},
    {"perHourNegative", LineFigure::PerHour, "-5", kv::text::negativeNumberMessage, false},
    {"makeReadyNotANumber", LineFigure::MakeReady, "1x", kv::text::notANumberMessage, false},
    {"passesNotWhole", LineFigure::Passes, "1,5", kv::text::notAnIntegerMessage, false},
    {"entryNotWhole", LineFigure::Entry, "2,5", kv::text::notAnIntegerMessage, false},
    {"surfaceNegative", LineFigure::Surface, "-10", kv::text::negativeNumberMessage, false},
    {"consumptionStands", LineFigure::Consumption, "2,5", nullptr, false},
    {"makeReadyZeroStands", LineFigure::MakeReady, "0", nullptr, false},
};

TEST(ConsLineFigures, AreRefusedByTheirRuleNamingTheirCaption)
{
    for (const FigureCase& c : kFigures) {
        SCOPED_TRACE(c.label);
        const auto refusal = ConsumptionLines::figureRefusal(c.figure, QString::fromUtf8(c.text));
        if (c.message)
            EXPECT_EQ(refusal, c.message(QString::fromUtf8(c.text), ConsumptionLines::figureCaption(c.figure)));
        else if (c.beeps)
            EXPECT_EQ(refusal, QString());
        else
            EXPECT_EQ(refusal, std::nullopt);
    }
}

// A line the figures' rules refuse is stored neither as a new line nor over
// a stored one, whoever hands it to the lines; a machine's own figures are
// judged on a machine line only. Before, the rules lived in the page's
// fields and the lines took anything.
struct LineRuleCase {
    const char* label;
    int type;
    int code;
    void (*figures)(ConsumptionLine&);
    const char* refused; // the start of the refusal; null: stored
};

const LineRuleCase kLineRules[] = {
    {"machineWithItsFigures", 1, 781, [](ConsumptionLine&) {}, nullptr},
    {"machineWithoutProductionPerHour", 1, 781, [](ConsumptionLine& l) { l.perHour = 0; },
     "O valor «0» não é aceite em \"Produção Hora\""},
    {"machineWithNegativeMakeReady", 1, 781, [](ConsumptionLine& l) { l.makeReady = -1; },
     "O valor «-1» não pode ser negativo em \"Acerto\"."},
    {"machineWithNegativePasses", 1, 781, [](ConsumptionLine& l) { l.passes = -2; },
     "O valor «-2» não pode ser negativo em \"Nrº Passagens\"."},
    {"inkWithNegativeSurface", 2, 701, [](ConsumptionLine& l) { l.surface = -10; },
     "O valor «-10» não pode ser negativo em \"Sup.Impressão\"."},
    {"varnishWithNegativeConsumption", 3, 711, [](ConsumptionLine& l) { l.consumption = -2; },
     "O valor «-2» não pode ser negativo em \"Consumo\"."},
    {"varnishHasNoProductionPerHour", 3, 711, [](ConsumptionLine& l) { l.perHour = 0; }, nullptr},
};

TEST_P(ConsLinesDatabase, ALineItsRulesRefuseIsNeitherAddedNorWrittenOverAStoredOne)
{
    for (const LineRuleCase& c : kLineRules) {
        SCOPED_TRACE(c.label);
        app->exec("DELETE FROM ORCCONSUMOS");
        ConsumptionLine good;
        good.tableType = c.type;
        good.code = c.code;
        good.costClass = c.type == 1 ? "CM" : "MP";
        good.passes = 1;
        good.perHour = c.type == 1 ? 9000 : 0;
        good.surface = c.type == 2 ? 40 : 0;
        good.consumption = 0.5;
        ConsumptionLine bad = good;
        c.figures(bad);
        const auto refusedWith = [&](const std::function<void()>& write) {
            try {
                write();
            } catch (const kv::db::DbError& error) {
                EXPECT_EQ(error.kind(), kv::db::DbError::Kind::ValueRange);
                return error.text();
            }
            return QString();
        };
        const QString added = refusedWith([&] { lines->insert(bad, consFigures()); });
        if (!c.refused) {
            EXPECT_EQ(added, QString());
            EXPECT_EQ(lines->read().size(), 1u);
            continue;
        }
        EXPECT_TRUE(added.startsWith(QString::fromUtf8(c.refused))) << added.toStdString();
        EXPECT_TRUE(lines->read().empty());
        good.detail = lines->insert(good, consFigures());
        const ConsumptionLine read = lines->read().front();
        bad.detail = read.detail;
        const auto before = app->query("SELECT * FROM ORCCONSUMOS").rows;
        const QString changed = refusedWith([&] { lines->update(read, bad); });
        EXPECT_TRUE(changed.startsWith(QString::fromUtf8(c.refused))) << changed.toStdString();
        EXPECT_EQ(app->query("SELECT * FROM ORCCONSUMOS").rows, before);
    }
}

struct GluerCase {
    const char* label;
    int glueKind; // C_COLTIPO of the quote row
    int beforeType; // the line just before the glue
    int beforeCode;
    double consumption;
};

// The glue a gluer lays (the line right after the gluer, the glue its own)
// is recomputed at the gluer's rate for the quote's glue kind, as the quote
// priced and generation planned it; after any other line the glue takes its
// own consumption. Glue 742 is 20 g per thousand on 5 thousand; gluer 784
// lays it at 150 g, 400 g for glue kind 2.
TEST_P(ConsLinesDatabase, RecalculationKeepsTheRateOfTheGluerLayingTheGlue)
{
    app->exec("INSERT INTO MAQUINAS (CODIGO, DESIGNACAO, TIPOMAQUINA, CODIGOCOLA, CONSUMCOLA, CONSUMCOLA2) "
              "VALUES (784, 'Coladeira lateral', 3, 742, 150, 400)");
    const auto loaded = kv::calculation::CostTables::load(*app);
    const GluerCase cases[] = {
        {"kindTwoAfterItsGluer", 2, 1, 784, 2.0},
        {"noKindAfterItsGluer", 0, 1, 784, 0.75},
        {"afterAGluerOfNoGlue", 2, 1, 782, 0.1},
        {"afterAFinish", 2, 7, 761, 0.1},
    };
    for (const GluerCase& c : cases) {
        SCOPED_TRACE(c.label);
        app->exec("DELETE FROM ORCCONSUMOS WHERE CODIGO = 501");
        consGenerated(2, 4, 742, "MP", 99); // stored before the line it follows
        consGenerated(1, c.beforeType, c.beforeCode, c.beforeType == 1 ? "CM" : "MO", 0);
        OrderFigures figures = consFigures();
        figures.glueKind = c.glueKind;
        EXPECT_EQ(lines->recalculate(loaded, figures), QStringList{});
        EXPECT_NEAR(consStored(2), c.consumption, 1e-9);
    }
}

KV_ENGINE_SUITE(ConsLinesDatabase);

} // namespace
