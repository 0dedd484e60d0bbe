#include "combat_meter.h"
#include "temp_log_file.h"

#include <gtest/gtest.h>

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
