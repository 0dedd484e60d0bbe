#pragma once

#include "meter_settings.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The settings file: UTF-8 text, one `key = value` a line under [sections],
// '#' or ';' lines as comments. Values are escaped so that none can break a
// line or lose a space at either end: "\\", "\n", "\r", "\t" and "\uXXXX" (a
// UTF-16 unit: control characters, line and paragraph separators, a space at
// either end, a lone surrogate).
namespace tallowick::ui {

// A file longer than this is not settings: it is not read at all.
inline constexpr std::size_t kSettingsFileMaxBytes = 1024 * 1024;

// A key this version does not know, kept as it was for the next save.
struct UnknownSetting {
    std::string section;
    std::string key;
    std::string value; // as written, escapes and all
    bool operator==(const UnknownSetting&) const = default;
};

struct ParsedSettings {
    MeterSettings values; // each value that could not be read keeps its default
    // What could not be read, in file order: "section.key" for a known key
    // whose value is bad, "line N" for a line that is no setting at all.
    std::vector<std::string> unreadable;
    std::vector<UnknownSetting> unknown;
};

// Reads the file's bytes; never fails. A log path that names a folder is
// not a log file, and is read as none.
ParsedSettings ParseSettingsFile(std::string_view bytes);
// The file's text: every known value, then the unknown keys of each section.
std::string FormatSettingsFile(const MeterSettings& values, std::span<const UnknownSetting> unknown);

// A value as the file writes it, and back; nothing when the text is no value
// (invalid UTF-8, an unknown escape).
std::string EscapeSettingValue(std::u16string_view value);
std::optional<std::u16string> UnescapeSettingValue(std::string_view text);

} // namespace tallowick::ui
