// Fights cut from the counted lines: where they begin and end, their damage,
// deaths and active time, and the time taken from the lines' own stamps.
#include "combat_meter.h"
#include "fake_meter_window.h"
#include "log_stamp.h"
#include "text_decoder.h"
#include "text_encoder.h"
#include "utf_conversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace tallowick::test {
namespace {

using Slots = std::array<std::int64_t, kSlotCount>;

// Lines in UTF-8; `at` is "HH:MM:SS" on 2026.12.15, a whole prefix when it
// holds a space, or "" for a line whose stamp is missing.
std::string Stamp(const std::string& at) {
    // Keeps the separator but has no date or time, so the line still parses as a message while its
    // time is unreadable.
    if (at.empty())
        return " : ";
    // Used as it stands, so the caller must write the closing " : " too. Cases use this for other
    // days and for stamps that are broken on purpose.
    if (at.find(' ') != std::string::npos)
        return at;
    return "2026.12.15 " + at + " : ";
}
// Like the other builders, it ends the line in "\r\n", as raw lines do. FromTheLinesText relies on
// exactly these two bytes when it cuts the ending off.
std::string Own(const std::string& at, const std::string& amount) {
    return Stamp(at) + "고블린에게 " + amount + "의 대미지를 줬습니다.\r\n";
}
std::string Member(const std::string& at, const std::string& name, const std::string& amount) {
    return Stamp(at) + name + "이 고블린에게 " + amount + "의 대미지를 줬습니다.\r\n";
}
std::string Experience(const std::string& at) {
    return Stamp(at) + "1,200만큼의 경험치를 얻었습니다.\r\n";
}
std::string OwnDeath(const std::string& at) { return Stamp(at) + "사망했습니다.\r\n"; }
std::string MemberDeath(const std::string& at, const std::string& name) {
    return Stamp(at) + name + "이 사망했습니다.\r\n";
}
// Neither chat nor loot lines are counted. They add nothing to a fight, but their stamps can still
// end one.
std::string Chat(const std::string& at) { return Stamp(at) + "[일반] 누구: 안녕\r\n"; }
std::string Loot(const std::string& at) { return Stamp(at) + "빛나는 결정을 획득했습니다.\r\n"; }
// Damage lines that name whom they hit (the lines above hit 고블린).
std::string OwnHits(const std::string& at, const std::string& target, const std::string& amount) {
    // The target goes in unchanged, so a case can put spaces around it or a critical mark before
    // it and test how the name is trimmed.
    return Stamp(at) + target + "에게 " + amount + "의 대미지를 줬습니다.\r\n";
}
std::string MemberHits(const std::string& at, const std::string& name, const std::string& target,
                       const std::string& amount) {
    return Stamp(at) + name + "이 " + target + "에게 " + amount + "의 대미지를 줬습니다.\r\n";
}

// What one fight must look like. Start and end are written as FormatLogStamp gives them, and are
// empty when the time is unknown. The slot arrays list the player first, and entries left out are
// 0, so {1100, 50} means 1100 for the player and 50 for the first member.
struct ExpectedFight {
    std::string start;
    std::string end;
    // At least 1 once the times are known, since a stamp stands for a whole second; 0 when they
    // are unknown.
    std::int64_t seconds;
    FightEnd endedBy;
    Slots damage;
    // The sum of a slot's runs. A run starts at a hit and lasts until the slot's death or the
    // fight's end. In OpenFightEndsAtTheLastCountedLine the player hits at :00, dies at :06 and
    // hits again at :09, where the fight ends: 6000 + 1000 = 7000.
    Slots activeMs;
    Slots deaths;
    // The plain builders hit 고블린, so only cases about targets need to set this.
    std::string target = "고블린";
};

struct FightCase {
    const char* name;
    std::vector<std::string> lines;
    std::vector<ExpectedFight> fights; // the ended ones, then the open one if any
    // Seconds without counted damage that a fight survives; 0 turns the idle end off. By the cases
    // below the default lets a gap of 20 s pass and ends the fight at 21 s.
    std::int64_t idleGap = CFightRecorder::kDefaultIdleGapSeconds;
};

// Lets a failing case print as its name instead of its bytes.
std::ostream& operator<<(std::ostream& out, const FightCase& c) { return out << c.name; }

const std::string kDay = "2026.12.15 ";

// 256 targets hit once each, then a 257th hit hard: it is not tallied, and
// the first of the equals stays the fight's target.
std::vector<std::string> ManyTargets() {
    std::vector<std::string> lines;
    for (int i = 0; i < 256; ++i)
        lines.push_back(OwnHits("12:00:00", std::string("몹") + std::to_string(i), "1"));
    // Its damage still counts for the player, so the fight's total is 256 + 1000 = 1256, though 대장
    // cannot become the target despite the biggest hit.
    lines.push_back(OwnHits("12:00:01", "대장", "1,000"));
    lines.push_back(Experience("12:00:02"));
    return lines;
}

// 1,001 fights that end before the first stamp, then one with a time.
std::vector<std::string> UntimedFights() {
    std::vector<std::string> lines;
    for (int i = 0; i < 1001; ++i) {
        lines.push_back(Own("", "1"));
        lines.push_back(Experience(""));
    }
    lines.push_back(Own("12:00:00", "5"));
    lines.push_back(Experience("12:00:03"));
    return lines;
}
// Once the line at 12:00:00 brings the first time, the 1,001 waiting fights take it as both start
// and end. Each then lasts one second, with one second of activity for the player. The last fight
// has times of its own, :00 to :03.
std::vector<ExpectedFight> UntimedFightsExpected() {
    std::vector<ExpectedFight> fights(
        1001, {kDay + "12:00:00", kDay + "12:00:00", 1, FightEnd::Experience, {1}, {1000}, {}});
    fights.push_back({kDay + "12:00:00", kDay + "12:00:03", 3, FightEnd::Experience, {5}, {3000}, {}});
    return fights;
}

// Each case gives its lines, then the fights they must produce in order, then an idle gap if not
// the default. In the first case the player hits at :00 and the member at :05, and experience ends
// the fight at :30, so they were active for 30,000 and 25,000 ms. An idle end is set back to the
// last damage: with hits at :00 and :05 and the next counted line at :26, the fight ends at :05
// and lasts 5 s, and the line at :26 belongs to no fight.
const std::vector<FightCase> kFightCases = {
    {"ExperienceEndsTheFight",
     {Chat("11:59:00"), Own("12:00:00", "100"), Member("12:00:05", "강철검", "50"),
      Own("12:00:20", "1,000"), Experience("12:00:30"), Chat("12:05:00")},
     {{kDay + "12:00:00", kDay + "12:00:30", 30, FightEnd::Experience, {1100, 50},
       {30000, 25000}, {}}}},
    {"DamageAndExperienceInOneLineAddThenEnd",
     {Own("12:00:00", "10"),
      Stamp("12:00:04") + "고블린에게 5의 대미지를 줬습니다. 300만큼의 경험치를 얻었습니다.\r\n",
      Own("12:00:06", "7")},
     {{kDay + "12:00:00", kDay + "12:00:04", 4, FightEnd::Experience, {15}, {4000}, {}},
      {kDay + "12:00:06", kDay + "12:00:06", 1, FightEnd::Open, {7}, {1000}, {}}}},
    {"DeathsInsideCountOutsideBelongToNoFight",
     {OwnDeath("11:00:00"), MemberDeath("11:00:01", "강철검"), Own("12:00:00", "10"),
      Member("12:00:02", "강철검", "20"), MemberDeath("12:00:07", "강철검"), Own("12:00:09", "1"),
      OwnDeath("12:00:10"), Experience("12:00:20"), MemberDeath("12:00:30", "강철검")},
     {{kDay + "12:00:00", kDay + "12:00:20", 20, FightEnd::Experience, {11, 20},
       {10000, 5000}, {1, 1}}}},
    {"MemberWhoDiesAndHitsAgainHasTwoRuns",
     {Member("12:00:00", "강철검", "5"), MemberDeath("12:00:04", "강철검"),
      Member("12:00:10", "강철검", "5"), Experience("12:00:13")},
     {{kDay + "12:00:00", kDay + "12:00:13", 13, FightEnd::Experience, {0, 10}, {0, 7000},
       {0, 1}}}},
    {"GapJustUnderTheIdleLimitKeepsTheFight",
     // The chat line, not counted, closes only past the idle gap: 20 s is not past it.
     {Own("12:00:00", "1"), Own("12:00:10", "1"), Chat("12:00:30"), Own("12:00:29", "1"),
      Experience("12:00:49")},
     {{kDay + "12:00:00", kDay + "12:00:49", 49, FightEnd::Experience, {3}, {49000}, {}}}},
    {"GapOfExactlyTheIdleLimitKeepsTheFight",
     {Own("12:00:00", "1"), Experience("12:00:20")},
     {{kDay + "12:00:00", kDay + "12:00:20", 20, FightEnd::Experience, {1}, {20000}, {}}}},
    {"GapOverTheIdleLimitEndsAtTheLastDamage",
     {Own("12:00:00", "1"), Member("12:00:05", "강철검", "2"), Experience("12:00:26"),
      Own("12:00:30", "4"), OwnDeath("12:00:51"), Own("12:00:52", "8")},
     {{kDay + "12:00:00", kDay + "12:00:05", 5, FightEnd::Idle, {1, 2}, {5000, 1000}, {}},
      {kDay + "12:00:30", kDay + "12:00:30", 1, FightEnd::Idle, {4}, {1000}, {}},
      {kDay + "12:00:52", kDay + "12:00:52", 1, FightEnd::Open, {8}, {1000}, {}}}},
    {"IdleGapZeroTurnsTheIdleEndOff",
     {Own("12:00:00", "1"), Own("13:00:00", "1"), Experience("13:00:01")},
     {{kDay + "12:00:00", kDay + "13:00:01", 3601, FightEnd::Experience, {2}, {3601000}, {}}},
     0},
    {"ShorterIdleGap",
     {Own("12:00:00", "1"), Own("12:00:06", "1")},
     {{kDay + "12:00:00", kDay + "12:00:00", 1, FightEnd::Idle, {1}, {1000}, {}},
      {kDay + "12:00:06", kDay + "12:00:06", 1, FightEnd::Open, {1}, {1000}, {}}},
     5},
    {"OpenFightEndsAtTheLastCountedLine",
     {Own("12:00:00", "3"), MemberDeath("12:00:01", "궁수킴"), Member("12:00:04", "강철검", "2"),
      OwnDeath("12:00:06"), Own("12:00:09", "1"), Chat("12:00:15")},
     {{kDay + "12:00:00", kDay + "12:00:09", 9, FightEnd::Open, {4, 2}, {7000, 5000},
       {1, 0, 1}}}},
    {"LinesWithoutStampTakeTheTimeBefore",
     {Own("12:00:00", "1"), Own("", "1"), Own("12:00:03", "1"), Experience("")},
     {{kDay + "12:00:00", kDay + "12:00:03", 3, FightEnd::Experience, {3}, {3000}, {}}}},
    {"UnreadableStampsTakeTheTimeBefore",
     {Own("12:00:00", "1"), Own("2026.02.30 12:00:50 : ", "1"),
      Own("2026.12.15 24:00:00 : ", "1"), Own("2026.12.15 12:00:60 : ", "1"),
      Own("2026.12.15 12:00:05: ", "1"), Own("0000.12.15 12:00:50 : ", "1"),
      Own("2025.02.29 12:00:50 : ", "1"), Own("2026.12.15 12:0a:50 : ", "1"),
      Experience("12:00:07")},
     {{kDay + "12:00:00", kDay + "12:00:07", 7, FightEnd::Experience, {8}, {7000}, {}}}},
    {"LeapDayIsReadable",
     {Own("2024.02.29 23:59:58 : ", "1"), Experience("2024.03.01 00:00:01 : ")},
     {{"2024.02.29 23:59:58", "2024.03.01 00:00:01", 3, FightEnd::Experience, {1}, {3000},
       {}}}},
    {"StampSteppingBackCountsAsTheTimeSoFar",
     {Own("12:00:10", "1"), Own("12:00:02", "1"), Experience("12:00:05")},
     {{kDay + "12:00:10", kDay + "12:00:10", 1, FightEnd::Experience, {2}, {1000}, {}}}},
    {"CrossingMidnightAndAYearEnd",
     {Own("2026.12.31 23:59:50 : ", "1"), Own("2027.01.01 00:00:05 : ", "1"),
      Experience("2027.01.01 00:00:09 : ")},
     {{"2026.12.31 23:59:50", "2027.01.01 00:00:09", 19, FightEnd::Experience, {2}, {19000},
       {}}}},
    {"LinesBeforeTheFirstStampTakeItsTime",
     {Own("", "1"), Experience(""), Own("", "2"), Own("12:00:04", "3"), Experience("12:00:06")},
     {{kDay + "12:00:04", kDay + "12:00:04", 1, FightEnd::Experience, {1}, {1000}, {}},
      {kDay + "12:00:04", kDay + "12:00:06", 2, FightEnd::Experience, {5}, {2000}, {}}}},
    // Each run before the first stamp lasts its one second, once that stamp comes.
    {"RunsBeforeTheFirstStampLastASecondEach",
     {Member("", "강철검", "5"), MemberDeath("", "강철검"), Member("", "강철검", "5"), Experience(""),
      Own("12:00:00", "1"), Experience("12:00:02")},
     {{kDay + "12:00:00", kDay + "12:00:00", 1, FightEnd::Experience, {0, 10}, {0, 2000}, {0, 1}},
      {kDay + "12:00:00", kDay + "12:00:02", 2, FightEnd::Experience, {1}, {2000}, {}}}},
    {"NoStampsAtAllLeaveEveryTimeUnknown",
     {Own("", "1"), Member("", "강철검", "2"), Experience(""), Own("", "4")},
     {{"", "", 0, FightEnd::Experience, {1, 2}, {0, 0}, {}},
      {"", "", 0, FightEnd::Open, {4}, {0}, {}}}},
    // A stamp stands for its whole second: a fight, or a run, within one
    // second lasts one.
    {"FightWithinOneSecondLastsOne",
     {Own("12:00:00", "10"), Member("12:00:00", "강철검", "4"), Experience("12:00:00")},
     {{kDay + "12:00:00", kDay + "12:00:00", 1, FightEnd::Experience, {10, 4}, {1000, 1000},
       {}}}},
    {"HitInTheLastSecondCountsThatSecond",
     {Own("12:00:00", "10"), Member("12:00:10", "강철검", "7"), Experience("12:00:10")},
     {{kDay + "12:00:00", kDay + "12:00:10", 10, FightEnd::Experience, {10, 7}, {10000, 1000},
       {}}}},
    {"RunCutByADeathInItsSecondCountsThatSecond",
     {Member("12:00:00", "강철검", "5"), MemberDeath("12:00:00", "강철검"), Own("12:00:03", "1"),
      Experience("12:00:04")},
     {{kDay + "12:00:00", kDay + "12:00:04", 4, FightEnd::Experience, {1, 5}, {1000, 1000},
       {0, 1}}}},
    // A step back of up to a minute is the same clock.
    {"StepBackOfSixtySecondsKeepsTheTime",
     {Own("12:01:00", "1"), Own("12:00:00", "2"), Experience("12:01:05")},
     {{kDay + "12:01:00", kDay + "12:01:05", 5, FightEnd::Experience, {3}, {5000}, {}}}},
    {"StepBackOfSixtyOneSecondsStartsANewClock",
     {Own("12:01:01", "1"), Member("12:01:03", "강철검", "1"), Own("12:00:02", "2"),
      Experience("12:00:05")},
     {{kDay + "12:01:01", kDay + "12:01:03", 2, FightEnd::Idle, {1, 1}, {2000, 1000}, {}},
      {kDay + "12:00:02", kDay + "12:00:05", 3, FightEnd::Experience, {2}, {3000}, {}}}},
    {"NewClockWithoutAFightOnlySetsTheTime",
     {Own("12:05:00", "1"), Experience("12:05:02"), OwnDeath("12:00:00"), Own("12:00:10", "3"),
      Experience("12:00:12")},
     {{kDay + "12:05:00", kDay + "12:05:02", 2, FightEnd::Experience, {1}, {2000}, {}},
      {kDay + "12:00:10", kDay + "12:00:12", 2, FightEnd::Experience, {3}, {2000}, {}}}},
    {"StampFromTheFutureThenTheRightTime",
     {Own("12:00:00", "1"), Own("2027.12.15 12:00:03 : ", "2"), Own("12:00:05", "4"),
      Own("", "8"), Experience("12:00:09"), Own("12:00:20", "16"), Experience("12:00:30")},
     {{kDay + "12:00:00", kDay + "12:00:00", 1, FightEnd::Idle, {1}, {1000}, {}},
      {"2027.12.15 12:00:03", "2027.12.15 12:00:03", 1, FightEnd::Idle, {2}, {1000}, {}},
      {kDay + "12:00:05", kDay + "12:00:09", 4, FightEnd::Experience, {12}, {4000}, {}},
      {kDay + "12:00:20", kDay + "12:00:30", 10, FightEnd::Experience, {16}, {10000}, {}}}},
    // Lines that are not counted only close the running fight by their stamps.
    {"LootLinesAfterAFightEndIt",
     {Own("12:00:00", "100"), Own("12:00:05", "50"), Loot("12:00:10"), Loot("12:00:25"),
      Loot("12:00:26"), Chat("12:00:40")},
     {{kDay + "12:00:00", kDay + "12:00:05", 5, FightEnd::Idle, {150}, {5000}, {}}}},
    {"LootLineAtTheIdleGapKeepsTheFight",
     {Own("12:00:00", "100"), Own("12:00:05", "50"), Loot("12:00:25"), Chat("")},
     {{kDay + "12:00:00", kDay + "12:00:05", 5, FightEnd::Open, {150}, {5000}, {}}}},
    {"LootLineStampedSixtyOneSecondsBackEndsTheFight",
     {Own("12:00:00", "100"), Own("12:00:10", "50"), Loot("11:59:09"), Own("12:00:11", "5"),
      Experience("12:00:12")},
     {{kDay + "12:00:00", kDay + "12:00:10", 10, FightEnd::Idle, {150}, {10000}, {}},
      {kDay + "12:00:11", kDay + "12:00:12", 1, FightEnd::Experience, {5}, {1000}, {}}}},
    {"LootLineStampedSixtySecondsBackKeepsTheFight",
     {Own("12:00:00", "100"), Own("12:00:10", "50"), Loot("11:59:10"), Own("12:00:11", "5"),
      Experience("12:00:12")},
     {{kDay + "12:00:00", kDay + "12:00:12", 12, FightEnd::Experience, {155}, {12000}, {}}}},
    // The stamp from the future ends the fight, but the time stays: the
    // next damage line starts a fight at its own time.
    {"ChatLineStampedInTheFutureInsideAFight",
     {Own("12:00:00", "100"), Chat("2027.12.15 12:00:01 : "), Own("12:00:02", "50"),
      Experience("12:00:03")},
     {{kDay + "12:00:00", kDay + "12:00:00", 1, FightEnd::Idle, {100}, {1000}, {}},
      {kDay + "12:00:02", kDay + "12:00:03", 1, FightEnd::Experience, {50}, {1000}, {}}}},
    {"WithoutIdleGapOnlyAStampFarBackCloses",
     {Own("12:00:00", "100"), Chat("2027.12.15 12:00:01 : "), Own("12:00:02", "50"),
      Loot("11:59:01"), Experience("12:00:03")},
     {{kDay + "12:00:00", kDay + "12:00:02", 2, FightEnd::Idle, {150}, {2000}, {}}},
     0},
    {"UnreadableStampOfALootLineDoesNothing",
     {Own("12:00:00", "100"), Loot(""), Loot("2026.13.15 12:00:30 : "), Own("12:00:05", "50")},
     {{kDay + "12:00:00", kDay + "12:00:05", 5, FightEnd::Open, {150}, {5000}, {}}}},
    // Targets: the damage is summed by target, and the one with the most is the fight's.
    {"TargetOfThePlayersDamage",
     {OwnHits("12:00:00", "늑대", "10"), OwnHits("12:00:01", "  큰 곰 ", "30"),
      OwnHits("12:00:02", "늑대", "25"), Experience("12:00:03")},
     {{kDay + "12:00:00", kDay + "12:00:03", 3, FightEnd::Experience, {65}, {3000}, {}, "늑대"}}},
    {"TargetTrimmedOfSpaces",
     {OwnHits("12:00:00", "  큰 곰 ", "30"), OwnHits("12:00:01", "늑대", "10"),
      Experience("12:00:03")},
     {{kDay + "12:00:00", kDay + "12:00:03", 3, FightEnd::Experience, {40}, {3000}, {}, "큰 곰"}}},
    {"TargetOfAMembersDamageAfterItsKey",
     {MemberHits("12:00:00", "강철검", "늑대", "10"),
      // The "이 " key decides, though a "가 " key comes first.
      Stamp("12:00:01") + "궁수킴가 궁수킴이 여우에게 30의 대미지를 줬습니다.\r\n",
      Experience("12:00:02")},
     {{kDay + "12:00:00", kDay + "12:00:02", 2, FightEnd::Experience, {0, 10, 30}, {0, 2000, 1000},
       {}, "여우"}}},
    {"TargetAfterAMembersGaKey",
     {Stamp("12:00:00") + "궁수킴가 곰에게 30의 대미지를 줬습니다.\r\n",
      MemberHits("12:00:01", "강철검", "늑대", "10"), Experience("12:00:02")},
     {{kDay + "12:00:00", kDay + "12:00:02", 2, FightEnd::Experience, {0, 10, 30}, {0, 1000, 2000},
       {}, "곰"}}},
    // The member's key lies past the subject window: the line is the
    // player's damage too, each with its own target.
    {"PlayerAndMemberTargetsInOneLine",
     {Stamp("12:00:00") + "날쌘돌의검술교본을펼쳐든여우사냥꾼들 강철검이 늑대에게 5의 대미지를 줬습니다.\r\n",
      MemberHits("12:00:01", "강철검", "늑대", "1"), Experience("12:00:02")},
     {{kDay + "12:00:00", kDay + "12:00:02", 2, FightEnd::Experience, {5, 6}, {2000, 2000}, {},
       "늑대"}}},
    {"TargetTieGoesToTheFirstHit",
     {OwnHits("12:00:00", "늑대", "3"), OwnHits("12:00:01", "곰", "5"),
      OwnHits("12:00:02", "늑대", "2"), Experience("12:00:03")},
     {{kDay + "12:00:00", kDay + "12:00:03", 3, FightEnd::Experience, {10}, {3000}, {}, "늑대"}}},
    {"EmptyTargetNeverWins",
     {OwnHits("12:00:00", "  ", "100"), OwnHits("12:00:01", "곰", "1"), Experience("12:00:02"),
      OwnHits("12:00:03", "", "7"), Experience("12:00:04")},
     {{kDay + "12:00:00", kDay + "12:00:02", 2, FightEnd::Experience, {101}, {2000}, {}, "곰"},
      {kDay + "12:00:03", kDay + "12:00:04", 1, FightEnd::Experience, {7}, {1000}, {}, ""}}},
    {"OnlyTheFirst256TargetsAreTallied",
     ManyTargets(),
     {{kDay + "12:00:00", kDay + "12:00:02", 2, FightEnd::Experience, {1256}, {2000}, {}, "몹0"}}},
    {"TargetCutToItsFirstFortyUnits",
     {OwnHits("12:00:00", std::string(" 0123456789") + "몹몹몹몹몹몹몹몹몹몹" + "abcdefghijklmnopqrst" + "z",
              "1"),
      Experience("12:00:01")},
     {{kDay + "12:00:00", kDay + "12:00:01", 1, FightEnd::Experience, {1}, {1000}, {},
       "0123456789몹몹몹몹몹몹몹몹몹몹abcdefghijklmnopqrst"}}},
    // A critical hit's mark opens the message, not the target's name.
    {"CriticalHitAlone",
     {Stamp("12:00:00") + "치명타! 발록 수호자에게 6,329의 대미지를 주고 기절 효과가 발동했습니다.\r\n",
      Experience("12:00:01")},
     {{kDay + "12:00:00", kDay + "12:00:01", 1, FightEnd::Experience, {6329}, {1000}, {},
       "발록 수호자"}}},
    {"CriticalAndPlainHitsOnOneEnemyAddUp",
     {OwnHits("12:00:00", "치명타! 늑대", "10"), MemberHits("12:00:01", "강철검", "곰", "15"),
      MemberHits("12:00:02", "강철검", "치명타!  늑대 ", "3"), OwnHits("12:00:03", "늑대", "4"),
      Experience("12:00:04")},
     {{kDay + "12:00:00", kDay + "12:00:04", 4, FightEnd::Experience, {14, 18}, {4000, 3000}, {},
       "늑대"}}},
    {"CriticalMarkWithoutASpace",
     {OwnHits("12:00:00", "치명타!늑대", "10"), OwnHits("12:00:01", "곰", "15"),
      OwnHits("12:00:02", "늑대", "10"), Experience("12:00:03")},
     {{kDay + "12:00:00", kDay + "12:00:03", 3, FightEnd::Experience, {35}, {3000}, {}, "늑대"}}},
    {"TargetThatIsOnlyTheCriticalMarkIsEmpty",
     {OwnHits("12:00:00", " 치명타! ", "100"), OwnHits("12:00:01", "곰", "1"), Experience("12:00:02"),
      OwnHits("12:00:03", "치명타!", "7"), Experience("12:00:04")},
     {{kDay + "12:00:00", kDay + "12:00:02", 2, FightEnd::Experience, {101}, {2000}, {}, "곰"},
      {kDay + "12:00:03", kDay + "12:00:04", 1, FightEnd::Experience, {7}, {1000}, {}, ""}}},
    {"CriticalMarkRemovedOnceBeforeTheCut",
     {OwnHits("12:00:00", "치명타! 치명타! 0123456789abcdefghij0123456789abcdefghijXYZ", "1"),
      Experience("12:00:01")},
     {{kDay + "12:00:00", kDay + "12:00:01", 1, FightEnd::Experience, {1}, {1000}, {},
       "치명타! 0123456789abcdefghij0123456789abcde"}}},
    // Fights that end before the first stamp all reach the listener, however many.
    {"ThousandAndOneUntimedFightsAllHandedOn", UntimedFights(), UntimedFightsExpected()},
};

// Every fight the meter recorded, the running one last.
std::vector<FightRecord> FightsOf(const CCombatMeter& meter) {
    // Kept fights come oldest first and the running one is newer than all of them, so the result
    // is in the order of the fights' numbers.
    std::vector<FightRecord> fights;
    for (std::size_t i = 0; i < meter.Fights().KeptCount(); ++i)
        fights.push_back(meter.Fights().Kept(i));
    if (const auto running = meter.Fights().RunningFight())
        fights.push_back(*running);
    return fights;
}

// `fights` against the expected ones from index `from` on.
void ExpectFights(const std::vector<FightRecord>& fights, const std::vector<ExpectedFight>& all,
                  std::size_t from = 0) {
    // Past the end, the iterator arithmetic below would be undefined. ASSERT leaves only this
    // function; the calling test goes on.
    ASSERT_LE(from, all.size());
    const std::vector<ExpectedFight> expected(all.begin() + static_cast<std::ptrdiff_t>(from),
                                              all.end());
    // Stops before the loop, which indexes both lists by the same i.
    ASSERT_EQ(fights.size(), expected.size());
    for (std::size_t i = 0; i < fights.size(); ++i) {
        SCOPED_TRACE("fight " + std::to_string(from + i + 1));
        const FightRecord& f = fights[i];
        const ExpectedFight& e = expected[i];
        // Numbers start at 1 and count on over dropped fights, so index `from + i` in the full
        // list is fight number from + i + 1.
        EXPECT_EQ(f.number, from + i + 1);
        EXPECT_EQ(FormatLogStamp(f.start), e.start);
        EXPECT_EQ(FormatLogStamp(f.end), e.end);
        EXPECT_EQ(f.Seconds(), e.seconds);
        // Compares the names rather than the enum values, so that a failure reads as words.
        EXPECT_STREQ(FightEndName(f.endedBy), FightEndName(e.endedBy));
        EXPECT_EQ(f.damage, e.damage);
        EXPECT_EQ(f.activeMs, e.activeMs);
        EXPECT_EQ(f.deaths, e.deaths);
        EXPECT_EQ(ToUtf8(f.target), e.target);
    }
}


// Runs each case through four ways into the meter, which must all yield the same fights. Every
// test feeds its lines in its own way and then calls ExpectTheFights.
class Fights : public testing::TestWithParam<FightCase> {
protected:
    Fights() {
        // 강철검 is slot 1 and 궁수킴 slot 2, matching the positions in the expected arrays. This must
        // be set before a line arrives, because the names decide who dealt the damage.
        window.party = {u"강철검", u"궁수킴", u"", u"", u""};
        meter.Fights().SetIdleGap(GetParam().idleGap);
        // Copies each fight as it is handed over, so the list stays complete even where the
        // recorder keeps only the latest ones.
        meter.Fights().OnFightEnded([this](const FightRecord& fight) { ended.push_back(fight); });
    }
    // Every fight reaches the listener (as `fights` prints them), the
    // running one after them; the recorder keeps the last ones.
    void ExpectTheFights() {
        // A fight that ended before any readable stamp waits for a time. In
        // NoStampsAtAllLeaveEveryTimeUnknown none ever comes, so without this call its ended fight
        // would not reach the listener.
        meter.Fights().FlushUntimedFights();
        const std::vector<ExpectedFight>& expected = GetParam().fights;
        std::vector<FightRecord> handedOn = ended;
        if (const auto running = meter.Fights().RunningFight())
            handedOn.push_back(*running);
        {
            SCOPED_TRACE("handed on");
            ExpectFights(handedOn, expected);
        }
        SCOPED_TRACE("kept");
        const std::vector<FightRecord> kept = FightsOf(meter);
        // The running fight is not one of the kept ones, so it may come on top of the limit.
        const std::size_t running = meter.Fights().RunningFight() ? 1 : 0;
        ASSERT_EQ(kept.size(), std::min(expected.size(), CFightRecorder::kMaxKeptFights + running));
        // If the recorder dropped old fights, the kept ones match the tail of the expected list.
        // With as many kept as expected, the offset is 0.
        ExpectFights(kept, expected, expected.size() - kept.size());
    }
    // Declared before the meter, which holds on to it and so has to be built after it and
    // destroyed before it.
    CFakeMeterWindow window;
    CCombatMeter meter{window};
    std::vector<FightRecord> ended;
};

// The same fights whether the lines come as text, one by one, or as raw
// lines in one batch, in UTF-8 or in code page 949 (the grammar on bytes).
TEST_P(Fights, FromTheLinesText) {
    CTextDecoder utf8(TextEncoding::Utf8);
    for (const std::string& line : GetParam().lines) {
        std::u16string text;
        // Cuts the two bytes "\r\n" and adds a single "\n", the ending that lines have when they
        // reach the meter as text.
        utf8.Decode(line.substr(0, line.size() - 2) + "\n", text);
        meter.ProcessLogLine(text);
    }
    ExpectTheFights();
}

TEST_P(Fights, FromRawLines) {
    // The views point into the parameter's own strings, which outlive the call.
    const std::vector<std::string_view> views(GetParam().lines.begin(), GetParam().lines.end());
    meter.ProcessRawLogLines(views, TextEncoding::Utf8);
    ExpectTheFights();
}

TEST_P(Fights, FromCodePage949Bytes) {
    CTextEncoder cp949(TextEncoding::Cp949);
    // Sized up front, with one output string per line.
    std::vector<std::string> lines(GetParam().lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        cp949.Encode(GetParam().lines[i], lines[i]);
    // Taken only after all lines are encoded: a string that grows may move its bytes and would
    // leave an earlier view dangling.
    const std::vector<std::string_view> views(lines.begin(), lines.end());
    meter.ProcessRawLogLines(views, TextEncoding::Cp949);
    ExpectTheFights();
}

// Classified by a classifier of its own, as another thread does it, and
// only the verdicts handed to the meter.
TEST_P(Fights, FromVerdictsClassifiedElsewhere) {
    CTextEncoder cp949(TextEncoding::Cp949);
    // Opens the batch before the classifier is set up, since SetUpLikeBatch is to give it the same
    // encoding and names that the batch uses.
    meter.BeginRawLines(TextEncoding::Cp949);
    CRawLineClassifier classifier;
    meter.SetUpLikeBatch(classifier);
    std::string line;
    for (const std::string& text : GetParam().lines) {
        line.clear();
        cp949.Encode(text, line);
        const grammar::LineVerdict verdict = classifier.Classify(line);
        // The amount and target ranges are asked of the classifier that gave the verdict, and go
        // to the meter together with the same bytes, before `line` is filled with the next text.
        meter.ApplyRawLineVerdict(line, verdict, classifier.AmountFor(verdict),
                                  classifier.TargetRangesFor(verdict));
    }
    meter.EndRawLines();
    ExpectTheFights();
}

// The names become part of the test names, so GoogleTest needs them to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(SmallLogs, Fights, testing::ValuesIn(kFightCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(FightRecorder, StopAndAnotherFileEndTheRunningFight) {
    CFakeMeterWindow window;
    window.party = {u"강철검", u"", u"", u"", u""};
    CCombatMeter meter(window);
    // Sends one line as a batch of its own, so the running fight has to survive from one batch to
    // the next.
    auto feed = [&](const std::string& line) {
        const std::string_view views[] = {line};
        meter.ProcessRawLogLines(views, TextEncoding::Utf8);
    };
    feed(Own("12:00:00", "5"));
    feed(Own("12:00:04", "5"));
    // Ends the running fight as Stop at its last counted line, which gives 12:00:04 - 12:00:00 = 4
    // s.
    meter.ResetMeter();
    feed(Member("12:10:00", "강철검", "7"));
    // Ends the member's fight in the same way as a reset does, and forgets the log time.
    meter.StartNewLogFile();
    meter.StartNewLogFile(); // no fight runs: nothing more ends
    // Another file may be older: its time starts afresh.
    feed(Own("2020.01.01 00:00:00 : ", "1"));
    feed(Own("2020.01.01 00:00:02 : ", "1"));

    const std::vector<FightRecord> fights = FightsOf(meter);
    ASSERT_EQ(fights.size(), 3u);
    EXPECT_EQ(fights[0].endedBy, FightEnd::Stop);
    EXPECT_EQ(fights[0].Seconds(), 4);
    EXPECT_EQ(fights[0].activeMs[0], 4000);
    EXPECT_EQ(fights[1].endedBy, FightEnd::Stop);
    EXPECT_EQ(fights[1].damage[1], 7);
    // The record holds the party names itself, so they can still be read after the fight has
    // ended.
    EXPECT_EQ(fights[1].memberNames[0], u"강철검");
    // Nothing ended the third fight; it is the running one, which FightsOf puts last.
    EXPECT_EQ(fights[2].endedBy, FightEnd::Open);
    EXPECT_EQ(fights[2].Seconds(), 2);
}

TEST(FightRecorder, KeepsTheLastTenThousandFightsAndCountsOn) {
    CFightRecorder recorder;
    std::vector<std::uint64_t> ended;
    recorder.OnFightEnded([&](const FightRecord& fight) { ended.push_back(fight.number); });
    // Verdicts made by hand drive the recorder directly, without the meter or the line grammar.
    grammar::LineVerdict hit, experience;
    hit.ownDamage = true;
    experience.experience = true;
    const std::uint64_t changes = recorder.ChangeCount();
    const auto most = static_cast<std::int64_t>(CFightRecorder::kMaxKeptFights);
    ASSERT_EQ(most, 10000);
    // Fights start 10 s apart and end after 1 s by experience, so each pass makes exactly one
    // fight and the idle gap plays no part.
    for (std::int64_t i = 0; i < most + 5; ++i) {
        recorder.OnCountedLine(hit, 1, 10 * i);
        recorder.OnCountedLine(experience, 0, 10 * i + 1);
    }
    EXPECT_GT(recorder.ChangeCount(), changes);
    ASSERT_EQ(recorder.KeptCount(), CFightRecorder::kMaxKeptFights);
    // Of the 10,005 fights the five oldest were dropped, so the first kept is number 6 and the
    // last number 10005. The listener was still told of all of them.
    EXPECT_EQ(recorder.Kept(0).number, 6u);
    EXPECT_EQ(recorder.Kept(9999).number, 10005u);
    EXPECT_EQ(ended.size(), 10005u);
    EXPECT_FALSE(recorder.RunningFight());
}

TEST(FightRecorder, FightsEndedBeforeAnyStampAreHandedOnOnceTheyHaveATime) {
    CFightRecorder recorder;
    std::vector<std::pair<std::uint64_t, std::string>> ended; // number, start
    recorder.OnFightEnded([&](const FightRecord& fight) {
        ended.emplace_back(fight.number, FormatLogStamp(fight.start));
    });
    grammar::LineVerdict hit, experience;
    hit.ownDamage = true;
    experience.experience = true;
    const std::int64_t t = ReadLogStamp(std::string_view("2026.12.15 12:00:00 : "));
    // Fight 1 begins and ends without a time, and fight 2 begins without one. Neither can be
    // handed on yet.
    recorder.OnCountedLine(hit, 1, kUnknownTime);
    recorder.OnCountedLine(experience, 0, kUnknownTime);
    recorder.OnCountedLine(hit, 1, kUnknownTime);
    EXPECT_TRUE(ended.empty()) << "its time is not known yet";
    // The first known time settles both: fight 1 gets t as start and end, and the running fight 2
    // gets t as its start. Fight 1 must reach the listener before fight 2 to keep the order of
    // numbers.
    recorder.OnCountedLine(hit, 1, t);
    recorder.OnCountedLine(experience, 0, t + 5);
    using Ended = std::vector<std::pair<std::uint64_t, std::string>>;
    EXPECT_EQ(ended, (Ended{{1, "2026.12.15 12:00:00"}, {2, "2026.12.15 12:00:00"}}));
    EXPECT_EQ(recorder.Kept(0).end, t);
    // Fight 2 started at t, although its first hit had no time, and ended at t + 5.
    EXPECT_EQ(recorder.Kept(1).Seconds(), 5);

    // No fight is running, so this adds none; it only makes the time unknown, and fight 3 has to
    // wait again.
    recorder.Stop(); // the next file's time is unknown again
    recorder.OnCountedLine(hit, 1, kUnknownTime);
    recorder.OnCountedLine(experience, 0, kUnknownTime);
    // No stamp follows any more, so the flush hands fight 3 on without a time, and its start
    // prints as an empty string.
    recorder.FlushUntimedFights();
    EXPECT_EQ(ended.size(), 3u);
    EXPECT_EQ(ended.back(), (std::pair<std::uint64_t, std::string>{3, ""}));
}

// Damage over time: which bucket a line goes to, how the buckets double and
// merge once a fight would need more than 120, and the one bucket of a
// fight whose times are unknown.
struct TimelineStep {
    // kUnknownTime is a marker and not an offset, so the test passes it on without adding the base
    // time.
    std::int64_t at;  // seconds after 12:00:00, or kUnknownTime
    // 0 is the player and 1 to 5 are the party members.
    int slot;         // the slot that deals `amount`, or -1 for the experience line
    std::int64_t amount = 0;
};
struct TimelineCase {
    const char* name;
    std::vector<TimelineStep> steps; // the last fight is read as it ends, or runs
    // Starts at 5 and doubles until the fight fits into 120 buckets, so it is 5, 10, 20 and so on.
    std::int64_t bucketSeconds;
    // The whole span divided by the bucket length, rounded down, plus 1, because the end second
    // needs a bucket too. A span of 10 s gives 10 / 5 + 1 = 3 buckets.
    std::size_t buckets;
    // Pairs of bucket index and damage by slot. Buckets not listed must be all 0.
    std::vector<std::pair<std::size_t, Slots>> filled; // every bucket not all 0
    std::int64_t idleGap = 0; // long fights: no idle end unless asked
};

constexpr std::int64_t kMaxAmount = std::numeric_limits<std::int64_t>::max();

// A span of 599 s needs 599 / 5 + 1 = 120 buckets and fits; 600 s would need 121, so the length
// doubles to 10 s and neighbours merge into 61. In that case the hits at 0 and 5 s share bucket 0,
// giving 1 + 2 = 3, and the one at 12 s lands in bucket 1. Two hours need 181 buckets even at 40
// s, so the length becomes 80 s: the hit at 79 s is in bucket 0, the one at 80 s in bucket 1.
// Merging saturates as adding does.
const TimelineCase kTimelines[] = {
    {"LinesGoToTheBucketOfTheirTime",
     {{0, 0, 1}, {4, 0, 2}, {5, 1, 4}, {14, 0, 8}, {17, -1}},
     5, 4, {{0, {3}}, {1, {0, 4}}, {2, {8}}}},
    {"ABucketOfItsOwnForTheEnd",
     {{0, 0, 1}, {10, -1}},
     5, 3, {{0, {1}}}},
    {"OneSecondFightHasOneBucket", {{0, 2, 7}, {0, -1}}, 5, 1, {{0, {0, 0, 7}}}},
    {"HundredAndTwentyBucketsStayAtFiveSeconds",
     {{0, 0, 1}, {599, 0, 2}, {599, -1}},
     5, 120, {{0, {1}}, {119, {2}}}},
    {"HundredAndTwentyOneDoubleAndMerge",
     {{0, 0, 1}, {5, 0, 2}, {12, 3, 16}, {600, 0, 4}, {600, -1}},
     10, 61, {{0, {3}}, {1, {0, 0, 0, 16}}, {60, {4}}}},
    {"FifteenMinuteBossFightHasTenSecondBuckets",
     {{0, 0, 1}, {899, 5, 2}, {900, -1}},
     10, 91, {{0, {1}}, {89, {0, 0, 0, 0, 0, 2}}}},
    {"TwoHoursDoubleFourTimes",
     {{0, 0, 1}, {79, 0, 2}, {80, 0, 4}, {7200, 0, 8}, {7200, -1}},
     80, 91, {{0, {3}}, {1, {4}}, {90, {8}}}},
    {"IdleEndIsAtTheLastDamage",
     {{0, 0, 1}, {12, 0, 2}, {40, -1}},
     5, 3, {{0, {1}}, {2, {2}}}, 20},
    {"RunningFightReachesTheLastLine",
     {{0, 0, 1}, {7, 1, 2}, {19, 2, 0}},
     5, 4, {{0, {1}}, {1, {0, 2}}}},
    {"UnknownTimesGiveOneBucket",
     {{kUnknownTime, 0, 1}, {kUnknownTime, 1, 2}, {kUnknownTime, 0, 4}},
     5, 1, {{0, {5, 2}}}},
    {"SaturatesAsTheTotals",
     {{0, 0, kMaxAmount / 2 + 1}, {1, 0, kMaxAmount / 2 + 1}, {5, 0, kMaxAmount}, {600, 0, 1}, {600, -1}},
     10, 61, {{0, {kMaxAmount}}, {60, {1}}}},
};

TEST(FightTimeline, BucketsByLogTime) {
    const std::int64_t noon = ReadLogStamp(std::string_view("2026.12.15 12:00:00 : "));
    for (const TimelineCase& c : kTimelines) {
        SCOPED_TRACE(c.name);
        CFightRecorder recorder;
        // Set before the first step. With the usual gap, the pauses of minutes in the long cases
        // would cut the fight in two.
        recorder.SetIdleGap(c.idleGap);
        std::vector<FightRecord> ended;
        recorder.OnFightEnded([&](const FightRecord& fight) { ended.push_back(fight); });
        for (const TimelineStep& step : c.steps) {
            grammar::LineVerdict verdict;
            // Turns the slot number into the verdict a line would have had: the player has a flag
            // of his own, a member is given by number, and -1 makes the line that ends the fight.
            if (step.slot == 0)
                verdict.ownDamage = true;
            else if (step.slot > 0)
                verdict.partyMember = step.slot;
            else
                verdict.experience = true;
            // Adding the marker to noon would turn it into an ordinary, wrong time.
            const std::int64_t at = step.at == kUnknownTime ? kUnknownTime : noon + step.at;
            recorder.OnCountedLine(verdict, step.amount, at);
        }
        recorder.FlushUntimedFights();
        // Cases without an experience line leave their fight running, so it is added last and read
        // through back() like an ended one.
        if (const auto running = recorder.RunningFight())
            ended.push_back(*running);
        // back() on an empty vector is undefined, so the test must stop here if no fight was
        // recorded.
        ASSERT_FALSE(ended.empty());
        const FightRecord& fight = ended.back();
        EXPECT_EQ(fight.bucketSeconds, c.bucketSeconds);
        // An assertion that stops, since a wrong count would make the comparison of bucket indexes
        // below meaningless.
        ASSERT_EQ(fight.timeline.size(), c.buckets);
        std::vector<std::pair<std::size_t, Slots>> filled;
        // Collects only the buckets with damage, so that a case of 120 buckets can list just two.
        for (std::size_t k = 0; k < fight.timeline.size(); ++k)
            if (fight.timeline[k] != Slots{})
                filled.emplace_back(k, fight.timeline[k]);
        EXPECT_EQ(filled, c.filled);
        // Checks the memory set aside and not only the size: growing by doubling could otherwise
        // reserve more room than the most buckets a fight may have.
        EXPECT_LE(fight.timeline.capacity(), kMaxTimelineBuckets);
    }
}

struct StampCase {
    const char* text;
    // The text is compared after reading and formatting, so a readable stamp must survive the
    // round trip and an unreadable one must come back empty.
    const char* read; // as FormatLogStamp gives it back; "" when unreadable
};

TEST(LogStamp, ReadableOnlyAsARealDateAndTime) {
    // The stamp must stand at the very start, with fixed widths and the full " : " after it; a
    // missing last space already makes it unreadable. The date must exist: 2000 is a leap year as
    // a multiple of 400, while 1900 is not, so its 29 February is refused. Text after the
    // separator does not matter.
    const StampCase cases[] = {
        {"2026.12.15 12:00:00 : x", "2026.12.15 12:00:00"},
        {"0001.01.01 00:00:00 : ", "0001.01.01 00:00:00"},
        {"9999.12.31 23:59:59 : ", "9999.12.31 23:59:59"},
        {"2000.02.29 01:02:03 : ", "2000.02.29 01:02:03"},
        {"1900.02.29 01:02:03 : ", ""},
        {"2026.04.31 01:02:03 : ", ""},
        {"2026.13.01 01:02:03 : ", ""},
        {"2026.00.01 01:02:03 : ", ""},
        {"2026.01.00 01:02:03 : ", ""},
        {"2026.01.01 23:60:00 : ", ""},
        {"2026.01.01 12:00:00 :", ""},
        {"2026.01.01 12:00:00 - ", ""},
        {"2026-01-01 12:00:00 : ", ""},
        {" 2026.01.01 12:00:00 : ", ""},
        {"2026.1.01 12:00:00 : x", ""},
        {"", ""},
    };
    for (const StampCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatLogStamp(ReadLogStamp(std::string_view(c.text))), c.read);
        const std::string_view ascii = c.text;
        // Widening char by char is correct here because the texts are plain ASCII. Both overloads
        // must agree, also on what is unreadable.
        EXPECT_EQ(ReadLogStamp(std::u16string(ascii.begin(), ascii.end())),
                  ReadLogStamp(ascii));
    }
    // Times count in seconds across midnight: from 23:59:59 to 00:00:01 is 2.
    EXPECT_EQ(ReadLogStamp(std::string_view("2026.12.15 00:00:01 : ")) -
                  ReadLogStamp(std::string_view("2026.12.14 23:59:59 : ")),
              2);
}

// Lines read in order by the reader that reckons only new seconds give what
// ReadLogStamp gives for each on its own, whatever came before.
TEST(LogStamp, ReaderOfLinesInOrderReadsAsEachAlone) {
    // The order matters. Repeated seconds and seconds within the same minute come next to broken
    // stamps, steps back and changes of date. For instance 2023.02.29 follows the same day and
    // minute of 2024, so a reader that reused the earlier result without comparing the year would
    // accept a date that does not exist.
    const char* const lines[] = {
        "2026.12.15 12:00:00 : a",   "2026.12.15 12:00:00 : b",   "2026.12.15 12:00:59 : c",
        "2026.12.15 12:00:60 : d",   "2026.12.15 12:00:5x : e",   "2026.12.15 12:00:07 - f",
        "2026.12.15 12:00:07 :",     "2026.12.15 12:01:00 : g",   "2026.12.15 12:00:30 : h",
        "2026.12.15 12:00:30",       "2026.12.16 12:00:30 : i",   " : j",
        "2026.12.16 12:00:31 : k",   "2024.02.29 23:59:59 : l",   "2024.02.29 23:59:00 : m",
        "2023.02.29 23:59:00 : n",   "2024.02.29 23:59:01 : o",   "",
        "9999.12.31 23:59:59 : p",   "2026.12.15 12:00:00 : q",
    };
    // One reader for all lines, so that what it remembers from one line is there when it reads the
    // next. A new reader per line would test nothing beyond ReadLogStamp.
    CLogStampReader reader;
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        EXPECT_EQ(reader.Read(line), ReadLogStamp(std::string_view(line)));
    }
}

} // namespace
} // namespace tallowick::test
