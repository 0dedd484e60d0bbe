#include "fight_chart.h"

#include "fight_breakdown.h"
#include "fight_history_rows.h"
#include "fight_summary.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tallowick::ui {

namespace {

// The layout in dialog units: tick texts are one line of the dialog's font,
// 8 units high; an ASCII character is about 4 units wide, a Hangul syllable
// about 7.
constexpr double kTextHeight = 8;
constexpr double kTopMargin = kTextHeight / 2 + 1;   // the top tick's text is centred on it
constexpr double kBottomMargin = kTextHeight + 3;    // the time ticks' texts under the axis
constexpr double kRightMargin = 12;                  // half the last time tick's text
constexpr double kTextGap = 3;                       // between a DPS tick's text and the axis
constexpr double kMinTimeTickSpacing = 40;           // room for "12:30" and air around it
constexpr int kDpsParts = 4;
// Half a line's width around a changed part, so the repaint covers the pen.
constexpr double kPenMargin = 1.5;

double TextWidth(std::u16string_view text) {
    double width = 0;
    for (const char16_t c : text)
        width += c < 0x80 ? 4 : 7;
    return width;
}

std::int64_t SafeTimes(std::int64_t a, std::int64_t b) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    return b != 0 && a > kMax / b ? kMax : a * b;
}

// The buckets that the chart draws: up to the last one with damage, as
// those after the fight's last damage line hold none.
std::size_t DrawnBuckets(const FightRecord& fight) {
    for (std::size_t k = fight.timeline.size(); k > 0; --k)
        for (const std::int64_t damage : fight.timeline[k - 1])
            if (damage != 0)
                return k;
    return 0;
}

// The seconds that bucket `k` covers inside the fight, whose stamps stand
// for whole seconds: [start + kB, min(start + (k + 1)B, end + 1)).
double CoveredSeconds(const FightRecord& fight, std::int64_t bucketSeconds, std::size_t k) {
    const std::int64_t from = SafeTimes(static_cast<std::int64_t>(k), bucketSeconds);
    const std::int64_t to = std::min(SafeTimes(static_cast<std::int64_t>(k) + 1, bucketSeconds),
                                     fight.end - fight.start + 1);
    return static_cast<double>(std::max<std::int64_t>(to - from, 1));
}

} // namespace

std::int64_t NiceDpsStep(double top, int parts) {
    parts = std::max(parts, 1);
    const double least = top / parts;
    std::int64_t power = 1;
    // 1, 2 and 5 times 10^18 are the last steps below the 64-bit limit;
    // a DPS is at most the limit divided by 5.
    for (int digits = 0; digits <= 18; ++digits, power = SafeTimes(power, 10)) {
        for (const std::int64_t factor : {1, 2, 5}) {
            const std::int64_t step = SafeTimes(power, factor);
            if (static_cast<double>(step) >= least)
                return step;
        }
    }
    return power;
}

std::int64_t NiceTimeStep(std::int64_t seconds, int parts) {
    parts = std::max(parts, 1);
    constexpr std::int64_t kSteps[] = {5, 10, 15, 30, 60, 120, 300, 600, 900, 1800, 3600};
    for (const std::int64_t step : kSteps)
        if (SafeTimes(step, parts) >= seconds)
            return step;
    const std::int64_t hours = (seconds / parts + 3599) / 3600;
    return SafeTimes(std::max<std::int64_t>(hours, 1), 3600);
}

CFightChart::CFightChart(int cx, int cy) : m_cx(cx), m_cy(cy) { Clear(); }

ChartRect CFightChart::Whole() const {
    return {0, 0, static_cast<double>(m_cx), static_cast<double>(m_cy)};
}

ChartRect CFightChart::Clear() {
    const bool had = m_number != 0 || m_name.empty();
    m_number = 0;
    m_earlierRead = 0;
    m_start = kUnknownTime;
    m_end = kUnknownTime;
    m_bucketSeconds = 0;
    for (auto& dps : m_dps)
        dps.clear();
    m_peaks = {};
    m_untimed = false;
    m_lines.clear();
    m_timeTicks.clear();
    m_dpsTicks.clear();
    m_topDps = 0;
    m_endSeconds = 0;
    m_plot = {kTextGap, kTopMargin, m_cx - kRightMargin, m_cy - kBottomMargin};
    m_name = u"초당 대미지";
    m_description = u"선택한 전투 없음";
    m_bucketsRead = 0;
    return had ? Whole() : ChartRect{};
}

std::u16string CFightChart::AccessibleText() const {
    return m_name + u": " + m_description;
}

ChartRect CFightChart::Show(const FightRecord& fight) {
    const bool untimed = fight.start == kUnknownTime || fight.end == kUnknownTime;
    const std::size_t count = DrawnBuckets(fight);
    const std::size_t shown = m_dps[0].size();
    const bool sameFight = fight.number == m_number && fight.earlierRead == m_earlierRead;
    if (untimed && m_untimed && sameFight) {
        // Nothing to draw either way: only the name may change (the target).
        const std::u16string name = m_name;
        WriteTexts(fight);
        return name != m_name ? Whole() : ChartRect{};
    }
    const bool growing = m_number != 0 && sameFight && fight.start == m_start &&
                         fight.bucketSeconds == m_bucketSeconds && !untimed && !m_untimed &&
                         shown >= 1 && count >= shown;
    if (!growing) {
        Lay(fight);
        return Whole();
    }

    // The same fight, grown: the buckets before the last one shown stay as
    // they were (a line always falls in the bucket of the time so far).
    const std::size_t from = shown - 1;
    bool changed = count != shown;
    // A later end moves the last point when its bucket lies partly past the old end.
    const bool lastMoves = fight.end != m_end &&
                           SafeTimes(static_cast<std::int64_t>(count), m_bucketSeconds) >
                               m_end - m_start + 1;
    m_end = fight.end;
    Peaks peaks = m_peaks;
    for (std::size_t s = 0; s < kSlotCount; ++s) {
        std::vector<double>& dps = m_dps[s];
        dps.resize(count);
        for (std::size_t k = from; k < count; ++k) {
            const double value = static_cast<double>(fight.timeline[k][s]) /
                                 CoveredSeconds(fight, m_bucketSeconds, k);
            changed = changed || value != dps[k];
            dps[k] = value;
            peaks[s] = std::max(peaks[s], value);
        }
    }
    m_bucketsRead = count - from;
    if (fight.Seconds() > m_endSeconds) { // past the time axis
        Lay(fight);
        return Whole();
    }
    if (!changed && !lastMoves)
        return {};

    bool sameLines = true;
    double top = 0;
    for (std::size_t s = 0; s < kSlotCount; ++s) {
        sameLines = sameLines && (peaks[s] > 0) == (m_peaks[s] > 0);
        top = std::max(top, peaks[s]);
    }
    m_peaks = peaks;
    // A fight of one bucket draws a level line, unlike the points of more.
    if (!sameLines || top > m_topDps || shown == 1) {
        Lay(fight);
        return Whole();
    }
    ChartRect changedPart{static_cast<double>(m_cx), static_cast<double>(m_cy), 0, 0};
    for (ChartLine& line : m_lines) {
        PlaceLine(line, from);
        for (std::size_t k = from == 0 ? 0 : from - 1; k < line.points.size(); ++k) {
            const ChartPoint& p = line.points[k];
            changedPart.left = std::min(changedPart.left, p.x);
            changedPart.right = std::max(changedPart.right, p.x);
            changedPart.top = std::min(changedPart.top, p.y);
            changedPart.bottom = std::max(changedPart.bottom, p.y);
        }
    }
    WriteTexts(fight);
    if (m_lines.empty())
        return {};
    // The old points of the moved ones lay between the same x and the
    // axis's ends: the whole height of the plot is repainted there.
    changedPart.top = m_plot.top;
    changedPart.bottom = m_plot.bottom;
    changedPart.left -= kPenMargin;
    changedPart.right += kPenMargin;
    changedPart.top -= kPenMargin;
    changedPart.bottom += kPenMargin;
    return changedPart;
}

// Everything from the fight: each slot's DPS per bucket and peak, the axes,
// the lines' points and the texts.
void CFightChart::Lay(const FightRecord& fight) {
    m_number = fight.number;
    m_earlierRead = fight.earlierRead;
    m_start = fight.start;
    m_bucketSeconds = std::max<std::int64_t>(fight.bucketSeconds, 1);
    m_end = fight.end;
    m_untimed = fight.start == kUnknownTime || fight.end == kUnknownTime;
    const std::size_t count = m_untimed ? 0 : DrawnBuckets(fight);
    m_bucketsRead = count;
    m_peaks = {};
    for (std::size_t s = 0; s < kSlotCount; ++s) {
        std::vector<double>& dps = m_dps[s];
        dps.resize(count);
        for (std::size_t k = 0; k < count; ++k) {
            dps[k] = static_cast<double>(fight.timeline[k][s]) /
                     CoveredSeconds(fight, m_bucketSeconds, k);
            m_peaks[s] = std::max(m_peaks[s], dps[k]);
        }
    }
    double top = 0;
    for (const double peak : m_peaks)
        top = std::max(top, peak);
    LayAxes(top, m_untimed ? 0 : fight.Seconds());

    m_lines.clear();
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (!(m_peaks[static_cast<std::size_t>(slot)] > 0))
            continue;
        ChartLine line;
        line.slot = slot;
        line.colour = SlotColour(slot);
        PlaceLine(line, 0);
        m_lines.push_back(std::move(line));
    }
    WriteTexts(fight);
}

// The DPS axis from 0 to the first nice tick at or over the top (only "0"
// without damage), then the plot's left edge after its widest text; the
// time axis from 0 to the first nice tick at or over the fight's end.
void CFightChart::LayAxes(double topDps, std::int64_t endSeconds) {
    m_dpsTicks.clear();
    m_timeTicks.clear();
    std::int64_t dpsStep = 1;
    std::int64_t dpsParts = 0;
    if (topDps > 0) {
        dpsStep = NiceDpsStep(topDps, kDpsParts);
        dpsParts = static_cast<std::int64_t>(std::ceil(topDps / static_cast<double>(dpsStep)));
    }
    m_topDps = static_cast<double>(dpsStep) * static_cast<double>(dpsParts);
    std::vector<std::u16string> dpsTexts;
    double widest = 0;
    for (std::int64_t i = 0; i <= dpsParts; ++i) {
        dpsTexts.push_back(InKoreanUnits(dpsStep * i));
        widest = std::max(widest, TextWidth(dpsTexts.back()));
    }
    const double left = std::min(widest + kTextGap + 1, m_cx / 2.0);
    m_plot = {left, kTopMargin, std::max(left + 1, m_cx - kRightMargin),
              std::max(kTopMargin + 1, m_cy - kBottomMargin)};
    const double height = m_plot.bottom - m_plot.top;
    for (std::int64_t i = 0; i <= dpsParts; ++i) {
        const double at = dpsParts == 0 ? m_plot.bottom
                                        : m_plot.bottom - height * static_cast<double>(i) /
                                                              static_cast<double>(dpsParts);
        m_dpsTicks.push_back({at, std::move(dpsTexts[static_cast<std::size_t>(i)])});
    }

    m_endSeconds = 0;
    if (endSeconds <= 0)
        return;
    const double width = m_plot.right - m_plot.left;
    const int timeParts = std::max(1, static_cast<int>(width / kMinTimeTickSpacing));
    const std::int64_t timeStep = NiceTimeStep(endSeconds, timeParts);
    const std::int64_t steps = (endSeconds + timeStep - 1) / timeStep;
    m_endSeconds = SafeTimes(steps, timeStep);
    for (std::int64_t i = 0; i <= steps; ++i)
        m_timeTicks.push_back({m_plot.left + width * static_cast<double>(i) / static_cast<double>(steps),
                               MinutesSeconds(SafeTimes(i, timeStep))});
}

ChartPoint CFightChart::Place(double seconds, double dps) const {
    const double x = m_endSeconds > 0
                         ? m_plot.left + (m_plot.right - m_plot.left) * seconds /
                                             static_cast<double>(m_endSeconds)
                         : m_plot.left;
    const double y = m_topDps > 0 ? m_plot.bottom - (m_plot.bottom - m_plot.top) * dps / m_topDps
                                  : m_plot.bottom;
    return {x, y};
}

// The points from bucket `from` on. One bucket is a level line from the
// fight's start to the bucket's end; more are a point at the middle of the
// part of each that lies in the fight. None lies past the time axis.
void CFightChart::PlaceLine(ChartLine& line, std::size_t from) {
    const std::vector<double>& dps = m_dps[static_cast<std::size_t>(line.slot)];
    const double seconds = static_cast<double>(m_bucketSeconds);
    const double axisEnd = static_cast<double>(m_endSeconds);
    // The fight covers its stamps' whole seconds: up to its end's second's end.
    const double fightEnd = static_cast<double>(m_end - m_start + 1);
    const double lastEnd = std::min(std::min(seconds, fightEnd), axisEnd);
    if (dps.size() == 1) {
        line.points = {Place(0, dps[0]), Place(lastEnd, dps[0])};
        return;
    }
    line.points.resize(dps.size());
    for (std::size_t k = from; k < dps.size(); ++k) {
        const double begin = static_cast<double>(k) * seconds;
        const double end = std::min(begin + seconds, fightEnd);
        line.points[k] = Place(std::min((begin + end) / 2, axisEnd), dps[k]);
    }
}

void CFightChart::WriteTexts(const FightRecord& fight) {
    m_name = u"전투 #" + FightLabel(fight);
    if (!fight.target.empty())
        m_name += u' ' + fight.target;
    m_name += u" 초당 대미지";
    if (m_untimed) {
        m_description = u"시각을 알 수 없는 전투";
        return;
    }
    std::vector<int> slots;
    for (int slot = 0; slot < kSlotCount; ++slot)
        if (m_peaks[static_cast<std::size_t>(slot)] > 0)
            slots.push_back(slot);
    std::stable_sort(slots.begin(), slots.end(), [&](int a, int b) {
        return m_peaks[static_cast<std::size_t>(a)] > m_peaks[static_cast<std::size_t>(b)];
    });
    m_description.clear();
    for (const int slot : slots) {
        if (!m_description.empty())
            m_description += u", ";
        const double peak = std::floor(m_peaks[static_cast<std::size_t>(slot)]);
        m_description += CombatantName(fight, slot) + u" 최고 DPS " +
                         WithThousandsSeparators(static_cast<std::int64_t>(peak));
    }
    if (m_description.empty())
        m_description = u"대미지 없음";
}

} // namespace tallowick::ui
