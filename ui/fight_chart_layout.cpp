/*
 * Turns the chart's dialog-unit geometry into pixels for a painter: the rectangle to repaint, the
 * grid and axis segments, the label boxes and the points of each line. The constructor works out
 * the scales, the pen's width and its reach, and the other methods build on these. A painter can
 * pass the rectangle from RepaintRect to the label and line methods, which leave out what cannot
 * touch it. With an empty chart or control they give nothing.
 */
#include "fight_chart_layout.h"

#include <algorithm>
#include <cmath>

namespace tallowick::ui {

namespace {

// Dialog units around a tick's text.
constexpr double kTickTextGap = 2;
constexpr double kTickLength = 2;
constexpr double kTickTextHeight = 8;
// As wide as the chart's least spacing of time ticks, so neighbouring boxes do not overlap on a
// plot at least this wide.
constexpr double kTimeTextWidth = 40;

// Whether a box, grown to whole pixels, meets a part.
bool Meets(const PixelBox& box, const PixelRect& part) {
    // The strict comparisons leave out a box that only touches the part: one ending at 9.2 grows
    // to 10 and misses a part starting at 10.
    return std::floor(box.left) < part.right && std::ceil(box.right) > part.left &&
           std::floor(box.top) < part.bottom && std::ceil(box.bottom) > part.top;
}

} // namespace

CFightChartLayout::CFightChartLayout(const CFightChart& chart, int width, int height, double ratio)
    : m_chart(chart), m_width(width), m_height(height), m_ratio(ratio > 0 ? ratio : 1),
      m_empty(chart.Width() <= 0 || chart.Height() <= 0 || width <= 0 || height <= 0) {
    // Leaves before the divisions below, as the chart's size may be zero.
    if (m_empty)
        return;
    m_unitX = double(width) / chart.Width();
    m_unitY = double(height) / chart.Height();
    const double linePixels = std::max(2.0, 0.5 * m_unitX);
    // The pen's width counts in units m_ratio times finer than the control's pixels. At 2 pixels
    // per dialog unit and a ratio of 1.5, it is 2 * 1.5 = 3.
    m_lineWidth = std::max(2, static_cast<int>(std::lround(linePixels * m_ratio)));
    // Half the pen in control pixels, rounded up, and one more to spare: 3 / 1.5 / 2 gives 1, so
    // the reach is 2.
    m_reach = static_cast<int>(std::ceil(m_lineWidth / m_ratio / 2)) + 1;
}

PixelPoint CFightChartLayout::Point(ChartPoint point) const {
    return {point.x * m_unitX, point.y * m_unitY};
}

PixelBox CFightChartLayout::Box(double left, double top, double right, double bottom) const {
    return {left * m_unitX, top * m_unitY, right * m_unitX, bottom * m_unitY};
}

std::vector<PixelPoint> CFightChartLayout::StrokeOffsets() const {
    std::vector<PixelPoint> offsets;
    // Centres the square of offsets on the line: a width of 3 gives -1, 0 and 1, a width of 2
    // gives -0.5 and 0.5, each then divided by the ratio.
    const double middle = (m_lineWidth - 1) / 2.0;
    for (int i = 0; i < m_lineWidth; ++i)
        for (int j = 0; j < m_lineWidth; ++j)
            offsets.push_back({(i - middle) / m_ratio, (j - middle) / m_ratio});
    return offsets;
}

PixelRect CFightChartLayout::RepaintRect(ChartRect changed) const {
    if (m_empty || changed.Empty())
        return {};
    const PixelBox box = Box(changed.left, changed.top, changed.right, changed.bottom);
    // Rounds outward before adding the reach, so partly covered pixels are repainted too, then
    // clips to the control.
    const PixelRect rect{
        std::max(0, static_cast<int>(std::floor(box.left)) - m_reach),
        std::max(0, static_cast<int>(std::floor(box.top)) - m_reach),
        std::min(m_width, static_cast<int>(std::ceil(box.right)) + m_reach),
        std::min(m_height, static_cast<int>(std::ceil(box.bottom)) + m_reach)};
    return rect.Empty() ? PixelRect{} : rect;
}

std::vector<PixelSegment> CFightChartLayout::GridLines() const {
    std::vector<PixelSegment> lines;
    if (m_empty)
        return lines;
    const ChartRect& plot = m_chart.Plot();
    for (const ChartTick& tick : m_chart.DpsTicks())
        lines.push_back({Point({plot.left, tick.at}), Point({plot.right, tick.at})});
    return lines;
}

std::vector<PixelSegment> CFightChartLayout::AxisLines() const {
    std::vector<PixelSegment> lines;
    if (m_empty)
        return lines;
    const ChartRect& plot = m_chart.Plot();
    lines.push_back({Point({plot.left, plot.top}), Point({plot.left, plot.bottom})});
    lines.push_back({Point({plot.left, plot.bottom}), Point({plot.right, plot.bottom})});
    for (const ChartTick& tick : m_chart.TimeTicks())
        lines.push_back({Point({tick.at, plot.bottom}), Point({tick.at, plot.bottom + kTickLength})});
    return lines;
}

std::vector<ChartLabel> CFightChartLayout::DpsLabels(const PixelRect& part) const {
    std::vector<ChartLabel> labels;
    if (m_empty)
        return labels;
    const ChartRect& plot = m_chart.Plot();
    for (const ChartTick& tick : m_chart.DpsTicks()) {
        const PixelBox box =
            Box(0, tick.at - kTickTextHeight / 2, plot.left - kTickTextGap, tick.at + kTickTextHeight / 2);
        if (Meets(box, part))
            labels.push_back({box, tick.text});
    }
    return labels;
}

std::vector<ChartLabel> CFightChartLayout::TimeLabels(const PixelRect& part) const {
    std::vector<ChartLabel> labels;
    if (m_empty)
        return labels;
    // Starts the texts below the tick marks that AxisLines draws.
    const double top = m_chart.Plot().bottom + kTickLength;
    for (const ChartTick& tick : m_chart.TimeTicks()) {
        const PixelBox box = Box(tick.at - kTimeTextWidth / 2, top, tick.at + kTimeTextWidth / 2,
                                 top + kTickTextHeight);
        if (Meets(box, part))
            labels.push_back({box, tick.text});
    }
    return labels;
}

// The points go left to right. A point within the reach of the part paints
// into it; so does the segment from the last point before that and to the
// first point after it.
std::vector<PixelPoint> CFightChartLayout::LinePoints(const ChartLine& line,
                                                      const PixelRect& part) const {
    std::vector<PixelPoint> points;
    if (m_empty || part.Empty())
        return points;
    const double left = part.left - m_reach;
    const double right = part.right + m_reach;
    const std::vector<ChartPoint>& all = line.points;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const PixelPoint point = Point(all[i]);
        // Keeps the last point left of the part, whose segment enters it. With left 10 and right
        // 20, points at 2, 6, 12, 25 and 30 give 6, 12 and 25.
        const bool nextReaches = i + 1 < all.size() && Point(all[i + 1]).x >= left;
        if (point.x >= left || nextReaches)
            points.push_back(point);
        // Tested after the push, so that the first point past the right edge is kept to end its
        // segment.
        if (point.x > right)
            break;
    }
    // A single point makes no segment, as when the line's first point already lies past the right
    // edge.
    if (points.size() < 2)
        points.clear();
    return points;
}

} // namespace tallowick::ui
