// The party tests settle a line at the first member whose key occurs. Here
// they are checked against the step-by-step search, which cuts a working line
// member after member, on many lines built from the grammar's own fragments.
#include "chat_grammar.h"

#include <gtest/gtest.h>

#include <random>

namespace tallowick::test {
namespace {

using std::u16string;
using std::u16string_view;
constexpr auto npos = u16string::npos;

bool Has(u16string_view text, u16string_view fragment) { return text.find(fragment) != npos; }
// Past the end this gives an empty string where substr would throw. StepwiseDeath needs that: a
// line of the single fragment "의" has one unit, but its start is 2.
u16string From(const u16string& text, std::size_t pos) {
    return pos >= text.size() ? u16string{} : text.substr(pos);
}

// Returns the member's number from 1 to 5, or 0 for none. Members are tried in list order, not in
// the order they occur in the line.
int StepwisePartyDamage(const u16string& line, const grammar::PartyNames& names) {
    u16string working = line;
    for (int m = 1; m <= 5; ++m) {
        const u16string& name = names[static_cast<std::size_t>(m - 1)];
        if (!Has(working, name + u"이 ") && !Has(working, name + u"가 "))
            continue;
        const std::size_t p = working.find(u"에게 ");
        if (p == npos)
            continue;
        // The cut stays in force for the members after this one. It only removes text from the
        // front, so a damage phrase missing here is missing for them too, which is why the first
        // member to get this far settles the line.
        working = From(working, p + 3);
        if (Has(working, u" 대미지를 줬습니다.") || Has(working, u" 대미지를 주고"))
            return m;
    }
    return 0;
}

// Returns 1 when one of the first two tests matches, before any name is looked at, so member m
// comes back as m + 1, from 2 to 6.
int StepwiseDeath(const u16string& line, const grammar::PartyNames& names) {
    const std::size_t s = line.find(u" : ");
    const std::size_t start = s == npos ? 2 : s + 3;
    if (From(line, start).substr(0, 7) == u"사망했습니다.")
        return 1;
    if (Has(line, u"의 공격을 받아 사망했습니다."))
        return 1;
    u16string working = line;
    for (int m = 1; m <= 5; ++m) {
        const u16string& name = names[static_cast<std::size_t>(m - 1)];
        // Here the line stays whole, so the death phrase may stand before or after the name. The 가
        // form is tried only when this one is absent.
        if (Has(working, name + u"이 ")) {
            if (Has(working, u"사망했습니다."))
                return m + 1;
        } else if (const std::size_t k = working.find(name + u"가 "); k != npos) {
            working = From(working, k + 3);
            if (Has(working, u"사망했습니다."))
                return m + 1;
        }
    }
    return 0;
}

TEST(PartySearch, MatchesTheStepwiseSearchOnRandomLines) {
    // 킴 is also the end of 전사킴, so a line with the first member's key holds the second's as well
    // and tests the order of the members.
    const grammar::PartyNames names = {u"전사킴", u"킴", u"궁수", u"NoneCharater", u"마법사 "};
    const std::vector<u16string> fragments = {
        u"전사킴", u"킴", u"궁수", u"마법사 ", u"NoneCharater", u"이 ", u"가 ", u"에게 ",
        u" 대미지를 줬습니다.", u" 대미지를 주고", u"사망했습니다.", u"의 공격을 받아 ",
        u" : ", u"1,234의", u"고블린", u" ", u"의"};
    // The fixed seed repeats the same lines on each run with the same library, so the line number
    // in a failure can be found again.
    std::mt19937 random(20261215);
    std::uniform_int_distribution<std::size_t> pick(0, fragments.size() - 1);
    std::uniform_int_distribution<int> length(1, 12);
    for (int i = 0; i < 20000; ++i) {
        u16string line;
        for (int n = length(random); n > 0; --n)
            line += fragments[pick(random)];
        ASSERT_EQ(grammar::FindPartyDamageSlot(line, names), StepwisePartyDamage(line, names))
            << "line " << i;
        ASSERT_EQ(grammar::FindDeathSlot(line, names), StepwiseDeath(line, names)) << "line " << i;
    }
}

} // namespace
} // namespace tallowick::test
