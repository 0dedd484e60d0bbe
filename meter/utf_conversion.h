#pragma once

#include <string>
#include <string_view>

namespace tallowick {

// Conversions between UTF-8 and UTF-16 with the platform's own converter
// (iconv, or WideCharToMultiByte and MultiByteToWideChar on Windows), for
// what the meter's UTF-16 texts meet outside: a terminal, a command line.

// UTF-8 of `text`; a lone surrogate becomes U+FFFD.
std::string ToUtf8(std::u16string_view text);
// UTF-16 of `text`; every byte that starts no valid sequence becomes U+FFFD,
// as in CTextDecoder.
std::u16string FromUtf8(std::string_view text);
// Whether `text` is UTF-8 throughout, with nothing for FromUtf8 to replace.
bool IsValidUtf8(std::string_view text);

} // namespace tallowick
