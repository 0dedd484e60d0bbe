/*
 * Turns the meter's settings into UTF-8 text of sections and keys, one key a line, and reads such
 * text back. ParseSettingsFile looks each key up in the table from KnownKeys, whose readers check
 * the value and store it in the settings, or in a Pending when it is one part of a corner or
 * frame. A bad value is reported and the rest of the file still counts; a well-formed key that the
 * table lacks is kept, so that FormatSettingsFile can write it back. Free text passes through
 * EscapeSettingValue and UnescapeSettingValue, so that line ends and outer blanks survive the line
 * format.
 */
#include "settings_file.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <system_error>

namespace tallowick::ui {

namespace {

// The section names serve both the table in KnownKeys and FormatSettingsFile; if the two
// disagreed, a written key would be read back as an unknown one.
constexpr std::string_view kMeter = "meter";
constexpr std::string_view kHistory = "history";
constexpr std::string_view kFightList = "history.fights";
constexpr std::string_view kCombatantList = "history.combatants";

// ---- Values ----

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// Expects a character that IsHex accepted: the last return takes whatever is left for a lower-case
// digit, so 'b' gives 11.
int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return c - 'a' + 10;
}

// Takes a code point up to 0x10FFFF that is no surrogate; the caller sees to that. The highest
// bits go into the lead byte and six into each byte after it: 0xAC00 becomes EA B0 80.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void AppendUnitEscape(std::string& out, char16_t unit) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += kDigits[(unit >> shift) & 0xF];
}

// One character of strict UTF-8 at `pos`, which moves past it; nothing for
// a byte that starts no valid sequence (overlong forms and surrogates included).
std::optional<char32_t> NextUtf8(std::string_view text, std::size_t& pos) {
    // Goes through unsigned char, since a plain char may be signed and bytes from 0x80 up would
    // then compare as negative. `pos` must lie inside the text.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    int length = 0;
    char32_t c = 0;
    char32_t least = 0;
    // The lead byte's top bits tell the length; `least` is the smallest code point that needs so
    // many bytes, for the overlong check at the end.
    if ((lead & 0xE0) == 0xC0) {
        length = 2, c = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, c = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, c = lead & 0x07, least = 0x10000;
    } else {
        return std::nullopt;
    }
    // A sequence cut off by the end of the text is refused before its missing bytes would be read.
    if (text.size() - pos < static_cast<std::size_t>(length))
        return std::nullopt;
    for (int i = 1; i < length; ++i) {
        const unsigned char next = byte(pos + static_cast<std::size_t>(i));
        if ((next & 0xC0) != 0x80)
            return std::nullopt;
        c = (c << 6) | (next & 0x3F);
    }
    // C0 80 decodes to 0, below its least of 0x80, and ED A0 80 to 0xD800, a surrogate; both are
    // refused. `pos` moves only after this check, so a failure leaves it at the lead byte.
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return std::nullopt;
    pos += static_cast<std::size_t>(length);
    return c;
}

bool IsValidUtf8Text(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();)
        if (!NextUtf8(text, pos))
            return false;
    return true;
}

// Code points from 0x10000 up become a surrogate pair, ten bits in each half: 0x1F600 less 0x10000
// is 0xF600, which gives D83D and DE00.
void AppendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (c >> 10));
        out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    }
}

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Characters that some editor or reader would take for the end of a line.
bool BreaksLines(char16_t unit) {
    return unit < 0x20 || unit == 0x7F || unit == 0x85 || unit == 0x2028 || unit == 0x2029;
}

// Takes off only spaces and tabs, so these are the only blanks that EscapeSettingValue has to
// protect at the ends of a value. The result views the same bytes and lives no longer than they
// do.
std::string_view Trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::optional<int> ParseInt(std::string_view text, int min, int max) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // `ptr` has to reach the end, so "12px" is refused rather than read as 12. A number too large
    // for an int comes back as an error in `ec`.
    if (text.empty() || ec != std::errc() || ptr != end || value < min || value > max)
        return std::nullopt;
    return value;
}

std::optional<bool> ParseBool(std::string_view text) {
    if (text == "true")
        return true;
    if (text == "false")
        return false;
    return std::nullopt;
}

// Column widths: one positive number a column, separated by spaces.
std::optional<std::vector<int>> ParseWidths(std::string_view text, int columns) {
    std::vector<int> widths;
    // Trimming on each round drops the spaces between numbers, so several in a row count as one. A
    // tab between two numbers does not separate them: "10\t20" is one piece and fails as a number.
    while (!(text = Trim(text)).empty()) {
        const std::size_t end = std::min(text.find(' '), text.size());
        const std::optional<int> width = ParseInt(text.substr(0, end), 1, kColumnWidthMax);
        if (!width)
            return std::nullopt;
        widths.push_back(*width);
        text.remove_prefix(end);
    }
    // An empty value is good and gives an empty list; otherwise the count has to match the columns
    // exactly, so a list saved with other columns is refused whole.
    if (!widths.empty() && widths.size() != static_cast<std::size_t>(columns))
        return std::nullopt;
    return widths;
}

std::string FormatWidths(const std::vector<int>& widths) {
    std::string text;
    for (const int width : widths) {
        // An empty list gives an empty text, which ParseWidths reads back as an empty list.
        if (!text.empty())
            text += ' ';
        text += std::to_string(width);
    }
    return text;
}

// With an error_code, is_directory answers false for a path that does not exist instead of
// throwing, so a log path whose file is not there yet still passes.
bool NamesFolder(const std::u16string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_directory(std::filesystem::path(path), error);
}

// Section names and keys are printable ASCII without spaces, brackets or '=', which the line
// format itself uses. Bytes from 0x80 up fail whether char is signed (below ' ') or not (above
// 0x7F).
bool IsKeyText(std::string_view key) {
    return !key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
               return c > ' ' && c < 0x7F && c != '[' && c != ']' && c != '=';
           });
}

// ---- The keys this version knows ----

// Pieces of a value read in parts: a corner or a frame counts only whole.
struct Pending {
    // Each part is read from its own line, in whatever order the file has them; ParseSettingsFile
    // puts them together after the last line.
    std::optional<int> meterX, meterY;
    std::optional<int> historyX, historyY, historyWidth, historyHeight;
};

struct KnownKey {
    std::string_view section;
    std::string_view key;
    // Takes the escaped value; false when it is bad.
    std::function<bool(std::string_view value, MeterSettings&, Pending&)> read;
};

// Wraps a reader of free text: `apply` sees the value only after its escapes are undone, and its
// false counts as a bad value like a broken escape does. The lambda holds a copy of `apply`, as it
// lives on in the table.
template <class Apply>
auto Text(Apply apply) {
    return [apply](std::string_view value, MeterSettings& settings, Pending&) {
        const std::optional<std::u16string> text = UnescapeSettingValue(value);
        return text && apply(*text, settings);
    };
}

// Bounds both positions and extents, so that x + width is at most 2000000 and fits an int when the
// frame is made.
constexpr int kCoordinateMax = 1000000;

auto Coordinate(std::optional<int> Pending::*field) {
    return [field](std::string_view value, MeterSettings&, Pending& pending) {
        // Stored even when bad: a bad value empties the part, also one that an earlier line with
        // the same key had filled, and the corner or frame it belongs to is then left out.
        pending.*field = ParseInt(value, -kCoordinateMax, kCoordinateMax);
        return (pending.*field).has_value();
    };
}

auto Extent(std::optional<int> Pending::*field) {
    return [field](std::string_view value, MeterSettings&, Pending& pending) {
        // From 1 up, so a frame read from the file is never empty or turned inside out.
        pending.*field = ParseInt(value, 1, kCoordinateMax);
        return (pending.*field).has_value();
    };
}

auto Flag(bool MeterSettings::*field) {
    return [field](std::string_view value, MeterSettings& settings, Pending&) {
        const std::optional<bool> flag = ParseBool(value);
        // A bad value leaves the setting as it was, either its default or what an earlier line
        // gave.
        if (flag)
            settings.*field = *flag;
        return flag.has_value();
    };
}

// The one place that turns `fights` into a list's layout for the readers: true for the fight list,
// false for the combatants. ColumnCount has to follow the same choice, as its count checks what is
// stored here.
ListLayout& List(MeterSettings& settings, bool fights) {
    return fights ? settings.history.fights : settings.history.combatants;
}

int ColumnCount(bool fights) {
    return fights ? static_cast<int>(kFightColumnCount) : static_cast<int>(kMemberColumnCount);
}

auto Widths(bool fights) {
    return [fights](std::string_view value, MeterSettings& settings, Pending&) {
        std::optional<std::vector<int>> widths = ParseWidths(value, ColumnCount(fights));
        if (widths)
            List(settings, fights).widths = std::move(*widths);
        return widths.has_value();
    };
}

auto SortColumn(bool fights) {
    return [fights](std::string_view value, MeterSettings& settings, Pending&) {
        // Columns count from 0, so a list of 5 columns takes 0 to 4; a larger index would name a
        // column that the list does not have.
        const std::optional<int> column = ParseInt(value, 0, ColumnCount(fights) - 1);
        if (column)
            List(settings, fights).order.column = *column;
        return column.has_value();
    };
}

auto SortDescending(bool fights) {
    return [fights](std::string_view value, MeterSettings& settings, Pending&) {
        const std::optional<bool> descending = ParseBool(value);
        if (descending)
            List(settings, fights).order.descending = *descending;
        return descending.has_value();
    };
}

auto PartyName(std::size_t index) {
    return Text([index](const std::u16string& name, MeterSettings& settings) {
        if (name.size() > kPartyNameMaxUnits)
            return false;
        settings.partyNames[index] = name;
        return true;
    });
}

// Built on the first call and then kept for the whole run, so pointers to its rows stay good. A
// key added here also has to be written by FormatSettingsFile, under the same section and name, or
// it is lost at the next save.
const std::vector<KnownKey>& KnownKeys() {
    static const std::vector<KnownKey> keys = {
        {kMeter, "log_path", Text([](const std::u16string& path, MeterSettings& settings) {
             // A folder cannot be the log file. An empty path passes, since NamesFolder is false
             // for it.
             if (NamesFolder(path))
                 return false;
             settings.logPath = path;
             return true;
         })},
        {kMeter, "party1", PartyName(0)},
        {kMeter, "party2", PartyName(1)},
        {kMeter, "party3", PartyName(2)},
        {kMeter, "party4", PartyName(3)},
        {kMeter, "party5", PartyName(4)},
        {kMeter, "party_locked", Flag(&MeterSettings::partyLocked)},
        {kMeter, "opacity",
         [](std::string_view value, MeterSettings& settings, Pending&) {
             const std::optional<int> opacity = ParseInt(value, kOpacityMin, kOpacityMax);
             if (opacity)
                 settings.opacity = *opacity;
             return opacity.has_value();
         }},
        {kMeter, "topmost", Flag(&MeterSettings::topmost)},
        {kMeter, "x", Coordinate(&Pending::meterX)},
        {kMeter, "y", Coordinate(&Pending::meterY)},
        {kHistory, "open",
         [](std::string_view value, MeterSettings& settings, Pending&) {
             const std::optional<bool> open = ParseBool(value);
             if (open)
                 settings.history.open = *open;
             return open.has_value();
         }},
        {kHistory, "x", Coordinate(&Pending::historyX)},
        {kHistory, "y", Coordinate(&Pending::historyY)},
        {kHistory, "width", Extent(&Pending::historyWidth)},
        {kHistory, "height", Extent(&Pending::historyHeight)},
        {kFightList, "widths", Widths(true)},
        {kFightList, "sort_column", SortColumn(true)},
        {kFightList, "sort_descending", SortDescending(true)},
        {kCombatantList, "widths", Widths(false)},
        {kCombatantList, "sort_column", SortColumn(false)},
        {kCombatantList, "sort_descending", SortDescending(false)},
    };
    return keys;
}

// Both names have to match, because keys such as "x" and "widths" occur in more than one section.
// Case counts; null means the key is to be treated as unknown.
const KnownKey* FindKnown(std::string_view section, std::string_view key) {
    for (const KnownKey& known : KnownKeys())
        if (known.section == section && known.key == key)
            return &known;
    return nullptr;
}

// Keeps the first place of an item, so a key that is bad on two lines is reported once.
void AddOnce(std::vector<std::string>& list, std::string item) {
    if (std::find(list.begin(), list.end(), item) == list.end())
        list.push_back(std::move(item));
}

} // namespace

// ---- Escapes ----

std::string EscapeSettingValue(std::u16string_view value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char16_t unit = value[i];
        // Only the first and last characters are at risk from Trim. In "  a" the first space is
        // escaped and thereby shields the second, which stays as it is.
        const bool atEnd = i == 0 || i + 1 == value.size();
        if (unit == u'\\') {
            out += "\\\\";
        } else if (unit == u'\n') {
            out += "\\n";
        } else if (unit == u'\r') {
            out += "\\r";
        } else if (unit == u'\t') {
            out += "\\t";
        } else if (BreaksLines(unit) || (unit == u' ' && atEnd)) {
            AppendUnitEscape(out, unit);
        } else if (IsHighSurrogate(unit) && i + 1 < value.size() && IsLowSurrogate(value[i + 1])) {
            // The reverse of AppendUtf16: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
            // The pair has to become one code point, since surrogates encoded separately are not
            // valid UTF-8; the extra step of `i` passes the low half.
            const char32_t c = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                               (static_cast<char32_t>(value[i + 1]) - 0xDC00);
            AppendUtf8(out, c);
            ++i;
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            AppendUnitEscape(out, unit); // a lone surrogate, as a field may hold one
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}

std::optional<std::u16string> UnescapeSettingValue(std::string_view text) {
    std::u16string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (text[pos] != '\\') {
            const std::optional<char32_t> c = NextUtf8(text, pos);
            // Control characters, a raw tab among them, are accepted only as escapes.
            if (!c || *c < 0x20 || *c == 0x7F)
                return std::nullopt;
            AppendUtf16(out, *c);
            continue;
        }
        // A backslash at the very end escapes nothing, so the whole value is bad.
        if (pos + 1 >= text.size())
            return std::nullopt;
        const char escape = text[pos + 1];
        pos += 2;
        switch (escape) {
        case '\\': out += u'\\'; break;
        case 'n': out += u'\n'; break;
        case 'r': out += u'\r'; break;
        case 't': out += u'\t'; break;
        case 'u': {
            // The length is checked first, so that the range of four digits cannot run past the
            // end of the text.
            if (text.size() - pos < 4 || !std::all_of(text.begin() + static_cast<std::ptrdiff_t>(pos),
                                                      text.begin() + static_cast<std::ptrdiff_t>(pos + 4),
                                                      IsHex))
                return std::nullopt;
            char16_t unit = 0;
            // Each digit pushes the earlier ones up four bits: "2028" goes 0x2, 0x20, 0x202,
            // 0x2028. The unit is added as it is, surrogates too, so a lone one that was escaped
            // comes back unchanged.
            for (std::size_t i = 0; i < 4; ++i)
                unit = static_cast<char16_t>((unit << 4) | HexValue(text[pos + i]));
            out += unit;
            pos += 4;
            break;
        }
        default: return std::nullopt;
        }
    }
    return out;
}

// ---- The file ----

ParsedSettings ParseSettingsFile(std::string_view bytes) {
    ParsedSettings parsed;
    Pending pending;
    std::string section;
    // Set from a heading that cannot be read until the next good one. `section` keeps its old name
    // meanwhile, so this has to be checked before a key is looked up.
    bool badSection = false;
    std::size_t lineNumber = 0;
    while (!bytes.empty()) {
        ++lineNumber;
        const std::size_t end = std::min(bytes.find('\n'), bytes.size());
        std::string_view line = bytes.substr(0, end);
        // The last line may have no newline; `end` is then the size and end + 1 would go past it.
        bytes.remove_prefix(std::min(end + 1, bytes.size()));
        if (lineNumber == 1 && line.starts_with("\xEF\xBB\xBF"))
            line.remove_prefix(3); // a byte order mark that an editor put there
        // Files with Windows line ends leave a '\r' here, which Trim would not remove and which
        // would make "true" a bad value.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        line = Trim(line);
        if (line.empty() || line.front() == '#' || line.front() == ';')
            continue;
        const std::string badLine = "line " + std::to_string(lineNumber);
        if (line.front() == '[') {
            const std::string_view inner =
                line.size() >= 2 && line.back() == ']' ? Trim(line.substr(1, line.size() - 2)) : "";
            // An empty name, a missing ']' and a name with a space inside all end up here as bad
            // headings.
            badSection = !IsKeyText(inner);
            if (badSection)
                AddOnce(parsed.unreadable, badLine); // its keys belong to no section to write back
            else
                section = std::string(inner);
            continue;
        }
        // Only the first '=' divides the line, so a value may hold more of them: "a=b=c" is key
        // "a" with value "b=c". Without one, the whole line is taken as the key and refused below,
        // before equals + 1 is used.
        const std::size_t equals = line.find('=');
        const std::string_view key = Trim(line.substr(0, std::min(equals, line.size())));
        if (equals == std::string_view::npos || !IsKeyText(key) || badSection) {
            AddOnce(parsed.unreadable, badLine);
            continue;
        }
        const std::string_view value = Trim(line.substr(equals + 1));
        if (const KnownKey* known = FindKnown(section, key)) {
            // The reader has the final word on a known key: a bad value is reported by name, such
            // as "meter.opacity", and never kept among the unknown ones, where it would be written
            // beside the good one.
            if (!known->read(value, parsed.values, pending))
                AddOnce(parsed.unreadable, section + "." + std::string(key));
            continue;
        }
        // An unknown value is only checked, then kept in its escaped form, since
        // FormatSettingsFile writes it back without escaping it again.
        if (!IsValidUtf8Text(value) || !UnescapeSettingValue(value)) {
            AddOnce(parsed.unreadable, badLine);
            continue;
        }
        const auto same = [&](const UnknownSetting& s) { return s.section == section && s.key == key; };
        const auto kept = std::find_if(parsed.unknown.begin(), parsed.unknown.end(), same);
        // For a repeated key the last value wins, in the place of the first, so that one line is
        // written back.
        if (kept != parsed.unknown.end())
            kept->value = value;
        else
            parsed.unknown.push_back({section, std::string(key), std::string(value)});
    }
    // With only x or only y the corner stays as the settings have it by default, rather than
    // mixing a read number with a made-up one.
    if (pending.meterX && pending.meterY)
        parsed.values.meterCorner = ScreenPoint{*pending.meterX, *pending.meterY};
    // The file holds a size, the frame its edges: x 100 and width 400 give left 100 and right 500.
    if (pending.historyX && pending.historyY && pending.historyWidth && pending.historyHeight)
        parsed.values.history.frame =
            ScreenRect{*pending.historyX, *pending.historyY, *pending.historyX + *pending.historyWidth,
                       *pending.historyY + *pending.historyHeight};
    return parsed;
}

std::string FormatSettingsFile(const MeterSettings& values, std::span<const UnknownSetting> unknown) {
    std::string text = "# Tallowick: the settings that 설정 기억 keeps. UTF-8; written by the meter.\n";
    // Expects a value already escaped. An empty one is written as "key =", without a blank at the
    // end of the line.
    const auto line = [&](std::string_view key, const std::string& value) {
        text.append(key).append(value.empty() ? " =" : " = ").append(value).append("\n");
    };
    const auto flag = [](bool on) { return std::string(on ? "true" : "false"); };
    // Puts the unknown keys of a section after its known ones. It has to run before the next
    // heading is opened, or they would move to another section.
    const auto rest = [&](std::string_view section) {
        for (const UnknownSetting& setting : unknown)
            if (setting.section == section)
                line(setting.key, setting.value);
    };
    const auto open = [&](std::string_view section) {
        text.append("\n[").append(section).append("]\n");
    };

    open(kMeter);
    line("log_path", EscapeSettingValue(values.logPath));
    // The names are numbered from 1 in the file and from 0 in the array, as PartyName expects:
    // index 0 is "party1".
    for (std::size_t i = 0; i < values.partyNames.size(); ++i)
        line("party" + std::to_string(i + 1), EscapeSettingValue(values.partyNames[i]));
    line("party_locked", flag(values.partyLocked));
    line("opacity", std::to_string(values.opacity));
    line("topmost", flag(values.topmost));
    // No corner, no lines: reading the file back then leaves the corner unset too.
    if (values.meterCorner) {
        line("x", std::to_string(values.meterCorner->x));
        line("y", std::to_string(values.meterCorner->y));
    }
    rest(kMeter);

    const HistoryLayout& history = values.history;
    open(kHistory);
    line("open", flag(history.open));
    if (history.frame) {
        line("x", std::to_string(history.frame->left));
        line("y", std::to_string(history.frame->top));
        line("width", std::to_string(history.frame->Width()));
        line("height", std::to_string(history.frame->Height()));
    }
    rest(kHistory);
    for (const bool fights : {true, false}) {
        const ListLayout& list = fights ? history.fights : history.combatants;
        const std::string_view section = fights ? kFightList : kCombatantList;
        open(section);
        line("widths", FormatWidths(list.widths));
        line("sort_column", std::to_string(list.order.column));
        line("sort_descending", flag(list.order.descending));
        rest(section);
    }

    // Sections that hold only unknown keys, in the order they first appear. The four known ones
    // are passed over, as rest() has already written theirs.
    std::vector<std::string_view> others;
    for (const UnknownSetting& setting : unknown) {
        const std::string_view section = setting.section;
        if (section == kMeter || section == kHistory || section == kFightList ||
            section == kCombatantList ||
            std::find(others.begin(), others.end(), section) != others.end())
            continue;
        others.push_back(section);
        if (section.empty())
            continue; // keys before any section are written first, below
    }
    // Keys without a section cannot go through open(), which would write "[]", a heading that
    // ParseSettingsFile refuses.
    std::string top;
    for (const UnknownSetting& setting : unknown)
        if (setting.section.empty())
            top.append(setting.key).append(" = ").append(setting.value).append("\n");
    for (const std::string_view section : others) {
        if (section.empty())
            continue;
        open(section);
        rest(section);
    }
    if (!top.empty()) {
        // Keys outside any section belong before the first one.
        const std::size_t first = text.find("\n[");
        text.insert(first + 1, top);
    }
    return text;
}

} // namespace tallowick::ui
