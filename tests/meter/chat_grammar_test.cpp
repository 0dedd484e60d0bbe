// What the meter makes of single chat-log lines: the five grammar operations
// side by side, for a table of lines and party fields.
#include "combat_meter.h"
#include "fake_meter_window.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

namespace tallowick::test {
namespace {

// Cannot clash with a real expectation: the lowest amount in the table is one above it.
constexpr std::int64_t kAny = std::numeric_limits<std::int64_t>::min(); // amount not checked

// One line with the answers of all the operations. They are judged independently, so a case may be
// both own and party damage.
struct GrammarCase {
    const char* name;
    std::u16string line; // without its line feed; each case runs with and without one
    // Fields left out of a case are empty strings and therefore match as NoneCharater, not as
    // nothing.
    std::array<std::u16string, 5> party;
    bool own;
    // 0 for no member, else the number of the field counted from 1.
    int partySlot;
    bool experience;
    // 0 for no death, 1 for the player, and the field number plus one for a member: the first
    // field's death is 2.
    int death;
    std::int64_t amount;
};

// GoogleTest prints the parameter of a failed case through this, so the report shows the case's
// name instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const GrammarCase& c) { return os << c.name; }

// Must stay above the table, which joins it to its lines while being initialised; objects in one
// file are initialised in the order they are defined.
const std::u16string kStamp = u"2026.12.15 20:13:05 : ";
std::u16string Repeat(std::u16string_view unit, int times) {
    std::u16string out;
    for (int i = 0; i < times; ++i)
        out += unit;
    return out;
}

// The two subjects built with Repeat mark the edge of the search for a subject. With 18 units the
// particle and its space are units 19 and 20 of the message and are still seen, so the damage is
// not the player's. With 19 units the space is unit 21, the particle is missed and the line counts
// as own damage. Amounts past the 64-bit range are expected to stop at the largest value, not to
// wrap.
const std::vector<GrammarCase> kGrammarCases = {
    {"own damage, sentence ends", kStamp + u"고블린에게 1,234의 대미지를 줬습니다.", {}, true, 0, false, 0, 1234},
    {"own damage, sentence goes on", kStamp + u"고블린에게 500의 대미지를 주고 기절시켰습니다.", {}, true, 0, false, 0, 500},
    {"amount without separator", kStamp + u"고블린에게 87의 대미지를 줬습니다.", {}, true, 0, false, 0, 87},
    {"amount of a million or more reads whole", kStamp + u"드레드기온에게 1,234,567의 대미지를 줬습니다.", {}, true, 0, false, 0, 1234567},
    {"comma in the text after the amount", kStamp + u"고블린에게 1,234의 대미지를 주고, 고블린의 방어력을 낮췄습니다.", {}, true, 0, false, 0, 1234},
    {"amounts beyond 64 bits saturate", kStamp + u"고블린에게 99,999,999,999,999,999,999의 대미지를 줬습니다.", {}, true, 0, false, 0, std::numeric_limits<std::int64_t>::max()},
    {"eighteen digits read whole", kStamp + u"고블린에게 999,999,999,999,999,999의 대미지를 줬습니다.", {}, true, 0, false, 0, 999'999'999'999'999'999},
    {"the largest 64-bit amount reads whole", kStamp + u"고블린에게 9,223,372,036,854,775,807의 대미지를 줬습니다.", {}, true, 0, false, 0, std::numeric_limits<std::int64_t>::max()},
    {"one past the largest amount saturates", kStamp + u"고블린에게 9,223,372,036,854,775,808의 대미지를 줬습니다.", {}, true, 0, false, 0, std::numeric_limits<std::int64_t>::max()},
    {"negative amount of nineteen digits", kStamp + u"고블린에게 -9,223,372,036,854,775,807의 대미지를 줬습니다.", {}, true, 0, false, 0, std::numeric_limits<std::int64_t>::min() + 1},
    {"leading zeros do not count toward the limit", kStamp + u"고블린에게 0000000000000000000012의 대미지를 줬습니다.", {}, true, 0, false, 0, 12},
    {"white space before the amount", kStamp + u"고블린에게  42의 대미지를 줬습니다.", {}, true, 0, false, 0, 42},
    {"no 의 after the target gives 0", kStamp + u"오크의 애완동물에게 100 대미지를 줬습니다.", {}, true, 0, false, 0, 0},
    {"party member with 이", kStamp + u"전사킴이 고블린에게 2,345의 대미지를 줬습니다.", {u"전사킴"}, false, 1, false, 0, 2345},
    {"party member with 가", kStamp + u"마법사가 고블린에게 3,000의 대미지를 주고 넘어뜨렸습니다.", {u"궁수", u"마법사"}, false, 2, false, 0, 3000},
    {"unknown character's damage counts for nobody", kStamp + u"낯선이가 고블린에게 100의 대미지를 줬습니다.", {u"전사킴"}, false, 0, false, 0, kAny},
    {"particle inside a target name hides own damage", kStamp + u"고양이 요정에게 300의 대미지를 줬습니다.", {}, false, 0, false, 0, kAny},
    {"subject of 18 units is still seen", kStamp + Repeat(u"빨", 18) + u"이 고블린에게 100의 대미지를 줬습니다.", {}, false, 0, false, 0, kAny},
    {"subject of 19 units puts the particle outside the window", kStamp + Repeat(u"빨", 19) + u"이 고블린에게 100의 대미지를 줬습니다.", {}, true, 0, false, 0, 100},
    {"damage text only before the first target marker", kStamp + u"전사킴이 100의 대미지를 줬습니다. 궁수가 고블린에게 인사했습니다.", {u"전사킴", u"궁수"}, false, 0, false, 0, kAny},
    {"target marker without a damage text", kStamp + u"친구에게 귓속말을 보냈습니다.", {}, false, 0, false, 0, kAny},
    {"no separator: judged by the marker and damage text", u"고블린에게 100의 대미지를 줬습니다.", {}, true, 0, false, 0, 100},
    {"own and party damage on one line", kStamp + u"고블린에게 100의 대미지를 줬습니다. (궁수가 도왔습니다)", {u"궁수"}, true, 1, false, 0, 100},
    {"same name in two fields: lower member wins", kStamp + u"궁수가 고블린에게 10의 대미지를 줬습니다.", {u"전사킴", u"궁수", u"궁수"}, false, 2, false, 0, 10},
    {"key matches the tail of a longer name", kStamp + u"전사킴이 고블린에게 10의 대미지를 줬습니다.", {u"킴"}, false, 1, false, 0, 10},
    {"field ending in a space needs a space before the particle", kStamp + u"전사킴이 고블린에게 10의 대미지를 줬습니다.", {u"전사킴 "}, false, 0, false, 0, kAny},
    {"field ending in a space, line with the space", kStamp + u"전사킴 이 고블린에게 10의 대미지를 줬습니다.", {u"전사킴 "}, false, 1, false, 0, 10},
    {"empty fields stand for NoneCharater", kStamp + u"NoneCharater이 고블린에게 10의 대미지를 줬습니다.", {}, false, 1, false, 0, 10},
    {"empty fields match no real name", kStamp + u"전사킴이 고블린에게 10의 대미지를 줬습니다.", {}, false, 0, false, 0, kAny},
    {"experience", kStamp + u"12,345만큼의 경험치를 얻었습니다.", {u"전사킴"}, false, 0, true, 0, kAny},
    {"own death", kStamp + u"사망했습니다.", {}, false, 0, false, 1, kAny},
    {"own death: the message goes on", kStamp + u"사망했습니다. 부활 지점으로 이동합니다.", {}, false, 0, false, 1, kAny},
    {"own death needs the full stop", kStamp + u"사망했습니다", {}, false, 0, false, 0, kAny},
    {"own death without a separator: window from position 2", u"[]사망했습니다.", {}, false, 0, false, 1, kAny},
    {"death by an attack is the player's", kStamp + u"전사킴이 오크의 공격을 받아 사망했습니다.", {u"전사킴"}, false, 0, false, 1, kAny},
    {"member's death with 이", kStamp + u"전사킴이 사망했습니다.", {u"궁수", u"전사킴"}, false, 0, false, 3, kAny},
    {"member's death with 가", kStamp + u"궁수가 사망했습니다.", {u"궁수"}, false, 0, false, 2, kAny},
    {"death text before a 가 key does not count", kStamp + u"전투 중 사망했습니다. 궁수가 부활시켰습니다.", {u"궁수"}, false, 0, false, 0, kAny},
    {"death text before a 이 key counts", kStamp + u"전투 중 사망했습니다. 전사킴이 부활시켰습니다.", {u"전사킴"}, false, 0, false, 2, kAny},
    {"first member with a key decides the death", kStamp + u"전사킴이 웃었고 궁수가 사망했습니다.", {u"전사킴", u"궁수"}, false, 0, false, 2, kAny},
    {"empty fields: a NoneCharater death", kStamp + u"NoneCharater가 사망했습니다.", {}, false, 0, false, 2, kAny},
    {"ordinary chat", kStamp + u"[파티] 전사킴: 가자!", {u"전사킴"}, false, 0, false, 0, kAny},
    {"empty line", u"", {u"전사킴"}, false, 0, false, 0, kAny},
};

// Holds no state; it only binds the test body to the table's type.
class GrammarTable : public ::testing::TestWithParam<GrammarCase> {};

TEST_P(GrammarTable, AllOperationsWithAndWithoutLineFeed) {
    const GrammarCase& c = GetParam();
    // The log may end in an unfinished line, so the answers must not depend on the line feed.
    // Window and meter are made anew for each run, so nothing carries over from the first to the
    // second.
    for (const std::u16string& line : {c.line, c.line + u"\n"}) {
        // Only the lengths differ between the two runs, so the length tells which one failed.
        SCOPED_TRACE(line.size() == c.line.size() ? "without line feed" : "with line feed");
        CFakeMeterWindow window;
        window.party = c.party;
        CCombatMeter meter(window);
        EXPECT_EQ(meter.IsOwnDamageLine(line), c.own);
        EXPECT_EQ(meter.FindPartyDamageSlot(line), c.partySlot);
        EXPECT_EQ(meter.IsExperienceLine(line), c.experience);
        EXPECT_EQ(meter.FindDeathSlot(line), c.death);
        // Skipped where the case makes no promise about the amount, mostly lines that count as
        // nobody's damage.
        if (c.amount != kAny) {
            EXPECT_EQ(meter.ParseDamageAmount(line), c.amount);
        }
    }
}

// Cases are numbered by their place in the table, so one inserted in the middle renumbers the
// tests after it.
INSTANTIATE_TEST_SUITE_P(Lines, GrammarTable, ::testing::ValuesIn(kGrammarCases));

TEST(PartyNames, EmptyFieldReadsAsNoneCharaterAndOthersUnchanged) {
    CFakeMeterWindow window;
    // Only a field with no characters at all is replaced. A single space is a name, and the
    // trailing space in the last field is kept, as it takes part in the match.
    window.party = {u"", u" ", u"전사킴", u"", u"궁수 "};
    CCombatMeter meter(window);
    const auto& names = meter.ReadPartyNames();
    EXPECT_EQ(names[0], u"NoneCharater");
    EXPECT_EQ(names[1], u" ");
    EXPECT_EQ(names[2], u"전사킴");
    EXPECT_EQ(names[3], u"NoneCharater");
    EXPECT_EQ(names[4], u"궁수 ");
}

// The same meter judges the same line three times while only the window's field changes. The
// answer goes 0, 4, 0, which a meter that kept the names from an earlier call would miss.
TEST(PartyNames, ReadAfreshForEveryLine) {
    CFakeMeterWindow window;
    CCombatMeter meter(window);
    const std::u16string line = kStamp + u"전사킴이 고블린에게 10의 대미지를 줬습니다.\n";
    EXPECT_EQ(meter.FindPartyDamageSlot(line), 0);
    // Index 3 is the fourth field, hence slot 4 below.
    window.party[3] = u"전사킴";
    EXPECT_EQ(meter.FindPartyDamageSlot(line), 4);
    window.party[3].clear();
    EXPECT_EQ(meter.FindPartyDamageSlot(line), 0);
}

// The player's own death needs no names, so the window's fields must not be read for it;
// partyReads shows whether they were.
TEST(PartyNames, NotReadForThePlayersDeath) {
    CFakeMeterWindow window;
    CCombatMeter meter(window);
    EXPECT_EQ(meter.FindDeathSlot(kStamp + u"사망했습니다.\n"), 1);
    EXPECT_EQ(window.partyReads, 0);
}

// The line goes whole to both calls, stamp included. The digits and colons of the stamp come
// before the target marker and must not end up in the amount: 7,777 reads as 7777.
TEST(Amount, ReadFromTheCallersLineNotFromACutOne) {
    CFakeMeterWindow window;
    window.party[0] = u"궁수";
    CCombatMeter meter(window);
    const std::u16string line = kStamp + u"궁수가 오크에게 7,777의 대미지를 줬습니다.\n";
    const std::u16string copy = line;
    EXPECT_EQ(meter.FindPartyDamageSlot(line), 1);
    EXPECT_EQ(line, copy);
    EXPECT_EQ(meter.ParseDamageAmount(line), 7777);
}

} // namespace
} // namespace tallowick::test
