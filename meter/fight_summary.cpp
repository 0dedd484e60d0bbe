/*
 * Turns a fight's record into one line of chat text and formats the amounts in it. BreakDown works
 * out the figures and the ranking; FightSummary builds the fixed head once, then rebuilds the
 * whole line from it in ever tighter forms until one fits. Both amount formats write the sign
 * themselves and pass the magnitude to Grouped, so digits are grouped and rounded unsigned. No
 * state is kept between calls.
 */
#include "fight_summary.h"

#include "ascii_text.h"
#include "fight_breakdown.h"

#include <vector>

namespace tallowick {

namespace {

// The magnitude of an amount, also of the lowest 64-bit value.
std::uint64_t Magnitude(std::int64_t amount) {
    // Subtracting in unsigned arithmetic wraps by definition, whereas negating -2^63 as a signed
    // value would overflow.
    return amount < 0 ? 0 - static_cast<std::uint64_t>(amount) : static_cast<std::uint64_t>(amount);
}

std::u16string Grouped(std::uint64_t value) {
    const std::string digits = std::to_string(value);
    std::u16string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where a multiple of three digits is left: 12345 gets it at i = 2, giving
        // "12,345". Without i > 0, "123456" would start with one.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += u',';
        out += static_cast<char16_t>(digits[i]);
    }
    return out;
}

// Tenths of a unit as "1,714.2", ".0" left out.
std::u16string Tenths(std::uint64_t tenths) {
    std::u16string out = Grouped(tenths / 10);
    if (tenths % 10 != 0) {
        out += u'.';
        out += static_cast<char16_t>(u'0' + tenths % 10);
    }
    return out;
}

// The summary's target: at most kMaxSummaryTarget units, the last of them
// "…" when the target was cut (never half of a surrogate pair).
constexpr std::size_t kMaxSummaryTarget = 12;
std::u16string ShortTarget(const std::u16string& target) {
    if (target.size() <= kMaxSummaryTarget)
        return target;
    std::size_t kept = kMaxSummaryTarget - 1;
    // With kept at 11, a high surrogate at index 10 has its other half at index 11, beyond the
    // cut, so 10 units stay.
    if (target[kept - 1] >= 0xD800 && target[kept - 1] <= 0xDBFF)
        --kept;
    return target.substr(0, kept) + u'…';
}

// A fight whose times the log never gave has no DPS to show.
std::u16string Entry(const CombatantFigures& c, bool timed, bool shortAmounts) {
    auto amount = [&](std::int64_t value) {
        return shortAmounts ? InKoreanUnits(value) : WithThousandsSeparators(value);
    };
    std::u16string entry =
        c.name + u' ' + amount(c.damage) + u' ' + AsciiText(std::to_string(c.percent)) + u'%';
    if (timed)
        entry += u" DPS " + amount(c.dps);
    return entry;
}

} // namespace

std::u16string WithThousandsSeparators(std::int64_t amount) {
    std::u16string out = amount < 0 ? u"-" : u"";
    out += Grouped(Magnitude(amount));
    return out;
}

std::u16string InKoreanUnits(std::int64_t amount) {
    // At most 2^63 + 5 * 10^6: no overflow in 64 unsigned bits.
    const std::uint64_t value = Magnitude(amount);
    constexpr std::uint64_t kMan = 10'000;
    constexpr std::uint64_t kEok = 100'000'000;
    std::u16string out = amount < 0 ? u"-" : u"";
    // Adding half a step (500) before dividing by 1,000 rounds half up: 12,345 gives 12, shown as
    // 1.2만. The unit is chosen by this rounded value, so 99,999,500 gives 100,000 tenths and moves
    // on to 억 instead of showing 10,000만.
    const std::uint64_t tenthsOfMan = (value + kMan / 20) / (kMan / 10);
    // Tests the unrounded value, so 9,999 stays as it is though its tenths round to 1만.
    if (value < kMan) {
        out += Grouped(value);
    } else if (tenthsOfMan < kEok / kMan * 10) {
        out += Tenths(tenthsOfMan);
        out += u'만';
    } else { // 9,999.95만 and more round to 1억 and up
        out += Tenths((value + kEok / 20) / (kEok / 10));
        out += u'억';
    }
    return out;
}

std::u16string FightSummary(const FightRecord& fight) {
    const FightBreakdown figures = BreakDown(fight);
    // The pointers lead into `figures`, which must outlive every call of `line`.
    std::vector<const CombatantFigures*> combatants;
    for (const int slot : figures.ranked)
        combatants.push_back(&figures.slots[static_cast<std::size_t>(slot)]);

    const std::int64_t seconds = figures.seconds;
    std::u16string head = u"전투 #" + FightLabel(fight) + u' ';
    if (!fight.target.empty())
        head += ShortTarget(fight.target) + u' ';
    if (figures.timed)
        head += AsciiText(std::to_string(seconds / 60)) + u':' + (seconds % 60 < 10 ? u"0" : u"") +
                AsciiText(std::to_string(seconds % 60));
    else
        head += kUnknownLength;
    auto line = [&](std::size_t shown, bool shortAmounts) {
        std::u16string text = head;
        for (std::size_t i = 0; i < shown; ++i)
            text += u" | " + Entry(*combatants[i], figures.timed, shortAmounts);
        if (shown < combatants.size())
            text += u" | 외 " + AsciiText(std::to_string(combatants.size() - shown)) + u"명";
        return text;
    };
    std::u16string text = line(combatants.size(), false);
    if (text.size() <= kMaxFightSummaryLength)
        return text;
    // The test runs before the decrement, so the unsigned counter goes from all combatants down to
    // 0 without wrapping in the body: 3, 2, 1, 0 for three.
    for (std::size_t shown = combatants.size() + 1; shown-- > 0;) {
        text = line(shown, true);
        if (text.size() <= kMaxFightSummaryLength)
            break;
    }
    return text;
}

} // namespace tallowick
