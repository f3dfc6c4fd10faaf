#include "customers/partforms/CustomerViews.h"

#include "platform/text/NumberText.h"
#include "platform/ui/ListTable.h"
#include "support/Scenario.h"
#include "support/TableRows.h"

#include <QApplication>
#include <QChartView>
#include <QGraphicsTextItem>
#include <QImage>
#include <QRegularExpression>
#include <QCheckBox>
#include <QLabel>
#include <QLineSeries>
#include <QTabWidget>
#include <QTableWidget>

using kv::customers::CustomerViews;
using kv::test::Engine;

namespace {

// A customer's receivables by age (DEB0 .. DEB180), bills and post-dated cheques.
void addReceivables(kv::db::Connection& db, int customer, const std::vector<double>& amounts)
{
    QVariantList row{customer};
    for (const double amount : amounts)
        row << amount;
    kv::test::insertRows(
        db, "CLIVALCOB",
        {"CODIGO", "DEB0", "DEB30", "DEB3060", "DEB6090", "DEB90120", "DEB120180", "DEB180", "TITULOS", "PREDAT"},
        {row});
}

// Customer 45's.
void addReceivables(kv::db::Connection& db) { addReceivables(db, 45, {10.0, 20.0, 0, 0, 0, 0, 5.0, 100.0, 50.0}); }

class ViewsTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        KV_SKIP_WITHOUT(GetParam());
        scenario.createInstallation(GetParam());
        db = scenario.invoicingDatabase();
        addReceivables(*db);
        kv::test::insertRows(*db, "FACMOVIM", {"TIPDOC", "DOCNRO", "CLINRO", "DATEMI"},
                             {{"FT", 1, 45, QDateTime(QDate(2023, 5, 1), QTime())},
                              {"FT", 2, 45, QDateTime(QDate(2024, 2, 1), QTime())}});
        kv::test::insertRows(*db, "FACMOVDET", {"TIPDOC", "DOCNRO", "DETAIL", "VAL_VENDA"},
                             {{"FT", 1, 1, 10.0}, {"FT", 2, 1, 20.0}});
    }

    QStringList figures(const CustomerViews& views)
    {
        QStringList texts;
        for (int i = 1; i <= 9; ++i)
            texts << views.findChild<QLabel*>(QStringLiteral("Figura%1").arg(i))->text();
        return texts;
    }
    kv::test::Scenario scenario;
    std::shared_ptr<kv::db::Connection> db;
};

QString money(double value) { return kv::text::money(value, 2); }

TEST_P(ViewsTest, ReceivablesShowTheNineFiguresAndTheChart)
{
    CustomerViews views(db, "ANA", true);
    views.showCustomer(45);
    EXPECT_EQ(figures(views), (QStringList{money(10), money(20), money(0), money(0), money(0), money(0), money(5),
                                           money(100), money(35)}));
    auto* series =
        qobject_cast<QLineSeries*>(views.findChild<QChartView*>("ChartCorrente")->chart()->series().value(0));
    ASSERT_NE(series, nullptr);
    EXPECT_EQ(series->count(), 9);
    EXPECT_DOUBLE_EQ(series->at(8).y(), 50.0); // post-dated cheques
    EXPECT_EQ(series->color(), QColor(Qt::red));

    // The sales grids open on the latest year.
    auto* byYear = views.findChild<QTableWidget*>("GridVendAno");
    ASSERT_EQ(byYear->rowCount(), 2);
    EXPECT_EQ(byYear->currentRow(), 1);
    EXPECT_EQ(byYear->item(1, 0)->text(), "2024");

    // A customer without a receivables row: the figures' first text and an empty chart.
    views.showCustomer(46);
    EXPECT_EQ(figures(views), QStringList(9, "0.00"));
    EXPECT_EQ(series->count(), 0);
    EXPECT_FALSE(views.findChild<QChartView*>("ChartCorrente")->isHidden());
    EXPECT_EQ(byYear->rowCount(), 0);
}

// Beside a quote, a customer without a receivables row shows the figures'
// first text and no chart; a customer with one brings the chart back.
TEST_P(ViewsTest, BesideAQuoteACustomerWithoutReceivablesHasNoChart)
{
    CustomerViews views(CustomerViews::Host::ApprovalList, db, "ANA");
    auto* chart = views.findChild<QChartView*>("ChartCorrente");
    views.showCustomer(46);
    EXPECT_EQ(figures(views), QStringList(9, "0.00"));
    EXPECT_TRUE(chart->isHidden());
    views.showCustomer(45);
    EXPECT_EQ(figures(views).first(), money(10));
    EXPECT_FALSE(chart->isHidden());
    EXPECT_EQ(qobject_cast<QLineSeries*>(chart->chart()->series().value(0))->count(), 9);
}

TEST_P(ViewsTest, WithoutTheTreasuryLinkNineZerosAndAnEmptyChart)
{
    CustomerViews views(db, "ANA", false);
    views.showCustomer(45);
    EXPECT_EQ(figures(views), QStringList(9, "0.00"));
    auto* series =
        qobject_cast<QLineSeries*>(views.findChild<QChartView*>("ChartCorrente")->chart()->series().value(0));
    EXPECT_EQ(series->count(), 0);
}

TEST_P(ViewsTest, UntickedViewsAreHiddenAndNotRebuilt)
{
    kv::test::insertRows(*db, "WORKVENDASANO", {"UTIL", "CLINRO", "ANO", "VALOR"}, {{"ANA", 7, "2020", 1.0}});
    CustomerViews views(db, "ANA", true);
    views.show();
    views.findChild<QCheckBox*>("CheckVendas")->setChecked(false);
    views.showCustomer(45);
    EXPECT_FALSE(views.notebook()->isVisible());
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM WORKVENDASANO WHERE UTIL = 'ANA' AND CLINRO = 7").toInt(), 1);
}

// The chart's value axis in the system's number text and in round steps:
// "1.000", "2.000" up to "6.000" over 5.632,00, never C's "6195.20" nor
// steps of 1.408,00.
TEST_P(ViewsTest, ChartAxisWritesTheSystemsNumbersInRoundSteps)
{
    addReceivables(*db, 47, {5632.0, 120.5, 0, 0, 0, 0, 0, 0, 0});
    CustomerViews views(db, "ANA", true);
    views.resize(900, 600);
    views.show();
    views.showCustomer(47);
    auto* chart = views.findChild<QChartView*>("ChartCorrente");
    views.notebook()->setCurrentWidget(chart->parentWidget());
    QApplication::processEvents();
    chart->resize(600, 400);
    QApplication::processEvents();
    // The axis's numbers, left of the plot area; the points' figures stand in it.
    const auto axisLabels = [&] {
        QApplication::processEvents();
        const QRegularExpression numeric(QStringLiteral("^[-0-9.,]+$"));
        const double plotLeft = chart->chart()->plotArea().left();
        QStringList labels;
        for (const QGraphicsItem* item : chart->scene()->items())
            if (const auto* text = dynamic_cast<const QGraphicsTextItem*>(item))
                if (text->isVisible() && numeric.match(text->toPlainText()).hasMatch()
                    && text->sceneBoundingRect().right() <= plotLeft)
                    labels << text->toPlainText();
        labels.sort();
        return labels;
    };
    EXPECT_EQ(axisLabels(), (QStringList{"0", "1.000", "2.000", "3.000", "4.000", "5.000", "6.000"}));
    // Each point's figure as the table of ages writes it, to the cent ("5.632,00", not "5632").
    QStringList points;
    for (QAbstractSeries* series : chart->chart()->series())
        if (auto* line = qobject_cast<QLineSeries*>(series); line && line->pointLabelsVisible() && line->count() > 0)
            points << line->pointLabelsFormat();
    EXPECT_EQ(points, (QStringList{"5.632,00", "120,50"}));
    // A customer without receivables after one with them: the empty axis
    // reads 0 and 1 once each, not the steps of the one before ("0 0 1 1").
    views.showCustomer(48);
    EXPECT_EQ(axisLabels(), (QStringList{"0", "1"}));
}

// Only the ages that hold a figure carry one on the chart: a row of zeros
// would bury the figures that are there. The line still runs through all
// nine ages, a zero at the axis.
struct ChartLabelsCase {
    const char* label;
    std::vector<double> amounts; // DEB0 .. DEB180, TITULOS, PREDAT
    QStringList labels; // per age, empty: none
};

class ChartLabels : public ::testing::TestWithParam<std::tuple<ChartLabelsCase, Engine>> {};

TEST_P(ChartLabels, OnlyTheAgesWithAFigureAreLabelled)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    kv::test::Scenario scenario;
    scenario.createInstallation(engine);
    auto db = scenario.invoicingDatabase();
    addReceivables(*db, 48, c.amounts);
    for (const auto host : {CustomerViews::Host::CustomerFile, CustomerViews::Host::ApprovalList}) {
        SCOPED_TRACE(host == CustomerViews::Host::ApprovalList ? "besideAQuote" : "inTheCustomerFile");
        const auto views = host == CustomerViews::Host::ApprovalList ? std::make_unique<CustomerViews>(host, db, "ANA")
                                                                     : std::make_unique<CustomerViews>(db, "ANA", true);
        views->showCustomer(48);
        const QList<QAbstractSeries*> series = views->findChild<QChartView*>("ChartCorrente")->chart()->series();
        ASSERT_EQ(series.size(), 10);
        EXPECT_EQ(qobject_cast<QLineSeries*>(series.front())->count(), 9);
        QStringList labels;
        for (qsizetype age = 1; age < series.size(); ++age) {
            auto* mark = qobject_cast<QLineSeries*>(series[age]);
            labels << (mark->count() > 0 && mark->pointLabelsVisible() ? mark->pointLabelsFormat() : QString());
        }
        EXPECT_EQ(labels, c.labels);
    }
}

const ChartLabelsCase kChartLabels[] = {
    {"someAges", {10, 20, 0, 0, 0, 0, 5, 100, 50}, {"10,00", "20,00", "", "", "", "", "5,00", "100,00", "50,00"}},
    {"allZero", {0, 0, 0, 0, 0, 0, 0, 0, 0}, QStringList(9, QString())},
    // Less than half a cent is no figure; half a cent is one.
    {"underAndAtHalfACent", {0.004, 0.005, 0, 0, 0, 0, 0, 0, 0}, {"", "0,01", "", "", "", "", "", "", ""}},
    // A credit is a figure too.
    {"credit", {-15.5, 0, 0, 0, 0, 0, 0, 0, 0}, {"-15,50", "", "", "", "", "", "", "", ""}},
};
INSTANTIATE_TEST_SUITE_P(Cases, ChartLabels,
                         ::testing::Combine(::testing::ValuesIn(kChartLabels),
                                            ::testing::ValuesIn(kv::test::engines())),
                         kv::test::caseName<ChartLabelsCase>);

KV_ENGINE_SUITE(ViewsTest);

// A customer without movements: each page says what is missing, in place of
// the chart beside a quote, over the empty chart in the customer file; a
// customer with movements shows its values and none of the lines, and
// nothing of either stays when the other follows.
struct EmptyLinesCase {
    std::string label;
    CustomerViews::Host host;
};

class ViewsEmptyLines : public ::testing::TestWithParam<std::tuple<EmptyLinesCase, Engine>> {};

TEST_P(ViewsEmptyLines, ACustomerWithoutMovementsSaysSoOnEveryPage)
{
    const auto& [c, engine] = GetParam();
    KV_SKIP_WITHOUT(engine);
    kv::test::Scenario scenario;
    scenario.createInstallation(engine);
    auto db = scenario.invoicingDatabase();
    const auto day = [](int year, int month) { return QDateTime(QDate(year, month, 1), QTime()); };
    db->exec("DELETE FROM CLIENTES WHERE CODIGO IN (45, 46)");
    kv::test::insertRows(*db, "CLIENTES", {"CODIGO", "NOME"}, {{45, "Com movimentos"}, {46, "Novo"}});
    addReceivables(*db);
    kv::test::insertRows(*db, "FACMOVIM", {"TIPDOC", "DOCNRO", "CLINRO", "DATEMI"}, {{"FT", 1, 45, day(2024, 2)}});
    kv::test::insertRows(*db, "FACMOVDET", {"TIPDOC", "DOCNRO", "DETAIL", "VAL_VENDA"}, {{"FT", 1, 1, 20.0}});
    kv::test::insertRows(*db, "CLICOBREC", {"RECIBO", "CLIENTE", "DATEMI", "VALTOT"}, {{1, 45, day(2024, 3), 15.0}});
    kv::test::insertRows(*db, "ENCCLIMAS", {"ENCNRO", "CLINRO"}, {{1, 45}});
    kv::test::insertRows(
        *db, "ENCCLIDET",
        {"ENCNRO", "DETAIL", "CLINRO", "DATEMI", "DATAENTRG", "ARTIGO", "VALLIQUIDO", "VALLIQCAR", "QTDCAR", "TOTENT"},
        {{1, 1, 45, day(2024, 3), day(2030, 1), "A", 100.0, 100.0, 1000.0, "N"}});

    const bool approval = c.host == CustomerViews::Host::ApprovalList;
    auto* views = approval ? new CustomerViews(c.host, db, "ANA") : new CustomerViews(db, "ANA", true);
    views->resize(700, 450);
    kv::test::FormDriver form = scenario.show(views);
    struct Grid {
        const char* name;
        int page;
        const char* line;
    };
    std::vector<Grid> grids{{"GridRecMes", 2, "Sem recebimentos."},
                            {"GridRecAno", 2, "Sem recebimentos."},
                            {"GridVendMes", 3, "Sem vendas."},
                            {"GridVendAno", 3, "Sem vendas."}};
    if (approval)
        grids.push_back({"GridCarteira", 4, "Sem encomendas em carteira."});

    for (const int customer : {46, 45, 46}) {
        SCOPED_TRACE(customer);
        const bool moves = customer == 45;
        views->showCustomer(customer);
        views->notebook()->setCurrentIndex(0);
        scenario.settle();
        EXPECT_EQ(form.isVisible("Label_SemContaCorrente"), !moves);
        EXPECT_EQ(form.text("Label_SemContaCorrente"), "Cliente sem valores em conta corrente.");
        // Beside a quote the chart only with values; in the customer file always.
        EXPECT_EQ(form.isVisible("ChartCorrente"), moves || !approval);
        EXPECT_EQ(form.text("Figura1"), moves ? money(10) : "0.00");
        for (const Grid& grid : grids) {
            views->notebook()->setCurrentIndex(grid.page);
            scenario.settle();
            // The line an empty list paints is the one it was given.
            if (!moves) {
                auto* list = form.find<kv::ui::ListTable>(grid.name);
                const QImage painted = list->viewport()->grab().toImage();
                list->setEmptyText(QString::fromUtf8(grid.line));
                EXPECT_EQ(list->viewport()->grab().toImage(), painted) << grid.name;
            }
            EXPECT_EQ(form.gridRowCount(grid.name), moves ? 1 : 0) << grid.name;
            EXPECT_EQ(form.gridPaintsBelowRows(grid.name), !moves) << grid.name;
        }
    }
}

const EmptyLinesCase kEmptyLines[] = {{"besideAQuote", CustomerViews::Host::ApprovalList},
                                      {"inTheCustomerFile", CustomerViews::Host::CustomerFile}};
INSTANTIATE_TEST_SUITE_P(Cases, ViewsEmptyLines,
                         ::testing::Combine(::testing::ValuesIn(kEmptyLines), ::testing::ValuesIn(kv::test::engines())),
                         kv::test::caseName<EmptyLinesCase>);

} // namespace
