#include "customers/partforms/CustomerViews.h"

#include "platform/text/NumberText.h"
#include "platform/ui/ListTable.h"

#include <cmath>
#include <algorithm>

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QTabBar>
#include <QTabWidget>
#include <QValueAxis>
#include <QVBoxLayout>

namespace kv::customers {

namespace {

// The workstation's currency decimals.
constexpr int MoneyDecimals = 2;

const char* const FigureCaptions[] = {
    "No Prazo : ",       "0 a 30 Dias : ", "30 a 60 Dias : ", "60 a 90 Dias : ", "90 a 120 Dias : ",
    "120 a 180 Dias : ", "+ 180 Dias : ",  "Títulos : ",      "Respons.Total"};
// What the figures show for a customer without a receivables row.
const QString NoFigure = QStringLiteral("0.00");

const char* const PointLabels[] = {"Prazo",   "  0  30", " 30  60", " 60  90", " 90 120",
                                   "120 180", "  +180",  "Tit.",    "Pré-Dat."};

// The year is a text, the month and the amounts numbers.
kv::ui::ListTable::Column year(int characters) { return {QStringLiteral("Ano"), characters, false}; }
kv::ui::ListTable::Column month() { return {QString::fromUtf8("Mês"), 4, true}; }
kv::ui::ListTable::Column amount(const char* title, int characters)
{
    return {QString::fromUtf8(title), characters, true};
}

QString money(double value) { return kv::text::money(value, MoneyDecimals); }

// As the empty lists say they are empty.
void greyText(QLabel& label)
{
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::PlaceholderText));
    label.setPalette(palette);
}

} // namespace

CustomerViews::CustomerViews(std::shared_ptr<kv::db::Connection> invoicing, QString user, bool treasury,
                             QCheckBox* showSales, QWidget* parent)
    : QWidget(parent), m_invoicing(std::move(invoicing)), m_user(std::move(user)), m_treasury(treasury)
{
    setObjectName(QStringLiteral("CustomerViews"));
    m_enabled = showSales;
    if (!m_enabled) {
        m_enabled = new QCheckBox(QStringLiteral("Visual. Vendas?"), this);
        m_enabled->setObjectName(QStringLiteral("CheckVendas"));
        m_enabled->setToolTip(QStringLiteral("Visualização Totais por Ano e Mês das Vendas"));
        m_enabled->setChecked(true);
    }
    build(Host::CustomerFile);
}

CustomerViews::CustomerViews(Host host, std::shared_ptr<kv::db::Connection> invoicing, QString user, QWidget* parent)
    : QWidget(parent), m_invoicing(std::move(invoicing)), m_user(std::move(user)), m_treasury(true)
{
    setObjectName(QStringLiteral("CustomerViews"));
    // Always shown: the list hides the whole notebook while it is closed.
    m_enabled = new QCheckBox(this);
    m_enabled->setChecked(true);
    m_enabled->hide();
    build(host);
}

void CustomerViews::build(Host host)
{
    const bool approval = host == Host::ApprovalList;
    m_approvalList = approval;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (m_enabled->parent() == this && !approval)
        layout->addWidget(m_enabled);

    m_notebook = new QTabWidget(this);
    m_notebook->setObjectName(QStringLiteral("TBCons"));
    // Every page's tab whole, in the customer file as beside a quote: tabs
    // scrolled, the last pages could not be seen to be there.
    m_notebook->setUsesScrollButtons(false);
    m_notebook->tabBar()->setElideMode(Qt::ElideNone);
    layout->addWidget(m_notebook, 1);

    m_chart = new QChart;
    m_chart->legend()->hide();
    // Its axis and point labels in the system's number text, not C's "5632.00".
    m_chart->setLocalizeNumbers(true);
    m_chart->setLocale(kv::text::numberLocale());
    m_series = new QLineSeries;
    m_series->setColor(Qt::red);
    m_series->setPointsVisible(true);
    m_chart->addSeries(m_series);
    auto* categories = new QCategoryAxis;
    categories->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    for (int i = 0; i < 9; ++i)
        categories->append(QString::fromUtf8(PointLabels[i]), i);
    // Nearly a step either side, so that the end points' figures, written
    // to the cent, stand clear of the value axis and of the frame.
    categories->setStartValue(-0.9);
    categories->setRange(-0.9, 8.9);
    // Upright, so that every age's caption shows on a narrow chart.
    categories->setLabelsAngle(-90);
    m_chart->addAxis(categories, Qt::AlignBottom);
    auto* values = new QValueAxis;
    values->setLabelFormat(QStringLiteral("%.2f"));
    m_chart->addAxis(values, Qt::AlignLeft);
    m_series->attachAxis(categories);
    m_series->attachAxis(values);
    for (int i = 0; i < 9; ++i) {
        auto* mark = new QLineSeries;
        mark->setColor(Qt::transparent);
        mark->setPointsVisible(true); // its label stands where the line's point has its own
        mark->setPointLabelsVisible(true);
        mark->setPointLabelsClipping(false);
        m_chart->addSeries(mark);
        mark->attachAxis(categories);
        mark->attachAxis(values);
        m_marks.push_back(mark);
    }
    m_chartView = new QChartView(m_chart, m_notebook);
    m_chartView->setObjectName(QStringLiteral("ChartCorrente"));
    m_chartView->setRenderHint(QPainter::Antialiasing);
    // The figures stand outside the plot area, unclipped, where the view's
    // partial updates do not reach: a figure cleared for the next customer
    // stayed painted. The chart is small, so the whole of it is repainted.
    m_chartView->setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    auto* chartPage = new QWidget(m_notebook);
    auto* chartLayout = new QVBoxLayout(chartPage);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    chartLayout->addWidget(m_chartView);
    m_noReceivables = new QLabel(QStringLiteral("Cliente sem valores em conta corrente."));
    m_noReceivables->setObjectName(QStringLiteral("Label_SemContaCorrente"));
    m_noReceivables->setWordWrap(true);
    m_noReceivables->setAlignment(Qt::AlignCenter);
    m_noReceivables->setAttribute(Qt::WA_TransparentForMouseEvents);
    greyText(*m_noReceivables);
    if (approval) {
        // In the hidden chart's place.
        chartLayout->addWidget(m_noReceivables);
    } else {
        // In the middle of the empty plot, between the axes the chart keeps,
        // on the chart's own ground so that no grid line runs through it.
        m_noReceivables->setParent(m_chartView->viewport());
        m_noReceivables->setAutoFillBackground(true);
        connect(m_chart, &QChart::plotAreaChanged, m_noReceivables, [this](const QRectF& plot) {
            const QBrush ground = m_chart->backgroundBrush();
            QPalette palette = m_noReceivables->palette();
            palette.setColor(QPalette::Window, ground.gradient() && !ground.gradient()->stops().isEmpty()
                                                   ? ground.gradient()->stops().constFirst().second
                                                   : ground.color());
            m_noReceivables->setPalette(palette);
            const QRect area = m_chartView->mapFromScene(m_chart->mapToScene(plot)).boundingRect();
            const QFontMetrics metrics = m_noReceivables->fontMetrics();
            const int width = std::min(
                metrics.horizontalAdvance(m_noReceivables->text()) + 2 * metrics.averageCharWidth(), area.width());
            const int height = m_noReceivables->heightForWidth(width);
            m_noReceivables->setGeometry(
                QRect(0, 0, width, height).translated(area.center() - QPoint(width / 2, height / 2)));
        });
    }
    m_notebook->addTab(chartPage, approval ? QStringLiteral("C/Corrente ") : QStringLiteral(" C/Corrente "));

    auto* figures = new QWidget(m_notebook);
    auto* figureGrid = new QGridLayout(figures);
    for (int i = 0; i < 9; ++i) {
        figureGrid->addWidget(new QLabel(QString::fromUtf8(FigureCaptions[i]), figures), i, 0);
        m_figures[static_cast<std::size_t>(i)] = new QLabel(figures);
        m_figures[static_cast<std::size_t>(i)]->setObjectName(QStringLiteral("Figura%1").arg(i + 1));
        m_figures[static_cast<std::size_t>(i)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_figures[static_cast<std::size_t>(i)]->setText(NoFigure);
        figureGrid->addWidget(m_figures[static_cast<std::size_t>(i)], i, 1);
    }
    figureGrid->setRowStretch(9, 1);
    figureGrid->setColumnStretch(2, 1);
    m_notebook->addTab(figures, approval ? QStringLiteral("C/C.Idades ") : QStringLiteral(" C/C.Idades "));

    const auto twoGrids = [&](const QString& caption, kv::ui::ListTable* left, kv::ui::ListTable* right) {
        auto* page = new QWidget(m_notebook);
        auto* row = new QHBoxLayout(page);
        row->addWidget(left, 3);
        row->addWidget(right, 2);
        m_notebook->addTab(page, caption);
    };
    m_receiptsByMonth =
        new kv::ui::ListTable(QStringLiteral("GridRecMes"), {year(5), month(), amount("Valor Recebido", 10)}, this);
    m_receiptsByYear =
        new kv::ui::ListTable(QStringLiteral("GridRecAno"), {year(4), amount("Valor Recebido", 14)}, this);
    for (kv::ui::ListTable* grid : {m_receiptsByMonth, m_receiptsByYear})
        grid->setEmptyText(QStringLiteral("Sem recebimentos."));
    twoGrids(approval ? QStringLiteral("Recebim.") : QStringLiteral(" Recebimentos "), m_receiptsByMonth,
             m_receiptsByYear);
    m_salesByMonth =
        new kv::ui::ListTable(QStringLiteral("GridVendMes"), {year(4), month(), amount("Valor", 14)}, this);
    m_salesByYear = new kv::ui::ListTable(QStringLiteral("GridVendAno"), {year(4), amount("Valor", 14)}, this);
    for (kv::ui::ListTable* grid : {m_salesByMonth, m_salesByYear})
        grid->setEmptyText(QStringLiteral("Sem vendas."));
    twoGrids(approval ? QStringLiteral("Vendas ") : QStringLiteral(" Vendas "), m_salesByMonth, m_salesByYear);
    if (approval) {
        m_orderBook =
            new kv::ui::ListTable(QStringLiteral("GridCarteira"),
                                  {year(4), month(), amount("Qtd.Carteira", 12), amount("Valor Carteira", 14)}, this);
        m_orderBook->setEmptyText(QStringLiteral("Sem encomendas em carteira."));
        m_notebook->addTab(m_orderBook, QStringLiteral("Cart.Encom."));
    }

    connect(m_enabled, &QCheckBox::toggled, m_notebook, &QWidget::setVisible);
    // No customer yet: as one without receivables.
    showNoReceivables(true);
}

bool CustomerViews::enabled() const { return m_enabled->isChecked(); }

void CustomerViews::showCustomer(int customer)
{
    if (!enabled()) {
        m_notebook->hide();
        return;
    }
    m_notebook->show();
    CustomerTotals::rebuild(*m_invoicing, m_user, customer);
    QList<QStringList> rows;
    for (const MonthTotal& total : CustomerTotals::salesByMonth(*m_invoicing, m_user, customer))
        rows.append({total.year, QString::number(total.month), money(total.value)});
    fillGrid(m_salesByMonth, rows);
    rows.clear();
    for (const YearTotal& total : CustomerTotals::salesByYear(*m_invoicing, m_user, customer))
        rows.append({total.year, money(total.value)});
    fillGrid(m_salesByYear, rows);
    rows.clear();
    for (const MonthTotal& total : CustomerTotals::receiptsByMonth(*m_invoicing, m_user, customer))
        rows.append({total.year, QString::number(total.month), money(total.value)});
    fillGrid(m_receiptsByMonth, rows);
    rows.clear();
    for (const YearTotal& total : CustomerTotals::receiptsByYear(*m_invoicing, m_user, customer))
        rows.append({total.year, money(total.value)});
    fillGrid(m_receiptsByYear, rows);
    if (m_orderBook) {
        rows.clear();
        for (const OrderBookMonth& month : CustomerOrderValues::orderBook(*m_invoicing, customer))
            rows.append({QString::number(month.year), QString::number(month.month), kv::text::plain(month.quantity),
                         money(month.value)});
        fillGrid(m_orderBook, rows);
        // The newest month is the first row.
        if (!rows.isEmpty())
            m_orderBook->selectRow(0);
    }
    showReceivables(customer);
}

namespace {

// The value axis of the receivables: steps of 1, 2, 2,5 or 5 times a power
// of ten, four to eight of them up to a little above the highest amount,
// so that the axis reads 0, 500, 1.000... rather than steps of 1.408,00.
struct RoundScale {
    double step = 1;
    int steps = 1;
    double top = 1;
};

RoundScale roundScale(double highest)
{
    if (!(highest > 0))
        return {};
    constexpr int MostSteps = 8;
    const double wanted = highest * 1.05 / MostSteps;
    const double power = std::pow(10.0, std::floor(std::log10(wanted)));
    double step = 10 * power;
    for (const double factor : {1.0, 2.0, 2.5, 5.0})
        if (factor * power >= wanted) {
            step = factor * power;
            break;
        }
    const int steps = std::max(1, static_cast<int>(std::ceil(highest * 1.05 / step - 1e-9)));
    return {step, steps, step * steps};
}

} // namespace

void CustomerViews::showReceivables(int customer)
{
    const Receivables receivables = CustomerTotals::receivables(*m_invoicing, customer, m_treasury);
    m_series->clear();
    for (QLineSeries* mark : m_marks)
        mark->clear();
    if (!receivables.found) {
        // No row: the figures keep their initial text; beside a quote the
        // chart is not shown at all, in the customer file it stays empty;
        // both say why.
        for (QLabel* figure : m_figures)
            figure->setText(NoFigure);
        // Nor the scale of the customer shown before: its steps over 0 to 1
        // would write each figure several times.
        scaleValues(0);
        showNoReceivables(true);
        return;
    }
    for (std::size_t i = 0; i < 8; ++i)
        m_figures[i]->setText(money(receivables.amounts[i]));
    m_figures[8]->setText(money(receivables.total()));
    showNoReceivables(false);
    double highest = 0;
    const QString zero = kv::text::number(0, MoneyDecimals);
    for (std::size_t i = 0; i < receivables.amounts.size(); ++i) {
        m_series->append(static_cast<double>(i), receivables.amounts[i]);
        // The figure as the table of ages writes it, to the cent; an age
        // without one is read off the line at the axis, so that the figures
        // that are there are not lost among the zeros.
        const QString figure = kv::text::number(receivables.amounts[i], MoneyDecimals);
        if (i < m_marks.size() && figure != zero) {
            m_marks[i]->append(static_cast<double>(i), receivables.amounts[i]);
            m_marks[i]->setPointLabelsFormat(figure);
        }
        highest = std::max(highest, receivables.amounts[i]);
    }
    scaleValues(highest);
}

void CustomerViews::scaleValues(double highest)
{
    if (auto* axis = qobject_cast<QValueAxis*>(m_chart->axes(Qt::Vertical).value(0))) {
        const RoundScale scale = roundScale(highest);
        axis->setRange(0, scale.top);
        axis->setTickCount(scale.steps + 1);
        axis->setLabelFormat(scale.step < 1 ? QStringLiteral("%.2f") : QStringLiteral("%.0f"));
    }
}

void CustomerViews::showNoReceivables(bool none)
{
    m_chartView->setVisible(!none || !m_approvalList);
    m_noReceivables->setVisible(none);
}

void CustomerViews::fillGrid(kv::ui::ListTable* table, const QList<QStringList>& rows)
{
    table->setRows(rows);
    // The latest month or year, as the list is opened on it.
    if (!rows.isEmpty())
        table->selectRow(static_cast<int>(rows.size()) - 1);
}

} // namespace kv::customers
