/*
 * Sums a night's fights in two ways. NightTotals adds up each slot over all fights, while
 * RepeatedTargets groups the fights by target name and keeps, per combatant name, the best and the
 * median of the DPS of each try. Both leave out a combatant without damage, and both work from the
 * list passed in, with no state kept between calls.
 */
#include "night_figures.h"

#include "fight_breakdown.h"

#include <algorithm>
#include <limits>
#include <map>
#include <unordered_map>

namespace tallowick::report {

namespace {

__extension__ using Wide = __int128;

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// Brings a wide sum back into 0 to kMax, so a sum past 64 bits saturates instead of wrapping.
std::int64_t Clamped(Wide value) {
    return value > kMax ? kMax : value < 0 ? 0 : static_cast<std::int64_t>(value);
}

} // namespace

std::vector<CombatantTotal> NightTotals(const std::vector<FightRecord>& fights) {
    std::array<Wide, kSlotCount> damage{};
    std::array<Wide, kSlotCount> activeMs{};
    std::array<Wide, kSlotCount> deaths{};
    Wide total = 0;
    for (const FightRecord& fight : fights) {
        for (std::size_t s = 0; s < kSlotCount; ++s) {
            // The sums are 128 bits wide, so adding 64-bit amounts over many fights cannot
            // overflow before Clamped cuts them.
            damage[s] += fight.damage[s];
            activeMs[s] += fight.activeMs[s];
            deaths[s] += fight.deaths[s];
            total += fight.damage[s];
        }
    }
    std::vector<CombatantTotal> rows;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const auto s = static_cast<std::size_t>(slot);
        // Time and deaths alone give no row. This also keeps the divisions below away from a night
        // without fights.
        if (damage[s] == 0)
            continue;
        CombatantTotal row;
        row.slot = slot;
        row.name = fights.empty() ? std::u16string() : CombatantName(fights.back(), slot);
        row.damage = Clamped(damage[s]);
        row.share = total > 0 ? static_cast<double>(damage[s]) / static_cast<double>(total) : 0;
        // Adding half the divisor rounds half up in whole numbers: 1 of 8 is (200 + 8) / 16 = 13.
        row.percent = total > 0 ? static_cast<int>((damage[s] * 200 + total) / (total * 2)) : 0;
        // Cut to seconds only after adding: two fights of 1600 ms give 3 seconds, not 2.
        const Wide seconds = activeMs[s] / 1000;
        row.activeSeconds = Clamped(seconds);
        row.dps = RoundedQuotient(row.damage, row.activeSeconds);
        row.deaths = Clamped(deaths[s]);
        rows.push_back(std::move(row));
    }
    std::stable_sort(rows.begin(), rows.end(), [](const CombatantTotal& a, const CombatantTotal& b) {
        return a.damage > b.damage;
    });
    return rows;
}

std::int64_t Median(std::vector<std::int64_t> values) {
    if (values.empty())
        return 0;
    const std::size_t middle = values.size() / 2;
    // Only the middle element has to be in its sorted place, with nothing larger before it; the
    // lower middle is then the largest of that front part. For 7, 1, 4, 2 upper is 4, lower is 2
    // and the result 3.
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle),
                     values.end());
    const std::int64_t upper = values[middle];
    if (values.size() % 2 != 0)
        return upper;
    const std::int64_t lower =
        *std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle));
    return static_cast<std::int64_t>((static_cast<Wide>(lower) + upper) / 2);
}

std::vector<TargetTries> RepeatedTargets(const std::vector<FightRecord>& fights) {
    std::vector<TargetTries> targets;
    std::unordered_map<std::u16string, std::size_t> indexOf;
    for (std::size_t f = 0; f < fights.size(); ++f) {
        const std::u16string& target = fights[f].target;
        if (target.empty())
            continue;
        // A new target is mapped to the index its entry takes in the push_back below; a known one
        // keeps its index.
        const auto [at, added] = indexOf.try_emplace(target, targets.size());
        if (added)
            targets.push_back({target, {}, {}});
        targets[at->second].tries.push_back(f);
    }
    // Erasing shifts the entries, so indexOf must not be used from here on.
    std::erase_if(targets, [](const TargetTries& t) { return t.tries.size() < 2; });
    for (TargetTries& target : targets) {
        // Each combatant's DPS per try, in the order first seen.
        std::vector<std::pair<std::u16string, std::vector<std::int64_t>>> dpsByName;
        for (const std::size_t f : target.tries) {
            const FightRecord& fight = fights[f];
            for (int slot = 0; slot < kSlotCount; ++slot) {
                const auto s = static_cast<std::size_t>(slot);
                if (fight.damage[s] == 0)
                    continue; // as the fight's combatants' table
                const std::u16string name = CombatantName(fight, slot);
                // Two slots of the same name in one fight share an entry, which then gets two
                // values for that try.
                auto it = std::find_if(dpsByName.begin(), dpsByName.end(),
                                       [&](const auto& entry) { return entry.first == name; });
                if (it == dpsByName.end())
                    it = dpsByName.insert(dpsByName.end(), {name, {}});
                it->second.push_back(RoundedQuotient(fight.damage[s], fight.activeMs[s] / 1000));
            }
        }
        // An entry is made only together with its first value, so dps is never empty here.
        for (auto& [name, dps] : dpsByName)
            target.combatants.push_back(
                {name, *std::max_element(dps.begin(), dps.end()), Median(dps)});
        std::stable_sort(target.combatants.begin(), target.combatants.end(),
                         [](const TryBest& a, const TryBest& b) {
                             return a.best != b.best ? a.best > b.best : a.name < b.name;
                         });
    }
    return targets;
}

} // namespace tallowick::report
