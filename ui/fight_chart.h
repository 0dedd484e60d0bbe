#pragma once

#include "dialog_template.h"
#include "fight_recorder.h"
#include "share_bar.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// What the history window's chart of a fight's DPS over time draws, without
// a toolkit: each toolkit's painter strokes it as it is. Positions are in
// dialog units from the chart control's top left corner, as fractions, so a
// painter scales them to its pixels without losing the buckets' spacing.
namespace tallowick::ui {

struct ChartPoint {
    double x = 0;
    double y = 0;
    bool operator==(const ChartPoint&) const = default;
};

// A part of the chart control, in dialog units; empty when right <= left.
struct ChartRect {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    bool Empty() const { return right <= left || bottom <= top; }
    bool operator==(const ChartRect&) const = default;
};

// One combatant's DPS over the fight: a point per bucket drawn, at the middle
// of its part in the fight (a fight of one bucket: a level line across it).
struct ChartLine {
    int slot = 0;
    Rgb colour; // the slot's colour, as its share bar
    std::vector<ChartPoint> points;
};

// A tick of an axis: where it is (x on the time axis, y on the DPS axis) and its text.
struct ChartTick {
    double at = 0;
    std::u16string text;
    bool operator==(const ChartTick&) const = default;
};

// The chart of the selected fight. Show takes a fight and says which part of
// the control changed, so that a painter repaints only that part:
//   - the same fight again as it grows (the running fight at each poll):
//     only the buckets from the last one shown on are read again and only
//     their points move, unless the axes must grow, which happens when a
//     line passes the top tick or the fight passes the last time tick;
//   - anything else is laid out anew.
// A bucket's DPS is its damage divided by the seconds of it that lie in the
// fight (the last one may cover less than its length); the buckets after the
// last one with damage are not drawn, and the time axis ends at the first
// tick at or after the fight's end. Amounts near
// the 64-bit limit stay finite: the DPS is a double and the ticks stay far
// below the limit. A fight whose times are unknown has no time axis: it
// draws no lines, and its description says so.
class CFightChart {
public:
    // The size of the chart control in dialog units.
    CFightChart(int cx, int cy);

    // Shows `fight`; gives the part that changed (empty: nothing did).
    ChartRect Show(const FightRecord& fight);
    // No fight selected: an empty chart.
    ChartRect Clear();

    int Width() const { return m_cx; }
    int Height() const { return m_cy; }
    // The plotting area, where the axes meet at its bottom left corner.
    const ChartRect& Plot() const { return m_plot; }
    // A line per combatant with damage, in slot order.
    std::span<const ChartLine> Lines() const { return m_lines; }
    // The time axis in m:ss of fight time, and the DPS axis in 만 and 억,
    // both from 0.
    std::span<const ChartTick> TimeTicks() const { return m_timeTicks; }
    std::span<const ChartTick> DpsTicks() const { return m_dpsTicks; }
    // For assistive technology: the fight ("전투 #12 고블린 초당 대미지"),
    // and each combatant's peak DPS, largest first
    // ("나 최고 DPS 12,345, 강철검 최고 DPS 3,456").
    const std::u16string& AccessibleName() const { return m_name; }
    const std::u16string& AccessibleDescription() const { return m_description; }
    // Both in one text, for a toolkit that reads one: "name: description".
    std::u16string AccessibleText() const;

    // The number of buckets read by the last Show (for the tests of growth).
    std::size_t BucketsRead() const { return m_bucketsRead; }

private:
    using Peaks = std::array<double, kSlotCount>;

    void Lay(const FightRecord& fight);
    void LayAxes(double topDps, std::int64_t endSeconds);
    void PlaceLine(ChartLine& line, std::size_t from);
    ChartPoint Place(double seconds, double dps) const;
    void WriteTexts(const FightRecord& fight);
    ChartRect Whole() const;

    int m_cx;
    int m_cy;
    // What is shown: the fight's number (0: none), start and bucket length,
    // each slot's DPS per bucket and peak, the axes' ends.
    std::uint64_t m_number = 0;
    std::uint32_t m_earlierRead = 0; // with m_number, which fight the chart shows (FightLabel)
    std::int64_t m_start = kUnknownTime;
    std::int64_t m_end = kUnknownTime;
    std::int64_t m_bucketSeconds = 0;
    std::array<std::vector<double>, kSlotCount> m_dps;
    Peaks m_peaks{};
    double m_topDps = 0;
    std::int64_t m_endSeconds = 0;
    bool m_untimed = false;

    ChartRect m_plot;
    std::vector<ChartLine> m_lines;
    std::vector<ChartTick> m_timeTicks;
    std::vector<ChartTick> m_dpsTicks;
    std::u16string m_name;
    std::u16string m_description;
    std::size_t m_bucketsRead = 0;
};

// The nice steps of the axes: the smallest step of 1, 2 or 5 times a power
// of ten that cuts `top` into at most `parts` parts (at least 1); and of the
// time steps 5, 10, 15, 30 s, 1, 2, 5, 10, 15, 30 min, then whole hours.
std::int64_t NiceDpsStep(double top, int parts);
std::int64_t NiceTimeStep(std::int64_t seconds, int parts);

} // namespace tallowick::ui
