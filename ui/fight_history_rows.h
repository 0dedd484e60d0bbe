#pragma once

#include "fight_recorder.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The row texts of the fight history window. Figures are written the same in
// every locale: digits with commas between thousands.
namespace tallowick::ui {

// What the fight still going shows in its row.
inline constexpr std::u16string_view kRunningFightMark = u"진행 중";

// A row of the fight list:
//
//   #12  12:00:05  1:10  합계 1,984,567  DPS 28,350
//   #13  진행 중  12:01:30  0:12  합계 51,000  DPS 4,250
//
// the fight's number, the mark when it still runs, its start time of day
// ("--:--:--" while unknown), its length (m:ss), the party's damage and the
// party's DPS: the damage per second of the fight's length, rounded down, 0
// for a fight without length.
std::u16string FightListText(const FightRecord& fight, bool running);

// A combatant of the selected fight: the row's text, which assistive
// technology reads, and the share of the fight's damage (0 to 1) for the bar
// drawn behind it.
struct CombatantRow {
    int slot = 0;
    std::u16string text;
    double share = 0;
    bool operator==(const CombatantRow&) const = default;
};

// One row per combatant whose damage is not 0, largest damage first (slot
// order between equals):
//
//   나  1,234,567  62%  1:10  DPS 17,636  사망 0
//
// the name ("나" for the player; the member's field as typed, or "파티원N"
// when it is empty), the damage, the share in whole percent (rounded half
// up), the active time (m:ss), the DPS (per active second, rounded down; 0
// without active time) and the deaths.
std::vector<CombatantRow> CombatantRows(const FightRecord& fight);

// "m:ss" of a count of seconds; minutes go past 59.
std::u16string MinutesSeconds(std::int64_t seconds);

} // namespace tallowick::ui
