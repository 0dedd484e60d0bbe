// The fight history's logic with a fake window: the fight list and its
// order, the running fight's row, the selection across refreshes, the
// combatants of the selected fight and the copy commands.
#include "fight_history.h"
#include "fight_summary.h"
#include "log_stamp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tallowick::ui {
namespace {

// A window whose fight list behaves as a list box: rows shift under the
// selection, and replacing the selected row leaves nothing selected.
class CFakeHistoryView final : public IFightHistoryView {
public:
    void InsertFightRow(int index, const std::u16string& text) override {
        ASSERT_GE(index, 0);
        ASSERT_LE(index, static_cast<int>(rows.size()));
        rows.insert(rows.begin() + index, text);
        if (selected >= index)
            ++selected;
        ++rowChanges;
    }
    void ReplaceFightRow(int index, const std::u16string& text) override {
        ASSERT_GE(index, 0);
        ASSERT_LT(index, static_cast<int>(rows.size()));
        rows[static_cast<std::size_t>(index)] = text;
        if (selected == index)
            selected = -1;
        ++rowChanges;
    }
    void DeleteFightRow(int index) override {
        ASSERT_GE(index, 0);
        ASSERT_LT(index, static_cast<int>(rows.size()));
        rows.erase(rows.begin() + index);
        if (selected == index)
            selected = -1;
        else if (selected > index)
            --selected;
        ++rowChanges;
    }
    void SelectFightRow(int index) override {
        ASSERT_GE(index, -1);
        ASSERT_LT(index, static_cast<int>(rows.size()));
        selected = index;
    }
    void SetCombatantRows(std::span<const CombatantRow> rowsNow) override {
        combatants.assign(rowsNow.begin(), rowsNow.end());
        ++combatantSets;
    }
    void PutOnClipboard(const std::u16string& text) override { clipboard = text; }

    std::vector<std::u16string> rows;
    int selected = -1;
    std::vector<CombatantRow> combatants;
    std::u16string clipboard = u"(before)";
    int rowChanges = 0;
    int combatantSets = 0;
};

const std::int64_t kNoon = ReadLogStamp(std::string_view("2026.12.15 12:00:00 : "));

grammar::LineVerdict Damage(int slot) {
    grammar::LineVerdict verdict;
    if (slot == 0)
        verdict.ownDamage = true;
    else
        verdict.partyMember = slot;
    return verdict;
}

class FightHistoryTest : public ::testing::Test {
protected:
    // Lines at `seconds` after noon.
    void Hit(int slot, std::int64_t amount, std::int64_t seconds) {
        recorder.OnCountedLine(Damage(slot), amount, kNoon + seconds);
    }
    void Experience(std::int64_t seconds) {
        grammar::LineVerdict verdict;
        verdict.experience = true;
        recorder.OnCountedLine(verdict, 0, kNoon + seconds);
    }
    void Death(int slot, std::int64_t seconds) {
        grammar::LineVerdict verdict;
        verdict.death = slot + 1;
        recorder.OnCountedLine(verdict, 0, kNoon + seconds);
    }
    // `count` fights of ten seconds each, one a minute.
    void EndedFights(int count) {
        for (int i = 0; i < count; ++i) {
            const std::int64_t at = m_nextMinute++ * 60;
            Hit(0, 1000 + i, at);
            Experience(at + 10);
        }
    }

    // The window shows the history's rows and selection.
    void ExpectViewInStep() const {
        std::vector<std::u16string> texts;
        for (const auto& row : history.Rows())
            texts.push_back(row.text);
        EXPECT_EQ(view.rows, texts);
        EXPECT_EQ(view.selected, history.SelectedRow());
    }
    std::uint64_t SelectedNumber() const {
        return history.Rows().at(static_cast<std::size_t>(history.SelectedRow())).number;
    }

    CFightRecorder recorder;
    CFakeHistoryView view;
    CFightHistory history{recorder, view};

private:
    std::int64_t m_nextMinute = 0;
};

TEST_F(FightHistoryTest, OpensNewestFirstWithTheRunningFightOnTopAndSelected) {
    EndedFights(3);
    Hit(1, 500, 1000);
    history.Open();

    ASSERT_EQ(view.rows.size(), 4u);
    EXPECT_EQ(view.rows[0], u"#4  진행 중  12:16:40  0:00  합계 500  DPS 0");
    EXPECT_EQ(view.rows[1], u"#3  12:02:00  0:10  합계 1,002  DPS 100");
    EXPECT_EQ(view.rows[3], u"#1  12:00:00  0:10  합계 1,000  DPS 100");
    EXPECT_EQ(view.selected, 0);
    ASSERT_EQ(view.combatants.size(), 1u);
    EXPECT_EQ(view.combatants[0].text, u"파티원1  500  100%  0:00  DPS 0  사망 0");
    ExpectViewInStep();
}

TEST_F(FightHistoryTest, EmptyUntilTheFirstFightThenSelectsIt) {
    history.Open();
    EXPECT_TRUE(view.rows.empty());
    EXPECT_EQ(view.selected, -1);
    EXPECT_FALSE(history.CopySelected());
    EXPECT_EQ(view.clipboard, u"(before)");

    Hit(0, 100, 0);
    history.Refresh();
    ASSERT_EQ(view.rows.size(), 1u);
    EXPECT_EQ(view.selected, 0);
    EXPECT_EQ(view.combatants.size(), 1u);
    ExpectViewInStep();
}

TEST_F(FightHistoryTest, RefreshTouchesOnlyTheRunningRowAndNothingWhenNothingChanged) {
    EndedFights(50);
    Hit(0, 100, 5000);
    history.Open();
    view.rowChanges = 0;
    const int combatantSets = view.combatantSets;

    history.Refresh();
    EXPECT_EQ(view.rowChanges, 0);
    EXPECT_EQ(view.combatantSets, combatantSets);

    Hit(0, 2000, 5004);
    history.Refresh();
    EXPECT_EQ(view.rowChanges, 1);
    EXPECT_EQ(view.rows[0], u"#51  진행 중  13:23:20  0:04  합계 2,100  DPS 525");
    EXPECT_EQ(view.combatants.at(0).text, u"나  2,100  100%  0:04  DPS 525  사망 0");
    EXPECT_EQ(view.selected, 0) << "the replaced running row is selected again";
    ExpectViewInStep();
}

TEST_F(FightHistoryTest, TheRunningFightStaysSelectedWhenItEndsAndTheNextBegins) {
    EndedFights(2);
    Hit(0, 300, 1000);
    history.Open();
    ASSERT_EQ(SelectedNumber(), 3u);

    Hit(2, 700, 1003);
    Experience(1006);
    history.Refresh();
    EXPECT_EQ(view.rows[0], u"#3  12:16:40  0:06  합계 1,000  DPS 166");
    EXPECT_EQ(SelectedNumber(), 3u);
    EXPECT_EQ(view.combatants.size(), 2u);
    ExpectViewInStep();

    Hit(0, 10, 1100);
    history.Refresh();
    EXPECT_EQ(view.rows.size(), 4u);
    EXPECT_EQ(history.Rows()[0].number, 4u);
    EXPECT_TRUE(history.Rows()[0].running);
    EXPECT_EQ(view.selected, 1);
    EXPECT_EQ(SelectedNumber(), 3u) << "the ended fight keeps the selection";
    ExpectViewInStep();
}

TEST_F(FightHistoryTest, StopEndsTheRunningFightAndKeepsItSelected) {
    Hit(0, 300, 0);
    history.Open();
    recorder.Stop();
    history.Refresh();
    ASSERT_EQ(view.rows.size(), 1u);
    EXPECT_EQ(view.rows[0], u"#1  12:00:00  0:00  합계 300  DPS 0");
    EXPECT_EQ(view.selected, 0);
    ExpectViewInStep();
}

TEST_F(FightHistoryTest, AnOlderFightPickedByTheUserStaysSelectedAsNewOnesArrive) {
    EndedFights(3);
    history.Open();
    history.OnFightSelected(2); // the window's selection already moved
    view.selected = 2;
    ASSERT_EQ(SelectedNumber(), 1u);
    EXPECT_EQ(view.combatants.at(0).text, u"나  1,000  100%  0:10  DPS 100  사망 0");
    const int combatantSets = view.combatantSets;

    EndedFights(2);
    Hit(0, 5, 9999);
    history.Refresh();
    EXPECT_EQ(view.rows.size(), 6u);
    EXPECT_EQ(SelectedNumber(), 1u);
    EXPECT_EQ(view.selected, 5);
    EXPECT_EQ(view.combatantSets, combatantSets) << "its combatants did not change";
    ExpectViewInStep();

    history.OnFightSelected(99); // no such row
    EXPECT_EQ(SelectedNumber(), 1u);
}

TEST_F(FightHistoryTest, KeepsTheRecordersLastThousandAndMovesOffADroppedSelection) {
    EndedFights(static_cast<int>(CFightRecorder::kMaxKeptFights));
    history.Open();
    const int oldest = static_cast<int>(CFightRecorder::kMaxKeptFights) - 1;
    history.OnFightSelected(oldest);
    view.selected = oldest;
    ASSERT_EQ(SelectedNumber(), 1u);

    EndedFights(2);
    history.Refresh();
    ASSERT_EQ(view.rows.size(), CFightRecorder::kMaxKeptFights);
    EXPECT_EQ(history.Rows().front().number, 1002u);
    EXPECT_EQ(history.Rows().back().number, 3u);
    EXPECT_EQ(SelectedNumber(), 3u);
    EXPECT_EQ(view.selected, oldest);
    ExpectViewInStep();
}

TEST_F(FightHistoryTest, FightsBeforeTheFirstStampGetTheirTimeLate) {
    recorder.OnCountedLine(Damage(0), 40, kUnknownTime);
    grammar::LineVerdict experience;
    experience.experience = true;
    recorder.OnCountedLine(experience, 0, kUnknownTime);
    history.Open();
    EXPECT_EQ(view.rows.at(0), u"#1  --:--:--  0:00  합계 40  DPS 0");

    Death(0, 30); // outside any fight, but its stamp gives the time
    history.Refresh();
    EXPECT_EQ(view.rows.at(0), u"#1  12:00:30  0:00  합계 40  DPS 0");
    EXPECT_EQ(view.selected, 0);
    ExpectViewInStep();
}

TEST_F(FightHistoryTest, CombatantsLargestFirstWithSharesNamesAndDeaths) {
    recorder.SetIdleGap(0); // the fight goes on across the pauses below
    recorder.SetMemberNames({u"강철검", u"", u"", u"", u"궁수"});
    Hit(0, 1'234'567, 0);
    Hit(1, 750'000, 2);
    Hit(5, 750'000, 3);
    Hit(2, 16, 4);
    Death(1, 10);
    Hit(1, 1, 12);
    Experience(70);
    history.Open();

    std::vector<std::u16string> texts;
    for (const CombatantRow& row : view.combatants)
        texts.push_back(row.text);
    EXPECT_EQ(texts, (std::vector<std::u16string>{
                         u"나  1,234,567  45%  1:10  DPS 17,636  사망 0",
                         u"강철검  750,001  27%  1:06  DPS 11,363  사망 1",
                         u"궁수  750,000  27%  1:07  DPS 11,194  사망 0",
                         u"파티원2  16  0%  1:06  DPS 0  사망 0",
                     }));
    ASSERT_EQ(view.combatants.size(), 4u);
    const double total = 1'234'567 + 750'001 + 750'000 + 16;
    EXPECT_DOUBLE_EQ(view.combatants[0].share, 1'234'567 / total);
    EXPECT_DOUBLE_EQ(view.combatants[3].share, 16 / total);
    EXPECT_EQ(view.combatants[1].slot, 1);
    EXPECT_EQ(view.combatants[2].slot, 5);
}

TEST_F(FightHistoryTest, CopyPutsTheSelectedFightsSummaryOnTheClipboard) {
    recorder.SetIdleGap(0);
    recorder.SetMemberNames({u"강철검", u"", u"", u"", u""});
    Hit(0, 1'234'567, 0);
    Hit(1, 750'000, 0);
    Experience(70);
    Hit(0, 9, 100);
    history.Open();
    history.OnFightSelected(1);

    ASSERT_TRUE(history.CopySelected());
    EXPECT_EQ(view.clipboard,
              u"전투 #1 1:10 | 나 1,234,567 62% DPS 17,636 | 강철검 750,000 38% DPS 10,714");
    EXPECT_EQ(view.clipboard, FightSummary(recorder.Kept(0)));

    history.OnFightSelected(0);
    ASSERT_TRUE(history.CopySelected());
    EXPECT_EQ(view.clipboard, u"전투 #2 0:00 | 나 9 100% DPS 0");
}

TEST_F(FightHistoryTest, CopyOfTheRunningFightTakesItsFiguresNowEvenBeforeARefresh) {
    Hit(0, 100, 0);
    history.Open();
    Hit(0, 100, 10);
    Experience(20);
    ASSERT_TRUE(history.CopySelected());
    EXPECT_EQ(view.clipboard, u"전투 #1 0:20 | 나 200 100% DPS 10");
}

TEST_F(FightHistoryTest, LastFightIsTheRunningOneElseTheLastEnded) {
    EXPECT_EQ(LastFightSummary(recorder), std::nullopt);
    EndedFights(2);
    EXPECT_EQ(LastFightSummary(recorder), u"전투 #2 0:10 | 나 1,001 100% DPS 100");
    Hit(0, 77, 500);
    EXPECT_EQ(LastFightSummary(recorder), u"전투 #3 0:00 | 나 77 100% DPS 0");
    recorder.Stop();
    EXPECT_EQ(LastFightSummary(recorder), u"전투 #3 0:00 | 나 77 100% DPS 0");
}

} // namespace
} // namespace tallowick::ui
