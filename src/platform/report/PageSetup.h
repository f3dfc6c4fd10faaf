#pragma once

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QSizeF>

namespace kv::report {

// Paper size, orientation and margins of a report, in millimetres.
class PageSetup {
public:
    // The nearest a print comes to the paper's edge: printers lose 4 to 5 mm
    // at each edge, and what stands there is cut off the paper. A margin set
    // narrower is widened to it, so that no report's text falls off its page.
    static constexpr double PrintableEdge = 6;

    PageSetup& setSize(QPageSize::PageSizeId size)
    {
        m_size = size;
        return *this;
    }
    PageSetup& setOrientation(QPageLayout::Orientation orientation)
    {
        m_orientation = orientation;
        return *this;
    }
    const QMarginsF& margins() const { return m_margins; }
    PageSetup& setMargins(double left, double top, double right, double bottom)
    {
        const auto printable = [](double margin) { return margin < PrintableEdge ? PrintableEdge : margin; };
        m_margins = QMarginsF(printable(left), printable(top), printable(right), printable(bottom));
        return *this;
    }

    QSizeF sizeMm() const; // as printed, orientation applied
    double contentWidth() const; // between the left and right margins
    QPageLayout layout() const; // for printers and PDF writers, without margins

private:
    QPageSize::PageSizeId m_size = QPageSize::A4;
    QPageLayout::Orientation m_orientation = QPageLayout::Portrait;
    QMarginsF m_margins{10, 10, 10, 10};
};

} // namespace kv::report
