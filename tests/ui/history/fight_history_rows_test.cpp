// The history's cells of a fight beside the party chat line of the same
// fight: both read one breakdown, so names, amounts, shares and DPS agree.
#include "fight_history_rows.h"
#include "fight_summary.h"
#include "log_stamp.h"

#include <gtest/gtest.h>

#include "utf_conversion.h"

#include <limits>
#include <span>

namespace tallowick::ui {
namespace {

// Three of these overflow a 64-bit sum, so saturated_three expects the fight's total to stop at
// this very value while each share is still a third.
constexpr std::int64_t kMaxAmount = std::numeric_limits<std::int64_t>::max();

struct RowsCase {
    const char* name;
    // Indexed by slot: 0 is the player, shown as 나, and slot n from 1 to 5 takes its name from
    // memberNames[n - 1]. A slot left at 0 damage gets no combatant row.
    std::array<std::int64_t, kSlotCount> damage;
    std::array<std::int64_t, kSlotCount> activeMs;
    std::int64_t seconds; // -1: the fight's times unknown
    std::u16string_view fightRow;                // the fight list's cells joined by "|"
    std::vector<std::u16string_view> memberRows; // the combatants' cells
    std::u16string_view summary;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name with a failure
// instead of the struct's bytes.
void PrintTo(const RowsCase& c, std::ostream* out) { *out << c.name; }

// An empty cell keeps its place between the bars, so an unknown DPS reads as "||" in a member row
// and as a trailing "|" in the fight's row.
std::u16string Joined(std::span<const std::u16string> cells) {
    std::u16string text;
    for (std::size_t i = 0; i < cells.size(); ++i)
        text += (i == 0 ? u"" : u"|") + cells[i];
    return text;
}

class HistoryCells : public ::testing::TestWithParam<RowsCase> {};

TEST_P(HistoryCells, AgreeWithTheSummary) {
    const RowsCase& c = GetParam();
    FightRecord fight;
    fight.number = 3;
    // With -1 the start and end keep the values a new FightRecord has, and both the cells and the
    // summary must then show dashes and leave the DPS out.
    if (c.seconds >= 0) {
        fight.start = ReadLogStamp(std::string_view("2026.12.15 12:00:00 : "));
        fight.end = fight.start + c.seconds;
    }
    // Slot 1 alone has a name. Slot 2 has to fall back to 파티원2, which saturated_three checks.
    fight.memberNames = {u"강철검", u"", u"", u"", u""};
    fight.damage = c.damage;
    fight.activeMs = c.activeMs;
    fight.target = u"고블린";

    const FightRow row = MakeFightRow(fight, false);
    // Both sides go through UTF-8 so that a failed comparison prints readable Korean.
    EXPECT_EQ(ToUtf8(Joined(std::span<const std::u16string>(row.cells))), ToUtf8(c.fightRow));
    const std::vector<CombatantRow> rows = CombatantRows(fight);
    std::vector<std::string> texts, expected;
    for (const CombatantRow& r : rows)
        texts.push_back(ToUtf8(Joined(std::span<const std::u16string>(r.cells))));
    for (const std::u16string_view r : c.memberRows)
        expected.push_back(ToUtf8(r));
    EXPECT_EQ(texts, expected);
    const std::u16string summary = FightSummary(fight);
    EXPECT_EQ(ToUtf8(summary), ToUtf8(c.summary));
    // Each combatant's name, damage and share appear in the summary as in
    // its cells (the damage in 만 and 억 when the full line is too long).
    for (const CombatantRow& r : rows) {
        const std::u16string full = r.cells[kMemberName] + u' ' + r.cells[kMemberDamage] + u' ' +
                                    r.cells[kMemberShare];
        // Built from the row's number, not its cell: 9,223,372,036,854,775,807 becomes
        // 92,233,720,368.5억. The share is written the same way in either form of the line.
        const std::u16string shortened = r.cells[kMemberName] + u' ' + InKoreanUnits(r.damage) +
                                         u' ' + r.cells[kMemberShare];
        EXPECT_TRUE(summary.find(full) != std::u16string::npos ||
                    summary.find(shortened) != std::u16string::npos)
            << ToUtf8(full);
    }
    double shares = 0;
    for (const CombatantRow& r : rows)
        shares += r.share;
    if (!rows.empty()) {
        // The shares are compared before rounding to percent: three cells of 33% add up to 99, but
        // the values behind them must add up to 1.
        EXPECT_NEAR(shares, 1.0, 1e-9);
    }
}

// In two_members the total is 1,984,567 over 70 seconds, so 28,351 DPS; 1,234,567 of it is 62% and
// 17,637 DPS. In saturated_amounts the total stops at the 64-bit limit, and half of that rounds up
// to 4,611,686,018,427,387,904, while each member's own DPS comes from the full
// 6,000,000,000,000,000,000 over 2 seconds.
INSTANTIATE_TEST_SUITE_P(
    Fights, HistoryCells,
    ::testing::Values(
        RowsCase{"two_members",
                 {1'234'567, 750'000, 0, 0, 0, 0},
                 {70'000, 70'000, 0, 0, 0, 0},
                 70,
                 u"3|고블린|12:00:00|1:10|1,984,567|28,351",
                 {u"나|1,234,567|62%|1:10|17,637|0", u"강철검|750,000|38%|1:10|10,714|0"},
                 u"전투 #3 고블린 1:10 | 나 1,234,567 62% DPS 17,637 | 강철검 750,000 38% DPS 10,714"},
        // Two amounts whose sum passes the 64-bit limit: half each, not 65 %.
        RowsCase{"saturated_amounts",
                 {6'000'000'000'000'000'000, 6'000'000'000'000'000'000, 0, 0, 0, 0},
                 {2'000, 2'000, 0, 0, 0, 0},
                 2,
                 u"3|고블린|12:00:00|0:02|9,223,372,036,854,775,807|4,611,686,018,427,387,904",
                 {u"나|6,000,000,000,000,000,000|50%|0:02|3,000,000,000,000,000,000|0",
                  u"강철검|6,000,000,000,000,000,000|50%|0:02|3,000,000,000,000,000,000|0"},
                 u"전투 #3 고블린 0:02 | 나 6,000,000,000,000,000,000 50% DPS "
                 u"3,000,000,000,000,000,000 | 강철검 6,000,000,000,000,000,000 50% DPS "
                 u"3,000,000,000,000,000,000"},
        // Times the log never gave: no length, no DPS.
        RowsCase{"times_unknown",
                 {100, 25, 0, 0, 0, 0},
                 {0, 0, 0, 0, 0, 0},
                 -1,
                 u"3|고블린|--:--:--|--:--|125|",
                 {u"나|100|80%|--:--||0", u"강철검|25|20%|--:--||0"},
                 u"전투 #3 고블린 --:-- | 나 100 80% | 강철검 25 20%"},
        RowsCase{"saturated_three",
                 {kMaxAmount, kMaxAmount, kMaxAmount, 0, 0, 0},
                 {1'000, 1'000, 1'000, 0, 0, 0},
                 1,
                 u"3|고블린|12:00:00|0:01|9,223,372,036,854,775,807|9,223,372,036,854,775,807",
                 {u"나|9,223,372,036,854,775,807|33%|0:01|9,223,372,036,854,775,807|0",
                  u"강철검|9,223,372,036,854,775,807|33%|0:01|9,223,372,036,854,775,807|0",
                  u"파티원2|9,223,372,036,854,775,807|33%|0:01|9,223,372,036,854,775,807|0"},
                 u"전투 #3 고블린 0:01 | 나 92,233,720,368.5억 33% DPS 92,233,720,368.5억 | "
                 u"강철검 92,233,720,368.5억 33% DPS 92,233,720,368.5억 | 파티원2 "
                 u"92,233,720,368.5억 33% DPS 92,233,720,368.5억"}),
    [](const ::testing::TestParamInfo<RowsCase>& p) { return std::string(p.param.name); });

} // namespace
} // namespace tallowick::ui
