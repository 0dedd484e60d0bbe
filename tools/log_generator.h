#pragma once

#include "text_encoder.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tallowick::cli {

// Makes up a game chat log, line by line: the player's and party members'
// damage (both damage texts), damage taken, other players' damage,
// experience, deaths and ordinary chat, each behind a time stamp and " : ".
// The same seed and party always give the same lines. It also adds up the
// damage that the meter must count for each slot, by the meter's rules: a
// subject of 19 or more units also counts as the player's own damage, and a
// line goes to the first member whose name and particle it holds.
class CLogGenerator {
public:
    // `party` holds the names of members 1 to 5 in UTF-8; empty ones are no member.
    CLogGenerator(std::uint64_t seed, const std::array<std::string, 5>& party,
                  TextEncoding encoding = TextEncoding::Cp949);

    // False for a name that the lines cannot hold as a name: one with a line
    // end, or with the target marker, which would move the amount.
    static bool CanModel(std::string_view utf8Name);

    // From now on a third of the party's damage lines are critical hits,
    // "치명타! " before the target and continued by " 주고 … 효과가
    // 발동했습니다.", and one to three loot lines follow each experience line.
    // Off by default: the same seed then gives the same log as ever.
    void SetCriticalHits(bool on) { m_criticalHits = on; }

    // The next line, encoded, ending in a carriage return and a line feed.
    // Valid until the next call.
    const std::string& NextLine();

    // The damage of the lines made so far, by slot (0 the player, 1 to 5 the members).
    const std::array<std::int64_t, 6>& ExpectedTotals() const { return m_totals; }
    std::int64_t LineCount() const { return m_lines; }

private:
    std::uint64_t Random();
    std::size_t Pick(std::size_t count) { return static_cast<std::size_t>(Random() % count); }
    std::int64_t DamageAmount();
    const std::string& Other(); // a character outside the party
    int Member();                // a party member's slot, or 0 when there is none
    void AppendTimeStamp();
    void AppendMessage();
    // Adds the amount of the damage line in m_text to the slots that the
    // meter's rules credit with it.
    void Credit(std::int64_t amount);

    std::uint64_t m_state;
    std::array<std::string, 5> m_party;
    std::vector<int> m_members; // slots whose name is not empty
    std::vector<std::string> m_others;
    CTextEncoder m_encoder;
    std::int64_t m_clockMs = 0;
    std::array<std::int64_t, 6> m_totals{};
    std::int64_t m_lines = 0;
    bool m_criticalHits = false;
    int m_lootToCome = 0; // loot lines still to follow an experience line
    std::string m_text; // the line in UTF-8
    std::string m_line; // the line encoded
};

// "1,234,567": the amount with a comma between groups of three digits.
std::string WithSeparators(std::int64_t amount);
// The subject particle that follows the name: "이" after a final consonant, else "가".
const char* SubjectParticle(std::string_view utf8Name);

} // namespace tallowick::cli
