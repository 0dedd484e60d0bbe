#pragma once

#include "fight_recorder.h"

#include <cstdint>
#include <string>
#include <vector>

// The figures of a night that no single fight holds: each combatant's
// totals over the night, and the targets fought more than once.
namespace tallowick::report {

// A combatant over the night, by slot; the name is the one of the last fight.
struct CombatantTotal {
    int slot = 0;
    std::u16string name;
    std::int64_t damage = 0;   // saturating at the 64-bit limit
    double share = 0;          // of the night's damage, 0 to 1
    int percent = 0;           // the share in whole percent, rounded half up
    std::int64_t activeSeconds = 0;
    std::int64_t dps = 0;      // damage per active second, rounded half up; 0 without
    std::int64_t deaths = 0;
    bool operator==(const CombatantTotal&) const = default;
};

// The combatants with damage, largest damage first (slot order between equals).
std::vector<CombatantTotal> NightTotals(const std::vector<FightRecord>& fights);

// A combatant's DPS over the tries of one target in which they dealt damage.
struct TryBest {
    std::u16string name;
    std::int64_t best = 0;
    std::int64_t median = 0; // of an even count, the two middle ones' mean rounded down
    bool operator==(const TryBest&) const = default;
};

// A target fought more than once: its fights (indices into the night's
// fights, in order) and each combatant's best and median DPS over them,
// best first (name order between equals).
struct TargetTries {
    std::u16string target;
    std::vector<std::size_t> tries;
    std::vector<TryBest> combatants;
};

// The targets fought more than once, in the order of their first fight.
// Combatants are told apart by name, as a player reads the tries.
std::vector<TargetTries> RepeatedTargets(const std::vector<FightRecord>& fights);

// The median of whole numbers; of an even count the mean of the two middle
// ones, rounded down; 0 of none.
std::int64_t Median(std::vector<std::int64_t> values);

} // namespace tallowick::report
