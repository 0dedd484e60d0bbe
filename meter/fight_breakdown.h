#pragma once

#include "fight_recorder.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tallowick {

// One combatant's figures in a fight.
struct CombatantFigures {
    int slot = 0;
    // "나" for the player; a member's field as typed, or "파티원N" when empty.
    std::u16string name;
    std::int64_t damage = 0;
    std::int64_t activeMs = 0;
    std::int64_t activeSeconds = 0; // whole seconds of activity
    // Per active second, rounded half up as its tenths below are; 0 without
    // active time.
    std::int64_t dps = 0;
    // The same to a tenth, rounded half up: "17636.7" ("0.0" without active time).
    std::string dpsTenths;
    std::int64_t deaths = 0;
    // The share of the fight's damage, of a total summed without saturating:
    // exact (0 to 1, for a bar), in whole percent rounded half up, and in
    // tenths of a percent rounded half up ("62.2"). 0 when the total is not
    // above 0.
    double share = 0;
    std::int64_t percent = 0;
    std::string percentTenths;
};

// A fight's figures, worked out once for every place that shows them.
struct FightBreakdown {
    // Whether the log gave the fight's times: a fight that ended before the
    // log's first readable stamp has none, and no length or DPS to show.
    bool timed = false;
    std::int64_t seconds = 0; // the fight's length, 0 while its times are unknown
    std::int64_t total = 0;   // the damage of all slots, saturating, as shown
    // The party's damage per second of the fight's length, rounded half up;
    // 0 without length.
    std::int64_t dps = 0;
    // Every slot, in slot order.
    std::array<CombatantFigures, kSlotCount> slots;
    // The slots whose damage is not 0, largest damage first (slot order
    // between equals).
    std::vector<int> ranked;
};

FightBreakdown BreakDown(const FightRecord& fight);

// A slot's name in a fight: "나" for the player; a member's field as typed,
// or "파티원N" when the field is empty.
std::u16string CombatantName(const FightRecord& fight, int slot);

// numerator / denominator rounded half up (away from 0 for a negative
// quotient), in 64 bits: saturated when it does not fit; 0 when the
// denominator is not above 0.
std::int64_t RoundedQuotient(std::int64_t numerator, std::int64_t denominator);

} // namespace tallowick
