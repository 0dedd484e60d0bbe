#pragma once

#include "fight_chart.h"

#include <string_view>
#include <vector>

// Where the chart of a fight goes in a control's pixels, for every toolkit:
// the grid, the axes, the ticks' label boxes, the lines' width and their
// points in a part being repainted, and the part to repaint after a change.
// A painter strokes what it is given and decides nothing of its own.
namespace tallowick::ui {

// A place in the control, in the painter's pixels from its top left corner.
struct PixelPoint {
    double x = 0;
    double y = 0;
    bool operator==(const PixelPoint&) const = default;
};

// A straight line from one place to another.
struct PixelSegment {
    PixelPoint from;
    PixelPoint to;
    bool operator==(const PixelSegment&) const = default;
};

// A part of the control from left and top up to, not including, right and
// bottom; empty when right <= left or bottom <= top.
template <typename Coordinate>
struct PixelArea {
    Coordinate left = 0;
    Coordinate top = 0;
    Coordinate right = 0;
    Coordinate bottom = 0;
    bool Empty() const { return right <= left || bottom <= top; }
    bool operator==(const PixelArea&) const = default;
};
// In whole pixels: what to repaint, or what is being repainted.
using PixelRect = PixelArea<int>;
// A box that a tick's text is drawn in, on one line; the text may spill out
// of it (a long DPS text to the left, a time text to both sides).
using PixelBox = PixelArea<double>;
struct ChartLabel {
    PixelBox box;
    std::u16string_view text; // the chart's own
    bool operator==(const ChartLabel&) const = default;
};

class CFightChartLayout {
public:
    // The chart in a control of `width` by `height` pixels of the painter,
    // each `ratio` device pixels across (Qt's device pixel ratio; 1 on GDI).
    // The chart outlives the layout.
    CFightChartLayout(const CFightChart& chart, int width, int height, double ratio = 1);

    // No chart size or no control size: nothing but the background to paint.
    bool Empty() const { return m_empty; }

    // A place of the chart, from its dialog units.
    PixelPoint Point(ChartPoint point) const;

    // The lines' width in device pixels: half a dialog unit, two pixels at least.
    int LineWidth() const { return m_lineWidth; }
    // For a painter that draws a line as one-device-pixel strokes side by
    // side (a fast stroke where a wide one is slow): where each stroke lies
    // from the line, in the painter's pixels, as wide together as the line.
    std::vector<PixelPoint> StrokeOffsets() const;
    // How far a line's paint reaches past its points, in the painter's
    // pixels: half its width, and a pixel for antialiasing and rounding.
    int Reach() const { return m_reach; }
    // The part to repaint when the chart changed within `changed`: the
    // pixels it covers and the reach around them, within the control.
    // Empty when nothing changed.
    PixelRect RepaintRect(ChartRect changed) const;

    // The DPS ticks' grid across the plot.
    std::vector<PixelSegment> GridLines() const;
    // The two axes, then each time tick's mark below the time axis.
    std::vector<PixelSegment> AxisLines() const;
    // The DPS ticks' texts, right-aligned and centred on their tick left of
    // the plot, and the time ticks' texts, centred below their mark at the
    // top of their box; only those whose box meets `part`.
    std::vector<ChartLabel> DpsLabels(const PixelRect& part) const;
    std::vector<ChartLabel> TimeLabels(const PixelRect& part) const;
    // The points of `line` that a repaint of `part` strokes, left to right:
    // those whose paint reaches into it, and one more on each side for the
    // segments that cross its edges. Empty when fewer than two remain.
    std::vector<PixelPoint> LinePoints(const ChartLine& line, const PixelRect& part) const;

private:
    PixelBox Box(double left, double top, double right, double bottom) const;

    const CFightChart& m_chart;
    int m_width;
    int m_height;
    double m_ratio;
    bool m_empty;
    double m_unitX = 0; // pixels per dialog unit
    double m_unitY = 0;
    int m_lineWidth = 2;
    int m_reach = 2;
};

} // namespace tallowick::ui
