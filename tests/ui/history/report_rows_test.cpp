// The rows a report list keeps, whichever toolkit draws them: cells, shares,
// the rows a batch of changes touched, whether new rows at the top move the
// others down, the sort mark, and rows out of range.
#include "report_rows.h"

#include <gtest/gtest.h>

#include "utf_conversion.h"

#include <string>
#include <vector>

namespace tallowick::ui {
namespace {

// One change to the rows: Insert puts a row whose two cells are `text` and
// `text` + "'"; SetCell writes `text` in `column`.
struct Step {
    enum Kind { Insert, SetCell, Delete, SetShare, Select } kind;
    int row = 0;
    std::u16string_view text = {};
    int column = 0;
    bool applies = true; // what the change reports
};

struct ReportBatchCase {
    const char* name;
    int top; // the first row in view as the batch begins
    std::vector<Step> steps;
    std::vector<std::u16string_view> rows; // each row's first cell afterwards
    std::optional<RowRange> changed;
    bool movesRowsDown;
    int insertedAt;
    int inserted;
};

void PrintTo(const ReportBatchCase& c, std::ostream* out) { *out << c.name; }

class ReportRowsBatch : public ::testing::TestWithParam<ReportBatchCase> {};

// The list holds rows "b", "c", "d" (the running fight "b" on top) before the batch.
TEST_P(ReportRowsBatch, TellsWhatTheBatchDid) {
    const ReportBatchCase& c = GetParam();
    CReportRows rows(2);
    for (const std::u16string_view first : {u"d", u"c", u"b"}) {
        const std::u16string cells[] = {std::u16string(first), std::u16string(first) + u"'"};
        ASSERT_TRUE(rows.Insert(0, cells));
    }
    ASSERT_TRUE(rows.SetShare(1, 0.5, 3));
    rows.BeginBatch(c.top);
    for (const Step& step : c.steps) {
        const std::u16string text(step.text);
        bool applied = false;
        switch (step.kind) {
        case Step::Insert: {
            const std::u16string cells[] = {text, text + u"'"};
            applied = rows.Insert(step.row, cells);
            break;
        }
        case Step::SetCell:
            applied = rows.SetCell(step.row, step.column, text);
            break;
        case Step::Delete:
            applied = rows.Delete(step.row);
            break;
        case Step::SetShare:
            applied = rows.SetShare(step.row, 0.25, 2);
            break;
        case Step::Select:
            rows.SelectionMoved();
            applied = true;
            break;
        }
        EXPECT_EQ(applied, step.applies) << "step at row " << step.row;
    }
    std::vector<std::string> firsts, expected;
    for (int row = 0; row < rows.RowCount(); ++row)
        firsts.push_back(ToUtf8(rows.Cell(row, 0)));
    for (const std::u16string_view row : c.rows)
        expected.push_back(ToUtf8(row));
    EXPECT_EQ(firsts, expected);
    EXPECT_EQ(rows.Changed(), c.changed);
    EXPECT_EQ(rows.InsertsMoveRowsDown(), c.movesRowsDown);
    if (c.movesRowsDown) {
        EXPECT_EQ(rows.InsertedAt(), c.insertedAt);
        EXPECT_EQ(rows.InsertedCount(), c.inserted);
    }
    // The share stays with its row wherever the row went.
    for (int row = 0; row < rows.RowCount(); ++row)
        if (rows.Cell(row, 0) == u"c") {
            EXPECT_EQ(rows.Share(row), 0.5);
            EXPECT_EQ(rows.Slot(row), 3);
        }
    rows.EndBatch();
    EXPECT_EQ(rows.Changed(), std::nullopt);
    EXPECT_FALSE(rows.InsertsMoveRowsDown());
}

using S = Step;
INSTANTIATE_TEST_SUITE_P(
    Batches, ReportRowsBatch,
    ::testing::Values(
        // The running fight ends (its cells change) and a new one starts above it.
        ReportBatchCase{"new_fight_at_the_top",
                  0,
                  {{S::SetCell, 0, u"b ended", 0}, {S::Insert, 0, u"a"}},
                  {u"a", u"b ended", u"c", u"d"},
                  RowRange{1, 1},
                  true,
                  0,
                  1},
        ReportBatchCase{"two_new_fights_at_the_top",
                  0,
                  {{S::Insert, 0, u"a2"}, {S::Insert, 0, u"a1"}},
                  {u"a1", u"a2", u"b", u"c", u"d"},
                  std::nullopt,
                  true,
                  0,
                  2},
        // Scrolled down, the list keeps its rows in view: nothing moves as drawn.
        ReportBatchCase{"new_fight_while_scrolled",
                  2,
                  {{S::Insert, 0, u"a"}},
                  {u"a", u"b", u"c", u"d"},
                  std::nullopt,
                  false,
                  0,
                  0},
        ReportBatchCase{"inserts_at_two_places",
                  0,
                  {{S::Insert, 0, u"a"}, {S::Insert, 4, u"e"}},
                  {u"a", u"b", u"c", u"d", u"e"},
                  std::nullopt,
                  false,
                  0,
                  0},
        ReportBatchCase{"a_row_dropped",
                  0,
                  {{S::Delete, 2}, {S::Insert, 0, u"a"}},
                  {u"a", u"b", u"c"},
                  std::nullopt,
                  false,
                  0,
                  0},
        ReportBatchCase{"the_selection_moved",
                  0,
                  {{S::Insert, 0, u"a"}, {S::Select}},
                  {u"a", u"b", u"c", u"d"},
                  std::nullopt,
                  false,
                  0,
                  0},
        // The running fight grows: its cells and its share change in place.
        ReportBatchCase{"running_fight_changes",
                  0,
                  {{S::SetCell, 0, u"b 2", 0}, {S::SetCell, 0, u"b 2'", 1}, {S::SetShare, 0}},
                  {u"b 2", u"c", u"d"},
                  RowRange{0, 0},
                  false,
                  0,
                  0},
        // A cell given the text it has: nothing to repaint.
        ReportBatchCase{"same_text",
                  0,
                  {{S::SetCell, 1, u"c", 0, false}, {S::SetCell, 2, u"d'", 1, false}},
                  {u"b", u"c", u"d"},
                  std::nullopt,
                  false,
                  0,
                  0},
        // Sorted anew, the rows take their places by their cells.
        ReportBatchCase{"sorted",
                  0,
                  {{S::SetCell, 0, u"d", 0}, {S::SetCell, 2, u"b", 0}},
                  {u"d", u"c", u"b"},
                  RowRange{0, 2},
                  false,
                  0,
                  0},
        // A changed row below a deleted one moves up with it; one deleted is gone.
        ReportBatchCase{"changed_then_deleted",
                  0,
                  {{S::SetCell, 2, u"d 2", 0}, {S::Delete, 0}, {S::SetCell, 0, u"c 2", 0},
                   {S::Delete, 0}},
                  {u"d 2"},
                  RowRange{0, 0},
                  false,
                  0,
                  0},
        // Rows out of range change nothing, whatever the change.
        ReportBatchCase{"out_of_range",
                  0,
                  {{S::Insert, -1, u"x", 0, false},
                   {S::Insert, 4, u"x", 0, false},
                   {S::SetCell, 3, u"x", 0, false},
                   {S::SetCell, -1, u"x", 0, false},
                   {S::SetCell, 0, u"x", 2, false},
                   {S::SetCell, 0, u"x", -1, false},
                   {S::Delete, 3, {}, 0, false},
                   {S::Delete, -1, {}, 0, false},
                   {S::SetShare, 3, {}, 0, false}},
                  {u"b", u"c", u"d"},
                  std::nullopt,
                  false,
                  0,
                  0}),
    [](const ::testing::TestParamInfo<ReportBatchCase>& p) { return std::string(p.param.name); });

TEST(ReportRows, OutOfRangeReadsAsEmpty) {
    CReportRows rows(3);
    const std::u16string cells[] = {u"1", u"2", u"3", u"4"}; // one more than the columns
    ASSERT_TRUE(rows.Insert(0, cells));
    const std::u16string few[] = {u"x"};
    ASSERT_TRUE(rows.Insert(1, few));
    EXPECT_EQ(rows.ColumnCount(), 3);
    EXPECT_EQ(rows.Cell(0, 2), u"3");
    EXPECT_EQ(rows.Cell(0, 3), u"");
    EXPECT_EQ(rows.Cell(1, 1), u"");
    EXPECT_EQ(rows.Cell(2, 0), u"");
    EXPECT_EQ(rows.Cell(-1, 0), u"");
    EXPECT_EQ(rows.Share(2), 0);
    EXPECT_EQ(rows.Slot(-1), 0);
    // Outside a batch no insert moves rows as drawn.
    EXPECT_FALSE(rows.InsertMovesRowsDown(0));
}

TEST(ReportRows, InsertMovesRowsDownAsTheBatchGoes) {
    CReportRows rows(1);
    const std::u16string cells[] = {u"a"};
    rows.BeginBatch(0);
    EXPECT_TRUE(rows.InsertMovesRowsDown(0));
    EXPECT_FALSE(rows.InsertMovesRowsDown(1)) << "past the end";
    EXPECT_FALSE(rows.InsertMovesRowsDown(-1));
    ASSERT_TRUE(rows.Insert(0, cells));
    EXPECT_TRUE(rows.InsertMovesRowsDown(0));
    EXPECT_FALSE(rows.InsertMovesRowsDown(1)) << "another place";
    rows.BeginBatch(1);
    EXPECT_FALSE(rows.InsertMovesRowsDown(0)) << "scrolled down";
}

struct MarkCase {
    SortOrder order;
    std::vector<SortMark> marks; // columns 0 to 2
};

class ReportRowsMarks : public ::testing::TestWithParam<MarkCase> {};

TEST_P(ReportRowsMarks, OnlyTheSortedColumnIsMarked) {
    CReportRows rows(3);
    for (int column = 0; column < 3; ++column)
        EXPECT_EQ(rows.Mark(column), SortMark::None);
    rows.SetSortOrder(GetParam().order);
    EXPECT_EQ(rows.Order(), GetParam().order);
    std::vector<SortMark> marks;
    for (int column = 0; column < 3; ++column)
        marks.push_back(rows.Mark(column));
    EXPECT_EQ(marks, GetParam().marks);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, ReportRowsMarks,
    ::testing::Values(MarkCase{{0, true}, {SortMark::Down, SortMark::None, SortMark::None}},
                      MarkCase{{0, false}, {SortMark::Up, SortMark::None, SortMark::None}},
                      MarkCase{{2, true}, {SortMark::None, SortMark::None, SortMark::Down}},
                      MarkCase{{1, false}, {SortMark::None, SortMark::Up, SortMark::None}}));

} // namespace
} // namespace tallowick::ui
