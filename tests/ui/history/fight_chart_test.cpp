// The chart model of a fight's DPS over time: the axes' ticks and texts, the
// lines' points within the plot, a fight of one bucket, the running fight
// as it grows, saturated amounts, unknown times and the texts for assistive
// technology.
#include "fight_chart.h"
#include "saturating_add.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace tallowick::ui {
namespace {

constexpr int kWidth = 306; // the history template's chart
constexpr int kHeight = 92;
constexpr std::int64_t kStart = 1'000'000;
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

using Bucket = std::array<std::int64_t, kSlotCount>;

// A fight whose timeline is `buckets` of `seconds` each; it ends in the last
// second of its last bucket, so that each bucket lies whole in the fight,
// unless `end` (seconds from the start) says otherwise. Its totals
// saturate, as the recorder's do.
FightRecord Fight(std::uint64_t number, std::int64_t seconds, std::vector<Bucket> buckets,
                  std::int64_t end = -1) {
    FightRecord fight;
    fight.number = number;
    fight.start = kStart;
    fight.bucketSeconds = seconds;
    fight.end = kStart + (end >= 0 ? end : static_cast<std::int64_t>(buckets.size()) * seconds - 1);
    for (const Bucket& bucket : buckets)
        for (std::size_t s = 0; s < kSlotCount; ++s)
            fight.damage[s] = SaturatingAdd(fight.damage[s], bucket[s]);
    fight.timeline = std::move(buckets);
    return fight;
}

// `count` buckets of the player's damage `amount` each.
std::vector<Bucket> Even(std::size_t count, std::int64_t amount) {
    return std::vector<Bucket>(count, Bucket{amount, 0, 0, 0, 0, 0});
}

std::vector<std::u16string> Texts(std::span<const ChartTick> ticks) {
    std::vector<std::u16string> texts;
    for (const ChartTick& tick : ticks)
        texts.push_back(tick.text);
    return texts;
}

const ChartRect kWhole{0, 0, kWidth, kHeight};

TEST(NiceSteps, DpsStepsAreOneTwoOrFiveTimesAPowerOfTen) {
    struct Case {
        double top;
        std::int64_t step;
    };
    const Case cases[] = {
        {0.5, 1},           {2.4, 1},         {4, 1}, // 100 / 4 = 25 is not nice: 50
        {4.1, 2},           {100, 50},        {180, 50},
        {12'345, 5'000},    {3.7e8, 100'000'000},
        {1.8446744e18, 500'000'000'000'000'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.top);
        EXPECT_EQ(NiceDpsStep(c.top, 4), c.step);
        EXPECT_LE(c.top / static_cast<double>(NiceDpsStep(c.top, 4)), 4.0);
    }
}

TEST(NiceSteps, TimeStepsAreWholeSecondsMinutesOrHours) {
    struct Case {
        std::int64_t seconds;
        int parts;
        std::int64_t step;
    };
    const Case cases[] = {
        {5, 6, 5},     {40, 6, 10},    {90, 6, 15},     {600, 6, 120},
        {900, 6, 300}, {900, 2, 600},  {7200, 6, 1800}, {100'000, 4, 25'200},
        {0, 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(NiceTimeStep(c.seconds, c.parts), c.step);
    }
}

// The DPS axis from 0 to the first nice tick at or above the highest
// bucket's DPS, in 만 and 억; the plot's left edge makes room for its texts.
TEST(FightChart, DpsTicksInKoreanUnits) {
    struct Case {
        std::int64_t amount; // in one 5 s bucket
        std::vector<std::u16string> texts;
    };
    const Case cases[] = {
        {12, {u"0", u"1", u"2", u"3"}},
        {500, {u"0", u"50", u"100"}},
        {900, {u"0", u"50", u"100", u"150", u"200"}},
        {61'725, {u"0", u"5,000", u"1만", u"1.5만"}},
        {1'850'000'000, {u"0", u"1억", u"2억", u"3억", u"4억"}},
        {kMax, {u"0", u"5,000,000,000억", u"10,000,000,000억", u"15,000,000,000억",
                u"20,000,000,000억"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        CFightChart chart(kWidth, kHeight);
        chart.Show(Fight(1, 5, Even(3, c.amount)));
        EXPECT_EQ(Texts(chart.DpsTicks()), c.texts);
        const auto ticks = chart.DpsTicks();
        EXPECT_DOUBLE_EQ(ticks.front().at, chart.Plot().bottom);
        EXPECT_DOUBLE_EQ(ticks.back().at, chart.Plot().top);
        for (std::size_t i = 1; i < ticks.size(); ++i)
            EXPECT_LT(ticks[i].at, ticks[i - 1].at) << "upwards";
        // The widest text fits left of the plot: 4 units an ASCII character, 7 a syllable.
        double widest = 0;
        for (const ChartTick& tick : ticks) {
            double width = 0;
            for (const char16_t unit : tick.text)
                width += unit < 0x80 ? 4 : 7;
            widest = std::max(widest, width);
        }
        EXPECT_GE(chart.Plot().left, widest);
        EXPECT_LT(chart.Plot().left, widest + 8);
    }
}

// The time axis in m:ss of fight time, from 0 to the first nice tick at or
// past the fight's buckets; a 15-minute fight's 10 s buckets on 5-minute ticks.
TEST(FightChart, TimeTicksInMinutesAndSeconds) {
    struct Case {
        std::int64_t seconds;
        std::size_t buckets;
        std::vector<std::u16string> texts;
    };
    const Case cases[] = {
        {5, 1, {u"0:00", u"0:05"}},
        {5, 8, {u"0:00", u"0:10", u"0:20", u"0:30", u"0:40"}},
        {5, 9, {u"0:00", u"0:10", u"0:20", u"0:30", u"0:40", u"0:50"}},
        {5, 120, {u"0:00", u"2:00", u"4:00", u"6:00", u"8:00", u"10:00"}},
        {10, 90, {u"0:00", u"5:00", u"10:00", u"15:00"}},
        // 25 DPS: a narrow DPS axis leaves room for seven time ticks.
        {20, 91, {u"0:00", u"5:00", u"10:00", u"15:00", u"20:00", u"25:00", u"30:00", u"35:00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.seconds) + " s x " + std::to_string(c.buckets));
        CFightChart chart(kWidth, kHeight);
        chart.Show(Fight(1, c.seconds, Even(c.buckets, 500)));
        EXPECT_EQ(Texts(chart.TimeTicks()), c.texts);
        const auto ticks = chart.TimeTicks();
        EXPECT_DOUBLE_EQ(ticks.front().at, chart.Plot().left);
        EXPECT_DOUBLE_EQ(ticks.back().at, chart.Plot().right);
    }
}

// Each bucket's point sits at its middle in time and at its damage / B in
// DPS, in the plot; one line per combatant with damage, in its slot's colour.
TEST(FightChart, PointsAtEachBucketsMiddleAndDps) {
    const std::vector<Bucket> buckets = {
        {1000, 0, 250, 0, 0, 0},
        {0, 0, 500, 0, 0, 0},
        {2000, 0, 0, 0, 0, 0},
        {1000, 0, 100, 0, 0, 0},
    };
    CFightChart chart(kWidth, kHeight);
    EXPECT_EQ(chart.Show(Fight(7, 5, buckets)), kWhole);
    const ChartRect& plot = chart.Plot();
    const double end = 20; // 4 buckets of 5 s: ticks every 5 s, to 0:20
    const double top = 400; // 2000 / 5 is the highest; step 100
    ASSERT_EQ(Texts(chart.DpsTicks()).back(), u"400");
    ASSERT_EQ(chart.Lines().size(), 2u);
    const int slots[] = {0, 2};
    for (std::size_t l = 0; l < 2; ++l) {
        const ChartLine& line = chart.Lines()[l];
        SCOPED_TRACE(line.slot);
        EXPECT_EQ(line.slot, slots[l]);
        EXPECT_EQ(line.colour, SlotColour(line.slot));
        ASSERT_EQ(line.points.size(), buckets.size());
        for (std::size_t k = 0; k < buckets.size(); ++k) {
            const double dps = static_cast<double>(buckets[k][static_cast<std::size_t>(line.slot)]) / 5;
            EXPECT_NEAR(line.points[k].x,
                        plot.left + (plot.right - plot.left) * (static_cast<double>(k) + 0.5) * 5 / end, 1e-9);
            EXPECT_NEAR(line.points[k].y, plot.bottom - (plot.bottom - plot.top) * dps / top, 1e-9);
        }
    }
    EXPECT_NE(SlotColour(0), SlotColour(2));
}

// Each bucket's DPS is its damage over the seconds of it inside the fight;
// the buckets after the last damage are not drawn, and the time axis ends
// at the fight's end.
TEST(FightChart, BucketsCountOnlyTheirSecondsInsideTheFight) {
    struct Case {
        const char* what;
        std::vector<Bucket> buckets;
        std::int64_t end; // seconds from the start
        std::vector<double> dps;     // the player's, per point
        std::vector<double> seconds; // where each point lies, in fight time
        std::u16string lastTick;
    };
    const Case cases[] = {
        // Damage from 0:00 to 0:19, then experience at 0:20: its bucket holds no damage.
        {"a fight of 20 s ended by experience",
         {{500, 0, 0, 0, 0, 0}, {500, 0, 0, 0, 0, 0}, {500, 0, 0, 0, 0, 0}, {500, 0, 0, 0, 0, 0}, {}},
         20, {100, 100, 100, 100}, {2.5, 7.5, 12.5, 17.5}, u"0:20"},
        {"a last bucket of 1 s",
         {{500, 0, 0, 0, 0, 0}, {500, 0, 0, 0, 0, 0}, {500, 0, 0, 0, 0, 0}, {500, 0, 0, 0, 0, 0},
          {100, 0, 0, 0, 0, 0}},
         20, {100, 100, 100, 100, 100}, {2.5, 7.5, 12.5, 17.5, 20}, u"0:20"},
        {"the running fight, 3 s into its last bucket",
         {{500, 0, 0, 0, 0, 0}, {500, 0, 0, 0, 0, 0}, {500, 0, 0, 0, 0, 0}, {300, 0, 0, 0, 0, 0}},
         17, {100, 100, 100, 100}, {2.5, 7.5, 12.5, 16.5}, u"0:20"},
        {"an empty bucket inside the fight is drawn",
         {{500, 0, 0, 0, 0, 0}, {}, {500, 0, 0, 0, 0, 0}, {}, {}},
         23, {100, 0, 100}, {2.5, 7.5, 12.5}, u"0:25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFightChart chart(kWidth, kHeight);
        chart.Show(Fight(6, 5, c.buckets, c.end));
        ASSERT_EQ(chart.Lines().size(), 1u);
        const auto& points = chart.Lines()[0].points;
        ASSERT_EQ(points.size(), c.dps.size());
        EXPECT_EQ(Texts(chart.TimeTicks()).back(), c.lastTick);
        const ChartRect& plot = chart.Plot();
        const double top = 100; // every case's highest DPS, on a 100 axis
        ASSERT_EQ(Texts(chart.DpsTicks()).back(), u"100");
        const double axisEnd = c.lastTick == u"0:20" ? 20 : 25;
        for (std::size_t k = 0; k < points.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_NEAR(points[k].y, plot.bottom - (plot.bottom - plot.top) * c.dps[k] / top, 1e-9);
            EXPECT_NEAR(points[k].x, plot.left + (plot.right - plot.left) * c.seconds[k] / axisEnd,
                        1e-9);
        }
    }
}

// One bucket draws a level line across it: from the start to B seconds.
TEST(FightChart, AFightOfOneBucketIsALevelLineAcrossIt) {
    CFightChart chart(kWidth, kHeight);
    chart.Show(Fight(1, 5, {{500, 0, 0, 0, 0, 0}}));
    ASSERT_EQ(chart.Lines().size(), 1u);
    const auto& points = chart.Lines()[0].points;
    ASSERT_EQ(points.size(), 2u);
    EXPECT_DOUBLE_EQ(points[0].x, chart.Plot().left);
    EXPECT_DOUBLE_EQ(points[1].x, chart.Plot().right); // the axis ends at 0:05
    EXPECT_DOUBLE_EQ(points[0].y, points[1].y);
    EXPECT_DOUBLE_EQ(points[0].y, chart.Plot().top); // 100 DPS on a 100 axis
}

// The running fight at each poll: only what changed is read and redrawn.
TEST(FightChart, TheRunningFightGrowsAtItsLastBucket) {
    enum Change { Nothing, Part, Whole };
    struct Case {
        const char* what;
        std::vector<Bucket> before;
        std::vector<Bucket> after;
        Change changed;
        std::size_t read; // buckets read by the second Show: all of them when laid out afresh
        std::int64_t beforeEnd = -1; // seconds from the start; -1: the last bucket's last second
        std::int64_t afterEnd = -1;
    };
    std::vector<Bucket> eight = Even(8, 500);
    eight[0][0] = 2000; // 400 DPS at the top
    const std::vector<Bucket> seven(eight.begin(), eight.begin() + 7); // to 0:35 of 0:40
    auto with = [&](std::vector<Bucket> buckets, std::size_t k, std::int64_t amount, int slot = 0) {
        buckets.resize(std::max(buckets.size(), k + 1), Bucket{});
        buckets[k][static_cast<std::size_t>(slot)] += amount;
        return buckets;
    };
    const Case cases[] = {
        {"the same again", eight, eight, Nothing, 1},
        {"more in the last bucket", eight, with(eight, 7, 400), Part, 1},
        {"a new bucket within the time axis", seven, eight, Part, 2},
        {"past the top tick", eight, with(eight, 7, 5000), Whole, 8},
        {"past the last time tick", eight, with(eight, 12, 100), Whole, 13},
        {"a new combatant", eight, with(eight, 7, 100, 3), Whole, 8},
        {"a second bucket after one", Even(1, 500), Even(2, 500), Whole, 2},
        {"one bucket, more in it", Even(1, 500), Even(1, 600), Whole, 1},
        {"one bucket, the same", Even(1, 500), Even(1, 500), Nothing, 1},
        {"the end moves on in the last bucket", eight, eight, Part, 1, 36, 37},
        {"the end moves on past the last damage", seven, seven, Nothing, 1, 34, 36},
        {"the end moves past the last time tick", eight, eight, Whole, 8, 39, 41},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFightChart chart(kWidth, kHeight);
        chart.Show(Fight(4, 5, c.before, c.beforeEnd));
        const ChartRect changed = chart.Show(Fight(4, 5, c.after, c.afterEnd));
        EXPECT_EQ(chart.BucketsRead(), c.read);
        switch (c.changed) {
        case Nothing:
            EXPECT_TRUE(changed.Empty());
            break;
        case Whole:
            EXPECT_EQ(changed, kWhole);
            break;
        case Part:
            EXPECT_FALSE(changed.Empty());
            EXPECT_NE(changed, kWhole);
            break;
        }
        // Whatever was read, the chart is that of the fight laid out afresh.
        CFightChart fresh(kWidth, kHeight);
        fresh.Show(Fight(4, 5, c.after, c.afterEnd));
        ASSERT_EQ(chart.Lines().size(), fresh.Lines().size());
        for (std::size_t l = 0; l < fresh.Lines().size(); ++l)
            EXPECT_EQ(chart.Lines()[l].points, fresh.Lines()[l].points);
        EXPECT_EQ(Texts(chart.DpsTicks()), Texts(fresh.DpsTicks()));
        EXPECT_EQ(Texts(chart.TimeTicks()), Texts(fresh.TimeTicks()));
        EXPECT_EQ(chart.AccessibleDescription(), fresh.AccessibleDescription());
        // A changed part covers every point that moved, with the line's width.
        if (c.changed == Part) {
            const auto& before = Fight(4, 5, c.before, c.beforeEnd);
            CFightChart old(kWidth, kHeight);
            old.Show(before);
            for (std::size_t l = 0; l < fresh.Lines().size(); ++l) {
                const auto& now = chart.Lines()[l].points;
                const auto& was = old.Lines()[l].points;
                for (std::size_t k = 0; k < now.size(); ++k) {
                    if (k < was.size() && was[k] == now[k])
                        continue;
                    EXPECT_GT(now[k].x, changed.left) << k;
                    EXPECT_LT(now[k].x, changed.right) << k;
                    if (k > 0) { // the segment that leads to it
                        EXPECT_GT(now[k - 1].x, changed.left) << k;
                    }
                }
            }
        }
    }
}

// Another fight, or the same number from another recorder (another start),
// is laid out afresh.
TEST(FightChart, AnotherFightIsLaidOutAfresh) {
    CFightChart chart(kWidth, kHeight);
    chart.Show(Fight(4, 5, Even(8, 500)));
    EXPECT_EQ(chart.Show(Fight(5, 5, Even(8, 500))), kWhole);
    FightRecord later = Fight(5, 5, Even(8, 500));
    later.start += 600;
    later.end += 600;
    EXPECT_EQ(chart.Show(later), kWhole);
    EXPECT_EQ(chart.BucketsRead(), 8u);
    EXPECT_EQ(chart.Clear(), kWhole);
    EXPECT_TRUE(chart.Lines().empty());
    EXPECT_TRUE(chart.Clear().Empty()) << "cleared twice";
}

// Amounts at the 64-bit limit in every slot and bucket: every point is a
// finite place inside the plot, at its top.
TEST(FightChart, SaturatedAmountsStayInThePlot) {
    CFightChart chart(kWidth, kHeight);
    chart.Show(Fight(2, 10, std::vector<Bucket>(120, Bucket{kMax, kMax, kMax, kMax, kMax, kMax})));
    ASSERT_EQ(chart.Lines().size(), std::size_t{kSlotCount});
    const ChartRect& plot = chart.Plot();
    EXPECT_GT(plot.right - plot.left, kWidth / 3.0);
    for (const ChartLine& line : chart.Lines()) {
        for (const ChartPoint& point : line.points) {
            ASSERT_TRUE(std::isfinite(point.x) && std::isfinite(point.y));
            EXPECT_GE(point.x, plot.left);
            EXPECT_LE(point.x, plot.right);
            EXPECT_GE(point.y, plot.top);
            EXPECT_LE(point.y, plot.bottom);
        }
    }
    EXPECT_EQ(Texts(chart.TimeTicks()).back(), u"20:00");
    EXPECT_NE(chart.AccessibleDescription().find(u"나 최고 DPS 922,337,203,685,477,"),
              std::u16string::npos);
}

// Unknown times say nothing of when the damage came: no lines and no time
// axis, and the text says why.
TEST(FightChart, UnknownTimesDrawNoLines) {
    FightRecord fight = Fight(3, 5, Even(1, 500));
    fight.start = fight.end = kUnknownTime;
    fight.target = u"고블린";
    CFightChart chart(kWidth, kHeight);
    EXPECT_EQ(chart.Show(fight), kWhole);
    EXPECT_TRUE(chart.Lines().empty());
    EXPECT_TRUE(chart.TimeTicks().empty());
    EXPECT_EQ(chart.AccessibleName(), u"전투 #3 고블린 초당 대미지");
    EXPECT_EQ(chart.AccessibleDescription(), u"시각을 알 수 없는 전투");
    EXPECT_TRUE(chart.Show(fight).Empty()) << "the same again";
    // Its times known at last: laid out with its line.
    EXPECT_EQ(chart.Show(Fight(3, 5, Even(1, 500))), kWhole);
    EXPECT_EQ(chart.Lines().size(), 1u);
}

// A fight without damage: the DPS axis holds 0 only, and no line.
TEST(FightChart, AFightWithoutDamageHasOnlyItsAxes) {
    CFightChart chart(kWidth, kHeight);
    chart.Show(Fight(9, 5, Even(3, 0)));
    EXPECT_TRUE(chart.Lines().empty());
    EXPECT_EQ(Texts(chart.DpsTicks()), (std::vector<std::u16string>{u"0"}));
    EXPECT_EQ(Texts(chart.TimeTicks()).back(), u"0:15");
    EXPECT_EQ(chart.AccessibleDescription(), u"대미지 없음");
}

// The fight by its number and target, each combatant's peak DPS (rounded
// down) largest first, named as in the lists.
TEST(FightChart, AccessibleTextsNameTheFightAndEachPeak) {
    FightRecord fight = Fight(12, 5,
                              {{1000, 0, 12, 0, 0, 61'727},
                               {3000, 0, 0, 0, 0, 0}});
    fight.memberNames = {u"", u"강철검", u"", u"", u""};
    fight.target = u"고블린";
    CFightChart chart(kWidth, kHeight);
    chart.Show(fight);
    EXPECT_EQ(chart.AccessibleName(), u"전투 #12 고블린 초당 대미지");
    EXPECT_EQ(chart.AccessibleDescription(),
              u"파티원5 최고 DPS 12,345, 나 최고 DPS 600, 강철검 최고 DPS 2");
    EXPECT_EQ(chart.AccessibleText(), chart.AccessibleName() + u": " + chart.AccessibleDescription());
    fight.target.clear();
    chart.Show(Fight(13, 5, Even(2, 5)));
    EXPECT_EQ(chart.AccessibleName(), u"전투 #13 초당 대미지");
}

} // namespace
} // namespace tallowick::ui
