#pragma once

#include <algorithm>
#include <cmath>
#include <iterator>

// The bar that a combatant's share cell is drawn over, the same in every
// toolkit: as wide as the share of the cell, in the combatant's slot colour
// halfway to the cell's background, so the text over it stays readable; on a
// selected row halfway from the highlight to white. The DPS chart draws each
// combatant's line in the same slot colour, so the lists are its legend.
namespace tallowick::ui {

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
    bool operator==(const Rgb&) const = default;
};

inline constexpr Rgb kWhite{255, 255, 255};

// One colour per slot (the player, then members 1 to 5): far apart in hue and
// dark enough for a thin line on white.
inline constexpr Rgb kSlotColours[] = {
    {31, 119, 180}, // blue
    {230, 110, 0},  // orange
    {44, 160, 44},  // green
    {214, 39, 40},  // red
    {148, 103, 189}, // purple
    {140, 86, 75},  // brown
};

// The colour of slot 0 to 5; slot 0's for any other.
constexpr Rgb SlotColour(int slot) {
    return slot >= 0 && slot < static_cast<int>(std::size(kSlotColours)) ? kSlotColours[slot]
                                                                         : kSlotColours[0];
}

// The colour halfway between two colours, rounded down.
constexpr Rgb Halfway(Rgb a, Rgb b) {
    return {(a.r + b.r) / 2, (a.g + b.g) / 2, (a.b + b.b) / 2};
}

// The bar's colour of a slot's combatant over a cell's background (the
// highlight on a selected row).
constexpr Rgb ShareBarColour(Rgb background, bool selected, int slot) {
    return Halfway(background, selected ? kWhite : SlotColour(slot));
}

// The bar's width in a cell `cellWidth` pixels wide, for a share of 0 to 1
// (clamped), rounded to the nearest pixel.
inline int ShareBarWidth(double share, int cellWidth) {
    return static_cast<int>(std::lround(std::clamp(share, 0.0, 1.0) * cellWidth));
}

} // namespace tallowick::ui
