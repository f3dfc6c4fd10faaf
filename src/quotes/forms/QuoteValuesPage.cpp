/*
 * Shows a quote's values as a table of QuoteValues rows against three quantity columns, with a
 * margin, a unit line and a pie chart. showValues fills the table from a summary row and then
 * writes and shows the chart for quantity 1. A button over each column does the same for its own
 * quantity. Writing the chart needs setChartRows to have given a connection, and hideOwnChart
 * stops the buttons and the chart display. setVariant decides whether the subcontract row and the
 * unit line are shown.
 */
#include "quotes/forms/QuoteValuesPage.h"

#include "quotes/print/ChartRowsPie.h"

#include "platform/ui/Guarded.h"
#include "platform/db/Connection.h"
#include "platform/text/NumberText.h"
#include "platform/ui/GlyphButton.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kv::quotes {

namespace {

// Wide enough for the largest amount a quote shows.
int amountWidth(const QFontMetrics& metrics)
{
    // The width is measured in the widget's own font, with eight pixels beyond the sample text.
    return metrics.horizontalAdvance(QStringLiteral("9.999.999.999,9999 €")) + 8;
}

QLabel* amountLabel(const QString& name)
{
    auto* label = new QLabel;
    label->setObjectName(name);
    // A table of amounts with no edit among them: their own height, so that
    // its seventeen lines fit a desktop's height.
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setMinimumWidth(amountWidth(label->fontMetrics()));
    return label;
}

} // namespace

QuoteValuesPage::QuoteValuesPage(QWidget* parent) : QWidget(parent)
{
    auto* outer = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(1);
    // k is the quantity number from 1 to 3; the arrays are indexed by k - 1.
    for (int k = 1; k <= 3; ++k) {
        BotChart[k - 1] = new kv::ui::GlyphButton(QString(), this);
        BotChart[k - 1]->setObjectName(QStringLiteral("BotChart%1").arg(k));
        BotChart[k - 1]->setMinimumWidth(amountWidth(fontMetrics()));
        grid->addWidget(BotChart[k - 1], 0, k);
        // Once hideOwnChart has been called, these clicks do nothing.
        connect(BotChart[k - 1], &kv::ui::GlyphButton::clicked, this, [this, k] {
            if (m_ownChart)
                showChart(k);
        });
    }
    for (int row = 0; row < QuoteValues::kRows; ++row) {
        m_rowLabels[row] = new QLabel(QuoteValues::labels()[row]);
        grid->addWidget(m_rowLabels[row], row + 1, 0, Qt::AlignRight);
        for (int k = 1; k <= 3; ++k) {
            m_values[row][k - 1] = amountLabel(QStringLiteral("Label_Valor%1_%2").arg(row + 1).arg(k));
            grid->addWidget(m_values[row][k - 1], row + 1, k);
        }
    }
    left->addLayout(grid);
    auto* margin = new QHBoxLayout;
    margin->addWidget(new QLabel(QStringLiteral("Margem (%) : ")));
    Label_Margem = amountLabel(QStringLiteral("Label_Margem"));
    margin->addWidget(Label_Margem);
    margin->addStretch(1);
    left->addLayout(margin);
    Label_Unidade = new QLabel;
    Label_Unidade->setObjectName(QStringLiteral("Label_Unidade"));
    left->addWidget(Label_Unidade);
    left->addStretch(1);
    outer->addLayout(left);
    DBChart2 = new ChartRowsPie(this);
    DBChart2->setObjectName(QStringLiteral("DBChart2"));
    DBChart2->setMinimumSize(460, 240); // wide enough for the legend of three slices with their values
    outer->addWidget(DBChart2->inFrame(), 1);
}

void QuoteValuesPage::setChartRows(std::shared_ptr<kv::db::Connection> application, QString user, QString program)
{
    m_application = std::move(application);
    m_user = std::move(user);
    m_program = std::move(program);
}

void QuoteValuesPage::hideOwnChart()
{
    m_ownChart = false;
    // Hiding the parent hides the frame that inFrame() put the chart in, so the table keeps its
    // place.
    DBChart2->parentWidget()->hide(); // its frame with it
}

void QuoteValuesPage::setVariant(QuoteValues::Variant variant)
{
    m_variant = variant;
    showColumns();
}

// A quantity the quote was not worked out for (0) has no column: a column
// headed "0" full of nothing but zeros reads as a quantity of nothing.
void QuoteValuesPage::showColumns()
{
    // Only the Consultation variant shows the subcontract row and the unit line.
    const bool subcontracts = m_variant == QuoteValues::Variant::Consultation;
    m_rowLabels[QuoteValues::kSubcontractRow]->setVisible(subcontracts);
    Label_Unidade->setVisible(subcontracts);
    for (int k = 1; k <= 3; ++k) {
        // Column 1 always shows, and all three show while no summary is loaded. For example,
        // quantities {500, 0, 1000} hide the second column and its button.
        const bool used = k == 1 || !m_quantities || (*m_quantities)[static_cast<std::size_t>(k - 1)] != 0.0;
        BotChart[k - 1]->setVisible(used);
        for (int row = 0; row < QuoteValues::kRows; ++row)
            m_values[row][k - 1]->setVisible(used && (subcontracts || row != QuoteValues::kSubcontractRow));
    }
}

void QuoteValuesPage::clear()
{
    for (auto& row : m_values)
        for (QLabel* label : row)
            label->clear();
    Label_Margem->clear();
    Label_Unidade->clear();
    for (auto* button : BotChart)
        button->SetCaption(QString());
}

void QuoteValuesPage::showValues(const std::optional<QuoteRow>& summary)
{
    clear();
    // Old values and quantities are dropped first, so with no summary showChart finds nothing to
    // write.
    m_shown.reset();
    m_quantities.reset();
    if (summary)
        m_quantities = std::array<double, 3>{summary->quantity(1), summary->quantity(2), summary->quantity(3)};
    showColumns();
    if (!summary)
        return;
    m_shown = QuoteValues::of(*summary, m_variant);
    for (int row = 0; row < QuoteValues::kRows; ++row)
        for (int k = 1; k <= 3; ++k)
            m_values[row][k - 1]->setText(m_shown->text(row, k, m_priceDecimals));
    Label_Margem->setText(m_shown->marginText());
    Label_Unidade->setText(m_shown->unitLine());
    for (int k = 1; k <= 3; ++k)
        BotChart[k - 1]->SetCaption(kv::text::plain(summary->quantity(k)));
    // Each new quote starts its chart on quantity 1.
    showChart(1);
}

void QuoteValuesPage::showChart(int quantity)
{
    if (!m_shown || !m_application)
        return;
    kv::ui::guarded([&] {
        // Chart rows are written whether or not this page shows a chart. They are read back from
        // the Saldos table only for the page's own chart.
        m_shown->writeChart(*m_application, m_user, m_program, quantity);
        if (m_ownChart) {
            ChartRows rows(*m_application, ChartRows::Table::Saldos, m_user, m_program);
            DBChart2->showRows(rows);
        }
    });
}

} // namespace kv::quotes
