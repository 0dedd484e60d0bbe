// The tally: totals, activity clocks, readout rows and the event log as
// damage, experience, death and clock ticks arrive.
#include "combat_meter.h"
#include "fake_meter_window.h"

#include <gtest/gtest.h>

#include <limits>

namespace tallowick::test {
namespace {

// All tally lines share this one stamp. The activity clocks tested here advance by timer ticks
// alone, so no expected figure depends on log time.
const std::u16string kMeterLineStamp = u"2026.12.15 20:13:05 : ";

// Names no attacker before the target, which is what makes the hit the player's own, slot 0.
std::u16string OwnHit(std::u16string_view amount) {
    return kMeterLineStamp + u"고블린에게 " + std::u16string(amount) + u"의 대미지를 줬습니다.\n";
}
// The name must equal one of the window's party fields at the moment the line is processed, or no
// slot takes the damage.
std::u16string MemberHit(std::u16string_view name, std::u16string_view amount) {
    return kMeterLineStamp + std::u16string(name) + u"이 고블린에게 " + std::u16string(amount) +
           u"의 대미지를 줬습니다.\n";
}
const std::u16string kExperience = kMeterLineStamp + u"1,200만큼의 경험치를 얻었습니다.\n";

class Tally : public ::testing::Test {
protected:
    // Member n sits in party[n - 1] and owns slot n, so 궁수킴 in party[1] is slot 2; slot 0 is the
    // player. The two empty fields leave slots 4 and 5 without a name. This body runs after the
    // meter is built, so the meter has to read the names later, as lines arrive.
    Tally() { window.party = {u"전사킴", u"궁수킴", u"마법킴", u"", u""}; }

    // Stands in for the window's timer, which does not fire by itself in these tests. One call is
    // 100 ms of activity for the slot, so seven calls give 0.7 s.
    void Tick(int slot, int times = 1) {
        for (int i = 0; i < times; ++i)
            meter.OnTimer(TIMER_CLOCK_BASE + slot);
    }
    bool ClockRuns(int slot) const { return window.IsRunning(TIMER_CLOCK_BASE + slot); }

    CFakeMeterWindow window;
    // Must stay declared after the window: members are built in declaration order, and the meter
    // takes a reference to it.
    CCombatMeter meter{window};
    const CFakeMeterWindow initial; // rows as the window starts
};

TEST_F(Tally, LineThatNoTestAcceptsChangesNothing) {
    // A known member's name is not enough; the line has no damage, experience or death phrase.
    meter.ProcessLogLine(kMeterLineStamp + u"[파티] 전사킴: 가자!\n");
    EXPECT_TRUE(window.log.empty());
    EXPECT_EQ(window.dpsRows, initial.dpsRows);
    EXPECT_EQ(window.totalsRows, initial.totalsRows);
    EXPECT_TRUE(window.timerStarts.empty());
}

TEST_F(Tally, OwnDamageCountsAndStartsTheClockOnce) {
    meter.ProcessLogLine(OwnHit(u"1,234"));
    EXPECT_EQ(window.log, std::vector<std::u16string>{OwnHit(u"1,234")});
    EXPECT_EQ(window.totalsRows[0], u"나의 총 데미지: 1234");
    EXPECT_TRUE(meter.IsClockOn(0));
    EXPECT_TRUE(ClockRuns(0));

    meter.ProcessLogLine(OwnHit(u"766"));
    EXPECT_EQ(window.totalsRows[0], u"나의 총 데미지: 2000");
    EXPECT_EQ(window.timerStarts[TIMER_CLOCK_BASE], 1) << "a running clock is not started again";
    EXPECT_EQ(window.log.size(), 2u);
}

TEST_F(Tally, MemberOfTheThirdFieldUsesSlotThree) {
    // 마법킴 is party[2], hence slot 3, whose clock has timer id 2 + 3 = 5.
    meter.ProcessLogLine(MemberHit(u"마법킴", u"90"));
    EXPECT_EQ(window.totalsRows[3], u"마법킴의 총 데미지: 90");
    EXPECT_TRUE(window.IsRunning(5));
    Tick(3, 3);
    // Each slot has two rows here, time at 2 * slot and DPS at 2 * slot + 1, so slot 3 writes rows
    // 6 and 7. The DPS is 90 damage over 0.3 s = 300.
    EXPECT_EQ(window.dpsRows[6], u"0.3초");
    EXPECT_EQ(window.dpsRows[7], u"마법킴의 DPS: 300.000");
    EXPECT_EQ(window.dpsRows[0], initial.dpsRows[0]) << "other slots' rows untouched";
    EXPECT_EQ(meter.ElapsedMs(3), 300);
}

TEST_F(Tally, PlayersRowsOnTicks) {
    meter.ProcessLogLine(OwnHit(u"1,000"));
    // 1000 damage over 0.7 s is 1428.571, cut to three decimals.
    Tick(0, 7);
    EXPECT_EQ(window.dpsRows[0], u"0.7초");
    EXPECT_EQ(window.dpsRows[1], u"나의 DPS: 1428.571");
}

TEST_F(Tally, EmptiedFieldWhileTheClockRuns) {
    meter.ProcessLogLine(MemberHit(u"궁수킴", u"50"));
    window.party[1].clear();
    Tick(2);
    EXPECT_EQ(window.dpsRows[5], u"의 DPS: 500.000") << "the DPS row takes the field as typed";
    window.party[1] = u"궁수킴";
    meter.ProcessLogLine(MemberHit(u"궁수킴", u"50"));
    window.party[1].clear();
    // With the field empty, slot 2 takes a line that has NoneCharater in the name's place, so the
    // total is 50 + 50 + 5 = 105.
    meter.ProcessLogLine(kMeterLineStamp + u"NoneCharater이 고블린에게 5의 대미지를 주고 도망쳤습니다.\n");
    EXPECT_EQ(window.totalsRows[2], u"파티원2의 총 데미지: 105")
        << "an empty field gives the fallback name in the totals row";
}

TEST_F(Tally, RenamedMemberKeepsTotalAndTime) {
    meter.ProcessLogLine(MemberHit(u"전사킴", u"100"));
    Tick(1, 2);
    window.party[0] = u"새이름";
    // Total and time belong to the slot, not the name: 100 damage over 0.2 + 0.1 s shows as
    // 333.333 under the new name.
    Tick(1);
    EXPECT_EQ(window.dpsRows[2], u"0.3초");
    EXPECT_EQ(window.dpsRows[3], u"새이름의 DPS: 333.333");
    meter.ProcessLogLine(MemberHit(u"새이름", u"200"));
    EXPECT_EQ(window.totalsRows[1], u"새이름의 총 데미지: 300");
}

TEST_F(Tally, ExperienceStopsEveryClockAndKeepsTheFigures) {
    meter.ProcessLogLine(OwnHit(u"100"));
    meter.ProcessLogLine(MemberHit(u"궁수킴", u"100"));
    Tick(0, 23);
    const auto rowsBefore = window.dpsRows;
    meter.ProcessLogLine(kExperience);

    EXPECT_EQ(window.log.back(), kExperience);
    EXPECT_EQ(window.log.size(), 3u);
    // A stop goes out for all six clock ids, also for the four whose clocks were not started.
    EXPECT_EQ(window.stopOrder, (std::vector<int>{2, 3, 4, 5, 6, 7}));
    for (int slot = 0; slot < kSlotCount; ++slot) {
        EXPECT_FALSE(meter.IsClockOn(slot));
        EXPECT_FALSE(ClockRuns(slot));
    }
    EXPECT_EQ(window.dpsRows, rowsBefore);
    EXPECT_EQ(meter.TotalDamage(0), 100);

    meter.ProcessLogLine(OwnHit(u"100"));
    EXPECT_TRUE(ClockRuns(0));
    Tick(0);
    // The 23 ticks before the experience line left 2.3 s, and this tick adds 0.1 s.
    EXPECT_EQ(window.dpsRows[0], u"2.4초") << "time goes on from the kept value";
}

TEST_F(Tally, DamageAndExperienceInOnePollLeaveTheClockRowsAlone) {
    meter.ProcessLogLine(OwnHit(u"500"));
    // No tick comes between the two lines, and the time and DPS rows are written on ticks, so they
    // keep their starting text.
    meter.ProcessLogLine(kExperience);
    EXPECT_EQ(window.totalsRows[0], u"나의 총 데미지: 500");
    EXPECT_FALSE(ClockRuns(0));
    EXPECT_EQ(window.dpsRows, initial.dpsRows);
}

TEST_F(Tally, DeathStopsOnlyThatSlotsClock) {
    meter.ProcessLogLine(OwnHit(u"10"));
    meter.ProcessLogLine(MemberHit(u"궁수킴", u"10"));
    Tick(2, 4);
    meter.ProcessLogLine(kMeterLineStamp + u"궁수킴이 사망했습니다.\n");
    EXPECT_EQ(window.log.back(), kMeterLineStamp + u"궁수킴이 사망했습니다.\n");
    EXPECT_FALSE(window.IsRunning(4));
    EXPECT_FALSE(meter.IsClockOn(2));
    EXPECT_TRUE(ClockRuns(0));
    EXPECT_EQ(meter.ElapsedMs(2), 400);
    EXPECT_EQ(meter.TotalDamage(2), 10);
}

TEST_F(Tally, ExperienceOrDeathWithClocksOffOnlyEchoes) {
    meter.ProcessLogLine(kExperience);
    // A death line without a name is the player's own.
    meter.ProcessLogLine(kMeterLineStamp + u"사망했습니다.\n");
    EXPECT_EQ(window.log.size(), 2u);
    EXPECT_EQ(window.totalsRows, initial.totalsRows);
    EXPECT_TRUE(window.timerStarts.empty());
}

TEST_F(Tally, LineThatTwoTestsAcceptCountsForBoth) {
    // No name stands before the target, so the player's test accepts the line, while "전사킴이 "
    // further on satisfies slot 1's test. The line is echoed once per accepting test, hence two
    // copies in the log.
    const std::u16string line = kMeterLineStamp + u"고블린에게 100의 대미지를 줬습니다. (전사킴이 도왔습니다)\n";
    meter.ProcessLogLine(line);
    EXPECT_EQ(window.log, (std::vector<std::u16string>{line, line}));
    EXPECT_EQ(meter.TotalDamage(0), 100);
    EXPECT_EQ(meter.TotalDamage(1), 100);
    EXPECT_TRUE(ClockRuns(0));
    EXPECT_TRUE(ClockRuns(1));
}

TEST_F(Tally, AmountZeroStillCountsAsDamage) {
    // The text where the amount belongs has no digits and reads as 0, yet the line still starts
    // the clock and writes the totals row.
    meter.ProcessLogLine(kMeterLineStamp + u"고블린에게 빗나감의 대미지를 줬습니다.\n");
    EXPECT_EQ(window.totalsRows[0], u"나의 총 데미지: 0");
    EXPECT_TRUE(ClockRuns(0));
}

TEST_F(Tally, StopResetsFiguresButNotRows) {
    meter.ProcessLogLine(OwnHit(u"300"));
    meter.ProcessLogLine(MemberHit(u"전사킴", u"300"));
    Tick(0, 5);
    for (int id = TIMER_POLL; id < TIMER_CLOCK_BASE + kSlotCount; ++id)
        window.StopTimer(id); // what Stop does before the reset
    const auto dpsRows = window.dpsRows;
    meter.ResetMeter();

    for (int slot = 0; slot < kSlotCount; ++slot) {
        EXPECT_FALSE(meter.IsClockOn(slot));
        EXPECT_EQ(meter.ElapsedMs(slot), 0);
        EXPECT_EQ(meter.TotalDamage(slot), 0);
    }
    EXPECT_EQ(meter.Reader().LastBatch(), -1) << "the next poll is a first poll";
    EXPECT_EQ(window.dpsRows, dpsRows);
    EXPECT_EQ(window.totalsRows[0], u"나의 총 데미지: 300");
    EXPECT_EQ(window.log.size(), 2u);

    meter.ProcessLogLine(OwnHit(u"7"));
    EXPECT_EQ(window.totalsRows[0], u"나의 총 데미지: 7");
    // One start came from the hit of 300 and one from the hit of 7; the reset made the clock count
    // as off, so the second hit could start it again.
    EXPECT_EQ(window.timerStarts[TIMER_CLOCK_BASE], 2);
    Tick(0);
    EXPECT_EQ(window.dpsRows[0], u"0.1초");
    EXPECT_EQ(window.dpsRows[1], u"나의 DPS: 70.000");
}

TEST_F(Tally, TotalsGoPastThirtyTwoBitsAndSaturate) {
    meter.ProcessLogLine(OwnHit(u"2,000,000,000"));
    meter.ProcessLogLine(OwnHit(u"2,000,000,000"));
    EXPECT_EQ(window.totalsRows[0], u"나의 총 데미지: 4000000000");

    // The total stands at 4,000,000,000, so the first of these hits already passes the 64-bit
    // limit. The second shows that the total stays at the limit instead of wrapping to a negative
    // number.
    meter.ProcessLogLine(OwnHit(u"9,223,372,036,854,775,807"));
    meter.ProcessLogLine(OwnHit(u"9,223,372,036,854,775,807"));
    EXPECT_EQ(meter.TotalDamage(0), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(window.totalsRows[0], u"나의 총 데미지: 9223372036854775807");
}

struct TimerRoute {
    int id;
    int advancedSlot; // -1: no clock advances
};

class TimerRouting : public Tally, public ::testing::WithParamInterface<TimerRoute> {};

TEST_P(TimerRouting, ClockIdsAdvanceTheirSlotOthersAreIgnored) {
    const TimerRoute route = GetParam();
    // No damage line came first, so the elapsed time advances on the timer id alone, whether or
    // not the slot's clock is on.
    meter.OnTimer(route.id);
    for (int slot = 0; slot < kSlotCount; ++slot)
        EXPECT_EQ(meter.ElapsedMs(slot), slot == route.advancedSlot ? 100 : 0) << "slot " << slot;
    EXPECT_TRUE(window.errors.empty());
}

// Clock ids run from 2 to 7, and the slot is id - 2: id 4 advances slot 2. Ids 0 and 8 lie outside
// that range, and -3 and 1000 far outside, so a missing bounds check would show up here.
INSTANTIATE_TEST_SUITE_P(Ids, TimerRouting,
                         ::testing::Values(TimerRoute{0, -1}, TimerRoute{2, 0}, TimerRoute{4, 2},
                                           TimerRoute{7, 5}, TimerRoute{8, -1},
                                           TimerRoute{-3, -1}, TimerRoute{1000, -1}));

} // namespace
} // namespace tallowick::test
