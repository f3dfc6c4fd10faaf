#include "quotes/print/ChartRowsPie.h"

#include <QGroupBox>
#include <QVBoxLayout>

#include "platform/text/NumberText.h"

#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QPieSeries>
#include <QPieSlice>
#include <QFontMetricsF>
#include <algorithm>
#include <vector>

namespace kv::quotes {

// The view is made with its chart: a chart set later would leave the view's first one behind.
ChartRowsPie::ChartRowsPie(QWidget* parent) : QChartView(new QChart, parent)
{
    QChart* pie = chart();
    pie->legend()->setAlignment(Qt::AlignBottom);
    QFont legendFont = pie->legend()->font();
    legendFont.setPointSizeF(legendFont.pointSizeF() * 0.85);
    pie->legend()->setFont(legendFont);
    pie->setBackgroundRoundness(0);
    pie->setMargins(QMargins(2, 2, 2, 2));
    m_series = new QPieSeries(pie);
    pie->addSeries(m_series);
    setRenderHint(QPainter::Antialiasing);
    setMinimumSize(460, 250);
    connect(pie, &QChart::plotAreaChanged, this, [this] { fitPie(); });
}

void ChartRowsPie::fitPie()
{
    const QRectF area = chart()->plotArea();
    if (area.isEmpty())
        return;
    // A percentage stands beyond its slice's arm, its text running sideways
    // from the arm's end: the radius leaves room for the widest one across
    // and a line of text above and below.
    double textWidth = 0;
    double textHeight = 0;
    double arm = 0.15;
    for (const QPieSlice* slice : m_series->slices()) {
        if (!slice->isLabelVisible())
            continue;
        const QFontMetricsF metrics(slice->labelFont());
        textWidth = std::max(textWidth, metrics.horizontalAdvance(slice->label()) + 4);
        textHeight = std::max(textHeight, metrics.height() + 4);
        arm = std::max(arm, slice->labelArmLengthFactor());
    }
    const double radius =
        std::min((area.width() / 2 - textWidth) / (1 + arm), (area.height() / 2 - textHeight) / (1 + arm));
    const double largest = 0.7; // the pie's own size where the room allows it
    m_series->setPieSize(std::clamp(2 * radius / std::min(area.width(), area.height()), 0.2, largest));
}

void ChartRowsPie::showRows(ChartRows& rows)
{
    const std::vector<ChartRows::Slice> slices = rows.slices();
    m_series->clear();
    double whole = 0;
    for (const ChartRows::Slice& s : slices)
        if (s.value > 0)
            whole += s.value;
    for (const ChartRows::Slice& s : slices) {
        const bool drawn = s.value > 0 && whole > 0;
        QPieSlice* slice = m_series->append(s.label, drawn ? s.value : 0.0);
        slice->setLabel(drawn ? kv::text::formatted(s.value / whole * 100, QStringLiteral("##0.0")) + QLatin1Char('%')
                              : QString());
        slice->setLabelVisible(drawn);
    }
    fitPie();
    // The legend names each slice with its value, the drawn ones and the others alike.
    const auto markers = chart()->legend()->markers(m_series);
    for (int i = 0; i < markers.size() && i < static_cast<int>(slices.size()); ++i) {
        const ChartRows::Slice& s = slices[static_cast<std::size_t>(i)];
        // Its value as the figures beside the chart write it, to the cent.
        markers[i]->setLabel(m_legendValues ? s.label + QStringLiteral("  ") + kv::text::number(s.value, 2) : s.label);
    }
}

QWidget* ChartRowsPie::inFrame(const QString& caption)
{
    auto* frame = new QGroupBox(caption);
    frame->setObjectName(objectName() + QStringLiteral("Frame"));
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(4, 2, 4, 4);
    layout->addWidget(this);
    return frame;
}

} // namespace kv::quotes
