/*
 * Saves reports through SaveNightReport with a recorder, a list of earlier fights and a fake view,
 * then checks the name offered to the dialog, the errors shown and the bytes on disk. The file
 * tests work in a folder made fresh for each of them, so what they find there is what the save
 * wrote. The parameterized test at the end needs no folder: it calls SuggestedReportName directly
 * on fights that have nothing set but a start.
 */
#include "report_saving.h"

#include "log_stamp.h"
#include "night_report.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace tallowick::ui {
namespace {

// The window as the save command sees it: the path its dialog gives (none:
// cancelled), and what it was asked and shown.
class CFakeSaveView final : public IReportSaveView {
public:
    std::optional<std::filesystem::path> answer;
    std::vector<std::u16string> offered;
    std::vector<std::u16string> errors;

    std::optional<std::filesystem::path> AskReportPath(const std::u16string& name) override {
        offered.push_back(name);
        return answer;
    }
    void ShowReportError(const std::u16string& text) override { errors.push_back(text); }
};

// The other times here are offsets in seconds from this stamp, so kNoon + 86400 is noon of 2 June.
const std::int64_t kNoon = ReadLogStamp(std::string_view("2024.06.01 12:00:00 : "));

// Two ended fights and a running third.
void Fight(CFightRecorder& recorder) {
    const grammar::LineVerdict hit{.ownDamage = true};
    const grammar::LineVerdict experience{.experience = true};
    // Damage opens a fight and experience closes it: the first runs from +0 to +5, the second from
    // +10 to +12. No experience follows the damage at +20, which leaves the third open.
    recorder.OnCountedLine(hit, 100, kNoon);
    recorder.OnCountedLine(experience, 0, kNoon + 5);
    recorder.OnCountedLine(hit, 200, kNoon + 10);
    recorder.OnCountedLine(experience, 0, kNoon + 12);
    recorder.OnCountedLine(hit, 300, kNoon + 20);
}

// Binary mode keeps line ends as they were written, since the result is compared byte for byte. A
// file that cannot be opened gives an empty string.
std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class ReportSaving : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("tallowick-save-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that ended before TearDown may have left files here, and CancelWritesNothing needs
        // the folder to be empty.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::filesystem::path folder;
};

// Fights read from the log's earlier part, as the history keeps them.
std::deque<FightRecord> EarlierFights() {
    std::deque<FightRecord> earlier(2);
    for (std::size_t i = 0; i < earlier.size(); ++i) {
        earlier[i].number = i + 1;
        earlier[i].earlierRead = 1;
        // The first runs from 11:00:00 to 11:00:30 and the second starts at 11:01:00, both before
        // the recorder's fights, which begin at noon.
        earlier[i].start = kNoon - 3600 + 60 * static_cast<std::int64_t>(i);
        earlier[i].end = earlier[i].start + 30;
        earlier[i].endedBy = FightEnd::Experience;
        earlier[i].damage[0] = 1000;
        earlier[i].timeline = {{1000, 0, 0, 0, 0, 0}};
    }
    return earlier;
}

TEST_F(ReportSaving, WritesTheReportOfEveryFightTheWindowHolds) {
    CFightRecorder recorder;
    Fight(recorder);
    CFakeSaveView view;
    view.answer = folder / "night.html";
    ASSERT_TRUE(SaveNightReport(recorder, EarlierFights(), view));
    EXPECT_EQ(view.offered, std::vector<std::u16string>{u"전투 보고서 2024-06-01.html"});
    EXPECT_TRUE(view.errors.empty());
    // The read ones first, older than the followed ones; then the kept
    // ones and the running one.
    const std::vector<FightRecord> fights = FightsToReport(recorder, EarlierFights());
    std::vector<std::u16string> labels;
    for (const FightRecord& fight : fights)
        labels.push_back(FightLabel(fight));
    EXPECT_EQ(labels, (std::vector<std::u16string>{u"A1", u"A2", u"1", u"2", u"3"}));
    EXPECT_EQ(fights.back().endedBy, FightEnd::Open);
    // Only the fights are set, so the file must equal a report whose other fields keep their
    // defaults.
    report::NightReport night;
    night.fights = fights;
    EXPECT_EQ(Read(folder / "night.html"), report::WriteNightReport(night));
}

TEST_F(ReportSaving, CancelWritesNothing) {
    CFightRecorder recorder;
    Fight(recorder);
    // The answer stays unset, which is a cancelled dialog: the name has been offered once by then,
    // but nothing is written and nothing is reported.
    CFakeSaveView view;
    EXPECT_FALSE(SaveNightReport(recorder, {}, view));
    EXPECT_EQ(view.offered.size(), 1u);
    EXPECT_TRUE(view.errors.empty());
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST_F(ReportSaving, AFailureSaysWhereAndWhy) {
    CFightRecorder recorder;
    CFakeSaveView view;
    // The parent folder does not exist, so the file cannot be created. The recorder is empty as
    // well, which is why the offered name has no date.
    view.answer = folder / "no such folder" / "night.html";
    EXPECT_FALSE(SaveNightReport(recorder, {}, view));
    EXPECT_EQ(view.offered, std::vector<std::u16string>{u"전투 보고서.html"});
    ASSERT_EQ(view.errors.size(), 1u);
    const std::u16string& error = view.errors[0];
    EXPECT_TRUE(error.starts_with(u"보고서를 저장하지 못했습니다.\n")) << error.size();
    EXPECT_NE(error.find(u"no such folder"), std::u16string::npos);
    // The reason follows the path on a line of its own.
    EXPECT_GT(error.size(), error.rfind(u'\n') + 1);
    // A failed save must not have made the missing folder either.
    EXPECT_FALSE(std::filesystem::exists(view.answer->parent_path()));
}

struct NameCase {
    std::vector<std::int64_t> starts; // kUnknownTime: a fight without times
    std::u16string name;
};

class SuggestedName : public ::testing::TestWithParam<NameCase> {};

// The date is that of the first fight in list order with a known start, not of the earliest one:
// for unknown, 2 June, 1 June the name says 2024-06-02. With no known start the name goes without
// a date.
TEST_P(SuggestedName, FromTheNightsFirstDate) {
    std::vector<FightRecord> fights;
    for (const std::int64_t start : GetParam().starts) {
        FightRecord fight;
        fight.start = start;
        fights.push_back(fight);
    }
    EXPECT_EQ(SuggestedReportName(fights), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SuggestedName,
    ::testing::Values(NameCase{{}, u"전투 보고서.html"},
                      NameCase{{kUnknownTime}, u"전투 보고서.html"},
                      NameCase{{kUnknownTime, kNoon + 86400, kNoon},
                               u"전투 보고서 2024-06-02.html"},
                      NameCase{{kNoon}, u"전투 보고서 2024-06-01.html"}));

} // namespace
} // namespace tallowick::ui
