// The chart's layout in a control's pixels, for every toolkit's painter: the
// lines' width and reach at each scale, the part to repaint after a change,
// the points a repaint strokes (a fight of one bucket included) and the
// ticks' label boxes.
#include "fight_chart_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace tallowick::ui {
namespace {

constexpr int kChartWidth = 306; // the history template's chart, in dialog units
constexpr int kChartHeight = 92;

using Bucket = std::array<std::int64_t, kSlotCount>;

// A fight of `count` buckets of 5 s in which the player deals `amount` in each.
FightRecord Fight(std::size_t count, std::int64_t amount) {
    FightRecord fight;
    fight.number = 1;
    fight.start = 1'000'000;
    fight.bucketSeconds = 5;
    fight.end = fight.start + static_cast<std::int64_t>(count - 1) * 5;
    fight.timeline.assign(count, Bucket{amount, 0, 0, 0, 0, 0});
    fight.damage[0] = amount * static_cast<std::int64_t>(count);
    return fight;
}

struct ScaleCase {
    const char* name;
    int width; // the control in the painter's pixels
    int height;
    double ratio; // device pixels per painter pixel
    int lineWidth; // device pixels
    int reach;     // painter pixels
    double outerOffset; // the outermost stroke's offset, in painter pixels
};

class ChartLayoutScales : public ::testing::TestWithParam<ScaleCase> {};

// Half a dialog unit wide, two device pixels at least; the paint reaches
// half the width past a point, and a pixel more; the one-pixel strokes lie
// side by side across the width, centred on the line.
TEST_P(ChartLayoutScales, LineWidthReachAndStrokes) {
    const ScaleCase& c = GetParam();
    CFightChart chart(kChartWidth, kChartHeight);
    chart.Show(Fight(4, 1000));
    const CFightChartLayout layout(chart, c.width, c.height, c.ratio);
    EXPECT_EQ(layout.LineWidth(), c.lineWidth);
    EXPECT_EQ(layout.Reach(), c.reach);
    const std::vector<PixelPoint> offsets = layout.StrokeOffsets();
    ASSERT_EQ(offsets.size(), static_cast<std::size_t>(c.lineWidth * c.lineWidth));
    EXPECT_DOUBLE_EQ(offsets.front().x, -c.outerOffset);
    EXPECT_DOUBLE_EQ(offsets.front().y, -c.outerOffset);
    EXPECT_DOUBLE_EQ(offsets.back().x, c.outerOffset);
    EXPECT_DOUBLE_EQ(offsets.back().y, c.outerOffset);
    // The strokes, one device pixel apart, cover the width and no more.
    EXPECT_DOUBLE_EQ(2 * c.outerOffset * c.ratio + 1, c.lineWidth);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChartLayoutScales,
    ::testing::Values(ScaleCase{"a_pixel_a_unit", kChartWidth, kChartHeight, 1, 2, 2, 0.5},
                      ScaleCase{"a_pixel_a_unit_at_scale_2", kChartWidth, kChartHeight, 2, 4, 2, 0.75},
                      ScaleCase{"five_pixels_a_unit", 5 * kChartWidth, 5 * kChartHeight, 1, 3, 3, 1},
                      ScaleCase{"wide_pen_at_scale_2", 5 * kChartWidth, 5 * kChartHeight, 2, 5, 3, 1},
                      ScaleCase{"ten_pixels_a_unit", 10 * kChartWidth, 10 * kChartHeight, 1, 5, 4, 2}),
    [](const ::testing::TestParamInfo<ScaleCase>& c) { return std::string(c.param.name); });

struct RepaintCase {
    const char* name;
    int width;
    int height;
    double ratio;
    ChartRect changed; // dialog units
    PixelRect repaint;
};

class ChartLayoutRepaint : public ::testing::TestWithParam<RepaintCase> {};

// A change repaints the whole pixels it covers and the lines' reach around
// them, within the control.
TEST_P(ChartLayoutRepaint, TheChangeAndTheLinesReach) {
    const RepaintCase& c = GetParam();
    CFightChart chart(kChartWidth, kChartHeight);
    chart.Show(Fight(4, 1000));
    const CFightChartLayout layout(chart, c.width, c.height, c.ratio);
    EXPECT_EQ(layout.RepaintRect(c.changed), c.repaint);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChartLayoutRepaint,
    ::testing::Values(
        RepaintCase{"a_strip", kChartWidth, kChartHeight, 1, {200, 10, 250.5, 60}, {198, 8, 253, 62}},
        RepaintCase{"a_strip_at_scale_2", kChartWidth, kChartHeight, 2, {100, 0.5, 101, 92}, {98, 0, 103, 92}},
        // A 5-pixel pen reaches 3 pixels past its points, and a pixel more.
        RepaintCase{"a_wide_pen_s_strip", 10 * kChartWidth, 10 * kChartHeight, 1, {200, 10, 250, 60},
                    {1996, 96, 2504, 604}},
        RepaintCase{"the_whole_chart_stays_within", kChartWidth, kChartHeight, 1, {0, 0, kChartWidth, kChartHeight},
                    {0, 0, kChartWidth, kChartHeight}},
        RepaintCase{"nothing_changed", kChartWidth, kChartHeight, 1, {}, {}},
        RepaintCase{"no_control", 0, 0, 1, {0, 0, kChartWidth, kChartHeight}, {}}),
    [](const ::testing::TestParamInfo<RepaintCase>& c) { return std::string(c.param.name); });

// A strip of the control, by the points of the player's line: from `gap`
// pixels past point `after` (or the control's left edge, for -1) to `gap`
// pixels before point `before` (or the right edge, for -1).
struct StripCase {
    const char* name;
    std::size_t buckets;
    int after;
    int before;
    int gap;
    // The points stroked, as indices into the line's; none when first > last.
    int first;
    int last;
};

class ChartLayoutStrip : public ::testing::TestWithParam<StripCase> {};

// The points whose paint reaches into the strip, and one more on each side
// for the segments that cross its edges; nothing when fewer than two remain.
TEST_P(ChartLayoutStrip, PointsThatPaintIntoIt) {
    const StripCase& c = GetParam();
    CFightChart chart(kChartWidth, kChartHeight);
    chart.Show(Fight(c.buckets, 1000));
    ASSERT_EQ(chart.Lines().size(), 1u);
    const ChartLine& line = chart.Lines()[0];
    const CFightChartLayout layout(chart, kChartWidth, kChartHeight);
    const auto x = [&](int index) {
        return layout.Point(line.points.at(static_cast<std::size_t>(index))).x;
    };
    const PixelRect part{c.after < 0 ? 0 : static_cast<int>(std::floor(x(c.after))) + c.gap, 0,
                         c.before < 0 ? kChartWidth : static_cast<int>(std::ceil(x(c.before))) - c.gap,
                         kChartHeight};
    ASSERT_FALSE(part.Empty());
    std::vector<PixelPoint> expected;
    for (int i = c.first; i <= c.last; ++i)
        expected.push_back(layout.Point(line.points.at(static_cast<std::size_t>(i))));
    EXPECT_EQ(layout.LinePoints(line, part), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChartLayoutStrip,
    ::testing::Values(
        // Points 5 and 6 lie within the reach: their segments to 4 and 7 paint into it.
        StripCase{"between_two_points", 20, 5, 6, 1, 4, 7},
        StripCase{"between_two_points_past_the_reach", 20, 5, 6, 4, 5, 6},
        StripCase{"from_a_point_to_the_right_edge", 20, 17, -1, 1, 16, 19},
        StripCase{"the_whole_control", 20, -1, -1, 1, 0, 19},
        StripCase{"within_the_last_point_s_reach", 20, 19, -1, 1, 18, 19},
        StripCase{"past_the_last_point_s_reach", 20, 19, -1, 4, 0, -1},
        // A fight of one bucket is a level line of two points: any strip
        // across it strokes both.
        StripCase{"one_bucket_whole", 1, -1, -1, 1, 0, 1},
        StripCase{"one_bucket_in_the_middle", 1, 0, 1, 10, 0, 1}),
    [](const ::testing::TestParamInfo<StripCase>& c) { return std::string(c.param.name); });

// The DPS texts right-aligned left of the plot, a box on each tick; the time
// texts below each mark; a strip right of the DPS texts draws none of them.
TEST(ChartLayoutLabels, BoxesOnTheirTicksAndOnlyInThePart) {
    CFightChart chart(kChartWidth, kChartHeight);
    chart.Show(Fight(12, 1000));
    const CFightChartLayout layout(chart, 2 * kChartWidth, 2 * kChartHeight);
    const PixelRect whole{0, 0, 2 * kChartWidth, 2 * kChartHeight};
    const ChartRect& plot = chart.Plot();

    const std::vector<ChartLabel> dps = layout.DpsLabels(whole);
    ASSERT_EQ(dps.size(), chart.DpsTicks().size());
    for (std::size_t i = 0; i < dps.size(); ++i) {
        EXPECT_TRUE(dps[i].text == chart.DpsTicks()[i].text);
        EXPECT_DOUBLE_EQ(dps[i].box.left, 0);
        EXPECT_DOUBLE_EQ(dps[i].box.right, 2 * (plot.left - 2));
        EXPECT_DOUBLE_EQ((dps[i].box.top + dps[i].box.bottom) / 2, 2 * chart.DpsTicks()[i].at);
        EXPECT_DOUBLE_EQ(dps[i].box.bottom - dps[i].box.top, 16);
    }
    const std::vector<ChartLabel> times = layout.TimeLabels(whole);
    ASSERT_EQ(times.size(), chart.TimeTicks().size());
    ASSERT_GE(times.size(), 3u);
    for (std::size_t i = 0; i < times.size(); ++i) {
        EXPECT_TRUE(times[i].text == chart.TimeTicks()[i].text);
        EXPECT_DOUBLE_EQ((times[i].box.left + times[i].box.right) / 2, 2 * chart.TimeTicks()[i].at);
        EXPECT_DOUBLE_EQ(times[i].box.top, 2 * (plot.bottom + 2));
    }

    // A strip at the last time tick: its text alone.
    const int lastTick = static_cast<int>(2 * chart.TimeTicks().back().at);
    const PixelRect strip{lastTick - 1, 0, lastTick + 1, 2 * kChartHeight};
    EXPECT_TRUE(layout.DpsLabels(strip).empty());
    const std::vector<ChartLabel> inStrip = layout.TimeLabels(strip);
    ASSERT_EQ(inStrip.size(), 1u);
    EXPECT_EQ(inStrip[0], times.back());
    // The plot above the time axis: no text.
    const PixelRect inside{static_cast<int>(2 * plot.left) + 1, 0,
                           static_cast<int>(2 * plot.right), static_cast<int>(2 * plot.bottom)};
    EXPECT_TRUE(layout.DpsLabels(inside).empty());
    EXPECT_TRUE(layout.TimeLabels(inside).empty());
}

// The grid across the plot at each DPS tick; the axes along its left and
// bottom edges, then a mark below each time tick.
TEST(ChartLayoutLines, GridAxesAndMarks) {
    CFightChart chart(kChartWidth, kChartHeight);
    chart.Show(Fight(12, 1000));
    const CFightChartLayout layout(chart, 3 * kChartWidth, 2 * kChartHeight);
    const ChartRect& plot = chart.Plot();
    const std::vector<PixelSegment> grid = layout.GridLines();
    ASSERT_EQ(grid.size(), chart.DpsTicks().size());
    for (std::size_t i = 0; i < grid.size(); ++i) {
        const double y = 2 * chart.DpsTicks()[i].at;
        EXPECT_EQ(grid[i], (PixelSegment{{3 * plot.left, y}, {3 * plot.right, y}}));
    }
    const std::vector<PixelSegment> axes = layout.AxisLines();
    ASSERT_EQ(axes.size(), 2 + chart.TimeTicks().size());
    EXPECT_EQ(axes[0], (PixelSegment{{3 * plot.left, 2 * plot.top}, {3 * plot.left, 2 * plot.bottom}}));
    EXPECT_EQ(axes[1],
              (PixelSegment{{3 * plot.left, 2 * plot.bottom}, {3 * plot.right, 2 * plot.bottom}}));
    for (std::size_t i = 0; i < chart.TimeTicks().size(); ++i) {
        const double x = 3 * chart.TimeTicks()[i].at;
        EXPECT_EQ(axes[2 + i], (PixelSegment{{x, 2 * plot.bottom}, {x, 2 * (plot.bottom + 2)}}));
    }
}

} // namespace
} // namespace tallowick::ui
