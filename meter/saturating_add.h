#pragma once

#include <cstdint>
#include <limits>

namespace tallowick {

// a + b, held at the 64-bit limits instead of wrapping: totals, clocks and
// fight figures stop at the largest value rather than turn negative.
constexpr std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    if (b > 0 && a > kMax - b)
        return kMax;
    if (b < 0 && a < kMin - b)
        return kMin;
    return a + b;
}

} // namespace tallowick
