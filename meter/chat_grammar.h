#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The chat line grammar: what one line of the game's chat log reports.
// Every test works on fixed fragments and positions counted in UTF-16 units;
// none of them parses the time stamp or splits the message into words.
namespace tallowick::grammar {

// The five party names, members 1 to 5. An empty field is already replaced
// by kEmptyPartyName (see CCombatMeter::ReadPartyNames).
using PartyNames = std::array<std::u16string, 5>;

// What stands in for an empty party field. The spelling "Charater" is the
// game meter's own and is kept on purpose: a name is matched as written, so
// a player who is really called this matches as the original meter matched.
inline constexpr std::u16string_view kEmptyPartyName = u"NoneCharater";

bool IsOwnDamageLine(std::u16string_view line);
// 0 for none, else the member (1 to 5) who dealt the damage.
int FindPartyDamageSlot(std::u16string_view line, const PartyNames& names);
// The player's own death ("사망했습니다." opening the message, or death by an attack).
bool IsOwnDeathLine(std::u16string_view line);
// 0 for none, 1 for the player, 2 to 6 for members 1 to 5.
int FindDeathSlot(std::u16string_view line, const PartyNames& names);
bool IsExperienceLine(std::u16string_view line);
// The amount after the first "에게 " up to the last 의, every comma removed;
// saturates at the limits of 64 bits. 0 when no digits can be read.
std::int64_t ParseDamageAmount(std::u16string_view line);

// What the four tests give for one line.
struct LineVerdict {
    bool ownDamage = false;
    int partyMember = 0; // FindPartyDamageSlot
    bool experience = false;
    int death = 0; // FindDeathSlot
    bool operator==(const LineVerdict&) const = default;
};
// All four tests of one line, with the names read once for them.
LineVerdict ClassifyLine(std::u16string_view line, const PartyNames& names);

// Whom a damage line hit: the text before its "에게 ", spaces trimmed at
// both ends, a leading kCriticalMark removed and the rest trimmed again,
// then cut to its first kMaxTargetUnits units. It is held in
// place, so that a classified line carries it without allocating.
inline constexpr std::size_t kMaxTargetUnits = 40;
inline constexpr std::u16string_view kCriticalMark = u"치명타!";
class TargetText {
public:
    TargetText() = default;
    // Trims and cuts `text` as above.
    explicit TargetText(std::u16string_view text) { Assign(text); }
    void Assign(std::u16string_view text);
    std::u16string_view View() const { return {m_units.data(), m_size}; }
    bool operator==(const TargetText& other) const { return View() == other.View(); }

private:
    std::array<char16_t, kMaxTargetUnits> m_units{};
    std::size_t m_size = 0;
};

// The targets of a counted damage line: of the player's damage and of the
// member's (each empty when that test did not pass).
struct DamageTargets {
    TargetText own;
    TargetText member;
    bool operator==(const DamageTargets&) const = default;
};

// The untrimmed target of the player's damage: from the start of the
// message (three units after the first " : ", or the line's start) to the
// first "에게 " after it; empty when none follows.
std::u16string_view OwnDamageTarget(std::u16string_view line);
// The untrimmed target of the damage of the member whose key decides the
// party tests: from the end of that key (name and particle) to the first
// "에게 " after it; empty when no member's key occurs or no "에게 " follows.
std::u16string_view MemberDamageTarget(std::u16string_view line, const PartyNames& names);
// Both targets of a line given its verdict.
DamageTargets FindDamageTargets(std::u16string_view line, const LineVerdict& verdict,
                                const PartyNames& names);

// True when the line holds "에게 " and one of the damage texts after the first
// one. Both damage tests need it; without it no member can have dealt damage.
bool HasDamageAfterFirstTarget(std::u16string_view line);
// True when "이 " or "가 " stands in the first 20 units after the first " : ":
// the line then has a subject and is never the player's own damage.
bool HasSubjectParticle(std::u16string_view line);
// True when the line holds "사망했습니다." anywhere; no death test passes without it.
bool MentionsDeath(std::u16string_view line);

} // namespace tallowick::grammar
