#pragma once

#include "quotes/reading/ChartRows.h"

#include <QChartView>

#include <vector>

class QPieSeries;
class QPieSlice;

namespace kv::quotes {

// A pie chart of chart rows (`SALDOS` or `SALDOS1` of a user and program
// id): slices in sequence order labelled from `LEGENDA` with `VALOR`,
// marks in percent, the legend at the bottom, no title and no axes. A slice
// of 0 or below takes no area but keeps its legend entry with its value, so
// a loss shows as a negative margin.
class ChartRowsPie : public QChartView {
    Q_OBJECT
public:
    explicit ChartRowsPie(QWidget* parent = nullptr);

    // Redraws from the rows as they are stored now.
    void showRows(ChartRows& rows);

    QPieSeries* series() const { return m_series; }

    // The legend names each slice by its caption alone where its values
    // stand beside the chart already, and the chart has little room.
    void setLegendValues(bool shown) { m_legendValues = shown; }

    // The legend under the pie, its entries down `columns` columns (named as
    // the chart with "Legend" after it), rather than beside it: a narrow
    // chart keeps its width for the pie, whose small slices' percentages
    // then find room apart. Before inFrame.
    void setLegendUnder(int columns);

    // The chart as a form shows it: in a frame with a caption, so that a
    // chart with no slices yet is not a bare white box (named as the chart
    // with "Frame" after it).
    QWidget* inFrame(const QString& caption = QStringLiteral("Gráfico"));

private:
    void fillLegendUnder(const std::vector<ChartRows::Slice>& slices);
    QString legendText(const ChartRows::Slice& slice) const;

    // As large a pie as leaves its slices' percentages whole inside the plot area.
    void fitPie();

    QPieSeries* m_series = nullptr;
    bool m_legendValues = true;
    int m_legendColumns = 0;
    // Drawn slices whose percentage found no place on the last fitting: a
    // larger chart fits them again.
    QList<QPieSlice*> m_leftOut;
    QWidget* m_legendUnder = nullptr;
};

} // namespace kv::quotes
