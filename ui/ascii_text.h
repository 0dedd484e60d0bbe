#pragma once

#include <string>
#include <string_view>

namespace tallowick::ui {

// ASCII text (numbers, clock times) as the window's UTF-16 text.
inline std::u16string AsciiText(std::string_view text) {
    return std::u16string(text.begin(), text.end());
}

} // namespace tallowick::ui
