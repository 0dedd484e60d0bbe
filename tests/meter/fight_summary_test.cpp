// The party chat line of a fight: amounts, order, names and the length limit.
#include "fight_summary.h"

#include <gtest/gtest.h>

#include <limits>

namespace tallowick::test {
namespace {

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
        {10'999, u"10,999", u"1만"},
        {11'000, u"11,000", u"1.1만"},
        {123'456, u"123,456", u"12.3만"},
        {99'999'999, u"99,999,999", u"9999.9만"},
        {100'000'000, u"100,000,000", u"1억"},
        {123'456'789, u"123,456,789", u"1.2억"},
        {1'234'567'890'123, u"1,234,567,890,123", u"12,345.6억"},
        {std::numeric_limits<std::int64_t>::max(), u"9,223,372,036,854,775,807",
         u"92,233,720,368.5억"},
        {-12'345, u"-12,345", u"-1.2만"},
        {std::numeric_limits<std::int64_t>::min(), u"-9,223,372,036,854,775,808",
         u"-92,233,720,368.5억"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        EXPECT_EQ(WithThousandsSeparators(c.amount), c.full);
        EXPECT_EQ(InKoreanUnits(c.amount), c.korean);
    }
}

FightRecord Fight(std::uint64_t number, std::int64_t seconds) {
    FightRecord fight;
    fight.number = number;
    fight.start = 1'000'000;
    fight.end = fight.start + seconds;
    fight.endedBy = FightEnd::Experience;
    return fight;
}

TEST(FightSummary, LargestFirstWithShareAndDps) {
    FightRecord fight = Fight(12, 70);
    fight.memberNames = {u"강철검", u"", u"궁수", u"", u""};
    fight.damage = {1'234'567, 750'000, 0, 16, 0, 0};
    fight.activeMs = {70'000, 60'000, 0, 0, 0, 0};
    fight.deaths = {0, 0, 0, 0, 0, 1};
    EXPECT_EQ(FightSummary(fight), u"전투 #12 1:10 | 나 1,234,567 62% DPS 17,636 | "
                                   u"강철검 750,000 38% DPS 12,500 | 궁수 16 0% DPS 0");

    fight.damage = {0, 5, 5, 0, 0, 0}; // equals keep slot order; an empty field's fallback
    fight.activeMs = {};
    EXPECT_EQ(FightSummary(fight), u"전투 #12 1:10 | 강철검 5 50% DPS 0 | 파티원2 5 50% DPS 0");
    EXPECT_EQ(FightSummary(Fight(3, 605)), u"전투 #3 10:05");
}

TEST(FightSummary, TooLongShortensAmountsBeforeLeavingAnyoneOut) {
    FightRecord fight = Fight(7, 3'725);
    const std::u16string longName(10, u'검');
    fight.memberNames = {longName, longName, longName, longName, longName};
    fight.damage = {987'654'321, 876'543'210, 765'432'109, 654'321'098, 543'210'987, 432'109'876};
    fight.activeMs = {3'725'000, 3'725'000, 3'725'000, 3'725'000, 3'725'000, 3'000'000};
    const std::u16string summary = FightSummary(fight);
    EXPECT_LE(summary.size(), kMaxFightSummaryLength);
    EXPECT_EQ(summary.substr(0, 47), u"전투 #7 62:05 | 나 9.8억 23% DPS 26.5만 | " + longName);
    EXPECT_EQ(summary.find(u"외"), std::u16string::npos) << "everyone fits once shortened";
    EXPECT_NE(summary.find(longName + u" 4.3억 10% DPS 14.4만"), std::u16string::npos);

    // Names that do not fit even then: the smallest combatants go, whole.
    const std::u16string longer(40, u'궁');
    fight.memberNames = {longer, longer, longer, longer, longer};
    const std::u16string shortened = FightSummary(fight);
    EXPECT_LE(shortened.size(), kMaxFightSummaryLength);
    EXPECT_EQ(shortened, u"전투 #7 62:05 | 나 9.8억 23% DPS 26.5만 | " + longer +
                             u" 8.7억 21% DPS 23.5만 | " + longer +
                             u" 7.6억 18% DPS 20.5만 | 외 3명");
}

TEST(FightSummary, ANameTooLongForTheLineIsLeftOutWhole) {
    FightRecord fight = Fight(1, 10);
    fight.memberNames = {std::u16string(300, u'가'), u"", u"", u"", u""};
    fight.damage = {0, 100, 0, 0, 0, 0};
    EXPECT_EQ(FightSummary(fight), u"전투 #1 0:10 | 외 1명");
}

} // namespace
} // namespace tallowick::test
