// The party chat line of a fight: amounts, order, names and the length limit.
#include "fight_summary.h"

#include <gtest/gtest.h>

#include "utf_conversion.h"

#include <array>
#include <limits>

namespace tallowick::test {
namespace {

// Each amount is checked in both forms, around the points where the Korean form changes. Below
// 10,000 the two agree; from there on the value is rounded to tenths and a zero tenth is dropped,
// so 19,950 is 1.995만, rounds to 2.0 and reads 2만. The two limits of the type are included because
// the magnitude of the smallest value does not fit in a signed 64-bit integer.
TEST(FightSummary, AmountsInKoreanUnitsAtTheirBoundaries) {
    const struct {
        std::int64_t amount;
        std::u16string_view full;
        std::u16string_view korean;
    } cases[] = {
        {0, u"0", u"0"},
        {999, u"999", u"999"},
        {1'000, u"1,000", u"1,000"},
        {9'999, u"9,999", u"9,999"},
        {10'000, u"10,000", u"1만"},
        // Tenths rounded half up, the whole part with separators.
        {10'499, u"10,499", u"1만"},
        {10'500, u"10,500", u"1.1만"},
        {10'999, u"10,999", u"1.1만"},
        {11'000, u"11,000", u"1.1만"},
        {19'950, u"19,950", u"2만"},
        {123'456, u"123,456", u"12.3만"},
        {17'142'449, u"17,142,449", u"1,714.2만"},
        {17'142'450, u"17,142,450", u"1,714.2만"},
        {17'142'500, u"17,142,500", u"1,714.3만"},
        {19'999'999, u"19,999,999", u"2,000만"},
        // 9,999.95만 carries over to 1억.
        {99'999'499, u"99,999,499", u"9,999.9만"},
        {99'999'500, u"99,999,500", u"1억"},
        {99'999'999, u"99,999,999", u"1억"},
        {100'000'000, u"100,000,000", u"1억"},
        {104'999'999, u"104,999,999", u"1억"},
        {105'000'000, u"105,000,000", u"1.1억"},
        {123'456'789, u"123,456,789", u"1.2억"},
        {1'234'567'890'123, u"1,234,567,890,123", u"12,345.7억"},
        {std::numeric_limits<std::int64_t>::max(), u"9,223,372,036,854,775,807",
         u"92,233,720,368.5억"},
        {-12'345, u"-12,345", u"-1.2만"},
        {std::numeric_limits<std::int64_t>::min(), u"-9,223,372,036,854,775,808",
         u"-92,233,720,368.5억"},
    };
    for (const auto& c : cases) {
        // The expectations let the loop go on after a mismatch, so the trace tells which amount a
        // failure belongs to.
        SCOPED_TRACE(c.amount);
        EXPECT_EQ(WithThousandsSeparators(c.amount), c.full);
        EXPECT_EQ(InKoreanUnits(c.amount), c.korean);
    }
}

// Builds a fight whose two times are both known and lie `seconds` apart, since the printed length
// is end minus start: 70 gives 1:10. Damage, names and target are left for the test to fill in.
FightRecord Fight(std::uint64_t number, std::int64_t seconds) {
    FightRecord fight;
    fight.number = number;
    fight.start = 1'000'000;
    fight.end = fight.start + seconds;
    fight.endedBy = FightEnd::Experience;
    return fight;
}

// Slot 0 of damage, activeMs and deaths is 나, and memberNames[i] goes with slot i + 1, so 궁수 at
// index 2 owns the 16 damage in slot 3. Shares are of the total 1,984,583: 1,234,567 is 62.2 % of
// it and shows as 62%.
TEST(FightSummary, LargestFirstWithShareAndDps) {
    FightRecord fight = Fight(12, 70);
    fight.memberNames = {u"강철검", u"", u"궁수", u"", u""};
    fight.damage = {1'234'567, 750'000, 0, 16, 0, 0};
    // DPS divides by a combatant's own active time, not by the fight's 70 seconds: 750,000 over 60
    // s is 12,500. Slot 3 has damage but no active time and must show DPS 0.
    fight.activeMs = {70'000, 60'000, 0, 0, 0, 0};
    // A death alone earns no entry: slot 5 did no damage and is absent from the line.
    fight.deaths = {0, 0, 0, 0, 0, 1};
    EXPECT_EQ(FightSummary(fight), u"전투 #12 1:10 | 나 1,234,567 62% DPS 17,637 | "
                                   u"강철검 750,000 38% DPS 12,500 | 궁수 16 0% DPS 0");

    fight.damage = {0, 5, 5, 0, 0, 0}; // equals keep slot order; an empty field's fallback
    // With both fight times known, a zero active time still prints DPS 0 and does not drop the DPS
    // part.
    fight.activeMs = {};
    EXPECT_EQ(FightSummary(fight), u"전투 #12 1:10 | 강철검 5 50% DPS 0 | 파티원2 5 50% DPS 0");
    // Without any damage the line is the head alone, with no separator after it.
    EXPECT_EQ(FightSummary(Fight(3, 605)), u"전투 #3 10:05");
}

// A target of twelve UTF-16 units stays whole; a longer one is cut to eleven and an ellipsis. In
// the last row the eleventh unit is the first half of a pair, so the cut falls back to ten.
TEST(FightSummary, TargetAfterTheNumber) {
    const struct {
        std::u16string_view target;
        std::u16string_view head;
    } cases[] = {
        {u"", u"전투 #5 0:10"},
        {u"고블린", u"전투 #5 고블린 0:10"},
        {u"열두글자의아주긴몬스터명", u"전투 #5 열두글자의아주긴몬스터명 0:10"},
        {u"열세글자의아주아주긴몬스터", u"전투 #5 열세글자의아주아주긴몬… 0:10"},
        {u"Goblin King of the North", u"전투 #5 Goblin King… 0:10"},
        // Never half of a surrogate pair.
        {u"Goblin Kin\U0001F47Ex", u"전투 #5 Goblin Kin… 0:10"},
    };
    for (const auto& c : cases) {
        FightRecord fight = Fight(5, 10);
        fight.target = c.target;
        fight.damage = {100, 0, 0, 0, 0, 0};
        fight.activeMs = {10'000, 0, 0, 0, 0, 0};
        EXPECT_EQ(FightSummary(fight), std::u16string(c.head) + u" | 나 100 100% DPS 10");
    }
}

// Damage near the 64-bit limit: the shares are of the true sum, not of a
// saturated one, so together they stay at 100 %.
TEST(FightSummary, SharesOfHugeAmountsStayWithinAHundredPercent) {
    // Two of these already exceed the type, and a sum held at its limit would give each a share of
    // 100. kMaxTotal / 4 * 3 divides first so that the row itself does not overflow; three
    // quarters against a half is 60 to 40.
    constexpr std::int64_t kMaxTotal = std::numeric_limits<std::int64_t>::max();
    const struct {
        std::array<std::int64_t, 6> damage;
        // Each share is rounded by itself, so three equal ones read 33 and add up to 99.
        std::u16string_view shares; // the entries' shares in order, joined
    } cases[] = {
        {{kMaxTotal, kMaxTotal, 0, 0, 0, 0}, u"50 50"},
        {{kMaxTotal / 4 * 3, kMaxTotal / 2, 0, 0, 0, 0}, u"60 40"},
        {{kMaxTotal, kMaxTotal, kMaxTotal, 0, 0, 0}, u"33 33 33"},
        {{kMaxTotal, 1, 0, 0, 0, 0}, u"100 0"},
    };
    for (const auto& c : cases) {
        FightRecord fight = Fight(1, 10);
        fight.damage = c.damage;
        const std::u16string summary = FightSummary(fight);
        std::u16string shares;
        // Takes the digits between each "% DPS" and the space before them. Without the ++at, find
        // would return the same match forever.
        for (std::size_t at = 0; (at = summary.find(u"% DPS", at)) != std::u16string::npos; ++at) {
            const std::size_t from = summary.rfind(u' ', at) + 1;
            shares += (shares.empty() ? u"" : u" ") + summary.substr(from, at - from);
        }
        EXPECT_EQ(shares, c.shares) << ToUtf8(summary);
    }
}

// A fight that ended before the log's first readable stamp has no length
// and no DPS: "--:--", and the entries without DPS.
TEST(FightSummary, UnknownTimesShowNoLengthNorDps) {
    // One unknown time is enough to drop both length and DPS, as the second row shows. Shares need
    // no clock and stay: 100 of 125 is 80%.
    const struct {
        std::int64_t start;
        std::int64_t end;
        std::u16string_view summary;
    } cases[] = {
        {kUnknownTime, kUnknownTime, u"전투 #1 몬스터 --:-- | 나 100 80% | 강철검 25 20%"},
        {1'000'000, kUnknownTime, u"전투 #1 몬스터 --:-- | 나 100 80% | 강철검 25 20%"},
        {1'000'000, 1'000'010, u"전투 #1 몬스터 0:10 | 나 100 80% DPS 50 | 강철검 25 20% DPS 25"},
    };
    for (const auto& c : cases) {
        FightRecord fight;
        fight.number = 1;
        fight.start = c.start;
        fight.end = c.end;
        fight.target = u"몬스터";
        fight.memberNames = {u"강철검", u"", u"", u"", u""};
        fight.damage = {100, 25, 0, 0, 0, 0};
        fight.activeMs = {2'000, 1'000, 0, 0, 0, 0};
        EXPECT_EQ(ToUtf8(FightSummary(fight)), ToUtf8(c.summary));
    }
}

TEST(FightSummary, TooLongShortensAmountsBeforeLeavingAnyoneOut) {
    // 3,725 s prints as 62:05, since minutes run past sixty with no hour field.
    FightRecord fight = Fight(7, 3'725);
    const std::u16string longName(10, u'검');
    fight.memberNames = {longName, longName, longName, longName, longName};
    fight.damage = {987'654'321, 876'543'210, 765'432'109, 654'321'098, 543'210'987, 432'109'876};
    // The last slot's shorter time makes its DPS distinct: 432,109,876 over 3,000 s is about
    // 144,037, or 14.4만, where 3,725 s would give 11.6만.
    fight.activeMs = {3'725'000, 3'725'000, 3'725'000, 3'725'000, 3'725'000, 3'000'000};
    const std::u16string summary = FightSummary(fight);
    EXPECT_LE(summary.size(), kMaxFightSummaryLength);
    EXPECT_EQ(summary.substr(0, 47), u"전투 #7 62:05 | 나 9.9억 23% DPS 26.5만 | " + longName);
    EXPECT_EQ(summary.find(u"외"), std::u16string::npos) << "everyone fits once shortened";
    EXPECT_NE(summary.find(longName + u" 4.3억 10% DPS 14.4만"), std::u16string::npos);

    // A target takes its room first: the line still keeps to the limit.
    fight.target = u"열세글자의아주아주긴몬스터";
    const std::u16string withTarget = FightSummary(fight);
    EXPECT_LE(withTarget.size(), kMaxFightSummaryLength);
    EXPECT_EQ(withTarget.substr(0, 29), u"전투 #7 열세글자의아주아주긴몬… 62:05 | 나 ");
    // The exact line expected below has no target in its head.
    fight.target.clear();

    // Names that do not fit even then: the smallest combatants go, whole.
    const std::u16string longer(40, u'궁');
    fight.memberNames = {longer, longer, longer, longer, longer};
    const std::u16string shortened = FightSummary(fight);
    EXPECT_LE(shortened.size(), kMaxFightSummaryLength);
    // Six combatants did damage and three entries fit, so the tail counts the other three. The
    // amounts keep their short form even once entries are dropped.
    EXPECT_EQ(shortened, u"전투 #7 62:05 | 나 9.9억 23% DPS 26.5만 | " + longer +
                             u" 8.8억 21% DPS 23.5만 | " + longer +
                             u" 7.7억 18% DPS 20.5만 | 외 3명");
}

// The only combatant with damage does not fit, so the count follows the head directly. 나 did
// nothing and is not counted.
TEST(FightSummary, ANameTooLongForTheLineIsLeftOutWhole) {
    FightRecord fight = Fight(1, 10);
    fight.memberNames = {std::u16string(300, u'가'), u"", u"", u"", u""};
    fight.damage = {0, 100, 0, 0, 0, 0};
    EXPECT_EQ(FightSummary(fight), u"전투 #1 0:10 | 외 1명");
}

} // namespace
} // namespace tallowick::test
