// The fight history's logic with a fake window: the fight list and its
// order, the running fight's row, the selection across refreshes, the
// combatants of the selected fight and the copy commands.
#include "fight_history.h"
#include "report_rows.h"
#include "fight_summary.h"
#include "log_stamp.h"

#include "read_gate.h"
#include "temp_log_file.h"
#include "utf_conversion.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace tallowick::ui {
namespace {

// A window whose lists behave as report lists: rows shift under the
// selection and the scroll position; changing a cell moves neither; deleting
// the selected row leaves nothing selected. Each row reads as its cells
// joined by "|".
class CFakeHistoryView final : public IFightHistoryView {
public:
    // Stands in for one list control. The history changes it through row calls alone, while the
    // tests also set `selected` and `top` directly to act as the user.
    struct List {
        std::vector<std::vector<std::u16string>> rows;
        int selected = -1;
        int top = 0; // the first row in view
        // Column -1 stands for no sort mark yet, so a test can tell whether the history ever
        // called ShowSortOrder.
        SortOrder order{-1, false};
        std::vector<std::u16string> Texts() const {
            std::vector<std::u16string> texts;
            for (const auto& row : rows) {
                std::u16string text;
                for (std::size_t i = 0; i < row.size(); ++i)
                    text += (i == 0 ? u"" : u"|") + row[i];
                texts.push_back(text);
            }
            return texts;
        }
    };

    bool IsShown() const override { return shown; }
    ScreenRect Frame() const override { return frame; }
    ScreenRect OwnerFrame() const override { return ownerFrame; }
    ScreenRect WorkArea() const override { return workArea; }
    // Moves without resizing: the new right and bottom are worked out from the old frame before it
    // is overwritten. A 400 by 300 window moved to 600, 50 becomes 600, 50, 1000, 350.
    void MoveTo(ScreenPoint corner) override {
        ASSERT_FALSE(shown) << "placed only while hidden";
        frame = {corner.x, corner.y, corner.x + frame.Width(), corner.y + frame.Height()};
    }
    void Show() override {
        // A fatal assertion in these methods fails the test but returns from the fake's method
        // alone, so the history's code and the test body run on afterwards with the call left
        // undone.
        ASSERT_EQ(changing, 0) << "shown in the middle of row changes";
        shown = true;
        focusInFights = true;
    }
    void BringForward() override { ++broughtForward; }

    // The counter tells Show and ScrollFightsTo whether a batch is open. The store gets the first
    // visible row as it is when the batch starts, because inserts at the top move the drawn rows
    // down when the list is at its top but not when it is scrolled.
    void BeginRowChanges() override {
        ++changing;
        store.BeginBatch(fights.top);
    }
    void EndRowChanges() override {
        ASSERT_GT(changing, 0);
        --changing;
        // What the store found out about the batch is copied while the batch is still open, before
        // EndBatch closes it.
        lastBatch = {store.InsertsMoveRowsDown(), store.InsertedAt(), store.InsertedCount(),
                     store.Changed()};
        ++batches;
        store.EndBatch();
    }
    // Keeps three things in step: the plain rows the tests read, the row store for the fight list,
    // and the share and slot entries that belong to each combatant row.
    void InsertRow(HistoryList which, int index, std::span<const std::u16string> cells) override {
        List& l = Of(which);
        ASSERT_GE(index, 0);
        ASSERT_LE(index, static_cast<int>(l.rows.size()));
        ASSERT_EQ(cells.size(), static_cast<std::size_t>(which == HistoryList::Fights
                                                             ? int{kFightColumnCount}
                                                             : int{kMemberColumnCount}));
        l.rows.insert(l.rows.begin() + index, std::vector<std::u16string>(cells.begin(), cells.end()));
        if (which == HistoryList::Fights) {
            EXPECT_TRUE(store.Insert(index, cells));
        }
        // The selection belongs to a row, not to a position: with row 2 selected, an insert at 0
        // makes it row 3. With nothing selected the -1 stays, since no index is below 0.
        if (l.selected >= index)
            ++l.selected;
        if (which == HistoryList::Combatants) {
            // A new combatant starts with a share and slot of -1, which no real row has. If the
            // history inserts a row and forgets SetShare, ExpectViewInStep finds the difference.
            shares.insert(shares.begin() + index, -1.0);
            slots.insert(slots.begin() + index, -1);
        }
        // Fight rows are counted by kind, because tests tell a rewrite in place from an insert.
        // For the combatants a single count is kept.
        ++(which == HistoryList::Fights ? inserts : memberChanges);
    }
    void SetCell(HistoryList which, int index, int column, const std::u16string& text) override {
        List& l = Of(which);
        ASSERT_GE(index, 0);
        ASSERT_LT(index, static_cast<int>(l.rows.size()));
        ASSERT_GE(column, 0);
        ASSERT_LT(column, static_cast<int>(l.rows[0].size()));
        // The history has to compare before it writes. This check turns each needless rewrite,
        // which would be a needless repaint in a window, into a failure.
        ASSERT_NE(l.rows[static_cast<std::size_t>(index)][static_cast<std::size_t>(column)], text)
            << "a cell rewritten with the text it has";
        l.rows[static_cast<std::size_t>(index)][static_cast<std::size_t>(column)] = text;
        if (which == HistoryList::Fights) {
            EXPECT_TRUE(store.SetCell(index, column, text));
        }
        ++(which == HistoryList::Fights ? cellChanges : memberChanges);
    }
    void DeleteRow(HistoryList which, int index) override {
        List& l = Of(which);
        ASSERT_GE(index, 0);
        ASSERT_LT(index, static_cast<int>(l.rows.size()));
        l.rows.erase(l.rows.begin() + index);
        if (which == HistoryList::Fights) {
            EXPECT_TRUE(store.Delete(index));
        }
        // Deleting row 3 while row 5 is selected leaves the same fight selected at row 4. Deleting
        // the selected row itself clears the selection, and the history must then choose another
        // one.
        if (l.selected == index)
            l.selected = -1;
        else if (l.selected > index)
            --l.selected;
        if (which == HistoryList::Combatants) {
            shares.erase(shares.begin() + index);
            slots.erase(slots.begin() + index);
        }
        ++(which == HistoryList::Fights ? deletes : memberChanges);
    }
    // Not counted as a row change, so TakeRowChanges can return 0 although shares were set. Their
    // values are checked in ExpectViewInStep.
    void SetShare(int index, double share, int slot) override {
        ASSERT_GE(index, 0);
        ASSERT_LT(index, static_cast<int>(shares.size()));
        shares[static_cast<std::size_t>(index)] = share;
        slots[static_cast<std::size_t>(index)] = slot;
    }
    int TopFightRow() const override { return fights.top; }
    void ScrollFightsTo(int top) override {
        // Scrolling has to wait for the end of the batch, when the row count is final. The target
        // must be an existing row, so an empty list cannot be scrolled.
        ASSERT_EQ(changing, 0) << "scrolled while rows change";
        ASSERT_GE(top, 0);
        ASSERT_LT(top, static_cast<int>(fights.rows.size()));
        fights.top = top;
        ++scrolls;
    }
    // A selection made by the program; -1 clears it. It does not call OnFightSelected back, so the
    // history has to fill the combatants and the chart by itself after calling this.
    void SelectFightRow(int index) override {
        ASSERT_GE(index, -1);
        ASSERT_LT(index, static_cast<int>(fights.rows.size()));
        fights.selected = index;
        store.SelectionMoved();
        ++selections;
    }
    void ShowSortOrder(HistoryList which, SortOrder order) override { Of(which).order = order; }
    void PutOnClipboard(const std::u16string& text) override { clipboard = text; }
    void ChartChanged(const CFightChart& chart, ChartRect changed) override {
        ASSERT_FALSE(changed.Empty()) << "told of a change of nothing";
        // The changed part may reach up to 2 beyond the chart on the left and the right, but no
        // further.
        EXPECT_GE(changed.left, -2);
        EXPECT_LE(changed.right, chart.Width() + 2);
        // The texts are copied at the time of the call. If the chart's name changed later without
        // another call, ExpectViewInStep would see the old text here.
        chartName = chart.AccessibleName();
        chartDescription = chart.AccessibleDescription();
        chartChanged = changed;
        ++chartChanges;
    }

    void ShowEarlierRead(int permille, const std::u16string& text, bool reading) override {
        EXPECT_GE(permille, readPermille) << "the bar only moves on within a read";
        // Falls back to 0 when a read ends, so that the next read may start its bar from the
        // beginning. readShown keeps the last value, 1000 after a completed read.
        readPermille = reading ? permille : 0;
        readShown = permille;
        readText = text;
        readGoesOn = reading;
    }

    List& Of(HistoryList which) { return which == HistoryList::Fights ? fights : members; }
    // The row changes of both lists since the last call.
    int TakeRowChanges() {
        // Selections, scrolls, batches and chart changes are not included and are never reset; a
        // test notes their count first and compares afterwards.
        const int changes = inserts + deletes + cellChanges + memberChanges;
        inserts = deletes = cellChanges = memberChanges = 0;
        return changes;
    }

    bool shown = false;
    bool focusInFights = false;
    int broughtForward = 0;
    int changing = 0;
    ScreenRect frame{0, 0, 400, 300};
    ScreenRect ownerFrame{100, 50, 600, 450};
    ScreenRect workArea{0, 0, 1280, 1000};
    List fights;
    List members;
    std::vector<double> shares;
    std::vector<int> slots; // the slot whose colour each share bar has
    std::u16string chartName;
    std::u16string chartDescription;
    ChartRect chartChanged;
    int chartChanges = 0;
    // A text no summary has, so a copy that did nothing can be told from one that wrote an empty
    // text.
    std::u16string clipboard = u"(before)";
    int inserts = 0;
    int deletes = 0;
    int cellChanges = 0;   // of the fight list, as the two above
    int memberChanges = 0; // the combatants list's inserts, deletes and cells
    int selections = 0;
    int scrolls = 0;
    int readPermille = 0; // the bar while a read goes on
    int readShown = 0;    // the bar as last shown
    std::u16string readText;
    bool readGoesOn = false;
    // The fight list's rows as a window keeps them, and what the last batch
    // of changes did to them.
    CReportRows store{kFightColumnCount};
    // insertedAt stays -1 when a batch inserts nothing, and `changed` is empty when no row was
    // rewritten in place. The default comparison lets a test case state the whole result at once.
    struct Batch {
        bool movesRowsDown = false;
        int insertedAt = -1;
        int inserted = 0;
        std::optional<RowRange> changed;
        bool operator==(const Batch&) const = default;
    };
    Batch lastBatch;
    int batches = 0;
};

// The zero point for the tests' seconds: 1000 after it is 12:16:40, 5000 is 13:23:20.
const std::int64_t kNoon = ReadLogStamp(std::string_view("2026.12.15 12:00:00 : "));

// Slot 0 is the player, marked by a flag of its own; other slots go in as the party member's
// number.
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
        // No target is given, so fights made of these hits have an empty target cell and their
        // summary goes from the number straight to the length.
        recorder.OnCountedLine(Damage(slot), amount, kNoon + seconds);
    }
    // A damage line that names whom it hit.
    void HitOn(int slot, std::int64_t amount, std::int64_t seconds, std::u16string_view target) {
        // The target goes in the field that matches the verdict: `own` for the player's hits,
        // `member` for a party member's.
        grammar::DamageTargets targets;
        (slot == 0 ? targets.own : targets.member).Assign(target);
        recorder.OnCountedLine(Damage(slot), amount, kNoon + seconds, targets);
    }
    // A line of experience ends the running fight at its time. A hit at 0 and experience at 10
    // make a fight of 0:10.
    void Experience(std::int64_t seconds) {
        grammar::LineVerdict verdict;
        verdict.experience = true;
        recorder.OnCountedLine(verdict, 0, kNoon + seconds);
    }
    void Death(int slot, std::int64_t seconds) {
        grammar::LineVerdict verdict;
        // The verdict's value is one above the slot: Death(1) sets 2, and the death shows in the
        // row of slot 1.
        verdict.death = slot + 1;
        recorder.OnCountedLine(verdict, 0, kNoon + seconds);
    }
    // `count` fights of ten seconds each, one a minute.
    void EndedFights(int count) {
        for (int i = 0; i < count; ++i) {
            // The minute goes on from one call to the next, so later fights never overlap earlier
            // ones, while the amounts start again at 1,000. A test that adds its own hits has to
            // place them after the minutes used here.
            const std::int64_t at = m_nextMinute++ * 60;
            Hit(0, 1000 + i, at);
            Experience(at + 10);
        }
    }

    // The window shows the history's rows and selection.
    void ExpectViewInStep() const {
        // The sizes are asserted first because the loops index both sides by the same number; on a
        // mismatch this returns before reading past an end.
        ASSERT_EQ(view.fights.rows.size(), history.Rows().size());
        for (std::size_t i = 0; i < view.fights.rows.size(); ++i) {
            const auto& cells = history.Rows()[i].cells;
            EXPECT_EQ(view.fights.rows[i], std::vector<std::u16string>(cells.begin(), cells.end()))
                << "row " << i;
        }
        EXPECT_EQ(view.fights.selected, history.SelectedRow());
        ASSERT_EQ(view.members.rows.size(), history.Combatants().size());
        for (std::size_t i = 0; i < view.members.rows.size(); ++i) {
            const auto& cells = history.Combatants()[i].cells;
            EXPECT_EQ(view.members.rows[i], std::vector<std::u16string>(cells.begin(), cells.end()));
            // Compared exactly, since the view holds the very number it was given and nothing is
            // worked out a second time.
            EXPECT_EQ(view.shares[i], history.Combatants()[i].share);
            EXPECT_EQ(view.slots[i], history.Combatants()[i].slot);
        }
        // Until the first ChartChanged the view's texts are empty, while the chart has a name even
        // without a fight, so comparing earlier would fail for no reason.
        if (view.chartChanges > 0) {
            EXPECT_EQ(view.chartName, history.Chart().AccessibleName());
            EXPECT_EQ(view.chartDescription, history.Chart().AccessibleDescription());
        }
    }
    std::uint64_t SelectedNumber() const {
        // With nothing selected the -1 turns into a huge index, and at() throws, which fails the
        // test instead of reading outside the rows.
        return history.Rows().at(static_cast<std::size_t>(history.SelectedRow())).number;
    }
    std::vector<std::uint64_t> Numbers() const {
        std::vector<std::uint64_t> numbers;
        for (const FightRow& row : history.Rows())
            numbers.push_back(row.number);
        return numbers;
    }
    // The user picks a fight's row.
    void Pick(int row) {
        // The list changes its own selection before it tells the history, as a real one does on a
        // click. SelectFightRow is not used, so `selections` counts the history's choices alone.
        view.fights.selected = row;
        history.OnFightSelected(row);
    }

    CFightRecorder recorder;
    CFakeHistoryView view;
    // Holds references to the recorder and the view, so it must be declared after both: members
    // are built in this order and destroyed in reverse.
    CFightHistory history{recorder, view};

private:
    std::int64_t m_nextMinute = 0;
};

TEST_F(FightHistoryTest, OpensNewestFirstWithTheRunningFightOnTopAndSelected) {
    EndedFights(3);
    // Second 1000 is 12:16:40. A fight of a single hit counts as one second long, not zero, which
    // gives the 500 DPS in its row.
    Hit(1, 500, 1000);
    history.Open();

    EXPECT_EQ(view.fights.Texts(), (std::vector<std::u16string>{
                                       u"진행 중 4||12:16:40|0:01|500|500",
                                       u"3||12:02:00|0:10|1,002|100",
                                       u"2||12:01:00|0:10|1,001|100",
                                       u"1||12:00:00|0:10|1,000|100",
                                   }));
    EXPECT_EQ(view.fights.selected, 0);
    EXPECT_EQ(view.members.Texts(),
              (std::vector<std::u16string>{u"파티원1|500|100%|0:01|500|0"}));
    EXPECT_EQ(view.shares, (std::vector<double>{1.0}));
    EXPECT_EQ(view.fights.order, kDefaultFightOrder);
    EXPECT_EQ(view.members.order, kDefaultMemberOrder);
    EXPECT_TRUE(view.shown);
    EXPECT_TRUE(view.focusInFights);
    EXPECT_EQ(view.broughtForward, 1);
    EXPECT_EQ(view.changing, 0);
    ExpectViewInStep();
}

TEST_F(FightHistoryTest, OpensBesideTheMeterWindowAndOnceOpenOnlyComesForward) {
    EndedFights(1);
    history.Open();
    EXPECT_EQ(view.frame, (ScreenRect{600, 50, 1000, 350})) << "right of the owner's frame";

    // Opening again neither fills, moves nor selects: it brings the window forward.
    Pick(0);
    // A place the user might have dragged the window to. Opening again must not put it back beside
    // the owner.
    view.frame = {5, 5, 405, 305};
    const int selections = view.selections;
    view.TakeRowChanges();
    history.Open();
    EXPECT_EQ(view.frame, (ScreenRect{5, 5, 405, 305}));
    EXPECT_EQ(view.selections, selections);
    EXPECT_EQ(view.TakeRowChanges(), 0);
    EXPECT_EQ(view.broughtForward, 2);
}

TEST_F(FightHistoryTest, EmptyUntilTheFirstFightThenSelectsIt) {
    history.Open();
    EXPECT_TRUE(view.fights.rows.empty());
    EXPECT_EQ(view.fights.selected, -1);
    // Without a selection the copy reports false and leaves the clipboard's former content alone.
    EXPECT_FALSE(history.CopySelected());
    EXPECT_EQ(view.clipboard, u"(before)");

    Hit(0, 100, 0);
    // Nothing was selected because there was no fight, so the first one to appear is selected
    // without a click.
    history.Refresh();
    ASSERT_EQ(view.fights.rows.size(), 1u);
    EXPECT_EQ(view.fights.selected, 0);
    EXPECT_EQ(view.members.rows.size(), 1u);
    ExpectViewInStep();
}

// A poll that changed the running fight rewrites only the cells that
// changed, where they are: no row is inserted or deleted, so the selection
// and the scroll position stay; a poll that changed nothing touches nothing.
TEST_F(FightHistoryTest, RefreshRewritesOnlyTheRunningFightsChangedCellsInPlace) {
    EndedFights(50);
    Hit(0, 100, 5000);
    history.Open();
    // The running fight 51 is on row 0, so row 7 shows fight 44.
    Pick(7);
    view.fights.top = 5;
    view.TakeRowChanges();
    const int selections = view.selections;

    history.Refresh();
    EXPECT_EQ(view.TakeRowChanges(), 0);

    // The fight now has 2,100 in 4 seconds, 525 DPS. Number, target and start keep their text,
    // which leaves three cells to rewrite.
    Hit(0, 2000, 5004);
    history.Refresh();
    EXPECT_EQ(view.inserts + view.deletes, 0);
    EXPECT_EQ(view.cellChanges, 3) << "length, total and DPS";
    EXPECT_EQ(view.fights.Texts()[0], u"진행 중 51||13:23:20|0:04|2,100|525");
    EXPECT_EQ(view.fights.selected, 7);
    EXPECT_EQ(view.fights.top, 5);
    EXPECT_EQ(view.selections, selections);
    EXPECT_EQ(SelectedNumber(), 44u);
    ExpectViewInStep();

    // Picking the running fight refills the combatants, so the counters are cleared after it. The
    // player then has 3,000 in 6 seconds, 500 DPS, and that row must follow on the next refresh
    // too.
    Pick(0);
    Hit(0, 900, 5006);
    view.TakeRowChanges();
    history.Refresh();
    EXPECT_EQ(view.inserts + view.deletes, 0);
    EXPECT_EQ(view.members.Texts(), (std::vector<std::u16string>{u"나|3,000|100%|0:06|500|0"}));
    EXPECT_EQ(view.fights.selected, 0);
    ExpectViewInStep();
}

TEST_F(FightHistoryTest, NothingWhileHidden) {
    EndedFights(2);
    Hit(0, 5, 500);
    // The recorder already holds three fights, but a refresh of a hidden window makes no row calls
    // at all.
    history.Refresh();
    EXPECT_EQ(view.TakeRowChanges(), 0);
    EXPECT_TRUE(view.fights.rows.empty());
    view.shown = true; // shown by someone else: the history fills it at Open only
    history.Refresh();
    EXPECT_EQ(view.TakeRowChanges(), 4)
        << "the first refresh of a shown window fills it: three fights, one combatant";
}

TEST_F(FightHistoryTest, TheRunningFightStaysSelectedWhenItEndsAndTheNextBegins) {
    EndedFights(2);
    Hit(0, 300, 1000);
    history.Open();
    ASSERT_EQ(SelectedNumber(), 3u);

    // A second combatant joins before the end: 300 and 700 over 6 seconds give 1,000 and 167 DPS.
    // The row is recognised by the fight's number, so the change from running to ended does not
    // replace it.
    Hit(2, 700, 1003);
    Experience(1006);
    view.TakeRowChanges();
    history.Refresh();
    EXPECT_EQ(view.fights.Texts()[0], u"3||12:16:40|0:06|1,000|167");
    EXPECT_EQ(view.inserts + view.deletes, 0) << "the ended fight's row is rewritten in place";
    EXPECT_EQ(SelectedNumber(), 3u);
    EXPECT_EQ(view.members.rows.size(), 2u);
    ExpectViewInStep();

    // The new fight is inserted above, which pushes the selected fight from row 0 to row 1. The
    // selection must not jump to the new running fight.
    Hit(0, 10, 1100);
    history.Refresh();
    EXPECT_EQ(view.fights.rows.size(), 4u);
    EXPECT_EQ(history.Rows()[0].number, 4u);
    EXPECT_TRUE(history.Rows()[0].running);
    EXPECT_EQ(view.fights.selected, 1);
    EXPECT_EQ(SelectedNumber(), 3u) << "the ended fight keeps the selection";
    ExpectViewInStep();
}

// 고블린 takes 450 of fight 1's damage and 늑대 200: the row names 고블린,
// as its summary does. The running fight names the one enemy it hit so far.
TEST_F(FightHistoryTest, TheTargetColumnNamesTheEnemyHitHardest) {
    recorder.SetIdleGap(0);
    // Fight 1 has 650 damage in 4 seconds, 163 DPS. 파티원1 dealt 200 + 150 = 350 but first hit at
    // second 1, so its DPS is 350 over 3 seconds, 117; the player's is 300 over 4, 75.
    HitOn(0, 300, 0, u"고블린");
    HitOn(1, 200, 1, u"늑대");
    HitOn(1, 150, 2, u"고블린");
    Experience(4);
    HitOn(0, 50, 10, u"늑대");
    history.Open();
    EXPECT_EQ(view.fights.Texts(), (std::vector<std::u16string>{
                                       u"진행 중 2|늑대|12:00:10|0:01|50|50",
                                       u"1|고블린|12:00:00|0:04|650|163",
                                   }));
    EXPECT_EQ(history.Rows()[1].target, u"고블린");
    Pick(1);
    ASSERT_TRUE(history.CopySelected());
    EXPECT_EQ(view.clipboard,
              u"전투 #1 고블린 0:04 | 파티원1 350 54% DPS 117 | 나 300 46% DPS 75");
    ExpectViewInStep();
}

TEST_F(FightHistoryTest, StopEndsTheRunningFightAndKeepsItSelected) {
    Hit(0, 300, 0);
    history.Open();
    // Ends the fight without a line of experience. Its row loses the 진행 중 mark but keeps its
    // length and figures.
    recorder.Stop();
    history.Refresh();
    EXPECT_EQ(view.fights.Texts(), (std::vector<std::u16string>{u"1||12:00:00|0:01|300|300"}));
    EXPECT_EQ(view.fights.selected, 0);
    ExpectViewInStep();
}

TEST_F(FightHistoryTest, AnOlderFightPickedByTheUserStaysSelectedAsNewOnesArrive) {
    EndedFights(3);
    history.Open();
    // Row 2 of three is the oldest, fight 1.
    Pick(2);
    ASSERT_EQ(SelectedNumber(), 1u);
    EXPECT_EQ(view.members.Texts(), (std::vector<std::u16string>{u"나|1,000|100%|0:10|100|0"}));
    view.TakeRowChanges();

    // Two ended fights and one running are inserted above, so fight 1 moves from row 2 to row 5.
    // Since it has not changed itself, no cell is rewritten and its combatants stay untouched.
    EndedFights(2);
    Hit(0, 5, 9999);
    history.Refresh();
    EXPECT_EQ(view.fights.rows.size(), 6u);
    EXPECT_EQ(SelectedNumber(), 1u);
    EXPECT_EQ(view.fights.selected, 5);
    EXPECT_EQ(view.inserts, 3);
    EXPECT_EQ(view.deletes + view.cellChanges, 0) << "its combatants did not change";
    ExpectViewInStep();

    history.OnFightSelected(99); // no such row
    EXPECT_EQ(SelectedNumber(), 1u);
}

TEST_F(FightHistoryTest, KeepsTheRecordersLastFightsAndMovesOffADroppedSelection) {
    EndedFights(static_cast<int>(CFightRecorder::kMaxKeptFights));
    history.Open();
    const int oldest = static_cast<int>(CFightRecorder::kMaxKeptFights) - 1;
    // The last row, fight 1, is the next to go once the recorder is full.
    Pick(oldest);
    ASSERT_EQ(SelectedNumber(), 1u);

    // Fights 1 and 2 are dropped. The selected fight no longer exists, so the selection goes to
    // the oldest one left, fight 3, which has the same row index as fight 1 had.
    EndedFights(2);
    history.Refresh();
    ASSERT_EQ(view.fights.rows.size(), CFightRecorder::kMaxKeptFights);
    EXPECT_EQ(history.Rows().front().number, CFightRecorder::kMaxKeptFights + 2);
    EXPECT_EQ(history.Rows().back().number, 3u);
    EXPECT_EQ(SelectedNumber(), 3u);
    EXPECT_EQ(view.fights.selected, oldest);
    ExpectViewInStep();
}

TEST_F(FightHistoryTest, FightsBeforeTheFirstStampGetTheirTimeLate) {
    // A line counted before the log gave any time. The fight is kept with its damage but without
    // start, length or DPS until a stamped line arrives.
    recorder.OnCountedLine(Damage(0), 40, kUnknownTime);
    grammar::LineVerdict experience;
    experience.experience = true;
    recorder.OnCountedLine(experience, 0, kUnknownTime);
    history.Open();
    EXPECT_EQ(view.fights.Texts().at(0), u"1||--:--:--|--:--|40|");

    Death(0, 30); // outside any fight, but its stamp gives the time
    history.Refresh();
    // The late time becomes the start of a fight that had already ended, with the least length of
    // one second, so 40 damage gives 40 DPS. The row is filled in without losing its selection.
    EXPECT_EQ(view.fights.Texts().at(0), u"1||12:00:30|0:01|40|40");
    EXPECT_EQ(view.fights.selected, 0);
    ExpectViewInStep();
}

TEST_F(FightHistoryTest, CombatantsLargestFirstWithSharesNamesAndDeaths) {
    recorder.SetIdleGap(0); // the fight goes on across the pauses below
    // The entries are for slots 1 to 5 in turn, so 궁수 is slot 5. Slot 2 has no name and shows as
    // 파티원2.
    recorder.SetMemberNames({u"강철검", u"", u"", u"", u"궁수"});
    Hit(0, 1'234'567, 0);
    Hit(1, 750'000, 2);
    Hit(5, 750'000, 3);
    Hit(2, 16, 4);
    // Time spent dead does not count as active. Slot 1 hits from second 2 to the end at 70, 68
    // seconds, less the 2 between this death and its next hit: 1:06, so 750,001 over 66 is 11,364
    // DPS. Slot 5 has no death: 3 to 70 is 1:07.
    Death(1, 10);
    // The extra point also puts slot 1 ahead of slot 5, which would otherwise tie at 750,000. Both
    // still show 27%.
    Hit(1, 1, 12);
    Experience(70);
    history.Open();

    EXPECT_EQ(view.members.Texts(), (std::vector<std::u16string>{
                                        u"나|1,234,567|45%|1:10|17,637|0",
                                        u"강철검|750,001|27%|1:06|11,364|1",
                                        u"궁수|750,000|27%|1:07|11,194|0",
                                        u"파티원2|16|0%|1:06|0|0",
                                    }));
    const double total = 1'234'567 + 750'001 + 750'000 + 16;
    ASSERT_EQ(view.shares.size(), 4u);
    EXPECT_DOUBLE_EQ(view.shares[0], 1'234'567 / total);
    EXPECT_DOUBLE_EQ(view.shares[3], 16 / total);
    EXPECT_EQ(history.Combatants()[1].slot, 1);
    EXPECT_EQ(history.Combatants()[2].slot, 5);
    ExpectViewInStep();
}

// Fights of different lengths, totals and start times, and one going on:
// each click gives the fights in the order named, by number; ties keep the
// newest first.
// The user scrolled down: fights that arrive above, and one dropped from
// below, leave the same fights in view. At the top, the list shows a new
// fight there.
TEST_F(FightHistoryTest, AScrolledListKeepsItsRowsInViewAsFightsArrive) {
    EndedFights(30);
    history.Open();
    // Of 30 fights with the newest first, row 10 is fight 20.
    view.fights.top = 10;
    const std::uint64_t inView = history.Rows()[10].number;

    // Two ended fights and the running one go in above the view, so the first visible row has to
    // move from 10 to 13 to show the same fight.
    EndedFights(2);
    Hit(0, 5, 9000);
    history.Refresh();
    EXPECT_EQ(view.fights.top, 13);
    EXPECT_EQ(history.Rows()[13].number, inView);

    Hit(0, 5, 9001); // in place: no scrolling
    const int scrolls = view.scrolls;
    history.Refresh();
    EXPECT_EQ(view.scrolls, scrolls);
    EXPECT_EQ(view.fights.top, 13);

    // At the very top the scroll position must not follow the old rows, or new fights would arrive
    // out of sight.
    view.fights.top = 0;
    Experience(9002);
    Hit(0, 5, 9100);
    history.Refresh();
    EXPECT_EQ(view.fights.top, 0) << "at the top, the newest fight shows";
    EXPECT_EQ(history.Rows()[0].number, 34u);
}

struct FightSortCase {
    const char* name;
    std::vector<int> clicks;
    // The fight numbers from the top row down.
    std::vector<std::uint64_t> numbers;
    // The column and whether it is sorted from the largest, or latest, down.
    SortOrder order;
};

class FightSort : public FightHistoryTest, public ::testing::WithParamInterface<FightSortCase> {};

TEST_P(FightSort, ClicksOnColumnTitlesSortTheFights) {
    recorder.SetIdleGap(0);
    // #1: 12:00:00, 0:30, 3,000 (DPS 100); #2: 12:02:00, 0:05, 5,000 (1,000);
    // #3: 12:05:00, 0:30, 900 (30); #4 going on: 12:10:00, 0:01, 3,000 (3,000).
    Hit(0, 3000, 0);
    Experience(30);
    Hit(0, 5000, 120);
    Experience(125);
    Hit(0, 900, 300);
    Experience(330);
    Hit(0, 3000, 600);
    history.Open();
    // Fight 2 is in the middle of the default order. In each case below the selection has to move
    // with it.
    Pick(2); // #2
    view.TakeRowChanges();
    // Clicks go straight to the history, which remembers the current column between them. The
    // result therefore depends on the whole sequence, not just on the last click.
    for (const int column : GetParam().clicks)
        history.OnColumnClicked(HistoryList::Fights, column);
    EXPECT_EQ(Numbers(), GetParam().numbers);
    EXPECT_EQ(view.fights.order, GetParam().order);
    EXPECT_EQ(SelectedNumber(), 2u) << "the selection goes with its fight";
    EXPECT_EQ(view.inserts + view.deletes, 0) << "sorted by rewriting cells";
    ExpectViewInStep();
}

// A click on a new column starts with that column's own direction, rising for the target and
// falling for the others used here; a click on the current column reverses it. The number column
// is current from the start, so one click already gives the oldest first. Fights 1 and 4 tie at
// 3,000 in total, and 4 stays before 1 in both directions because the tie rule is not reversed.
INSTANTIATE_TEST_SUITE_P(
    Columns, FightSort,
    ::testing::Values(
        FightSortCase{"default", {}, {4, 3, 2, 1}, {kFightNumber, true}},
        FightSortCase{"number_again_oldest_first", {kFightNumber}, {1, 2, 3, 4}, {kFightNumber, false}},
        FightSortCase{"total_largest_first", {kFightTotal}, {2, 4, 1, 3}, {kFightTotal, true}},
        FightSortCase{"total_twice_smallest_first", {kFightTotal, kFightTotal}, {3, 4, 1, 2},
                      {kFightTotal, false}},
        FightSortCase{"length_longest_first", {kFightLength}, {3, 1, 2, 4}, {kFightLength, true}},
        FightSortCase{"dps", {kFightDps}, {4, 2, 1, 3}, {kFightDps, true}},
        FightSortCase{"start_latest_first", {kFightStart}, {4, 3, 2, 1}, {kFightStart, true}},
        FightSortCase{"target_from_ga_ties_newest_first", {kFightTarget}, {4, 3, 2, 1},
                      {kFightTarget, false}},
        FightSortCase{"another_column_starts_afresh", {kFightTotal, kFightTotal, kFightLength},
                      {3, 1, 2, 4}, {kFightLength, true}}),
    [](const ::testing::TestParamInfo<FightSortCase>& c) { return std::string(c.param.name); });

// Sorted by total, the running fight's row moves up past the fights it
// overtakes; new fights go where the order puts them.
TEST_F(FightHistoryTest, SortedByTotalTheRunningFightMovesAsItGrows) {
    EndedFights(3); // totals 1,000, 1,001, 1,002
    Hit(0, 10, 1000);
    history.Open();
    // The running fight has 10, the smallest total, so it goes to the last row and takes the
    // selection along.
    history.OnColumnClicked(HistoryList::Fights, kFightTotal);
    EXPECT_EQ(Numbers(), (std::vector<std::uint64_t>{3, 2, 1, 4}));
    ASSERT_EQ(SelectedNumber(), 4u);

    // From the last row it moves up two places, past fight 1 with 1,000 and past fight 2, where
    // the tie goes to the newer fight.
    Hit(0, 991, 1001); // 1,001: equal to #2, newer
    history.Refresh();
    EXPECT_EQ(Numbers(), (std::vector<std::uint64_t>{3, 4, 2, 1}));
    EXPECT_EQ(SelectedNumber(), 4u);
    EXPECT_EQ(view.fights.selected, 1);
    ExpectViewInStep();

    Experience(1002);
    // Fight 5 also has 1,001 and is the newest of the three, so it is inserted in the middle at
    // row 1, not at the top. Fight 4 keeps the selection one row lower.
    Hit(0, 1001, 2000);
    history.Refresh();
    EXPECT_EQ(Numbers(), (std::vector<std::uint64_t>{3, 5, 4, 2, 1}));
    EXPECT_EQ(SelectedNumber(), 4u);
    ExpectViewInStep();
}

struct MemberSortCase {
    const char* name;
    std::vector<int> clicks;
    std::vector<int> slots;
};

class MemberSort : public FightHistoryTest, public ::testing::WithParamInterface<MemberSortCase> {};

TEST_P(MemberSort, ClicksOnColumnTitlesSortTheCombatants) {
    recorder.SetIdleGap(0);
    recorder.SetMemberNames({u"하늘", u"가람", u"", u"", u""});
    // 나 600 in 0:10 (DPS 60), 하늘 300 in 0:02 (150) and one death, 가람 300 in 0:06 (50).
    Hit(0, 500, 0);
    Hit(2, 200, 4);
    Hit(1, 300, 8);
    Death(1, 10);
    Hit(0, 100, 10);
    Hit(2, 100, 10);
    Experience(10);
    history.Open();
    for (const int column : GetParam().clicks)
        history.OnColumnClicked(HistoryList::Combatants, column);
    std::vector<int> slots;
    for (const CombatantRow& row : history.Combatants())
        slots.push_back(row.slot);
    EXPECT_EQ(slots, GetParam().slots);
    ExpectViewInStep();
}

// Damage is the current column at first, so a single click turns it to smallest first; slots 1 and
// 2 tie at 300 and stay in slot order either way. By name the order is 가람, 나, 하늘, which are slots
// 2, 0 and 1.
INSTANTIATE_TEST_SUITE_P(
    Columns, MemberSort,
    ::testing::Values(MemberSortCase{"default_damage_then_slot", {}, {0, 1, 2}},
                      MemberSortCase{"damage_smallest_first", {kMemberDamage}, {1, 2, 0}},
                      MemberSortCase{"share_largest_first", {kMemberShare}, {0, 1, 2}},
                      MemberSortCase{"name_from_ga", {kMemberName}, {2, 0, 1}},
                      MemberSortCase{"name_twice", {kMemberName, kMemberName}, {1, 0, 2}},
                      MemberSortCase{"time_longest_first", {kMemberTime}, {0, 2, 1}},
                      MemberSortCase{"dps_largest_first", {kMemberDps}, {1, 0, 2}},
                      MemberSortCase{"deaths_most_first", {kMemberDeaths}, {1, 0, 2}}),
    [](const ::testing::TestParamInfo<MemberSortCase>& c) { return std::string(c.param.name); });

struct PlaceCase {
    const char* name;
    ScreenRect owner;
    int width;
    int height;
    ScreenRect workArea;
    // The upper left corner of the placed window. Its size is never changed, even when it does not
    // fit.
    ScreenPoint expected;
};

class Placement : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(Placement, BesideTheOwnerInsideTheWorkArea) {
    const PlaceCase& c = GetParam();
    EXPECT_EQ(PlaceBeside(c.owner, c.width, c.height, c.workArea), c.expected);
}

// With the work area ending at 1280, an owner ending at 880 leaves exactly 400 and still takes the
// window on its right. When neither side has room, the wider gap wins and the window is pushed
// inside: right 380 against left 200 gives 1280 - 400 = 880. Vertically a top of 800 with a height
// of 300 moves up to 700, and a window taller than the area starts at its top edge.
INSTANTIATE_TEST_SUITE_P(
    Cases, Placement,
    ::testing::Values(
        PlaceCase{"right", {100, 50, 600, 450}, 400, 300, {0, 0, 1280, 1000}, {600, 50}},
        PlaceCase{"right_just_fits", {100, 50, 880, 450}, 400, 300, {0, 0, 1280, 1000}, {880, 50}},
        PlaceCase{"left_when_no_room_right", {500, 50, 1000, 450}, 400, 300, {0, 0, 1280, 1000},
                  {100, 50}},
        PlaceCase{"left_just_fits", {400, 50, 1000, 450}, 400, 300, {0, 0, 1280, 1000}, {0, 50}},
        PlaceCase{"neither_more_room_right", {200, 50, 900, 450}, 400, 300, {0, 0, 1280, 1000},
                  {880, 50}},
        PlaceCase{"neither_more_room_left", {300, 50, 1000, 450}, 400, 300, {0, 0, 1280, 1000},
                  {0, 50}},
        PlaceCase{"up_from_the_bottom", {100, 800, 600, 990}, 400, 300, {0, 0, 1280, 1000},
                  {600, 700}},
        PlaceCase{"down_from_above", {100, -40, 600, 450}, 400, 300, {0, 0, 1280, 1000}, {600, 0}},
        PlaceCase{"work_area_not_at_zero", {1400, 100, 1900, 500}, 400, 300,
                  {1280, 30, 2560, 1000}, {1900, 100}},
        PlaceCase{"taller_than_the_work_area", {100, 50, 600, 450}, 400, 1200, {0, 0, 1280, 1000},
                  {600, 0}}),
    [](const ::testing::TestParamInfo<PlaceCase>& c) { return std::string(c.param.name); });

// The chart shows the selected fight: the newest when the window opens, the
// one the user picks, none before the first fight.
TEST_F(FightHistoryTest, TheChartFollowsTheSelection) {
    // Without a fight the chart still has a name but no lines, so there is something to tell an
    // accessibility client.
    history.Open();
    EXPECT_EQ(history.Chart().AccessibleName(), u"초당 대미지");
    EXPECT_TRUE(history.Chart().Lines().empty());
    EndedFights(2);
    history.Refresh();
    EXPECT_EQ(view.chartName, u"전투 #2 초당 대미지");
    // Fight 2's single hit of 1,001 is spread over a bucket of five seconds, so the peak is 200
    // although the fight's DPS is 100.
    EXPECT_EQ(view.chartDescription, u"나 최고 DPS 200");
    ASSERT_EQ(history.Chart().Lines().size(), 1u);

    const int changes = view.chartChanges;
    Pick(1);
    // One call for one pick, covering the whole chart, because none of the former fight's lines
    // may stay on screen.
    EXPECT_EQ(view.chartChanges, changes + 1);
    EXPECT_EQ(view.chartName, u"전투 #1 초당 대미지");
    EXPECT_EQ(view.chartChanged, (ChartRect{0, 0, double(history.Chart().Width()),
                                            double(history.Chart().Height())}));
    ExpectViewInStep();
}

// While the running fight is selected each refresh redraws only the part of
// the chart its last bucket changed; a refresh without a change, and the
// running fight's lines while an older fight is picked, touch nothing.
TEST_F(FightHistoryTest, TheRunningFightsChartGrowsAtItsLastBucket) {
    recorder.SetIdleGap(0);
    Hit(0, 2000, 0);
    // Together with the hit at 0 this gives hits at 0, 5 and so on to 35, one in each of 8 buckets
    // of five seconds.
    for (int second = 5; second < 40; second += 5)
        Hit(0, 500, second);
    history.Open();
    const ChartRect whole{0, 0, double(history.Chart().Width()), double(history.Chart().Height())};
    ASSERT_EQ(history.Chart().Lines().size(), 1u);
    EXPECT_EQ(history.Chart().Lines()[0].points.size(), 8u);

    int changes = view.chartChanges;
    // Brings the last bucket to 900, below the first one's 2,000. The highest value stays the
    // same, so the scale does too, and the earlier part of the chart need not be drawn again.
    Hit(0, 400, 36); // the last bucket, under its peak
    history.Refresh();
    ASSERT_EQ(view.chartChanges, changes + 1);
    // The chart must read the changed bucket alone, not all eight again.
    EXPECT_EQ(history.Chart().BucketsRead(), 1u);
    EXPECT_GT(view.chartChanged.left, whole.right / 2) << "more than the last bucket's part";
    EXPECT_LT(view.chartChanged.right, whole.right);

    // A change, but not of the chart: in the same second, so the last bucket
    // covers as many seconds of the fight as before.
    changes = view.chartChanges;
    // The name goes to slot 1, which has no damage here, and the death to slot 3, which has none
    // either. Neither adds or renames a line.
    recorder.SetMemberNames({u"강철검", u"", u"", u"", u""});
    Death(3, 36);
    history.Refresh();
    EXPECT_EQ(view.chartChanges, changes);

    Experience(36); // the fight ends and stays selected, its chart as it was
    history.Refresh();
    Hit(0, 9, 2000); // the next fight runs
    history.Refresh();
    Hit(0, 9, 2005);
    history.Refresh();
    EXPECT_EQ(SelectedNumber(), 1u);
    EXPECT_EQ(view.chartChanges, changes) << "an older fight selected: its chart stays";
    ExpectViewInStep();
}

TEST_F(FightHistoryTest, CopyPutsTheSelectedFightsSummaryOnTheClipboard) {
    recorder.SetIdleGap(0);
    recorder.SetMemberNames({u"강철검", u"", u"", u"", u""});
    Hit(0, 1'234'567, 0);
    Hit(1, 750'000, 0);
    Experience(70);
    Hit(0, 9, 100);
    history.Open();
    // The running fight 2 is on row 0, so this is fight 1. The history is told directly and the
    // view's own selection is left behind, which is why the two are not compared here.
    history.OnFightSelected(1);

    ASSERT_TRUE(history.CopySelected());
    EXPECT_EQ(view.clipboard,
              u"전투 #1 1:10 | 나 1,234,567 62% DPS 17,637 | 강철검 750,000 38% DPS 10,714");
    // Ended fights are kept with the oldest first, the reverse of the list, so index 0 is the
    // fight on row 1.
    EXPECT_EQ(view.clipboard, FightSummary(recorder.Kept(0)));

    history.OnFightSelected(0);
    ASSERT_TRUE(history.CopySelected());
    EXPECT_EQ(view.clipboard, u"전투 #2 0:01 | 나 9 100% DPS 9");
}

TEST_F(FightHistoryTest, CopyOfTheRunningFightTakesItsFiguresNowEvenBeforeARefresh) {
    Hit(0, 100, 0);
    history.Open();
    // No refresh follows, so the row still shows the first hit alone. The copy reads the recorder
    // instead: 200 damage in 20 seconds, 10 DPS.
    Hit(0, 100, 10);
    Experience(20);
    ASSERT_TRUE(history.CopySelected());
    EXPECT_EQ(view.clipboard, u"전투 #1 0:20 | 나 200 100% DPS 10");
}

TEST_F(FightHistoryTest, LastFightIsTheRunningOneElseTheLastEnded) {
    // No text at all, rather than an empty one, while there has been no fight.
    EXPECT_EQ(LastFightSummary(recorder), std::nullopt);
    EndedFights(2);
    EXPECT_EQ(LastFightSummary(recorder), u"전투 #2 0:10 | 나 1,001 100% DPS 100");
    Hit(0, 77, 500);
    EXPECT_EQ(LastFightSummary(recorder), u"전투 #3 0:01 | 나 77 100% DPS 77");
    // The fight goes from running to ended, and the same text must come out by either way.
    recorder.Stop();
    EXPECT_EQ(LastFightSummary(recorder), u"전투 #3 0:01 | 나 77 100% DPS 77");
}

// ---- Fights read from the log's earlier part ----

std::string LogLine(const char* time, const char* text) {
    // Builds the bytes as they lie in the log: the text in code page 949, ended by a carriage
    // return and a line feed. The conversion comes before the line end is added.
    return test::Cp949(std::string("2026.12.15 ") + time + " : " + text) + "\r\n";
}

// `count` fights of the player's, a minute apart from 10:00, each ended by
// experience, then one still going at the end.
std::string EarlierLog(int count) {
    std::string bytes;
    for (int i = 0; i < count; ++i) {
        char at[16], end[16];
        // The minutes run over into the hours: i = 75 gives 11:15. Each text has eight characters
        // and its end mark, well inside the sixteen.
        std::snprintf(at, sizeof at, "%02d:%02d:00", 10 + i / 60, i % 60);
        std::snprintf(end, sizeof end, "%02d:%02d:05", 10 + i / 60, i % 60);
        bytes += LogLine(at, "고블린에게 1,000의 대미지를 줬습니다.");
        bytes += LogLine(end, "50만큼의 경험치를 얻었습니다.");
    }
    // The last hit has no experience after it. The log therefore has 2 * count + 1 lines and count
    // + 1 fights.
    return bytes + LogLine("11:59:00", "오크에게 7의 대미지를 줬습니다.");
}

class EarlierFightsInHistory : public FightHistoryTest {
protected:
    EarlierFightsRequest Request() const {
        EarlierFightsRequest request;
        request.path = file.Path();
        request.blockSize = 256; // a few fights a block
        return request;
    }
    void ReadToTheEnd() {
        // Each beat takes over what the read has found so far and returns false once nothing is
        // left to do. The pause gives the read, which runs beside this thread, time to get on.
        while (history.OnEarlierReadBeat())
            std::this_thread::sleep_for(std::chrono::milliseconds(1)); // a beat, shortened
    }
    // Hides the fixture's method of the same name: read fights are named by a letter and a number,
    // so their cell text is compared instead of a plain number.
    std::vector<std::u16string> Numbers() const {
        std::vector<std::u16string> numbers;
        for (const auto& row : view.fights.rows)
            numbers.push_back(row[kFightNumber]);
        return numbers;
    }

    test::CTempLogFile file;
};

TEST_F(EarlierFightsInHistory, ComeBelowTheFollowedOnesNamedByTheirRead) {
    EndedFights(2);
    file.Append(EarlierLog(3));
    history.Open();
    history.StartEarlierRead(Request());
    // The window learns of the read at once, before the first beat.
    EXPECT_TRUE(view.readGoesOn);
    ReadToTheEnd();
    // The fight going on at the end of the read ends there, as a Stop.
    EXPECT_EQ(Numbers(), (std::vector<std::u16string>{u"2", u"1", u"A4", u"A3", u"A2", u"A1"}));
    // The read fights are kept with the oldest first, so back() is A4, the hit on 오크 with nothing
    // after it. The lines counted are three fights of two lines and this one.
    EXPECT_EQ(history.EarlierFights().back().endedBy, FightEnd::Stop);
    EXPECT_EQ(view.readText, u"다 읽음 · 7줄 · 전투 4개");
    EXPECT_EQ(view.readShown, 1000);
    EXPECT_FALSE(view.readGoesOn);
    ExpectViewInStep();

    history.OnFightSelected(2);
    ASSERT_TRUE(history.CopySelected());
    EXPECT_EQ(view.clipboard, u"전투 #A4 오크 0:01 | 나 7 100% DPS 7");

    // Another read replaces the fights of the one before: no line shows twice.
    history.StartEarlierRead(Request());
    ReadToTheEnd();
    EXPECT_EQ(Numbers(), (std::vector<std::u16string>{u"2", u"1", u"B4", u"B3", u"B2", u"B1"}));
    ExpectViewInStep();
}

TEST_F(EarlierFightsInHistory, OldestDroppedFirstBeyondTheHistorysRoom) {
    // Leaves room for two of the six fights in the log, so just A6 and A5 may join. The followed
    // fights are never pushed out by read ones.
    EndedFights(static_cast<int>(CFightRecorder::kMaxKeptFights) - 2);
    file.Append(EarlierLog(5));
    history.Open();
    history.StartEarlierRead(Request());
    ReadToTheEnd();
    ASSERT_EQ(view.fights.rows.size(), CFightRecorder::kMaxKeptFights);
    const std::vector<std::u16string> numbers = Numbers();
    EXPECT_EQ(numbers[numbers.size() - 3], u"1");
    EXPECT_EQ(numbers[numbers.size() - 2], u"A6");
    EXPECT_EQ(numbers.back(), u"A5");

    // Followed and read fights share one limit, so the room left for read fights shrinks from two
    // to one.
    EndedFights(1); // a followed fight more: the oldest read one goes
    history.Refresh();
    ASSERT_EQ(view.fights.rows.size(), CFightRecorder::kMaxKeptFights);
    EXPECT_EQ(Numbers().back(), u"A6");
    ExpectViewInStep();
}

struct HandOverCase {
    const char* name;
    int followed;          // fights followed before the read
    std::size_t readKept;  // of the read's 301, the newest kept
};

class EarlierFightsHandedOver : public EarlierFightsInHistory,
                                public ::testing::WithParamInterface<HandOverCase> {};

// However many fights a beat finds cut, a shown list takes a beat's share of
// them; fights that the history's room would drop at once never join it.
TEST_P(EarlierFightsHandedOver, ABeatsShareAtATimeTheNewestKept) {
    const std::size_t followed = static_cast<std::size_t>(GetParam().followed);
    EndedFights(GetParam().followed);
    const std::string bytes = EarlierLog(300);
    file.Append(bytes);
    history.Open();
    // The read waits at half its blocks (about 150 fights cut), then at three quarters.
    ReadGate half, threeQuarters;
    // The callback below refers to the two gates and to local values of this test, so the read has
    // to be over before the test returns. The loop at the end sees to that.
    EarlierFightsRequest request = Request();
    const std::size_t blocks = bytes.size() / request.blockSize;
    // Called after each block. The counter lives in the callback itself, which has to be mutable
    // to change it, and each gate is passed at one block count.
    request.afterBlock = [&, block = std::size_t{0}]() mutable {
        ++block;
        if (block == blocks / 2)
            half.Pass();
        else if (block == blocks * 3 / 4)
            threeQuarters.Pass();
    };
    history.StartEarlierRead(request);
    // No test here may end the test while the read waits at a gate.
    half.WaitUntilReached();
    std::size_t rows = view.fights.rows.size();
    EXPECT_TRUE(history.OnEarlierReadBeat());
    // The read stands still at the gate, so the number of fights waiting is known to be larger
    // than one beat's share. The list must grow by exactly that share, and the rest must wait for
    // later beats.
    EXPECT_EQ(view.fights.rows.size(), rows + kEarlierFightsPerBeat);
    EXPECT_GT(history.EarlierFightsWaiting(), 0u);
    EXPECT_TRUE(view.readGoesOn);
    ExpectViewInStep();

    half.Open();
    threeQuarters.WaitUntilReached();
    // More fights are waiting by now than when the first share was taken. In the case with little
    // room some of the older ones are dropped before they reach the list.
    EXPECT_TRUE(history.OnEarlierReadBeat());
    // The newest read fight shown is found, whichever older ones were dropped
    // before they joined the list.
    Pick(static_cast<int>(followed));
    EXPECT_TRUE(history.CopySelected());
    // The space after the number matters: without it A30 would also match the start of A301.
    const std::u16string newest = u"전투 #" + Numbers()[followed] + u" ";
    EXPECT_EQ(view.clipboard.substr(0, newest.size()), newest);
    ExpectViewInStep();

    threeQuarters.Open();
    for (bool goesOn = true; goesOn;) {
        // The file may be read to its end while fights still wait to be shown. Until the last of
        // them is in the list, the text has to go on saying that it reads.
        if (history.EarlierFightsWaiting() > 0) {
            EXPECT_EQ(view.readText.substr(0, 5), u"읽는 중 ") << "not done before its fights are in";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1)); // a beat, shortened
        rows = view.fights.rows.size();
        goesOn = history.OnEarlierReadBeat();
        EXPECT_LE(view.fights.rows.size(), rows + kEarlierFightsPerBeat);
        // Both gates are open from here on, so a fatal assertion can no longer leave the read
        // waiting.
        ASSERT_LE(view.fights.rows.size(), CFightRecorder::kMaxKeptFights);
    }
    EXPECT_FALSE(view.readGoesOn);
    EXPECT_EQ(history.EarlierFightsWaiting(), 0u);
    EXPECT_EQ(view.readText, u"다 읽음 · 601줄 · 전투 301개");
    const std::vector<std::u16string> numbers = Numbers();
    ASSERT_EQ(numbers.size(), followed + GetParam().readKept);
    // The newest come first and none may be missing: with room for 100 these are A301 down to
    // A202.
    for (std::size_t i = 0; i < GetParam().readKept; ++i)
        EXPECT_EQ(numbers[followed + i], u"A" + FromUtf8(std::to_string(301 - i)));
    ExpectViewInStep();
}

// In the first case all 301 read fights fit below the two followed ones. In the second the
// followed fights leave 100 places, so 201 of the read fights must never show.
INSTANTIATE_TEST_SUITE_P(
    Rooms, EarlierFightsHandedOver,
    ::testing::Values(HandOverCase{"RoomForAll", 2, 301},
                      HandOverCase{"RoomForTheNewest", static_cast<int>(CFightRecorder::kMaxKeptFights) - 100,
                                   100}),
    [](const ::testing::TestParamInfo<HandOverCase>& c) { return std::string(c.param.name); });

enum class ReadEnd { Cancel, ReplaceFile, ShortenFile };
struct ReadEndCase {
    const char* name;
    ReadEnd end;
    // Just the start of the text is compared, since how far a read got before it ended varies from
    // run to run.
    std::u16string textStart;
};

class EarlierReadEndsInHistory : public EarlierFightsInHistory,
                                 public ::testing::WithParamInterface<ReadEndCase> {};

// The fights read before the end stay, each once, named in order.
TEST_P(EarlierReadEndsInHistory, KeepingTheFightsShown) {
    const std::string bytes = EarlierLog(40);
    file.Append(bytes);
    history.Open();
    ReadGate gate;
    EarlierFightsRequest request = Request();
    // The exchange gives true once, so the read stops at the gate after its first block and runs
    // freely after that. The end of the read is therefore brought about while most of the file is
    // still ahead.
    request.afterBlock = [&gate, first = true]() mutable {
        if (std::exchange(first, false))
            gate.Pass();
    };
    history.StartEarlierRead(request);
    gate.WaitUntilReached();
    switch (GetParam().end) {
    case ReadEnd::Cancel:
        history.CancelEarlierRead();
        break;
    case ReadEnd::ReplaceFile: {
        // Some systems refuse to replace a file that is open. The gate still has to be opened and
        // the read finished before the test is skipped, or the read would stay waiting at a gate
        // that is about to be destroyed.
        if (const std::error_code error = ReplaceLogWhileRead(file.Path(), bytes)) {
            gate.Open();
            ReadToTheEnd();
            GTEST_SKIP() << "the log cannot be replaced while it is read: " << error.message();
        }
        break;
    }
    case ReadEnd::ShortenFile:
        // The log keeps its first half, so the part read already is unchanged and the read notices
        // the change by what is gone.
        file.Rewrite(bytes.substr(0, bytes.size() / 2));
        break;
    }
    gate.Open();
    ReadToTheEnd();
    EXPECT_EQ(view.readText.substr(0, GetParam().textStart.size()), GetParam().textStart);
    EXPECT_FALSE(view.readGoesOn);
    const std::vector<std::u16string> numbers = Numbers();
    ASSERT_FALSE(numbers.empty());
    // The log has 41 fights in all; fewer than 40 shows that the read really ended early and did
    // not just reach the end.
    ASSERT_LT(numbers.size(), 40u);
    // Numbering starts at 1 with the oldest fight and has no gaps, so a fight taken over twice or
    // lost at the end of the read would show here.
    for (std::size_t i = 0; i < numbers.size(); ++i)
        EXPECT_EQ(numbers[i], u"A" + FromUtf8(std::to_string(numbers.size() - i)));
    for (std::size_t i = 0; i < history.EarlierFights().size(); ++i)
        EXPECT_EQ(history.EarlierFights()[i].endedBy, FightEnd::Experience) << "no fight cut short";
    ExpectViewInStep();
}

INSTANTIATE_TEST_SUITE_P(
    Ends, EarlierReadEndsInHistory,
    ::testing::Values(ReadEndCase{"Cancel", ReadEnd::Cancel, u"취소함: "},
                      ReadEndCase{"ReplaceFile", ReadEnd::ReplaceFile, u"파일이 바뀌어 멈춤: "},
                      ReadEndCase{"ShortenFile", ReadEnd::ShortenFile, u"파일이 바뀌어 멈춤: "}),
    [](const ::testing::TestParamInfo<ReadEndCase>& c) { return std::string(c.param.name); });

TEST(EarlierReadText, SaysHowFarTheReadGot) {
    EarlierReadProgress progress;
    progress.rangeBytes = 2000;
    // 901 of 2,000 bytes are 45.05%, shown as 45%. In thousandths 450.5 is cut down to 450, so the
    // bar never runs ahead of the read.
    progress.bytesRead = 901;
    progress.lines = 123'456;
    progress.fights = 1'234;
    const std::pair<EarlierReadState, std::u16string> cases[] = {
        {EarlierReadState::Idle, u""},
        {EarlierReadState::Reading, u"읽는 중 45% · 123,456줄 · 전투 1,234개"},
        {EarlierReadState::Done, u"다 읽음 · 123,456줄 · 전투 1,234개"},
        {EarlierReadState::Cancelled, u"취소함: 45%까지 읽음 · 123,456줄 · 전투 1,234개"},
        {EarlierReadState::FileChanged, u"파일이 바뀌어 멈춤: 45%까지 읽음 · 123,456줄 · 전투 1,234개"},
    };
    for (const auto& [state, text] : cases) {
        progress.state = state;
        EXPECT_EQ(EarlierReadText(progress), text);
    }
    progress.state = EarlierReadState::Reading;
    EXPECT_EQ(EarlierReadPermille(progress), 450);
}

// What a window learns from the row store after each change to the fight
// list: whether new fights at the top move the rows below as drawn, and
// which rows changed in place, so that it repaints only those.
enum class ListChange { RunningFightGrows, NewFightAtTheTop, NewFightWhileScrolled, SortedByTotal };

struct BatchCase {
    const char* name;
    ListChange change;
    // Rows in `changed` are numbered as they stand after the batch, and both ends of the range
    // belong to it.
    CFakeHistoryView::Batch batch;
};

class RowBatches : public FightHistoryTest, public ::testing::WithParamInterface<BatchCase> {};

// Fights 1 and 2 ended, fight 3 running on top, the list at its top.
TEST_P(RowBatches, TellTheWindowWhatToRepaint) {
    EndedFights(2);
    Hit(0, 300, 1000);
    history.Open();
    // Opening the window has already made batches of its own, so the case counts from here.
    const int before = view.batches;
    switch (GetParam().change) {
    case ListChange::RunningFightGrows:
        Hit(0, 50, 1002);
        history.Refresh();
        break;
    case ListChange::NewFightAtTheTop:
        Experience(1003);
        Hit(0, 10, 1100);
        history.Refresh();
        break;
    case ListChange::NewFightWhileScrolled:
        // Has to be set before the refresh, because the batch takes the first visible row when it
        // begins.
        view.fights.top = 1;
        Experience(1003);
        Hit(0, 10, 1100);
        history.Refresh();
        break;
    case ListChange::SortedByTotal: // 1,000, 1,001 and 300: the running fight goes last
        history.OnColumnClicked(HistoryList::Fights, kFightTotal);
        break;
    }
    // A refresh or a click makes all its changes to the fight list within one batch, so a window
    // repaints once and never shows a half-changed list.
    EXPECT_EQ(view.batches, before + 1);
    EXPECT_EQ(view.lastBatch, GetParam().batch);
    // The store holds what the view shows.
    ASSERT_EQ(view.store.RowCount(), static_cast<int>(view.fights.rows.size()));
    for (int row = 0; row < view.store.RowCount(); ++row)
        for (int column = 0; column < kFightColumnCount; ++column)
            EXPECT_EQ(view.store.Cell(row, column),
                      view.fights.rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]);
    ExpectViewInStep();
}

// Scrolled or not, the ended fight moves from row 0 to row 1 when the new one is inserted above
// it, so its rewritten cells are reported at row 1. The scrolled case differs in one value alone:
// the rows in view are not to be moved down.
INSTANTIATE_TEST_SUITE_P(
    Refreshes, RowBatches,
    ::testing::Values(
        // Its length, total and DPS, in place: nothing moves.
        BatchCase{"running_fight_grows", ListChange::RunningFightGrows, {false, -1, 0, RowRange{0, 0}}},
        // The fight that ended is rewritten in place, then the new one goes
        // above it: the rows below move down as drawn, the ended one repaints.
        BatchCase{"new_fight_at_the_top", ListChange::NewFightAtTheTop, {true, 0, 1, RowRange{1, 1}}},
        BatchCase{"new_fight_while_scrolled", ListChange::NewFightWhileScrolled,
                  {false, 0, 1, RowRange{1, 1}}},
        // The rows take their places by their cells: every row repaints.
        BatchCase{"sorted_by_total", ListChange::SortedByTotal, {false, -1, 0, RowRange{0, 2}}}),
    [](const ::testing::TestParamInfo<BatchCase>& c) { return std::string(c.param.name); });

} // namespace
} // namespace tallowick::ui
