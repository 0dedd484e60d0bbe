#pragma once

#include "fight_recorder.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The cell texts of the fight history window's two lists and the orders they
// sort in. Figures are written the same in every locale: digits with commas
// between thousands.
namespace tallowick::ui {

// What the fight still going shows before its number.
inline constexpr std::u16string_view kRunningFightMark = u"진행 중";

// The fight list's columns, in the order of the history template.
enum FightColumn : int {
    kFightNumber, // "12", or "진행 중 13" for the fight still going; "A12" read from the log (FightLabel)
    kFightTarget, // the enemy that took the most damage; "" when the fight names none
    kFightStart,  // the start time of day, "12:00:05" ("--:--:--" while unknown)
    kFightLength, // m:ss; "--:--" for a fight whose times the log never gave
    kFightTotal,  // the party's damage
    kFightDps,    // the party's damage per second of the fight's length, rounded half up; 0 without
                  // length; "" for a fight whose times the log never gave
    kFightColumnCount
};

// The combatants list's columns, in the order of the history template.
enum MemberColumn : int {
    kMemberName,   // "나" for the player; the member's field as typed, or "파티원N" when empty
    kMemberDamage, // the damage
    kMemberShare,  // the share of the fight's damage in whole percent, rounded half up: "62%"
    kMemberTime,   // the active time, m:ss ("--:--" as the fight's length)
    kMemberDps,    // per active second, rounded half up; 0 without active time ("" as the fight's)
    kMemberDeaths, // the deaths
    kMemberColumnCount
};

using FightCells = std::array<std::u16string, kFightColumnCount>;
using MemberCells = std::array<std::u16string, kMemberColumnCount>;

// The key of a fight's row, which tells it from every other fight in the
// list: the number of a fight the meter cut as it followed the log; for a
// fight read from the log's earlier part, its read in the bits from
// kEarlierReadShift up and its number within the read below them.
inline constexpr int kEarlierReadShift = 40;
std::uint64_t FightRowKey(const FightRecord& fight);

// A row of the fight list: the cells, and the figures the list sorts by.
struct FightRow {
    std::uint64_t number = 0; // FightRowKey
    std::uint32_t earlierRead = 0; // as the fight's
    bool running = false;
    std::int64_t start = kUnknownTime;
    std::int64_t end = kUnknownTime;
    std::int64_t seconds = 0;
    std::int64_t total = 0;
    std::int64_t dps = 0;
    std::u16string target; // the fight's target, "" when it names none
    FightCells cells;
    bool operator==(const FightRow&) const = default;
};

FightRow MakeFightRow(const FightRecord& fight, bool running);

// A combatant of the selected fight: the cells, which assistive technology
// reads (the share among them as a number), the share of the fight's damage
// (0 to 1) for the bar drawn in the share's cell, and the figures the list
// sorts by.
struct CombatantRow {
    int slot = 0;
    std::int64_t damage = 0;
    std::int64_t activeSeconds = 0;
    std::int64_t dps = 0;
    std::int64_t deaths = 0;
    double share = 0;
    MemberCells cells;
    bool operator==(const CombatantRow&) const = default;
};

// One row per combatant whose damage is not 0, largest damage first (slot
// order between equals).
std::vector<CombatantRow> CombatantRows(const FightRecord& fight);

// "m:ss" of a count of seconds; minutes go past 59.
std::u16string MinutesSeconds(std::int64_t seconds);

// A list's order: the column it sorts by, and which way.
struct SortOrder {
    int column = 0;
    bool descending = true;
    bool operator==(const SortOrder&) const = default;
};

// The orders the lists open in: the fights newest first (the one going on,
// the newest, on top; the fights read from the log's earlier part below the
// others, the latest read first), the combatants largest damage first.
inline constexpr SortOrder kDefaultFightOrder{kFightNumber, true};
inline constexpr SortOrder kDefaultMemberOrder{kMemberDamage, true};

// The order after a click on a column's title: the same column again turns
// the order round; another column sorts by it, names from 가 and figures
// largest first.
SortOrder ClickedOrder(SortOrder now, int column, bool nameColumn);

// Whether row `a` comes before row `b` in `order`. Rows equal in the column
// keep the default order between them: fights newest first, combatants by
// damage, then slot.
bool FightBefore(const FightRow& a, const FightRow& b, SortOrder order);
bool CombatantBefore(const CombatantRow& a, const CombatantRow& b, SortOrder order);

} // namespace tallowick::ui
