#include "chat_grammar.h"

#include "amount_text.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace tallowick::grammar {

namespace {

using std::u16string_view;
constexpr auto npos = u16string_view::npos;


// The unit of `fragment` to scan for: one whose low byte is rare in chat
// lines, so that few bytes of other characters stop the scan. Bytes below
// 0x80 are common (ASCII text, and the zero high byte of every ASCII unit),
// and so are 0xAC to 0xD7, the high bytes of Hangul syllables.
constexpr std::size_t AnchorOf(u16string_view fragment) {
    for (std::size_t i = 0; i < fragment.size(); ++i) {
        const unsigned low = fragment[i] & 0xFFu;
        if (fragment[i] >= 0x80 && low >= 0x80 && (low < 0xAC || low > 0xD7))
            return i;
    }
    for (std::size_t i = 0; i < fragment.size(); ++i) {
        if (fragment[i] != u' ')
            return i;
    }
    return 0;
}

// A text to search for, with its anchor worked out once.
struct Fragment {
    constexpr Fragment(u16string_view fragment) : text(fragment), anchor(AnchorOf(fragment)) {}
    u16string_view text;
    std::size_t anchor;
};

constexpr u16string_view kSeparator = u" : ";
constexpr u16string_view kParticleI = u"이 ";
constexpr u16string_view kParticleGa = u"가 ";
constexpr Fragment kTarget{u"에게 "};
constexpr u16string_view kDamageEnds = u" 대미지를 줬습니다.";
constexpr u16string_view kDamageGoesOn = u" 대미지를 주고";
constexpr Fragment kDamagePrefix{u" 대미지를 "};
constexpr char16_t kAmountEnd = u'의';
constexpr Fragment kExperience{u"만큼의 경험치를 얻었습니다."};
constexpr Fragment kDeath{u"사망했습니다."};
constexpr Fragment kDeathByAttack{u"의 공격을 받아 사망했습니다."};
constexpr std::size_t kSubjectWindow = 20;

// First occurrence of `fragment` in `text` from `from` on, or npos. Lines are
// searched many times each, so a long text is scanned for one byte of an
// anchor unit with memchr (vectorised by the C library) and compared only there.
std::size_t Find(u16string_view text, const Fragment& wanted, std::size_t from = 0) {
    const u16string_view fragment = wanted.text;
    constexpr std::size_t kShortText = 32;
    if (text.size() < kShortText || fragment.empty())
        return text.find(fragment, from);
    if (from > text.size() || text.size() - from < fragment.size())
        return npos;
    const std::size_t anchor = wanted.anchor;
    const char16_t unit = fragment[anchor];
    const auto low = static_cast<unsigned char>(unit & 0xFF);
    constexpr std::size_t kLowByte = std::endian::native == std::endian::little ? 0 : 1;

    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t end = (text.size() - fragment.size() + anchor + 1) * 2;
    for (std::size_t b = (from + anchor) * 2; b < end;) {
        const void* hit = std::memchr(bytes + b, low, end - b);
        if (!hit)
            return npos;
        b = static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - bytes);
        if (b % 2 == kLowByte) {
            const std::size_t start = b / 2 - anchor;
            if (text[b / 2] == unit && text.substr(start, fragment.size()) == fragment)
                return start;
        }
        ++b;
    }
    return npos;
}

bool Contains(u16string_view text, const Fragment& fragment) { return Find(text, fragment) != npos; }

// At most `count` units from `pos`; a start past the end gives the empty text.
u16string_view Take(u16string_view text, std::size_t pos, std::size_t count = npos) {
    if (pos >= text.size())
        return {};
    return text.substr(pos, count);
}

// Where the message begins: three units after the first " : ". Without a
// separator the search position -1 still counts, so the message begins at 2.
std::size_t MessageStart(u16string_view line) {
    const std::size_t s = line.find(kSeparator);
    return s == npos ? 2 : s + kSeparator.size();
}

// The first member, in field order, whose name stands with a subject
// particle in the line decides both party tests; a member whose "이 " key
// occurs is judged by that key, otherwise by the "가 " key.
struct MemberKey {
    int member = 0;    // 0: no member's key occurs
    bool byGa = false; // found as name + "가 "
    std::size_t pos = npos;
};

// Where the subject particles stand in a line, in order. A key is a name
// followed directly by a particle, so every key ends at one of these; lines
// hold few of them, which makes matching five names against them cheap.
class ParticlePositions {
public:
    explicit ParticlePositions(u16string_view line) {
        for (std::size_t i = 1; i < line.size(); ++i) {
            if (line[i] != u' ' || (line[i - 1] != u'이' && line[i - 1] != u'가'))
                continue;
            if (m_count == m_pos.size()) {
                m_overflow = true;
                return;
            }
            m_pos[m_count++] = i - 1;
        }
    }
    bool Overflow() const { return m_overflow; }
    // First position of `name` directly followed by `particle`, or npos.
    std::size_t FindKey(u16string_view line, u16string_view name, char16_t particle) const {
        for (std::size_t k = 0; k < m_count; ++k) {
            const std::size_t p = m_pos[k];
            if (line[p] == particle && p >= name.size() &&
                line.substr(p - name.size(), name.size()) == name)
                return p - name.size();
        }
        return npos;
    }

private:
    std::array<std::size_t, 32> m_pos; // only the first m_count are set: no zeroing per line
    std::size_t m_count = 0;
    bool m_overflow = false;
};

// The same search without the particle index, for lines crowded with particles.
std::size_t FindKey(u16string_view line, u16string_view name, u16string_view particle) {
    const Fragment wanted(name);
    for (std::size_t pos = Find(line, wanted); pos != npos; pos = Find(line, wanted, pos + 1)) {
        if (line.substr(pos + name.size(), particle.size()) == particle)
            return pos;
    }
    return npos;
}

MemberKey FindFirstMemberKey(u16string_view line, const PartyNames& names) {
    const ParticlePositions particles(line);
    for (int m = 1; m <= static_cast<int>(names.size()); ++m) {
        const u16string_view name = names[static_cast<std::size_t>(m - 1)];
        const std::size_t byI = particles.Overflow() ? FindKey(line, name, kParticleI)
                                                     : particles.FindKey(line, name, u'이');
        if (byI != npos)
            return {m, false, byI};
        const std::size_t byGa = particles.Overflow() ? FindKey(line, name, kParticleGa)
                                                      : particles.FindKey(line, name, u'가');
        if (byGa != npos)
            return {m, true, byGa};
    }
    return {};
}

} // namespace

bool HasDamageAfterFirstTarget(u16string_view line) {
    const std::size_t p = Find(line, kTarget);
    if (p == npos)
        return false;
    // Both damage texts begin with " 대미지를 ": one scan finds either.
    const u16string_view rest = Take(line, p + kTarget.text.size());
    for (std::size_t d = Find(rest, kDamagePrefix); d != npos; d = Find(rest, kDamagePrefix, d + 1)) {
        const u16string_view tail = rest.substr(d);
        if (tail.starts_with(kDamageEnds) || tail.starts_with(kDamageGoesOn))
            return true;
    }
    return false;
}

bool MentionsDeath(u16string_view line) { return Contains(line, kDeath); }

bool HasSubjectParticle(u16string_view line) {
    // The separator follows the time stamp at the start of the line: a plain
    // scan reaches it sooner than a search that skips through the colons.
    const std::size_t s = line.find(kSeparator);
    if (s == npos)
        return false;
    const u16string_view subject = Take(line, s + kSeparator.size(), kSubjectWindow);
    return Contains(subject, kParticleI) || Contains(subject, kParticleGa);
}

bool IsOwnDamageLine(u16string_view line) {
    return !HasSubjectParticle(line) && HasDamageAfterFirstTarget(line);
}

int FindPartyDamageSlot(u16string_view line, const PartyNames& names) {
    // Once a member's key is found, the member wins exactly when the line has
    // a damage text after its first "에게 "; every later member would search a
    // working line cut after that same marker, so none can pass instead.
    const MemberKey key = FindFirstMemberKey(line, names);
    if (key.member == 0 || !HasDamageAfterFirstTarget(line))
        return 0;
    return key.member;
}

bool IsOwnDeathLine(u16string_view line) {
    return Take(line, MessageStart(line), kDeath.text.size()) == kDeath.text ||
           Contains(line, kDeathByAttack);
}

int FindDeathSlot(u16string_view line, const PartyNames& names) {
    if (IsOwnDeathLine(line))
        return 1;
    const MemberKey key = FindFirstMemberKey(line, names);
    if (key.member == 0)
        return 0;
    // After a "가 " key the death text counts only from three units past the
    // start of that key (the name, not the particle, sets the cut).
    const u16string_view searched = key.byGa ? Take(line, key.pos + 3) : line;
    return Contains(searched, kDeath) ? key.member + 1 : 0;
}

bool IsExperienceLine(u16string_view line) { return Contains(line, kExperience); }

LineVerdict ClassifyLine(u16string_view line, const PartyNames& names) {
    LineVerdict verdict;
    if (HasDamageAfterFirstTarget(line)) {
        verdict.ownDamage = !HasSubjectParticle(line);
        verdict.partyMember = FindPartyDamageSlot(line, names);
    }
    verdict.experience = IsExperienceLine(line);
    if (MentionsDeath(line))
        verdict.death = FindDeathSlot(line, names);
    return verdict;
}

namespace {

u16string_view TrimSpaces(u16string_view text) {
    const std::size_t first = text.find_first_not_of(u' ');
    if (first == npos)
        return {};
    return text.substr(first, text.find_last_not_of(u' ') + 1 - first);
}

} // namespace

void TargetText::Assign(u16string_view text) {
    text = TrimSpaces(text);
    // A critical hit's message opens with the mark: the enemy is the same.
    if (text.starts_with(kCriticalMark))
        text = TrimSpaces(text.substr(kCriticalMark.size()));
    m_size = std::min(text.size(), m_units.size());
    std::copy_n(text.data(), m_size, m_units.data());
}

namespace {

// From `from` to the first "에게 " at or after it; empty when none follows.
u16string_view UpToTarget(u16string_view line, std::size_t from) {
    const std::size_t p = Find(line, kTarget, from);
    return p == npos ? u16string_view() : line.substr(from, p - from);
}

} // namespace

u16string_view OwnDamageTarget(u16string_view line) {
    const std::size_t s = line.find(kSeparator);
    return UpToTarget(line, s == npos ? 0 : s + kSeparator.size());
}

u16string_view MemberDamageTarget(u16string_view line, const PartyNames& names) {
    const MemberKey key = FindFirstMemberKey(line, names);
    if (key.member == 0)
        return {};
    static_assert(kParticleI.size() == kParticleGa.size());
    const std::size_t end =
        key.pos + names[static_cast<std::size_t>(key.member - 1)].size() + kParticleI.size();
    return UpToTarget(line, end);
}

DamageTargets FindDamageTargets(u16string_view line, const LineVerdict& verdict,
                                const PartyNames& names) {
    DamageTargets targets;
    if (verdict.ownDamage)
        targets.own.Assign(OwnDamageTarget(line));
    if (verdict.partyMember != 0)
        targets.member.Assign(MemberDamageTarget(line, names));
    return targets;
}

std::int64_t ParseDamageAmount(u16string_view line) {
    const std::size_t p = Find(line, kTarget);
    const std::size_t q = line.rfind(kAmountEnd);
    if (p == npos || q == npos || q < p + kTarget.text.size())
        return 0;
    const u16string_view text = line.substr(p + kTarget.text.size(), q - (p + kTarget.text.size()));
    return ReadAmountText(text);
}

} // namespace tallowick::grammar
