#include "chat_grammar.h"

#include <limits>

namespace tallowick::grammar {

namespace {

using std::u16string_view;
constexpr auto npos = u16string_view::npos;

constexpr u16string_view kSeparator = u" : ";
constexpr u16string_view kParticleI = u"이 ";
constexpr u16string_view kParticleGa = u"가 ";
constexpr u16string_view kTarget = u"에게 ";
constexpr u16string_view kDamageEnds = u" 대미지를 줬습니다.";
constexpr u16string_view kDamageGoesOn = u" 대미지를 주고";
constexpr char16_t kAmountEnd = u'의';
constexpr u16string_view kExperience = u"만큼의 경험치를 얻었습니다.";
constexpr u16string_view kDeath = u"사망했습니다.";
constexpr u16string_view kDeathByAttack = u"의 공격을 받아 사망했습니다.";
constexpr std::size_t kSubjectWindow = 20;

bool Contains(u16string_view text, u16string_view fragment) {
    return text.find(fragment) != npos;
}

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

// First position of `name` directly followed by `particle`, or npos. The same
// as searching for the joined key, without building it.
std::size_t FindKey(u16string_view line, u16string_view name, u16string_view particle) {
    for (std::size_t pos = line.find(name); pos != npos; pos = line.find(name, pos + 1)) {
        if (line.substr(pos + name.size(), particle.size()) == particle)
            return pos;
    }
    return npos;
}

// The first member, in field order, whose name stands with a subject
// particle in the line decides both party tests; a member whose "이 " key
// occurs is judged by that key, otherwise by the "가 " key.
struct MemberKey {
    int member = 0;     // 0: no member's key occurs
    bool byGa = false;  // found as name + "가 "
    std::size_t pos = npos;
};

MemberKey FindFirstMemberKey(u16string_view line, const PartyNames& names) {
    for (int m = 1; m <= static_cast<int>(names.size()); ++m) {
        const u16string_view name = names[static_cast<std::size_t>(m - 1)];
        if (const std::size_t pos = FindKey(line, name, kParticleI); pos != npos)
            return {m, false, pos};
        if (const std::size_t pos = FindKey(line, name, kParticleGa); pos != npos)
            return {m, true, pos};
    }
    return {};
}

bool IsSpace(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

} // namespace

bool HasDamageAfterFirstTarget(u16string_view line) {
    const std::size_t p = line.find(kTarget);
    if (p == npos)
        return false;
    const u16string_view rest = Take(line, p + kTarget.size());
    return Contains(rest, kDamageEnds) || Contains(rest, kDamageGoesOn);
}

bool MentionsDeath(u16string_view line) { return Contains(line, kDeath); }

bool IsOwnDamageLine(u16string_view line) {
    const std::size_t s = line.find(kSeparator);
    const u16string_view subject =
        s == npos ? u16string_view{} : Take(line, s + kSeparator.size(), kSubjectWindow);
    if (Contains(subject, kParticleI) || Contains(subject, kParticleGa))
        return false;
    return HasDamageAfterFirstTarget(line);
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
    return Take(line, MessageStart(line), kDeath.size()) == kDeath ||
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

std::int64_t ParseDamageAmount(u16string_view line) {
    const std::size_t p = line.find(kTarget);
    const std::size_t q = line.rfind(kAmountEnd);
    if (p == npos || q == npos || q < p + kTarget.size())
        return 0;
    const u16string_view text = line.substr(p + kTarget.size(), q - (p + kTarget.size()));

    // Read like the C runtime's decimal reader: leading white space, one
    // optional sign, then digits up to the first other unit. Thousands
    // separators are skipped wherever they stand among the digits' text.
    std::size_t i = 0;
    auto skipCommas = [&] {
        while (i < text.size() && text[i] == u',')
            ++i;
    };
    skipCommas();
    while (i < text.size() && IsSpace(text[i])) {
        ++i;
        skipCommas();
    }
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    std::int64_t value = 0; // kept negative when the sign is, so kMin is reachable
    for (skipCommas(); i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i, skipCommas()) {
        const int digit = text[i] - u'0';
        if (!negative) {
            value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
        } else {
            value = value < (kMin + digit) / 10 ? kMin : value * 10 - digit;
        }
    }
    return value;
}

} // namespace tallowick::grammar
