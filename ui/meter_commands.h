#pragma once

#include <string>
#include <string_view>

// What the meter window's commands share in every toolkit: the captions that
// carry the two toggles' state, and the opacity slider's scale.
namespace tallowick::ui {

// Two-state buttons keep their state in their caption alone: a toggle compares
// the whole caption with its off text and takes the other branch for any other.
inline constexpr std::u16string_view kTopmostOff = u"항상위 설정";
inline constexpr std::u16string_view kTopmostOn = u"항상위 해제";
inline constexpr std::u16string_view kPartyLockOff = u"파티원 입력 완료";
inline constexpr std::u16string_view kPartyLockOn = u"파티원 이름 수정";

// A key chord that runs a command from any control of its window: Ctrl with
// a letter, and Shift when `shift`. Alt with it makes none: that is the menu bar's.
struct Shortcut {
    char key = 0; // 'A' to 'Z'; 0: none
    bool shift = false;

    constexpr bool Matches(char pressed, bool ctrl, bool shiftHeld, bool alt) const {
        return key != 0 && pressed == key && ctrl && shiftHeld == shift && !alt;
    }
    // As menus show it and Qt reads it: "Ctrl+H", "Ctrl+Shift+C"; "" for none.
    std::u16string Text() const {
        if (key == 0)
            return {};
        std::u16string text = shift ? u"Ctrl+Shift+" : u"Ctrl+";
        text += static_cast<char16_t>(key);
        return text;
    }
    bool operator==(const Shortcut&) const = default;
};

// The history window's copy of the selected fight's summary; the meter
// window leaves this chord to its fields, which copy their selection.
inline constexpr Shortcut kHistoryCopyShortcut{'C', false};

// The opacity slider: positions 40 to 100 in percent, ticks every 10, arrow
// keys move by 1 and page keys by 10.
inline constexpr int kOpacityMin = 40;
inline constexpr int kOpacityMax = 100;
inline constexpr int kOpacityStart = 70;
inline constexpr int kOpacityTicks = 10;
inline constexpr int kOpacityLine = 1;
inline constexpr int kOpacityPage = 10;

// A slider's scale as the window sets it up: its range, the thumb's first
// position, a tick mark every `tickFrequency`, and how far an arrow key
// (`lineSize`) and a page key or a click in the channel (`pageSize`) move it.
struct SliderScale {
    int min = 0;
    int max = 0;
    int start = 0;
    int tickFrequency = 0;
    int lineSize = 0;
    int pageSize = 0;
    bool operator==(const SliderScale&) const = default;
};
inline constexpr SliderScale kOpacityScale{kOpacityMin,   kOpacityMax,  kOpacityStart,
                                           kOpacityTicks, kOpacityLine, kOpacityPage};

// The window's alpha (of 255) at a slider position: multiply, then divide,
// truncating.
constexpr int OpacityAlpha(int position) { return position * 255 / 100; }

// The window starts at the alpha the slider gives at its start position.
inline constexpr int kInitialAlpha = 178;
static_assert(OpacityAlpha(kOpacityStart) == kInitialAlpha);

} // namespace tallowick::ui
