#pragma once

#include <string>
#include <string_view>

namespace tallowick {

// ASCII text (numbers, clock times) as UTF-16 text, for the lines and cells
// that show it.
inline std::u16string AsciiText(std::string_view text) {
    return std::u16string(text.begin(), text.end());
}

} // namespace tallowick
