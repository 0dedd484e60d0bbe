// A fight's figures worked out once: order, names, shares, active time, DPS.
#include "fight_breakdown.h"

#include <gtest/gtest.h>

#include "utf_conversion.h"

#include <limits>
#include <span>

namespace tallowick::test {
namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

struct BreakdownCase {
    const char* name;
    // Indexed by slot: the player at 0, then the five party members.
    std::array<std::int64_t, kSlotCount> damage;
    std::array<std::int64_t, kSlotCount> activeMs;
    std::int64_t seconds; // the fight's length; -1: its times unknown
    // Expected: the ranked slots, then per ranked slot its whole percent,
    // tenths of a percent and DPS (whole and in tenths).
    std::vector<int> ranked;
    // This list and the next three follow the order of `ranked`, not slot order. In
    // half_percent_up slot 1 ranks first, so its 100 stands before slot 0's 1.
    std::vector<std::int64_t> percent;
    std::vector<std::string> percentTenths;
    std::vector<std::int64_t> dps;
    std::vector<std::string> dpsTenths;
    // 0 when the fight's times are unknown.
    std::int64_t fightSeconds;
    std::int64_t fightDps;
};

// Found by GoogleTest by its name and signature; a failure then prints the case's name instead of
// the struct's raw bytes.
void PrintTo(const BreakdownCase& c, std::ostream* out) { *out << c.name; }

class Breakdown : public ::testing::TestWithParam<BreakdownCase> {};

TEST_P(Breakdown, FiguresOfTheFight) {
    const BreakdownCase& c = GetParam();
    FightRecord fight;
    fight.number = 4;
    // With -1 the record keeps its default start and end, which is how a fight without known times
    // looks.
    if (c.seconds >= 0) {
        fight.start = 1'000'000;
        fight.end = fight.start + c.seconds;
    }
    // Only the first member is named, so the other four must come out with their fallback names,
    // 파티원2 to 파티원5.
    fight.memberNames = {u"강철검", u"", u"", u"", u""};
    fight.damage = c.damage;
    fight.activeMs = c.activeMs;
    fight.deaths = {0, 2, 0, 0, 0, 1};
    const FightBreakdown figures = BreakDown(fight);
    EXPECT_EQ(figures.timed, c.seconds >= 0);
    EXPECT_EQ(figures.seconds, c.fightSeconds);
    // The total is the saturating one, while the shares below are taken from the true sum.
    EXPECT_EQ(figures.total, fight.TotalDamage());
    EXPECT_EQ(figures.dps, c.fightDps);
    EXPECT_EQ(figures.ranked, c.ranked);
    std::vector<std::int64_t> percent, dps;
    std::vector<std::string> percentTenths, dpsTenths;
    double shares = 0;
    for (const int slot : figures.ranked) {
        const CombatantFigures& f = figures.slots[static_cast<std::size_t>(slot)];
        percent.push_back(f.percent);
        percentTenths.push_back(f.percentTenths);
        dps.push_back(f.dps);
        dpsTenths.push_back(f.dpsTenths);
        // Three slots of kMax each must give a third apiece; dividing by the clamped total would
        // give shares that add up to 3.
        shares += f.share;
    }
    EXPECT_EQ(percent, c.percent);
    EXPECT_EQ(percentTenths, c.percentTenths);
    EXPECT_EQ(dps, c.dps);
    EXPECT_EQ(dpsTenths, c.dpsTenths);
    if (!figures.ranked.empty()) {
        EXPECT_NEAR(shares, 1.0, 1e-9);
    }
    // Every slot, named, with its own figures, in slot order.
    const char16_t* names[] = {u"나", u"강철검", u"파티원2", u"파티원3", u"파티원4", u"파티원5"};
    // Slots without damage are missing from `ranked` but still have their entry here, so callers
    // can index by slot.
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const CombatantFigures& f = figures.slots[static_cast<std::size_t>(slot)];
        EXPECT_EQ(f.slot, slot);
        EXPECT_EQ(f.name, names[slot]);
        EXPECT_EQ(f.damage, c.damage[static_cast<std::size_t>(slot)]);
        EXPECT_EQ(f.activeSeconds, c.activeMs[static_cast<std::size_t>(slot)] / 1000);
        EXPECT_EQ(f.deaths, fight.deaths[static_cast<std::size_t>(slot)]);
    }
}

// Worked figures: in two_members, 1,234,567 of 1,984,567 is 62.2 percent, and over 70 s it is
// 17,636.67 a second, shown as 17,637 and 17636.7. Rounding each percent by itself means the whole
// percents need not add up to 100: half_percent_up gives 100 and 1. A slot's DPS divides by its
// own active time and the fight's DPS by the fight's length, so in equals_in_slot_order slot 2 has
// 5 / 2 = 2.5, shown as 3, while the fight has 10 / 10 = 1. Zero active time gives a DPS of 0.
INSTANTIATE_TEST_SUITE_P(
    Fights, Breakdown,
    ::testing::Values(
        BreakdownCase{"two_members", {1'234'567, 750'000, 0, 0, 0, 0},
                      {70'000, 70'000, 0, 0, 0, 0}, 70, {0, 1}, {62, 38}, {"62.2", "37.8"},
                      {17'637, 10'714}, {"17636.7", "10714.3"}, 70, 28'351},
        // Equals in slot order; a share of exactly a half rounds up.
        BreakdownCase{"equals_in_slot_order", {0, 5, 5, 0, 0, 0}, {0, 1'000, 2'000, 0, 0, 0}, 10,
                      {1, 2}, {50, 50}, {"50.0", "50.0"}, {5, 3}, {"5.0", "2.5"}, 10, 1},
        // DPS of a half and just under it, whole and in tenths.
        BreakdownCase{"dps_half_up", {98'503, 98'502, 0, 0, 0, 0}, {2'000, 2'000, 0, 0, 0, 0}, 4,
                      {0, 1}, {50, 50}, {"50.0", "50.0"}, {49'252, 49'251}, {"49251.5", "49251.0"},
                      4, 49'251},
        BreakdownCase{"half_percent_up", {1, 199, 0, 0, 0, 0}, {1'000, 1'000, 0, 0, 0, 0}, 1,
                      {1, 0}, {100, 1}, {"99.5", "0.5"}, {199, 1}, {"199.0", "1.0"}, 1, 200},
        // Amounts whose sum passes the 64-bit limit: shares of the true sum.
        BreakdownCase{"saturated_pair", {6'000'000'000'000'000'000, 6'000'000'000'000'000'000, 0, 0, 0, 0},
                      {1'000, 1'000, 0, 0, 0, 0}, 1, {0, 1}, {50, 50}, {"50.0", "50.0"},
                      {6'000'000'000'000'000'000, 6'000'000'000'000'000'000},
                      {"6000000000000000000.0", "6000000000000000000.0"}, 1, kMax},
        BreakdownCase{"saturated_three", {kMax, kMax, kMax, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 5,
                      {0, 1, 2}, {33, 33, 33}, {"33.3", "33.3", "33.3"}, {0, 0, 0},
                      {"0.0", "0.0", "0.0"}, 5, kMax / 5},
        BreakdownCase{"no_damage", {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 3, {}, {}, {}, {}, {},
                      3, 0},
        BreakdownCase{"times_unknown", {100, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, -1, {0}, {100},
                      {"100.0"}, {0}, {"0.0"}, 0, 0}),
    [](const ::testing::TestParamInfo<BreakdownCase>& p) { return std::string(p.param.name); });

} // namespace
} // namespace tallowick::test
