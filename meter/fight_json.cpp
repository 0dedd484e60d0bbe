/*
 * Writes a fight record as one JSON line by appending text piece by piece to the caller's string,
 * which is never cleared, so several fights can be gathered in one buffer. Text that comes from
 * the log or the user goes through the escaping function, while numbers and fixed words are
 * appended directly. The escaped name list is kept between calls and rebuilt only when a fight's
 * names differ.
 */
#include "fight_json.h"

#include "utf_conversion.h"

#include <charconv>
#include <cstdio>

namespace tallowick {

std::string JsonString(std::string_view utf8) {
    std::string out = "\"";
    for (const char c : utf8) {
        if (c == '"' || c == '\\') {
            out += '\\';
            // The cast matters where char is signed: bytes of multi-byte UTF-8 characters would be
            // negative, pass as below 0x20 and be escaped one by one.
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + '"';
}

void CFightJsonWriter::Append(const FightRecord& fight, std::string& out) {
    // The flag is needed besides the comparison: a first fight with all names empty equals the
    // initial m_namesOf, and m_names would still be blank, leaving "names" without a value.
    if (!m_namesMade || fight.memberNames != m_namesOf) {
        m_names.clear();
        m_names += '[';
        m_names += JsonString("나");
        for (const std::u16string& name : fight.memberNames) {
            m_names += ',';
            m_names += JsonString(ToUtf8(name));
        }
        m_names += ']';
        m_namesOf = fight.memberNames;
        m_namesMade = true;
    }
    // The longest 64-bit value takes 20 characters with its sign. to_chars writes no terminating
    // zero, so the end pointer it returns sets the length.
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
    if (fight.earlierRead != 0) {
        // A fight read from the log's earlier part shares its number with a
        // followed one: its label tells them apart. The companion cuts none.
        out += ",\"label\":";
        out += JsonString(ToUtf8(FightLabel(fight)));
    }
    out += ",\"start\":\"";
    out += FormatLogStamp(fight.start); // digits and separators: nothing to escape
    out += "\",\"end\":\"";
    out += FormatLogStamp(fight.end);
    out += "\",\"seconds\":";
    // May differ from end minus start: a fight with equal stamps lasts 1 second.
    number(fight.Seconds());
    out += ",\"ended_by\":\"";
    out += FightEndName(fight.endedBy);
    out += "\",\"names\":";
    out += m_names;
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
        for (std::size_t k = 0; k < fight.timeline.size(); ++k) {
            if (k)
                out += ',';
            array(fight.timeline[k]);
        }
        out += "]}";
    }
    out += "}\n";
}

} // namespace tallowick
