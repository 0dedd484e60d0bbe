/*
 * Checks the numbers computed from a night's fights: the median, each combatant's totals, and the
 * tries at targets fought more than once. The fights are built by hand with small figures, so that
 * the expected values can be worked out on paper. Combatants are told apart by slot, and both
 * damage and active time are arrays indexed by it.
 */
#include "night_figures.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace tallowick::report {
namespace {

// Slot 0 is the player and slot n takes its name from memberNames[n - 1], so slot 1 is the only
// named member here. Start and end follow from the number alone: fight 2 runs from 1200 to 1260.
FightRecord Fight(std::uint64_t number, std::u16string target,
                  std::array<std::int64_t, kSlotCount> damage,
                  std::array<std::int64_t, kSlotCount> activeMs) {
    FightRecord fight;
    fight.number = number;
    fight.start = 1000 + static_cast<std::int64_t>(number) * 100;
    fight.end = fight.start + 60;
    fight.target = std::move(target);
    fight.damage = damage;
    fight.activeMs = activeMs;
    fight.memberNames = {u"강철검", u"", u"", u"", u""};
    return fight;
}

struct MedianCase {
    std::vector<std::int64_t> values;
    std::int64_t median;
};

class MedianOf : public ::testing::TestWithParam<MedianCase> {};

TEST_P(MedianOf, MiddleValue) { EXPECT_EQ(Median(GetParam().values), GetParam().median); }

// No values give 0, and the input need not be sorted. In the last case the sum of the two values
// does not fit in 64 bits, so the mean has to be reached without adding them directly.
INSTANTIATE_TEST_SUITE_P(
    Cases, MedianOf,
    ::testing::Values(MedianCase{{}, 0}, MedianCase{{7}, 7}, MedianCase{{9, 1, 5}, 5},
                      MedianCase{{4, 1, 3, 2}, 2}, // (2 + 3) / 2 rounded down
                      MedianCase{{10, 20}, 15},
                      MedianCase{{std::numeric_limits<std::int64_t>::max(),
                                  std::numeric_limits<std::int64_t>::max() - 2},
                                 std::numeric_limits<std::int64_t>::max() - 1}));

TEST(NightTotals, SumsEachCombatantOverTheNight) {
    const std::vector<FightRecord> fights = {
        Fight(1, u"고블린", {300, 100, 0, 0, 0, 0}, {3000, 2000, 0, 0, 0, 0}),
        Fight(2, u"오크", {300, 500, 0, 0, 0, 0}, {2500, 3000, 0, 0, 0, 0}),
    };
    const std::vector<CombatantTotal> totals = NightTotals(fights);
    ASSERT_EQ(totals.size(), 2u);
    // Largest damage first: the member's 600 before the player's 600? Equal:
    // slot order.
    EXPECT_EQ(totals[0].slot, 0);
    EXPECT_EQ(totals[0].name, u"나");
    EXPECT_EQ(totals[0].damage, 600);
    EXPECT_EQ(totals[0].activeSeconds, 5); // 5.5 s active, whole seconds
    // The rate uses the whole seconds: 600 / 5 is 120, where 5.5 s would give 109.
    EXPECT_EQ(totals[0].dps, 120);
    EXPECT_EQ(totals[0].percent, 50);
    EXPECT_EQ(totals[1].slot, 1);
    EXPECT_EQ(totals[1].name, u"강철검");
    EXPECT_EQ(totals[1].dps, 120);
}

TEST(NightTotals, SharesRoundHalfUpAndSurviveTheLimit) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    const std::vector<FightRecord> fights = {
        Fight(1, u"", {kMax, 1, 0, 0, 0, 0}, {1000, 1000, 0, 0, 0, 0}),
        Fight(2, u"", {kMax, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}),
    };
    const std::vector<CombatantTotal> totals = NightTotals(fights);
    ASSERT_EQ(totals.size(), 2u);
    // Two fights of kMax each would overflow a plain sum. The night's total over both combatants
    // is past the limit too, yet the shares must still come out as 100 and 0.
    EXPECT_EQ(totals[0].damage, kMax); // saturates
    EXPECT_EQ(totals[0].percent, 100);
    EXPECT_EQ(totals[1].percent, 0);
    EXPECT_GT(totals[0].share, 0.99);
}

// 7 damage in 2 s is 3.5 and becomes 4; 5 damage in 3 s is about 1.67 and becomes 2.
TEST(NightTotals, DpsRoundsHalfUpAsTheFightsDo) {
    const std::vector<FightRecord> fights = {
        Fight(1, u"", {7, 5, 0, 0, 0, 0}, {2000, 3000, 0, 0, 0, 0})}; // 3.5 and 1.67
    const std::vector<CombatantTotal> totals = NightTotals(fights);
    ASSERT_EQ(totals.size(), 2u);
    EXPECT_EQ(totals[0].dps, 4);
    EXPECT_EQ(totals[1].dps, 2);
}

TEST(NightTotals, LeavesOutCombatantsWithoutDamage) {
    const std::vector<FightRecord> fights = {
        Fight(1, u"고블린", {0, 10, 0, 0, 0, 0}, {0, 1000, 0, 0, 0, 0})};
    const std::vector<CombatantTotal> totals = NightTotals(fights);
    ASSERT_EQ(totals.size(), 1u);
    // The slot stays 1 although it is the first entry: a position in the totals is not a slot
    // number.
    EXPECT_EQ(totals[0].slot, 1);
    EXPECT_EQ(totals[0].percent, 100);
}

TEST(RepeatedTargets, TriesOfEachTargetFoughtMoreThanOnce) {
    const std::vector<FightRecord> fights = {
        Fight(1, u"보스", {1000, 300, 0, 0, 0, 0}, {10000, 3000, 0, 0, 0, 0}), // 100, 100
        Fight(2, u"고블린", {50, 0, 0, 0, 0, 0}, {1000, 0, 0, 0, 0, 0}),
        Fight(3, u"보스", {3000, 0, 0, 0, 0, 0}, {10000, 0, 0, 0, 0, 0}), // 300
        Fight(4, u"", {10, 0, 0, 0, 0, 0}, {1000, 0, 0, 0, 0, 0}),
        Fight(5, u"", {10, 0, 0, 0, 0, 0}, {1000, 0, 0, 0, 0, 0}),
        Fight(6, u"보스", {2000, 900, 0, 0, 0, 0}, {10000, 3000, 0, 0, 0, 0}), // 200, 300
        Fight(7, u"오크", {1, 0, 0, 0, 0, 0}, {1000, 0, 0, 0, 0, 0}),
        Fight(8, u"오크", {3, 0, 0, 0, 0, 0}, {1000, 0, 0, 0, 0, 0}),
    };
    const std::vector<TargetTries> targets = RepeatedTargets(fights);
    ASSERT_EQ(targets.size(), 2u); // no untargeted fights, no single one
    EXPECT_EQ(targets[0].target, u"보스");
    // These are positions in the fights vector, not fight numbers: fights 1, 3 and 6 stand at 0, 2
    // and 5.
    EXPECT_EQ(targets[0].tries, (std::vector<std::size_t>{0, 2, 5}));
    // Each entry is a name, the best rate and the median rate. The player's rates are 100, 300 and
    // 200. The member's are 100 and 300, with a median of 200; fight 3, where the member did no
    // damage, is left out, as a 0 there would pull the median down to 100.
    const std::vector<TryBest> boss = {{u"나", 300, 200}, {u"강철검", 300, 200}};
    // Equal bests: name order (강 before 나).
    EXPECT_EQ(targets[0].combatants, (std::vector<TryBest>{boss[1], boss[0]}));
    EXPECT_EQ(targets[1].target, u"오크");
    EXPECT_EQ(targets[1].combatants, (std::vector<TryBest>{{u"나", 3, 2}}));
}

} // namespace
} // namespace tallowick::report
