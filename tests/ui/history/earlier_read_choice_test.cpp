/*
 * Checks how a chosen time range becomes a request to read earlier fights from a log. Each case
 * polls a meter over a two-line temporary file through a fake window, then compares the request's
 * path, end, bounds, party and idle gap with that setup. A last test pins the order of the
 * choices, on which the cases' indices rest.
 */
#include "combat_meter.h"
#include "earlier_read_choice.h"
#include "fake_meter_window.h"
#include "temp_log_file.h"

#include <gtest/gtest.h>

#include <string>

namespace tallowick::ui {
namespace {

struct RequestCase {
    const char* name;
    bool following;
    int choice;
    // True expects the end point 24, where the meter follows from; false expects none.
    bool endsAtTheFollowPoint;
    // Empty for the whole file, which has no time limit.
    std::optional<std::int64_t> lastSeconds;
};

void PrintTo(const RequestCase& c, std::ostream* out) { *out << c.name; }

class EarlierRequests : public testing::TestWithParam<RequestCase> {};

TEST_P(EarlierRequests, TakeTheRangeTheFollowPointAndTheFields) {
    const RequestCase& c = GetParam();
    test::CTempLogFile file;
    file.Append("2026.12.15 10:00:00 : a\n2026.12.15 10:00:01 : b\n");
    test::CFakeMeterWindow window;
    window.logPath = file.Path();
    window.party = {u"카이렌", u"", u"뮤타", u"", u""};
    CCombatMeter meter(window);
    meter.Fights().SetIdleGap(33);
    meter.OnTimer(TIMER_POLL); // the first poll keeps the last line, at 24
    // The first line is 23 characters and a newline, so the kept line starts at 24; the end point
    // expected below rests on it.
    ASSERT_EQ(meter.Reader().FollowPoint(), 24);

    const EarlierFightsRequest request = MakeEarlierRequest(meter, window, c.following, c.choice);
    EXPECT_EQ(request.path, file.Path());
    EXPECT_EQ(request.endPoint, c.endsAtTheFollowPoint ? std::optional<std::int64_t>(24) : std::nullopt);
    EXPECT_EQ(request.bounds.lastSeconds, c.lastSeconds);
    EXPECT_FALSE(request.bounds.since);
    EXPECT_FALSE(request.bounds.until);
    EXPECT_EQ(request.party, window.party);
    EXPECT_EQ(request.idleGap, 33);
}

INSTANTIATE_TEST_SUITE_P(
    Choices, EarlierRequests,
    testing::Values(RequestCase{"LastHourWhileFollowing", true, 0, true, 3600},
                    RequestCase{"DefaultSixHours", true, kDefaultEarlierRange, true, 6 * 3600},
                    RequestCase{"LastDay", true, 3, true, 24 * 3600},
                    RequestCase{"WholeFile", true, 4, true, std::nullopt},
                    RequestCase{"StoppedReadsToTheFilesEnd", false, 1, false, 3 * 3600}),
    [](const testing::TestParamInfo<RequestCase>& c) { return std::string(c.param.name); });

TEST(EarlierRangeChoices, ListTheRangesInOrder) {
    std::vector<std::u16string> texts;
    // A text's position is its choice number: 0 is one hour, 3 is 24 hours, 4 the whole file.
    for (const EarlierRangeChoice& choice : EarlierRangeChoices())
        texts.emplace_back(choice.text);
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"최근 1시간", u"최근 3시간", u"최근 6시간",
                                                  u"최근 24시간", u"파일 전체"}));
}

} // namespace
} // namespace tallowick::ui
