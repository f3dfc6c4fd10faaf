#pragma once

#include "customers/parts/CustomerOrderValues.h"
#include "customers/parts/CustomerTotals.h"

#include <QWidget>
#include <array>
#include <vector>
#include <memory>

class QCheckBox;
class QLabel;
class QTabWidget;
class QLineSeries;
class QChart;
class QChartView;

namespace kv::db {
class Connection;
}
namespace kv::ui {
class ListTable;
}

namespace kv::customers {

// The views beside the customer list: receivables by age as a chart and as
// figures, receipts and sales by month and by year. "Visual. Vendas?"
// decides whether they are shown and rebuilt. Beside a quote to approve they
// show the customer's open orders as well, always.
class CustomerViews : public QWidget {
    Q_OBJECT
public:
    enum class Host { CustomerFile, ApprovalList };

    // `treasury`: the year's TESOURARIA is "S"; without it the customer shows
    // no receivables.
    // `showSales`: the form's own "Visual. Vendas?" box, when it places one.
    CustomerViews(std::shared_ptr<kv::db::Connection> invoicing, QString user, bool treasury,
                  QCheckBox* showSales = nullptr, QWidget* parent = nullptr);
    // The approval list's notebook: its own page captions and "Cart.Encom.".
    CustomerViews(Host host, std::shared_ptr<kv::db::Connection> invoicing, QString user, QWidget* parent = nullptr);

    void setTreasury(bool treasury) { m_treasury = treasury; }

    // Rebuilds the views for a customer (nothing while the box is unticked).
    void showCustomer(int customer);
    bool enabled() const;

    QTabWidget* notebook() const { return m_notebook; }

private:
    void build(Host host);
    void showReceivables(int customer);
    // The value axis from 0 to a round top above `highest`, in round steps.
    void scaleValues(double highest);
    // The chart, or the line saying the customer has no receivables row.
    void showNoReceivables(bool none);
    void fillGrid(kv::ui::ListTable* grid, const QList<QStringList>& rows);

    std::shared_ptr<kv::db::Connection> m_invoicing;
    QString m_user;
    bool m_treasury;
    QCheckBox* m_enabled;
    QTabWidget* m_notebook;
    bool m_approvalList = false;
    QChart* m_chart;
    QChartView* m_chartView;
    // Said in the chart's place (beside a quote) or over the empty chart.
    QLabel* m_noReceivables;
    QLineSeries* m_series;
    // One unseen series per point, whose label is the point's figure: the
    // line's own labels cannot be given a number format.
    std::vector<QLineSeries*> m_marks;
    std::array<QLabel*, 9> m_figures{};
    kv::ui::ListTable* m_receiptsByMonth;
    kv::ui::ListTable* m_receiptsByYear;
    kv::ui::ListTable* m_salesByMonth;
    kv::ui::ListTable* m_salesByYear;
    kv::ui::ListTable* m_orderBook = nullptr;
};

} // namespace kv::customers
