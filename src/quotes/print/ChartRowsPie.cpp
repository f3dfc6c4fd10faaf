#include "quotes/print/ChartRowsPie.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include "platform/text/NumberText.h"

#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QPieSeries>
#include <QPieSlice>
#include <QFontMetricsF>
#include <QLineF>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <optional>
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

namespace {

constexpr double ShortArm = 0.15; // of the radius
constexpr double LongestArm = 1.5;
constexpr double ArmStep = 0.05;
constexpr double SmallestPie = 0.2; // of the plot area's shorter side
constexpr double LargestPie = 0.7; // the pie's own size where the room allows it

// Where the chart draws a slice's percentage: the arm leaves the slice's
// middle just outside the pie, runs outwards for its length, and the text
// sits on a line drawn sideways from the arm's end, to the right on the
// right half and to the left on the left half. Angles run clockwise from
// twelve o'clock; an arm pointing nearly straight down is turned aside.
struct LabelPlace {
    QLineF arm;
    QRectF text;

    // A text on another's text, or an arm through it.
    bool meets(const LabelPlace& other) const
    {
        const QRectF margin = text.adjusted(-1, -1, 1, 1);
        return margin.intersects(other.text) || crosses(arm, other.text) || crosses(other.arm, margin);
    }

    static bool crosses(const QLineF& arm, const QRectF& text)
    {
        constexpr int Points = 12;
        for (int i = 0; i <= Points; ++i)
            if (text.contains(arm.pointAt(double(i) / Points)))
                return true;
        return false;
    }
};

LabelPlace labelPlace(QPointF centre, double radius, double angle, double arm, QSizeF text)
{
    constexpr double Gap = 5; // between the pie and the arm's start
    const auto along = [](double degrees, double length) {
        const double radians = qDegreesToRadians(degrees);
        return QPointF(std::sin(radians) * length, -std::cos(radians) * length);
    };
    const QPointF start = centre + along(angle, radius + Gap);
    angle = std::fmod(std::fmod(angle, 360) + 360, 360);
    if (angle > 170 && angle < 180)
        angle = 170;
    else if (angle > 180 && angle < 190)
        angle = 190;
    const QPointF end = start + along(angle, radius * arm);
    const QPointF bottomLeft = angle < 180 ? end : end - QPointF(text.width(), 0);
    return {QLineF(start, end), QRectF(bottomLeft - QPointF(0, text.height()), text)};
}

struct Label {
    double middle; // of its slice, in degrees from the pie's start
    QSizeF text;
};

// Gives each percentage the shortest arm that keeps it whole inside the
// area and clear of the percentages before it and their arms: neighbouring
// small slices would otherwise write their figures on one another. Nothing
// when one finds no such place.
// With `leaveOut`, a percentage that finds no place is left out (its arm
// 0) rather than failing the whole: the fallback where no pie has room for
// them all, a figure drawn on another's being read as neither.
std::optional<std::vector<double>> placeLabels(const std::vector<Label>& labels, double turn, QPointF centre,
                                               double radius, const QRectF& area, bool leaveOut = false)
{
    std::vector<double> arms;
    std::vector<LabelPlace> taken;
    for (const Label& label : labels) {
        bool found = false;
        for (double arm = ShortArm; arm <= LongestArm + 1e-9 && !found; arm += ArmStep) {
            const LabelPlace place = labelPlace(centre, radius, turn + label.middle, arm, label.text);
            if (area.contains(place.text)
                && std::none_of(taken.begin(), taken.end(), [&](const LabelPlace& t) { return place.meets(t); })) {
                arms.push_back(arm);
                taken.push_back(place);
                found = true;
            }
        }
        if (!found && !leaveOut)
            return std::nullopt;
        if (!found)
            arms.push_back(0);
    }
    return arms;
}

} // namespace

void ChartRowsPie::fitPie()
{
    const QRectF area = chart()->plotArea();
    if (area.isEmpty())
        return;
    // A percentage stands beyond its slice's arm, its text running sideways
    // from the arm's end: the radius leaves room for the widest one across
    // and a line of text above and below.
    std::vector<Label> labels;
    double whole = 0;
    for (const QPieSlice* slice : m_series->slices())
        whole += slice->value();
    double before = 0;
    double textWidth = 0;
    double textHeight = 0;
    double turn = 0;
    double largest = 0;
    for (const QPieSlice* slice : m_series->slices()) {
        const double middle = whole > 0 ? (before + slice->value() / 2) / whole * 360 : 0;
        before += slice->value();
        if (!slice->isLabelVisible() && !m_leftOut.contains(slice))
            continue;
        const QFontMetricsF metrics(slice->labelFont());
        const QSizeF text(metrics.horizontalAdvance(slice->label()) + 4, metrics.height() + 4);
        labels.push_back({middle, text});
        textWidth = std::max(textWidth, text.width());
        textHeight = std::max(textHeight, text.height());
        // The largest slice hangs at the bottom, so the small ones share the
        // top, where a longer arm lifts a percentage clear of its neighbour's.
        if (slice->value() > largest) {
            largest = slice->value();
            turn = 180 - middle;
        }
    }
    const double side = std::min(area.width(), area.height());
    const double radius =
        std::min((area.width() / 2 - textWidth) / (1 + ShortArm), (area.height() / 2 - textHeight) / (1 + ShortArm));
    const double widest = std::clamp(2 * radius / side, SmallestPie, LargestPie);
    // The largest pie on which every percentage finds a place of its own,
    // turned as little as it takes from that position; where none does, the
    // figures keep their short arms on the largest pie.
    double size = widest;
    std::vector<double> arms(labels.size(), ShortArm);
    bool placed = false;
    for (double tried = widest; !placed && tried >= SmallestPie - 1e-9; tried *= 0.9) {
        for (int step = 0; step <= 36 && !placed; ++step) {
            const double turned = turn + (step % 2 ? 1 : -1) * ((step + 1) / 2) * 5.0;
            if (const auto found = placeLabels(labels, turned, area.center(), tried * side / 2, area)) {
                size = tried;
                turn = turned;
                arms = *found;
                placed = true;
            }
        }
    }
    if (!placed) {
        // No pie has room for every percentage apart: the largest pie keeps
        // those that find a place, the others are read in the legend.
        size = widest;
        arms = placeLabels(labels, turn, area.center(), size * side / 2, area, true).value_or(arms);
    }
    m_series->setPieStartAngle(turn);
    m_series->setPieEndAngle(turn + 360);
    m_series->setPieSize(size);
    std::size_t next = 0;
    for (QPieSlice* slice : m_series->slices()) {
        if (!slice->isLabelVisible() && !m_leftOut.contains(slice))
            continue;
        const double arm = arms[next++];
        slice->setLabelVisible(arm > 0);
        if (arm > 0)
            slice->setLabelArmLengthFactor(arm);
        if (arm > 0)
            m_leftOut.removeAll(slice);
        else if (!m_leftOut.contains(slice))
            m_leftOut.append(slice);
    }
}

void ChartRowsPie::showRows(ChartRows& rows)
{
    const std::vector<ChartRows::Slice> slices = rows.slices();
    m_leftOut.clear();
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
    if (m_legendUnder) {
        fillLegendUnder(slices);
        return;
    }
    // The legend names each slice with its value, the drawn ones and the others alike.
    const auto markers = chart()->legend()->markers(m_series);
    for (int i = 0; i < markers.size() && i < static_cast<int>(slices.size()); ++i)
        markers[i]->setLabel(legendText(slices[static_cast<std::size_t>(i)]));
}

QString ChartRowsPie::legendText(const ChartRows::Slice& s) const
{
    // Its value as the figures beside the chart write it, to the cent.
    return m_legendValues ? s.label + QStringLiteral("  ") + kv::text::number(s.value, 2) : s.label;
}

void ChartRowsPie::setLegendUnder(int columns)
{
    m_legendColumns = std::max(1, columns);
    chart()->legend()->hide();
}

void ChartRowsPie::fillLegendUnder(const std::vector<ChartRows::Slice>& slices)
{
    auto* grid = static_cast<QGridLayout*>(m_legendUnder->layout());
    while (QLayoutItem* item = grid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Read down the first column, then the next.
    const int count = static_cast<int>(slices.size());
    const int rows = (count + m_legendColumns - 1) / m_legendColumns;
    const QList<QPieSlice*> drawn = m_series->slices();
    const int swatch = m_legendUnder->fontMetrics().height() * 2 / 3;
    for (int i = 0; i < count; ++i) {
        QPixmap colour(swatch, swatch);
        colour.fill(i < drawn.size() ? drawn[i]->color() : QColor(Qt::transparent));
        auto* mark = new QLabel(m_legendUnder);
        mark->setPixmap(colour);
        auto* name = new QLabel(legendText(slices[static_cast<std::size_t>(i)]), m_legendUnder);
        name->setObjectName(QStringLiteral("%1Entry%2").arg(objectName()).arg(i + 1));
        const int row = rows > 0 ? i % rows : 0;
        const int column = rows > 0 ? i / rows : 0;
        grid->addWidget(mark, row, column * 2);
        grid->addWidget(name, row, column * 2 + 1);
    }
    for (int column = 0; column < m_legendColumns; ++column)
        grid->setColumnStretch(column * 2 + 1, 1);
}

QWidget* ChartRowsPie::inFrame(const QString& caption)
{
    auto* frame = new QGroupBox(caption);
    frame->setObjectName(objectName() + QStringLiteral("Frame"));
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(4, 2, 4, 4);
    layout->addWidget(this, 1);
    if (m_legendColumns > 0) {
        m_legendUnder = new QWidget(frame);
        m_legendUnder->setObjectName(objectName() + QStringLiteral("Legend"));
        // Under the pie, the legend takes the chart's width and asks none of its own.
        m_legendUnder->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        auto* grid = new QGridLayout(m_legendUnder);
        grid->setContentsMargins(2, 0, 2, 0);
        grid->setHorizontalSpacing(4);
        grid->setVerticalSpacing(0);
        layout->addWidget(m_legendUnder);
    }
    return frame;
}

} // namespace kv::quotes
