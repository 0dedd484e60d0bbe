/*
 * Checks the HTML page written for a whole night of fights by searching its text for the markup
 * and figures it must or must not hold. Small nights are built from timelines, written to a page
 * and cut into parts: the fights' sections, one fight's section, or the packed JSON data, which is
 * unpacked again for comparison. A night of 600 fights covers the size limit, past which later
 * fights are left for the page's script to draw. The last tests cover the default title and the
 * words for how a fight ended.
 */
#include "night_report.h"

#include "fight_json.h"
#include "log_stamp.h"
#include "packed_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tallowick::report {
namespace {

// The timeline is the only source of the figures, so damage and chart cannot disagree. Each bucket
// stands for five seconds and the end is the last second inside the fight: two buckets starting at
// 100 end at 109.
FightRecord Fight(std::uint64_t number, std::u16string target, std::int64_t start,
                  std::vector<std::array<std::int64_t, kSlotCount>> timeline) {
    FightRecord fight;
    fight.number = number;
    fight.start = start;
    fight.end = start + static_cast<std::int64_t>(timeline.size()) * 5 - 1;
    fight.endedBy = FightEnd::Experience;
    fight.target = std::move(target);
    fight.memberNames = {u"강철검", u"은빛화살", u"", u"", u""};
    fight.timeline = std::move(timeline);
    for (const auto& bucket : fight.timeline)
        for (std::size_t s = 0; s < kSlotCount; ++s)
            fight.damage[s] += bucket[s];
    // A combatant with any damage counts as active for the whole fight, the others not at all.
    for (std::size_t s = 0; s < kSlotCount; ++s)
        fight.activeMs[s] = fight.damage[s] > 0 ? fight.Seconds() * 1000 : 0;
    return fight;
}

// The night's first second; any will do.
constexpr std::int64_t kNight = 1'000'000;

// Target names that would change the page if written unescaped: they open an element, close the
// script element, end an attribute's value or begin a comment.
const char* const kHostileTargets[] = {
    "<img src=x onerror=alert(1)>",
    "</script><script>alert(1)</script>",
    "\"><svg onload=alert(1)>",
    "<!--",
};

// Widens byte by byte, so it is right for ASCII only.
std::u16string Wide(const char* ascii) {
    return std::u16string(ascii, ascii + std::char_traits<char>::length(ascii));
}

// Seven fights: one with two combatants and two buckets, one with a single combatant, one with
// neither target nor damage, and one for each of the hostile names. The log's name holds angle
// brackets too, as it is also shown on the page.
NightReport Night() {
    NightReport night;
    night.logName = u"Chat<1>.log";
    night.fights = {
        Fight(1, u"고블린", kNight, {{1000, 500, 0, 0, 0, 0}, {2000, 0, 0, 0, 0, 0}}),
        Fight(2, u"고블린", kNight + 60, {{4000, 0, 0, 0, 0, 0}}),
        Fight(3, u"", kNight + 120, {{0, 0, 0, 0, 0, 0}}),
    };
    std::uint64_t number = 4;
    for (const char* target : kHostileTargets) {
        night.fights.push_back(Fight(number, Wide(target),
                                     kNight + 60 * static_cast<std::int64_t>(number),
                                     {{100, 200, 300, 0, 0, 0}}));
        ++number;
    }
    return night;
}

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    // The search resumes one character after each match, so overlapping matches count as well.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

// The fights' sections: the page's script holds the markup it draws too.
std::string Sections(const std::string& page) {
    // If the sections are missing, begin is npos and substr throws, which fails the test instead
    // of letting it count in the wrong text.
    const std::size_t begin = page.find("<section id=each");
    return page.substr(begin, page.find("<script type=\"application/json\"") - begin);
}

// Returns what lies between the first "from" and the next "to" after it. It is empty if "from" is
// missing, and runs to the end of the text if only "to" is missing.
std::string Between(const std::string& text, const std::string& from, const std::string& to) {
    const std::size_t begin = text.find(from);
    if (begin == std::string::npos)
        return {};
    const std::size_t end = text.find(to, begin + from.size());
    return text.substr(begin + from.size(), end - begin - from.size());
}

// The page's data: the JSON lines, unpacked.
std::string Data(const std::string& page) {
    const std::string element =
        Between(page, "<script type=\"application/json\" id=\"fight-data\">", "</script>");
    // Base64 has no quotation mark, so the next one ends the value. Data that cannot be unpacked
    // yields a text that no expected JSON equals.
    const std::optional<std::string> lines = UnpackText(Between(element, "\"data\":\"", "\""));
    return lines.value_or("(not packed data)");
}

TEST(NightReport, SameFightsGiveTheSameBytes) {
    // The night is built twice, so the page may not depend on the clock or on where objects lie in
    // memory.
    EXPECT_EQ(WriteNightReport(Night()), WriteNightReport(Night()));
}

TEST(NightReport, EachFightHasItsRowSectionAndCopyLine) {
    const NightReport night = Night();
    const std::string page = WriteNightReport(night);
    const std::size_t fights = night.fights.size();
    EXPECT_EQ(Count(page, "<tr><td><a href=#f"), fights);
    EXPECT_EQ(Count(page, "<details id=f"), fights);
    // Counted in the sections alone, because the script carries the same markup for the fights it
    // draws.
    EXPECT_EQ(Count(Sections(page), "<button type=button data-copy>"), fights);
    EXPECT_EQ(Count(Sections(page), "<p class=say><output>전투 #"), fights);
    // Every section whole, a chart in each, while the page is small.
    EXPECT_EQ(Count(Sections(page), "<svg class=\"chart\""), fights);
    EXPECT_EQ(Count(page, "class=packed"), 0u);
    EXPECT_NE(page.find("<tr><td><a href=#f2>2</a><td>고블린<td>"), std::string::npos);
}

TEST(NightReport, ChartsHaveALinePerCombatantWithDamage) {
    const std::string page = WriteNightReport(Night());
    const std::string first = Between(page, "<details id=f1>", "</details>");
    const std::string chart = Between(first, "<svg class=\"chart\"", "</svg>");
    // Slot 1 has damage in the first bucket only and still gets its line.
    EXPECT_EQ(Count(chart, "<polyline"), 2u); // the player and 강철검
    EXPECT_NE(chart.find("stroke=\"#1f77b4\""), std::string::npos); // slot 0's colour
    const std::string silent = Between(page, "<details id=f3>", "</details>");
    EXPECT_EQ(Count(silent, "<polyline"), 0u);
    EXPECT_NE(silent.find("대미지 없음"), std::string::npos);
}

TEST(NightReport, TextFromTheLogIsNeverMarkup) {
    const std::string page = WriteNightReport(Night());
    for (const char* target : kHostileTargets)
        EXPECT_EQ(page.find(target), std::string::npos) << target;
    // The page's own elements only: one of each script, no injected element.
    EXPECT_EQ(Count(page, "<script"), 2u);
    EXPECT_EQ(Count(page, "</script>"), 2u);
    EXPECT_EQ(Count(page, "<img"), 0u);
    EXPECT_EQ(Count(page, "<svg onload"), 0u);
    EXPECT_EQ(Count(page, "<!--"), 0u);
    // The escaped forms must be there, so that a page which simply dropped the names would not
    // pass.
    EXPECT_NE(page.find("&lt;img src=x onerror=alert(1)&gt;"), std::string::npos);
    EXPECT_NE(page.find("Chat&lt;1&gt;.log"), std::string::npos);
}

TEST(NightReport, TitleIsTextToo) {
    NightReport night = Night();
    night.title = u"</title><script>alert(1)</script>";
    const std::string page = WriteNightReport(night);
    EXPECT_NE(page.find("<title>&lt;/title&gt;&lt;script&gt;alert(1)&lt;/script&gt;</title>"),
              std::string::npos);
    // A title written as it stands would add a third script element.
    EXPECT_EQ(Count(page, "<script"), 2u);
}

TEST(NightReport, DataIsTheJsonLinesWithTheirTimelines) {
    const NightReport night = Night();
    const std::string page = WriteNightReport(night);
    EXPECT_NE(page.find("<script type=\"application/json\" id=\"fight-data\">\n"
                        "{\"format\":\"fights --timeline\",\"fights\":7,\"compression\":\"zlib\","
                        "\"encoding\":\"base64\",\"data\":\""),
              std::string::npos);
    // The same writer, with timelines on, gives the expected lines, so the page's data must match
    // that output byte for byte.
    std::string expected;
    CFightJsonWriter json(true);
    for (const FightRecord& fight : night.fights)
        json.Append(fight, expected);
    EXPECT_EQ(Data(page), expected);
    // Plain base64 between the object's own ASCII: nothing in a name can end
    // or change the element.
    EXPECT_EQ(Between(page, "\"data\":\"", "\"}\n</script>")
                  .find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);
}

TEST(NightReport, FightsReadFromTheLogsEarlierPartKeepTheirLabels) {
    // The night's first two fights as read before following began, an
    // hour earlier, then as followed: the same numbers.
    const NightReport followed = Night();
    NightReport night;
    for (std::size_t f = 0; f < 2; ++f) {
        FightRecord earlier = followed.fights[f];
        // Numbers 1 and 2 now occur twice in the night. The mark of an earlier read puts an "A"
        // before the number, which keeps the sections' ids and the links to them distinct.
        earlier.earlierRead = 1;
        earlier.start -= 3600;
        earlier.end -= 3600;
        night.fights.push_back(earlier);
    }
    night.fights.push_back(followed.fights[0]);
    night.fights.push_back(followed.fights[1]);
    const std::string page = WriteNightReport(night);
    for (const char* label : {"A1", "A2", "1", "2"}) {
        SCOPED_TRACE(label);
        EXPECT_EQ(Count(page, std::string("<details id=f") + label + ">"), 1u);
        EXPECT_EQ(Count(page, std::string("<tr><td><a href=#f") + label + ">" + label + "</a>"), 1u);
    }
    EXPECT_NE(page.find("<output>전투 #A2 고블린 "), std::string::npos);
    // The JSON keeps the plain number and carries the label beside it.
    EXPECT_NE(Data(page).find("{\"fight\":1,\"label\":\"A1\",\"start\""), std::string::npos);
}

TEST(NightReport, NoAddressOutsideThePage) {
    const std::string page = WriteNightReport(Night());
    // The night's own texts hold none of these strings, so a match would come from the page's
    // markup, style or script.
    EXPECT_EQ(page.find("://"), std::string::npos);
    EXPECT_EQ(page.find("url("), std::string::npos);
    EXPECT_EQ(page.find("@import"), std::string::npos);
    EXPECT_EQ(page.find("<link"), std::string::npos);
    EXPECT_EQ(page.find("<script src"), std::string::npos);
    EXPECT_EQ(page.find("<iframe"), std::string::npos);
}

// Each fight has 40 buckets of 703,701 damage, 28,148,040 in all, and lasts 199 seconds; starts
// are 300 seconds apart, so no two overlap. Every hundredth fight takes a hostile name, at index n
// / 100 % 4: fight 600 gets index 2.
NightReport LongNight() {
    NightReport night;
    for (std::uint64_t n = 1; n <= 600; ++n) {
        std::vector<std::array<std::int64_t, kSlotCount>> timeline(
            40, {123456, 234567, 345678, 0, 0, 0});
        night.fights.push_back(
            Fight(n, n % 100 == 0 ? Wide(kHostileTargets[n / 100 % 4]) : u"고블린",
                  kNight + static_cast<std::int64_t>(n) * 300, std::move(timeline)));
    }
    return night;
}

TEST(NightReport, LongNightsPackTheirLaterFights) {
    const NightReport night = LongNight();
    const std::string page = WriteNightReport(night);
    EXPECT_LE(page.size(), 1'000'000u);
    // How many fights fit is left to the writer. The test asks for at least one whole fight, and
    // every other one must be packed.
    const std::size_t whole = Count(Sections(page), "<svg class=\"chart\"");
    EXPECT_GT(whole, 0u);
    EXPECT_EQ(Count(page, "class=packed><summary>"), night.fights.size() - whole);
    // The first fights are whole; the later ones only their summary line, the
    // rest left to the script, which builds it from the data.
    EXPECT_NE(Between(page, "<details id=f1>", "</details>").find("<output>전투 #1 "),
              std::string::npos);
    // The whole fights come first without a gap, so the one whose number equals their count is
    // still unpacked.
    EXPECT_NE(page.find("<details id=f" + std::to_string(whole) + "><summary>"), std::string::npos);
    // Fight 600 starts at 1,000,000 + 600 * 300 = 1,180,000, which is 13 days and 56,800 seconds,
    // hence 15:46:40. Its 199 seconds show as 3:19.
    const std::string last = "<details id=f600 class=packed><summary>";
    EXPECT_EQ(Between(page, last, "\n"),
              "#600 \"&gt;&lt;svg onload=alert(1)&gt; · 15:46:40 · 3:19 · 28,148,040</summary></details>");
    // The data has one line for each fight, whole or packed.
    EXPECT_EQ(Count(Data(page), "\n"), night.fights.size());
}

TEST(NightReport, FightsBeyondTheScriptsExactCountsStayWhole) {
    NightReport night = LongNight();
    // Whole numbers up to 2^53 are exact in the script; times 100 for a share.
    night.fights[550].damage[0] = std::int64_t{1} << 50;
    // This number is itself above 2^53. The damage of 2^50 set before is below that, but times 100
    // it is not. Either fight would be packed for its place in the night, and must be written
    // whole instead.
    night.fights[560].number = std::uint64_t{1} << 60;
    const std::string page = WriteNightReport(night);
    EXPECT_NE(page.find("<details id=f551><summary>"), std::string::npos);
    EXPECT_NE(page.find("<details id=f" + std::to_string(std::uint64_t{1} << 60) + "><summary>"),
              std::string::npos);
    // The neighbour stays packed: the exception is made for single fights, not for all that
    // follow.
    EXPECT_NE(page.find("<details id=f552 class=packed>"), std::string::npos);
}

TEST(NightReport, AnonymousNamesEveryMemberByField) {
    NightReport night = Night();
    AnonymiseParty(night.fights);
    const std::string page = WriteNightReport(night);
    EXPECT_EQ(page.find("강철검"), std::string::npos);
    EXPECT_EQ(page.find("은빛화살"), std::string::npos);
    // A search of the page cannot see names inside the packed data, so the unpacked list is
    // checked as well. The player's name and the empty slots stay as they are.
    EXPECT_NE(Data(page).find("\"names\":[\"나\",\"파티원 1\",\"파티원 2\",\"\",\"\",\"\"]"),
              std::string::npos);
    EXPECT_NE(page.find("<td>파티원 1<td>"), std::string::npos);
}

struct TitleCase {
    std::vector<std::int64_t> starts; // kUnknownTime: a fight without times
    std::u16string title;
    std::u16string logName = u"Chat.log";
};

class DefaultTitle : public ::testing::TestWithParam<TitleCase> {};

TEST_P(DefaultTitle, LogNameAndTimeRange) {
    NightReport night;
    night.logName = GetParam().logName;
    std::uint64_t number = 1;
    for (const std::int64_t start : GetParam().starts) {
        FightRecord fight = Fight(number++, u"", start, {{1, 0, 0, 0, 0, 0}});
        // Fight() has added the timeline's length to the start, so the end must be set back to
        // unknown as well.
        if (start == kUnknownTime)
            fight.end = kUnknownTime;
        night.fights.push_back(fight);
    }
    EXPECT_EQ(DefaultReportTitle(night), GetParam().title);
}

// 2024.06.01 12:00:00 in the log's seconds.
const std::int64_t kNoon = ReadLogStamp(std::string_view("2024.06.01 12:00:00 : "));

// The range runs from the earliest start to the latest end, whatever the order of the fights, and
// fights without times are passed over: starts at 13:00, unknown and 12:00 give 12:00:00 to
// 13:00:04. Without a log name the range stands alone, and with neither a fixed title is used.
INSTANTIATE_TEST_SUITE_P(
    Cases, DefaultTitle,
    ::testing::Values(TitleCase{{}, u"Chat.log"}, TitleCase{{kUnknownTime}, u"Chat.log"},
                      TitleCase{{kNoon}, u"Chat.log 2024.06.01 12:00:00 ~ 2024.06.01 12:00:04"},
                      TitleCase{{kNoon + 3600, kUnknownTime, kNoon},
                                u"Chat.log 2024.06.01 12:00:00 ~ 2024.06.01 13:00:04"},
                      TitleCase{{kNoon}, u"2024.06.01 12:00:00 ~ 2024.06.01 12:00:04", u""},
                      TitleCase{{}, u"전투 보고서", u""}));

TEST(EndedText, EachWay) {
    EXPECT_EQ(EndedText(FightEnd::Experience), u"경험치");
    EXPECT_EQ(EndedText(FightEnd::Idle), u"유휴");
    EXPECT_EQ(EndedText(FightEnd::Stop), u"중지");
    EXPECT_EQ(EndedText(FightEnd::Open), u"진행 중");
}

} // namespace
} // namespace tallowick::report
