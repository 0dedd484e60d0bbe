#pragma once

#include "fight_history_rows.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tallowick::ui {

// Rows first to last of a list, both included.
struct RowRange {
    int first = 0;
    int last = 0;
    bool operator==(const RowRange&) const = default;
};

// The sort mark a column's title shows.
enum class SortMark { None, Up, Down };

// The rows of one report list as its window keeps them, whatever draws them:
// each row's cells and the share bar's share (0 to 1) and slot, the column
// the list is sorted by, and what a batch of changes did to the rows, so that
// a window repaints only that.
//
// An index out of range changes nothing: the change reports false and the
// window leaves its control as it is. A row put anywhere else than asked
// would show cells under the wrong fight.
class CReportRows {
public:
    explicit CReportRows(int columns) : m_columns(columns) {}

    int RowCount() const { return static_cast<int>(m_rows.size()); }
    int ColumnCount() const { return m_columns; }
    // A cell's text; "" out of range.
    const std::u16string& Cell(int row, int column) const;
    // A row's share and the slot whose colour its bar has; 0 out of range.
    double Share(int row) const;
    int Slot(int row) const;

    // A row before row `row` (RowCount(): at the end), its cells cut or
    // filled up to the list's columns; no share yet.
    bool Insert(int row, std::span<const std::u16string> cells);
    // False also when the cell has that text already: nothing to repaint.
    bool SetCell(int row, int column, const std::u16string& text);
    bool Delete(int row);
    bool SetShare(int row, double share, int slot);

    // ---- A batch of changes ----
    // Changes that come between these are drawn together. `top`: the first
    // row in view as the batch begins.
    void BeginBatch(int top);
    void EndBatch();
    // The selection moved to another row: its old and new rows repaint.
    void SelectionMoved() { m_moved = true; }
    // The rows changed in place during the batch (cells or shares), in their
    // places now: rows inserted above them since moved them down.
    std::optional<RowRange> Changed() const;
    // Whether the batch so far only inserted rows, all at one place, with the
    // list at its top (new fights at the top): then the rows below them move
    // down as they were drawn, and only the new rows and those in Changed()
    // need painting. False outside a batch.
    bool InsertsMoveRowsDown() const;
    // Whether inserting a row at `row` now keeps that so.
    bool InsertMovesRowsDown(int row) const;
    // Where those rows were inserted, and how many.
    int InsertedAt() const { return m_insertedAt; }
    int InsertedCount() const { return m_inserted; }

    // ---- Sorting ----
    void SetSortOrder(SortOrder order) { m_order = order; }
    std::optional<SortOrder> Order() const { return m_order; }
    // The mark in a column's title: Down for a list sorted largest first.
    SortMark Mark(int column) const;

private:
    struct Row {
        std::vector<std::u16string> cells;
        double share = 0;
        int slot = 0;
    };
    bool Has(int row) const { return row >= 0 && row < RowCount(); }
    void MarkChanged(int row);

    int m_columns;
    std::vector<Row> m_rows;
    std::optional<SortOrder> m_order;
    // The batch.
    bool m_inBatch = false;
    int m_top = 0;
    int m_insertedAt = -1;
    int m_inserted = 0;
    bool m_moved = false; // rows deleted or inserted elsewhere, or the selection moved
    int m_changedFirst = -1;
    int m_changedLast = -1;
};

} // namespace tallowick::ui
