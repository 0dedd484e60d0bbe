#pragma once

#include "earlier_fights_reader.h"

#include <span>

namespace tallowick {
class CCombatMeter;
class IMeterWindow;
} // namespace tallowick

namespace tallowick::ui {

// 이전 전투 읽기: the ranges the player picks from, in the order shown.
struct EarlierRangeChoice {
    const char16_t* text;
    std::int64_t hours; // 0: the whole file before the follow point
};
std::span<const EarlierRangeChoice> EarlierRangeChoices();
// The one picked when the window opens: the last 6 hours.
inline constexpr int kDefaultEarlierRange = 2;

// The read of the log in the path field that the choice asks for: up to
// where the meter began following the file while it runs (its tail reader's
// follow point), or to the file's end when it does not; the party fields and
// the idle gap of the live fights; classified on a few threads.
EarlierFightsRequest MakeEarlierRequest(const CCombatMeter& meter, const IMeterWindow& window,
                                        bool following, int choice);

} // namespace tallowick::ui
