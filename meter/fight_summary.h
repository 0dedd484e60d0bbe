#pragma once

#include "fight_recorder.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tallowick {

// The line that sums up a fight for pasting into the game's party chat:
//
//   전투 #12 고블린 1:10 | 나 1,234,567 62% DPS 17,636 | 강철검 750,000 38% DPS 10,714
//
// the fight's name (FightLabel: "#A12" for a fight read from the log's
// earlier part), its target (when it has one; longer than 12 units it
// is cut to 11 and "…") and its length (minutes:seconds; "--:--" and no DPS
// for a fight whose times the log never gave), then every
// combatant whose damage is not 0, largest damage first (slot order between
// equals): the name ("나" for the player; a member's field as typed, or
// "파티원N" when the field is empty), the damage with thousands separators,
// the share of the fight's damage in whole percent (rounded half up, of the
// damage summed without saturating), and the DPS (damage per active
// second, rounded half up; 0 without active time).
//
// The line holds at most kMaxFightSummaryLength UTF-16 units (a Korean
// syllable is one unit; the game's chat counts them so). When the full
// figures do not fit, every amount (damage and DPS) is written in the Korean
// units 만 (10^4) and 억 (10^8) with one decimal rounded half up, thousands
// separators and a ".0" left out (12,345 -> 1.2만, 17,142,450 -> 1,714.2만,
// 99,999,499 -> 9,999.9만, 99,999,500 -> 1억, 123,456,789 -> 1.2억);
// amounts under 10,000 stay as they are. Only when that does not fit either
// are the smallest combatants left out, whole, and " | 외 N명" says how many.
inline constexpr std::size_t kMaxFightSummaryLength = 200;

// The length shown for a fight whose times the log never gave (it ended
// before the log's first readable stamp).
inline constexpr std::u16string_view kUnknownLength = u"--:--";

std::u16string FightSummary(const FightRecord& fight);

// "1,234,567", with a minus sign in front when negative.
std::u16string WithThousandsSeparators(std::int64_t amount);
// The amount in 만 and 억 as above.
std::u16string InKoreanUnits(std::int64_t amount);

} // namespace tallowick
