#pragma once

#include <algorithm>
#include <cmath>

// The bar that a combatant's share cell is drawn over, the same in every
// toolkit: as wide as the share of the cell, in a blue halfway to the cell's
// background, so the text over it stays readable; on a selected row halfway
// from the highlight to white.
namespace tallowick::ui {

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
    bool operator==(const Rgb&) const = default;
};

inline constexpr Rgb kShareBarBlue{96, 160, 230};
inline constexpr Rgb kWhite{255, 255, 255};

// The colour halfway between two colours, rounded down.
constexpr Rgb Halfway(Rgb a, Rgb b) {
    return {(a.r + b.r) / 2, (a.g + b.g) / 2, (a.b + b.b) / 2};
}

// The bar's colour over a cell's background (the highlight on a selected row).
constexpr Rgb ShareBarColour(Rgb background, bool selected) {
    return Halfway(background, selected ? kWhite : kShareBarBlue);
}

// The bar's width in a cell `cellWidth` pixels wide, for a share of 0 to 1
// (clamped), rounded to the nearest pixel.
inline int ShareBarWidth(double share, int cellWidth) {
    return static_cast<int>(std::lround(std::clamp(share, 0.0, 1.0) * cellWidth));
}

} // namespace tallowick::ui
