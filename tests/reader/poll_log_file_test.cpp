#include "combat_meter.h"
#include "readout_rows.h"
#include "temp_log_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#ifdef __linux__
#include <filesystem>
#endif

namespace tallowick::test {
namespace {

// Records every change the core makes to the window, in order.
class CRecordingWindow final : public IMeterWindow {
public:
    explicit CRecordingWindow(std::filesystem::path logPath) : m_logPath(std::move(logPath)) {}

    void AppendLogLine(const CLogLineText& line) override {
        calls.push_back(u"append " + std::u16string(line.Text()));
        if (onAppend)
            onAppend();
    }
    void BeginLogLines() override { calls.push_back(u"begin"); }
    void EndLogLines() override { calls.push_back(u"end"); }
    void RewriteDpsRow(int row, std::u16string_view text) override {
        calls.push_back(u"dps " + Number(row) + u" " + std::u16string(text));
    }
    void RewriteTotalsRow(int row, std::u16string_view text) override {
        calls.push_back(u"totals " + Number(row) + u" " + std::u16string(text));
    }
    void StartTimer(int id) override { calls.push_back(u"start " + Number(id)); }
    void StopTimer(int id) override { calls.push_back(u"stop " + Number(id)); }
    void ReadPartyName(int, std::u16string& name) const override { name.clear(); }
    std::filesystem::path ReadLogPath() const override { return m_logPath; }
    void SetLogPath(std::filesystem::path path) { m_logPath = std::move(path); }
    void ShowError(std::u16string_view text, std::u16string_view caption) override {
        calls.push_back(u"error " + std::u16string(text) + u" | " + std::u16string(caption));
    }

    std::vector<std::u16string> calls;
    std::function<void()> onAppend;

private:
    static std::u16string Number(int n) {
        const std::string digits = std::to_string(n);
        return std::u16string(digits.begin(), digits.end());
    }
    std::filesystem::path m_logPath;
};

const std::string kOwnHit = "2024.06.01 12:00:00 : 고블린에게 1,234의 대미지를 줬습니다.\r\n";

TEST(PollLogFile, FileThatCannotBeOpenedStopsThePollAndShowsTheErrorOnce) {
    CTempLogFile file;
    file.Append(Cp949(kOwnHit));
    CRecordingWindow window(file.Path());
    CCombatMeter meter(window);
    meter.OnTimer(TIMER_POLL); // the first poll tallies the line and starts the clock
    ASSERT_TRUE(meter.IsClockOn(0));
    const std::int64_t readPos = meter.Reader().ReadPos();
    const int lastBatch = meter.Reader().LastBatch();

    std::filesystem::remove(file.Path());
    window.calls.clear();
    meter.OnTimer(TIMER_POLL);

    EXPECT_EQ(window.calls, (std::vector<std::u16string>{
                                u"stop 1",
                                u"error 파일을 읽을 수 없습니다. | 파일 읽기 에러",
                            }));
    EXPECT_EQ(meter.TotalDamage(0), 1234);
    EXPECT_TRUE(meter.IsClockOn(0));
    EXPECT_EQ(meter.Reader().ReadPos(), readPos);
    EXPECT_EQ(meter.Reader().LastBatch(), lastBatch);
}

TEST(PollLogFile, LinesOfOnePollReachTheTallyInOrder) {
    CTempLogFile file;
    file.Append("start\n");
    CRecordingWindow window(file.Path());
    CCombatMeter meter(window);
    meter.OnTimer(TIMER_POLL);
    file.Append(Cp949(kOwnHit + "2024.06.01 12:00:01 : 1,000만큼의 경험치를 얻었습니다.\r\n" + kOwnHit));
    window.calls.clear();
    meter.OnTimer(TIMER_POLL);

    // Damage, end of the fight, damage again: the clock runs again at the end.
    EXPECT_EQ(meter.TotalDamage(0), 2 * 1234);
    EXPECT_TRUE(meter.IsClockOn(0));
    std::vector<std::u16string> appended;
    for (const std::u16string& call : window.calls)
        if (call.starts_with(u"append "))
            appended.push_back(call);
    EXPECT_EQ(appended.size(), 3u);
}

// "2024.06.01 12:00:00 : 고블린에게 N의 대미지를 줬습니다." in code page 949,
// with CR LF: damage N, so that the totals tell which lines counted.
std::string OwnHit(int amount) {
    return Cp949("2024.06.01 12:00:00 : 고블린에게 " + std::to_string(amount) +
                 "의 대미지를 줬습니다.\r\n");
}

// The hits first to last, one line each.
std::string OwnHits(int first, int last) {
    std::string lines;
    for (int amount = first; amount <= last; ++amount)
        lines += OwnHit(amount);
    return lines;
}

// The amount of each appended damage line, in order of the calls.
std::vector<int> AppendedAmounts(const std::vector<std::u16string>& calls) {
    std::vector<int> amounts;
    const std::u16string_view marker = u"고블린에게 ";
    for (const std::u16string& call : calls) {
        if (!call.starts_with(u"append "))
            continue;
        const std::size_t at = call.find(marker) + marker.size();
        int amount = 0;
        for (std::size_t i = at; i < call.size() && call[i] >= u'0' && call[i] <= u'9'; ++i)
            amount = amount * 10 + (call[i] - u'0');
        amounts.push_back(amount);
    }
    return amounts;
}

// How many lines each begin ... end of the calls appended; every append, and
// every totals row, falls inside one.
std::vector<std::size_t> BatchSizes(const std::vector<std::u16string>& calls) {
    std::vector<std::size_t> sizes;
    bool open = false;
    for (const std::u16string& call : calls) {
        if (call == u"begin") {
            EXPECT_FALSE(open) << "a batch began inside another";
            open = true;
            sizes.push_back(0);
        } else if (call == u"end") {
            EXPECT_TRUE(open) << "a batch ended that had not begun";
            open = false;
        } else if (call.starts_with(u"append ")) {
            EXPECT_TRUE(open) << "a line was appended outside a batch";
            if (open)
                ++sizes.back();
        } else if (call.starts_with(u"totals ")) {
            EXPECT_TRUE(open) << "a totals row was written outside a batch";
        }
    }
    EXPECT_FALSE(open) << "a batch did not end";
    return sizes;
}

std::vector<int> Range(int first, int last) {
    std::vector<int> values;
    for (int v = first; v <= last; ++v)
        values.push_back(v);
    return values;
}

struct SplitCase {
    int lines;         // damage lines 1 to `lines` written at once
    std::size_t limit; // lines a poll hands on at most, 0 for no limit
    std::vector<std::size_t> batches; // the lines of each poll that follows, in order
};

class PollSplit : public ::testing::TestWithParam<SplitCase> {};

// However many lines a poll brings, each poll appends at most the limit of
// them, in one batch; every line comes once, in the file's order, and the
// totals at the end are those of all of them.
TEST_P(PollSplit, HandsOnEveryLineInOrderAtMostTheLimitAPoll) {
    const SplitCase& c = GetParam();
    CTempLogFile file;
    file.Append("start\n");
    CRecordingWindow window(file.Path());
    CCombatMeter meter(window);
    meter.SetMaxLinesPerPoll(c.limit);
    meter.OnTimer(TIMER_POLL); // the first poll: only the last line, which counts nothing
    file.Append(OwnHits(1, c.lines));
    window.calls.clear();

    std::vector<std::size_t> perPoll;
    for (std::size_t poll = 0; poll < c.batches.size() + 2; ++poll) {
        const std::size_t before = window.calls.size();
        meter.OnTimer(TIMER_POLL);
        const std::vector<std::u16string> calls(window.calls.begin() + static_cast<long>(before),
                                                window.calls.end());
        for (const std::size_t size : BatchSizes(calls))
            perPoll.push_back(size);
    }

    EXPECT_EQ(perPoll, c.batches);
    EXPECT_EQ(AppendedAmounts(window.calls), Range(1, c.lines));
    EXPECT_EQ(meter.PendingLines(), 0u);
    const std::int64_t sum = static_cast<std::int64_t>(c.lines) * (c.lines + 1) / 2;
    EXPECT_EQ(meter.TotalDamage(0), sum);
    EXPECT_EQ(window.calls.back(), u"end");
    std::u16string totals;
    rows::FormatTotals(0, {}, sum, totals);
    EXPECT_EQ(window.calls[window.calls.size() - 2], u"totals 0 " + totals);
}

INSTANTIATE_TEST_SUITE_P(Limits, PollSplit,
                         ::testing::Values(SplitCase{1, 0, {1}}, SplitCase{5500, 0, {5500}},
                                           SplitCase{5, 5, {5}}, SplitCase{6, 5, {5, 1}},
                                           SplitCase{7, 3, {3, 3, 1}},
                                           SplitCase{5500, 1000, {1000, 1000, 1000, 1000, 1000, 500}},
                                           SplitCase{3, 1, {1, 1, 1}}));

// Lines that the game writes while a split poll's lines are still being
// handed on come after them; Stop, or another file, drops the lines not yet
// handed on (they were read), and the next poll is a first poll.
struct PendingCase {
    const char* name;
    std::vector<int> expected; // the amounts appended after the first split poll
    std::int64_t total;        // the player's total at the end
};

class PollPending : public ::testing::TestWithParam<PendingCase> {};

TEST_P(PollPending, LinesKeptForLaterPolls) {
    const PendingCase& c = GetParam();
    const std::string name = c.name;
    CTempLogFile file;
    CTempLogFile other;
    file.Append("start\n");
    other.Append(OwnHits(100, 101));
    CRecordingWindow window(file.Path());
    CCombatMeter meter(window);
    meter.SetMaxLinesPerPoll(2);
    meter.OnTimer(TIMER_POLL);
    file.Append(OwnHits(1, 5));
    meter.OnTimer(TIMER_POLL); // hands on 1 and 2, keeps 3 to 5
    ASSERT_EQ(meter.PendingLines(), 3u);
    window.calls.clear();

    if (name == "more lines")
        file.Append(OwnHits(6, 7));
    else if (name == "stop") {
        meter.ResetMeter(); // Stop, once the timers are stopped
        file.Append(OwnHits(6, 7));
    }
    else if (name == "another file") {
        meter.StartNewLogFile();
        window.SetLogPath(other.Path());
    }
    EXPECT_EQ(meter.PendingLines(), name == "more lines" ? 3u : 0u);
    for (int poll = 0; poll < 6; ++poll)
        meter.OnTimer(TIMER_POLL);

    EXPECT_EQ(AppendedAmounts(window.calls), c.expected);
    EXPECT_EQ(meter.TotalDamage(0), c.total);
    EXPECT_EQ(meter.PendingLines(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Events, PollPending,
    ::testing::Values(
        // 3, 4 and 5 first, in two polls; then the file is read again.
        PendingCase{"more lines", {3, 4, 5, 6, 7}, 28},
        // 3 to 5 are dropped; the next poll is a first poll, of the last line
        // written since, on a zeroed tally.
        PendingCase{"stop", {7}, 7},
        // A first poll of the other file: its last line, on the tally so far.
        PendingCase{"another file", {101}, 1 + 2 + 101}),
    [](const ::testing::TestParamInfo<PendingCase>& param) {
        std::string name = param.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

#ifdef __linux__
std::size_t OpenFileCount() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

TEST(PollLogFile, FileIsClosedBeforeLinesAreHandedOn) {
    CTempLogFile file;
    file.Append("start\n");
    CRecordingWindow window(file.Path());
    CCombatMeter meter(window);
    meter.OnTimer(TIMER_POLL);
    file.Append(Cp949(kOwnHit));

    const std::size_t before = OpenFileCount();
    std::size_t whileHanding = 0;
    window.onAppend = [&] { whileHanding = OpenFileCount(); };
    meter.OnTimer(TIMER_POLL);
    ASSERT_NE(whileHanding, 0u);
    EXPECT_EQ(whileHanding, before);
    EXPECT_EQ(OpenFileCount(), before);
}
#endif

} // namespace
} // namespace tallowick::test
