/*
 * Turns a fight record into the figures shown for it: damage, damage per second, shares and a
 * ranking. Rounded figures are worked out in 128-bit integers by one shared rounding rule, and
 * only the bar's share uses floating point. Two totals are summed from the same slots: a
 * saturating one for display and a wide one that the shares divide by. Nothing is kept between
 * calls.
 */
#include "fight_breakdown.h"

#include "readout_rows.h"

#include <algorithm>
#include <limits>

namespace tallowick {

namespace {

// Totals and scaled amounts need more than 64 bits near the limits.
__extension__ using Wide = __int128;

// Adding half the denominator before a truncating division rounds halves away from 0: 5/2 gives (5
// + 1) / 2 = 3, and the mirrored branch turns -5/2 into -3. The denominator must be above 0, which
// callers check first.
Wide HalfUp(Wide numerator, Wide denominator) {
    return numerator >= 0 ? (numerator + denominator / 2) / denominator
                          : -((-numerator + denominator / 2) / denominator);
}

// numerator / denominator to a tenth, rounded half up, as "12.3"; integers
// only, so that every platform prints the same digits.
std::string Tenths(Wide numerator, Wide denominator) {
    if (denominator <= 0)
        return "0.0";
    Wide tenths = HalfUp(numerator * 10, denominator);
    std::string out;
    // The sign is taken off first because the whole part may be 0: -4 tenths must print as "-0.4".
    if (tenths < 0) {
        out = "-";
        tenths = -tenths;
    }
    std::string whole;
    Wide w = tenths / 10;
    // Runs at least once, so a whole part of 0 still gives its digit.
    do {
        whole.insert(whole.begin(), static_cast<char>('0' + static_cast<int>(w % 10)));
        w /= 10;
    } while (w > 0);
    return out + whole + '.' + static_cast<char>('0' + static_cast<int>(tenths % 10));
}

} // namespace

std::u16string CombatantName(const FightRecord& fight, int slot) {
    if (slot == 0)
        return u"나";
    const std::u16string& field = fight.memberNames[static_cast<std::size_t>(slot - 1)];
    return field.empty() ? std::u16string(rows::FallbackName(slot)) : field;
}

std::int64_t RoundedQuotient(std::int64_t numerator, std::int64_t denominator) {
    if (denominator <= 0)
        return 0;
    const Wide q = HalfUp(numerator, denominator);
    return static_cast<std::int64_t>(std::clamp<Wide>(q, std::numeric_limits<std::int64_t>::min(),
                                                      std::numeric_limits<std::int64_t>::max()));
}

FightBreakdown BreakDown(const FightRecord& fight) {
    FightBreakdown out;
    out.timed = fight.start != kUnknownTime && fight.end != kUnknownTime;
    out.seconds = fight.Seconds();
    out.total = fight.TotalDamage();
    out.dps = RoundedQuotient(out.total, out.seconds);
    Wide total = 0;
    for (const std::int64_t d : fight.damage)
        total += d;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const auto s = static_cast<std::size_t>(slot);
        CombatantFigures& c = out.slots[s];
        c.slot = slot;
        c.name = CombatantName(fight, slot);
        c.damage = fight.damage[s];
        c.activeMs = fight.activeMs[s];
        c.activeSeconds = fight.activeMs[s] / 1000;
        c.dps = RoundedQuotient(c.damage, c.activeSeconds);
        // Active time is in milliseconds, hence the factor: 1000 damage in 3000 ms gives "333.3".
        c.dpsTenths = Tenths(static_cast<Wide>(c.damage) * 1000, c.activeMs);
        c.deaths = fight.deaths[s];
        if (total > 0) {
            // A negative slot can push another's quotient above 1: with 100 and -20 the total is
            // 80, so the first gets 1.25, cut to 1 here, while its percent stays 125.
            c.share = std::clamp(static_cast<double>(c.damage) / static_cast<double>(total), 0.0, 1.0);
            c.percent = static_cast<std::int64_t>(HalfUp(static_cast<Wide>(c.damage) * 100, total));
        }
        c.percentTenths = Tenths(static_cast<Wide>(c.damage) * 100, total);
        if (c.damage != 0)
            out.ranked.push_back(slot);
    }
    std::stable_sort(out.ranked.begin(), out.ranked.end(), [&](int a, int b) {
        return out.slots[static_cast<std::size_t>(a)].damage >
               out.slots[static_cast<std::size_t>(b)].damage;
    });
    return out;
}

} // namespace tallowick
