// A quiet log that the window watches is not asked at every poll: what the
// watch may spare, and what must still reach the event log, and when.
#include "combat_meter.h"
#include "fake_meter_window.h"
#include "temp_log_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace tallowick::test {
namespace {

namespace fs = std::filesystem;

std::string Hit(int amount) {
    return Cp949("2026.12.15 20:13:05 : 고블린에게 " + std::to_string(amount) +
                 "의 대미지를 줬습니다.\r\n");
}

const std::vector<std::pair<std::u16string, std::u16string>> kCannotRead{
    {u"파일을 읽을 수 없습니다.", u"파일 읽기 에러"}};

constexpr int kQuiet = CQuietLogWatch::kQuietPolls;
constexpr int kCheckEvery = CQuietLogWatch::kCheckEveryPolls;

// A running meter on a log whose first poll is done.
class QuietLogWatch : public testing::Test {
protected:
    QuietLogWatch() {
        window.logPath = file.Path();
        window.canWatch = true;
        file.Append(Hit(1));
        meter.OnTimer(TIMER_POLL); // shows the last line
        window.log.clear();
    }
    void Poll(int polls = 1) {
        for (int poll = 0; poll < polls; ++poll)
            meter.OnTimer(TIMER_POLL);
    }
    // Polls until the window watches the log, which the quiet polls ask for.
    void PollUntilWatched() {
        Poll(kQuiet);
        ASSERT_EQ(window.watched, file.Path());
        ASSERT_TRUE(meter.IsLogFileWatched());
    }
    std::size_t Rows() const { return window.log.size(); }

    CTempLogFile file;
    CFakeMeterWindow window;
    CCombatMeter meter{window};
};

TEST_F(QuietLogWatch, AskedForOnlyAfterASecondOfPollsThatFoundNothing) {
    // A line every few polls keeps the log from counting as quiet.
    for (int line = 2; line < 6; ++line) {
        Poll(kQuiet - 1);
        file.Append(Hit(line));
        Poll();
    }
    EXPECT_EQ(window.watchesAsked, 0);
    EXPECT_EQ(Rows(), 4u);
    PollUntilWatched();
    EXPECT_EQ(window.watchesAsked, 1);
}

TEST_F(QuietLogWatch, FirstPollOfTheWatchStillReadsTheFile) {
    // The game writes after the last quiet poll asked the file and before
    // the watch took hold: no notice of that write follows.
    window.onWatch = [this] { file.Append(Hit(2)); };
    PollUntilWatched();
    Poll();
    EXPECT_EQ(Rows(), 1u);
    EXPECT_FALSE(meter.IsLogFileWatched());
    EXPECT_TRUE(window.watched.empty());
}

TEST_F(QuietLogWatch, NoticeOfAChangeEndsTheWatchAndTheNextPollReads) {
    PollUntilWatched();
    Poll(3);
    file.Append(Hit(2));
    meter.NoteLogFileChanged();
    EXPECT_TRUE(window.watched.empty());
    Poll();
    EXPECT_EQ(Rows(), 1u);
    // Growing again, the log is polled as ever, and watched again once quiet.
    file.Append(Hit(3));
    Poll();
    EXPECT_EQ(Rows(), 2u);
    PollUntilWatched();
}

TEST_F(QuietLogWatch, ChangeWithoutNoticeIsReadAtTheNextCheck) {
    PollUntilWatched();
    Poll(); // the watch's first poll
    file.Append(Hit(2));
    Poll(kCheckEvery - 1);
    EXPECT_EQ(Rows(), 0u);
    EXPECT_TRUE(meter.IsLogFileWatched());
    Poll();
    EXPECT_EQ(Rows(), 1u);
    EXPECT_FALSE(meter.IsLogFileWatched());
}

TEST_F(QuietLogWatch, RemovedFileWithoutNoticeIsReportedAtTheNextCheck) {
    PollUntilWatched();
    Poll();
    fs::remove(file.Path());
    Poll(kCheckEvery - 1);
    EXPECT_TRUE(window.errors.empty());
    Poll();
    EXPECT_EQ(window.errors, kCannotRead);
    EXPECT_TRUE(window.watched.empty());
}

TEST_F(QuietLogWatch, AnotherPathInTheFieldIsAskedAtOnce) {
    PollUntilWatched();
    Poll(); // the watch's first poll
    window.logPath = file.Folder() / "missing.log";
    Poll();
    EXPECT_EQ(window.errors, kCannotRead);
    EXPECT_TRUE(window.watched.empty());
}

TEST_F(QuietLogWatch, StopAndAnotherFileEndTheWatch) {
    PollUntilWatched();
    meter.ResetMeter();
    EXPECT_TRUE(window.watched.empty());
    EXPECT_FALSE(meter.IsLogFileWatched());

    meter.OnTimer(TIMER_POLL);
    PollUntilWatched();
    meter.StartNewLogFile();
    EXPECT_TRUE(window.watched.empty());
}

TEST_F(QuietLogWatch, WindowThatCannotWatchIsAskedAgainEachSecondAndEveryPollReads) {
    window.canWatch = false;
    Poll(2 * kQuiet);
    EXPECT_EQ(window.watchesAsked, 2);
    EXPECT_FALSE(meter.IsLogFileWatched());
    file.Append(Hit(2));
    Poll();
    EXPECT_EQ(Rows(), 1u);
}

} // namespace
} // namespace tallowick::test
