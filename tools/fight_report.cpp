/*
 * Turns fight records into text and writes each to standard output as JSON, CSV, an aligned table
 * or a summary line. Print picks the form: JSON and the summary are built in a buffer kept between
 * calls and written there, while the CSV and table methods build and write their own text. Those
 * two take shares and DPS from BreakDown, and a flag kept in the report lets their header out
 * once, before the first fight. One report should therefore serve a whole run, as a second one
 * would print the header again.
 */
#include "fight_report.h"

#include "utf_conversion.h"
#include "fight_breakdown.h"
#include "fight_summary.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace tallowick::cli {

namespace {

std::string JsonString(std::string_view utf8) {
    std::string out = "\"";
    for (const char c : utf8) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            // Six characters and the closing null take 7 of the 8 bytes. The test above compares
            // as unsigned char because, where char is signed, the bytes of Hangul are negative and
            // would land here too.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + '"';
}

// Slot 0 is the player; members are named by their field as typed.
std::string SlotName(const FightRecord& fight, int slot) {
    // The player has no entry in memberNames, so slot 1 reads index 0. A field left empty gives an
    // empty name, which PrintTable uses to decide whether a row is shown.
    return slot == 0 ? std::string("나") : ToUtf8(fight.memberNames[std::size_t(slot) - 1]);
}

// Quotes a field only when it holds a comma, a quote or a line break, and doubles the quotes
// inside: a"b becomes "a""b". Other text is returned as it is.
std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + '"';
}

// Terminal columns of UTF-8 text: East Asian wide characters take two.
std::size_t DisplayWidth(std::string_view utf8) {
    std::size_t width = 0;
    const std::u16string text = FromUtf8(utf8);
    for (const char16_t c : text) {
        if (c >= 0xDC00 && c <= 0xDFFF)
            continue; // the second half of a pair
        // "고블린" comes to 6 columns, though it has 3 UTF-16 units and 9 UTF-8 bytes. Padding by
        // either of those lengths would put the columns after it out of line.
        const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
                          (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
                          (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6);
        width += wide ? 2 : 1;
    }
    return width;
}

// In a width of 20, "고블린" gets 14 spaces. Text already as wide as the column is returned whole,
// never cut, so an overlong value shifts the rest of its row. PadLeft keeps the same rule.
std::string PadRight(const std::string& text, std::size_t width) {
    const std::size_t has = DisplayWidth(text);
    return has >= width ? text : text + std::string(width - has, ' ');
}
std::string PadLeft(const std::string& text, std::size_t width) {
    const std::size_t has = DisplayWidth(text);
    return has >= width ? text : std::string(width - has, ' ') + text;
}

// "15000001.0" as "15,000,001.0".
std::string GroupedDecimal(const std::string& number) {
    // The sign is set aside so that it does not count as a digit: otherwise "-123" would come out
    // as "-,123".
    const std::size_t digitsFrom = number.starts_with('-') ? 1 : 0;
    // Without a point, find gives npos and the minimum turns that into the text's length, so a
    // whole number is grouped to its end.
    const std::size_t point = std::min(number.find('.'), number.size());
    std::string out = number.substr(0, digitsFrom);
    for (std::size_t i = digitsFrom; i < point; ++i) {
        // A comma goes in where the digits left before the point are a multiple of three. For
        // "15000001.0" the point is at 8, so commas come before indexes 2 and 5; the first digit
        // never gets one.
        if (i > digitsFrom && (point - i) % 3 == 0)
            out += ',';
        out += number[i];
    }
    return out + number.substr(point);
}

} // namespace

// Uses a report of its own for one call, so nothing is kept for the next fight. The text ends with
// a line feed, as AppendJson writes it.
std::string CFightReport::Json(const FightRecord& fight, bool timeline) {
    std::string out;
    CFightReport(FightFormat::Json, timeline).AppendJson(fight, out);
    return out;
}

void CFightReport::AppendJson(const FightRecord& fight, std::string& out) {
    // The names array is built again only when the member names differ from those it was made of,
    // since they seldom change between fights. The separate flag covers the first fight, whose
    // names may equal the still empty m_jsonNamesOf.
    if (!m_jsonNamesMade || fight.memberNames != m_jsonNamesOf) {
        m_jsonNames.assign(1, '[');
        m_jsonNames += JsonString("나");
        for (const std::u16string& name : fight.memberNames) {
            m_jsonNames += ',';
            m_jsonNames += JsonString(ToUtf8(name));
        }
        m_jsonNames += ']';
        m_jsonNamesOf = fight.memberNames;
        m_jsonNamesMade = true;
    }
    // Appends digits without a temporary string. A 64-bit integer needs at most 20 characters with
    // its sign, so 24 are enough and the result's error code is not looked at.
    auto number = [&](auto value) {
        char digits[24];
        out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
    };
    auto array = [&](const std::array<std::int64_t, kSlotCount>& values) {
        out += '[';
        for (std::size_t s = 0; s < values.size(); ++s) {
            if (s)
                out += ',';
            number(values[s]);
        }
        out += ']';
    };
    out += "{\"fight\":";
    number(fight.number);
    out += ",\"start\":\"";
    out += FormatLogStamp(fight.start); // digits and separators: nothing to escape
    out += "\",\"end\":\"";
    out += FormatLogStamp(fight.end);
    out += "\",\"seconds\":";
    number(fight.Seconds());
    // FightEndName's text goes in unescaped, so those names must stay free of quotes and
    // backslashes. The target and the players' names hold free text and pass through JsonString.
    out += ",\"ended_by\":\"";
    out += FightEndName(fight.endedBy);
    out += "\",\"names\":";
    out += m_jsonNames;
    out += ",\"damage\":";
    array(fight.damage);
    out += ",\"active_ms\":";
    array(fight.activeMs);
    out += ",\"deaths\":";
    array(fight.deaths);
    out += ",\"target\":";
    out += JsonString(ToUtf8(fight.target));
    if (m_timeline) {
        out += ",\"timeline\":{\"bucket_seconds\":";
        number(fight.bucketSeconds);
        out += ",\"damage\":[";
        // One inner list per bucket, with a number for each slot in the same order as "damage"
        // above. A fight without buckets gives an empty list.
        for (std::size_t k = 0; k < fight.timeline.size(); ++k) {
            if (k)
                out += ',';
            array(fight.timeline[k]);
        }
        out += "]}";
    }
    out += "}\n";
}

void CFightReport::Print(const FightRecord& fight) {
    std::string& out = m_out;
    // Drops the previous fight's text, which would otherwise be printed again with this one.
    out.clear();
    switch (m_format) {
    case FightFormat::Json:
        AppendJson(fight, out);
        break;
    case FightFormat::Csv:
        PrintCsv(fight);
        return;
    case FightFormat::Table:
        PrintTable(fight);
        return;
    case FightFormat::Summary:
        out = ToUtf8(FightSummary(fight)) + '\n';
        break;
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
}

void CFightReport::PrintCsv(const FightRecord& fight) {
    std::string out;
    if (!m_headerDone) {
        out = "fight,start,end,seconds,ended_by,slot,name,damage,active_ms,deaths,share_percent,"
              "dps,target\n";
        m_headerDone = true;
    }
    // These fields are the same for each slot of the fight, so they are formatted once and put at
    // the start of every row.
    const std::string common = std::to_string(fight.number) + ',' + FormatLogStamp(fight.start) +
                               ',' + FormatLogStamp(fight.end) + ',' +
                               std::to_string(fight.Seconds()) + ',' +
                               FightEndName(fight.endedBy) + ',';
    const std::string target = CsvField(ToUtf8(fight.target));
    const FightBreakdown figures = BreakDown(fight);
    // Each slot gets a row, even one without a name or a figure, so a fight always takes
    // kSlotCount rows. PrintTable leaves such rows out.
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const auto s = std::size_t(slot);
        const CombatantFigures& c = figures.slots[s];
        out += common + std::to_string(slot) + ',' + CsvField(SlotName(fight, slot)) + ',' +
               std::to_string(fight.damage[s]) + ',' + std::to_string(fight.activeMs[s]) + ',' +
               std::to_string(fight.deaths[s]) + ',' + c.percentTenths + ',' + c.dpsTenths +
               ',' + target + '\n';
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
}

void CFightReport::PrintTable(const FightRecord& fight) {
    // fight, start, end, seconds, ended by | name, damage, share, active seconds, DPS, deaths |
    // the fight's target, last, so that a long one pushes no column out of line. Every
    // column is padded by its display width.
    constexpr std::size_t kFightWidth = 6 + 2 + 19 + 2 + 19 + 2 + 7 + 2 + 10 + 2;
    constexpr std::size_t kNameWidth = 20; // ten Hangul syllables
    constexpr std::size_t kDpsWidth = 15;
    std::string out;
    if (!m_headerDone) {
        out = PadRight("fight", 6) + "  " + PadRight("start", 19) + "  " + PadRight("end", 19) +
              "  " + PadLeft("seconds", 7) + "  " + PadRight("ended_by", 10) + "  " +
              PadRight("name", kNameWidth) + "  " + PadLeft("damage", 13) + "  " +
              PadLeft("share", 6) + "  " + PadLeft("active_s", 8) + "  " +
              PadLeft("dps", kDpsWidth) + "  " + PadLeft("deaths", 6) + "  대상\n";
        m_headerDone = true;
    }
    const FightBreakdown figures = BreakDown(fight);
    bool first = true;
    // Slot 0 is never skipped, so the player's row is always the first and carries the fight's own
    // columns and the target.
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const auto s = std::size_t(slot);
        const CombatantFigures& c = figures.slots[s];
        const std::string name = SlotName(fight, slot);
        // The player, the members named, and anyone with a figure.
        if (slot != 0 && name.empty() && fight.damage[s] == 0 && fight.activeMs[s] == 0 &&
            fight.deaths[s] == 0)
            continue;
        if (first) {
            const std::string start = FormatLogStamp(fight.start);
            const std::string end = FormatLogStamp(fight.end);
            out += PadRight(std::to_string(fight.number), 6) + "  " +
                   PadRight(start.empty() ? "-" : start, 19) + "  " +
                   PadRight(end.empty() ? "-" : end, 19) + "  " +
                   PadLeft(figures.timed ? std::to_string(figures.seconds)
                                         : ToUtf8(kUnknownLength),
                           7) +
                   "  " +
                   PadRight(FightEndName(fight.endedBy), 10) + "  ";
        } else {
            // Blank space as wide as the fight's columns with their gaps, 71 in all, brings the
            // name under the one above. A change to a width in the header or the first row must be
            // made in kFightWidth too.
            out += std::string(kFightWidth, ' ');
        }
        out += PadRight(name.empty() ? "-" : name, kNameWidth) + "  " +
               PadLeft(ToUtf8(WithThousandsSeparators(fight.damage[s])), 13) + "  " +
               PadLeft(c.percentTenths + '%', 6) + "  " +
               PadLeft(std::to_string(c.activeSeconds), 8) + "  " +
               PadLeft(figures.timed ? GroupedDecimal(c.dpsTenths) : "-", kDpsWidth) + "  " +
               PadLeft(std::to_string(fight.deaths[s]), 6);
        if (first) {
            out += "  ";
            out += fight.target.empty() ? std::string("-") : ToUtf8(fight.target);
            first = false;
        }
        out += '\n';
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
}

} // namespace tallowick::cli
