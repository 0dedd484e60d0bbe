#pragma once

#include <cstdint>
#include <limits>
#include <string_view>

namespace tallowick::grammar {

// Reads a damage amount text like the C runtime's decimal reader: leading
// white space, one optional sign, then digits up to the first other
// character. Thousands separators are skipped wherever they stand among the
// digits' text, and the value saturates at the limits of 64 bits.
//
// The same reader serves UTF-16 lines and code page 949 bytes: every
// character it accepts is ASCII, and in code page 949 a byte below 0x80 at a
// character boundary is that ASCII character, while a byte from 0x80 up
// starts a character the reader stops at.
template <typename Char>
std::int64_t ReadAmountText(std::basic_string_view<Char> text) {
    auto is = [](Char c, char ascii) { return c == static_cast<Char>(ascii); };
    auto isSpace = [&](Char c) {
        return is(c, ' ') || is(c, '\t') || is(c, '\n') || is(c, '\v') || is(c, '\f') ||
               is(c, '\r');
    };
    auto isDigit = [](Char c) { return c >= Char('0') && c <= Char('9'); };

    std::size_t i = 0;
    auto skipCommas = [&] {
        while (i < text.size() && is(text[i], ','))
            ++i;
    };
    skipCommas();
    while (i < text.size() && isSpace(text[i])) {
        ++i;
        skipCommas();
    }
    bool negative = false;
    if (i < text.size() && (is(text[i], '+') || is(text[i], '-'))) {
        negative = is(text[i], '-');
        ++i;
    }
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    std::int64_t value = 0; // kept negative when the sign is, so kMin is reachable
    // Below kSafe in size one more digit cannot pass a limit: only the
    // digits past that (rare) are checked.
    constexpr std::int64_t kSafe = (kMax - 9) / 10;
    for (; i < text.size(); ++i) {
        const Char c = text[i];
        if (is(c, ','))
            continue;
        if (!isDigit(c))
            break;
        const int digit = static_cast<int>(c - Char('0'));
        if (value <= kSafe && value >= -kSafe) {
            value = negative ? value * 10 - digit : value * 10 + digit;
        } else if (!negative) {
            value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
        } else {
            value = value < (kMin + digit) / 10 ? kMin : value * 10 - digit;
        }
    }
    return value;
}

} // namespace tallowick::grammar
