/*
 * Stores the report list's cells and shares, and keeps a tally of what changed since the last
 * batch boundary. Insert, Delete, SetCell and SetShare update the tally as they go, whether or not
 * a batch is open. From it the batch queries tell whether the insertions merely pushed the rows
 * below them down, and which span of rows has new content.
 */
#include "report_rows.h"

#include <algorithm>

namespace tallowick::ui {

const std::u16string& CReportRows::Cell(int row, int column) const {
    // Static, so the reference returned for a cell out of range stays valid.
    static const std::u16string kNone;
    if (!Has(row) || column < 0 || column >= m_columns)
        return kNone;
    return m_rows[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(column)];
}

double CReportRows::Share(int row) const {
    return Has(row) ? m_rows[static_cast<std::size_t>(row)].share : 0;
}

int CReportRows::Slot(int row) const {
    return Has(row) ? m_rows[static_cast<std::size_t>(row)].slot : 0;
}

bool CReportRows::Insert(int row, std::span<const std::u16string> cells) {
    if (row < 0 || row > RowCount())
        return false;
    Row added;
    // Each row gets exactly m_columns cells: missing ones stay empty and surplus ones are dropped.
    added.cells.resize(static_cast<std::size_t>(m_columns));
    for (std::size_t c = 0; c < added.cells.size() && c < cells.size(); ++c)
        added.cells[c] = cells[c];
    m_rows.insert(m_rows.begin() + row, std::move(added));
    if (m_inserted == 0)
        m_insertedAt = row;
    // Each new row above the one before, at one place: the rows below move down.
    m_moved = m_moved || row != m_insertedAt;
    ++m_inserted;
    // Keeps the changed span on the same rows after the shift: with 3 to 5 changed, an insertion
    // at 2 gives 4 to 6, and one at 4 gives 3 to 6. An empty span (-1) matches neither branch.
    if (m_changedFirst >= row) {
        ++m_changedFirst;
        ++m_changedLast;
    } else if (m_changedLast >= row) {
        ++m_changedLast;
    }
    return true;
}

bool CReportRows::SetCell(int row, int column, const std::u16string& text) {
    if (!Has(row) || column < 0 || column >= m_columns)
        return false;
    std::u16string& cell = m_rows[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(column)];
    if (cell == text)
        return false;
    cell = text;
    MarkChanged(row);
    return true;
}

bool CReportRows::Delete(int row) {
    if (!Has(row))
        return false;
    m_rows.erase(m_rows.begin() + row);
    m_moved = true;
    // The reverse shift: with 3 to 5 changed, deleting row 2 gives 2 to 4 and deleting row 4 gives
    // 3 to 4. Deleting the span's only row empties it.
    if (m_changedFirst > row) {
        --m_changedFirst;
        --m_changedLast;
    } else if (m_changedLast >= row) {
        if (--m_changedLast < m_changedFirst)
            m_changedFirst = m_changedLast = -1;
    }
    return true;
}

bool CReportRows::SetShare(int row, double share, int slot) {
    if (!Has(row))
        return false;
    Row& r = m_rows[static_cast<std::size_t>(row)];
    r.share = share;
    r.slot = slot;
    MarkChanged(row);
    return true;
}

void CReportRows::MarkChanged(int row) {
    // The first row needs the test for -1, since min would keep it; max replaces it without one.
    m_changedFirst = m_changedFirst < 0 ? row : std::min(m_changedFirst, row);
    m_changedLast = std::max(m_changedLast, row);
}

void CReportRows::BeginBatch(int top) {
    // Changes made outside a batch are tallied too, so they are cleared before this one starts.
    EndBatch();
    m_inBatch = true;
    m_top = top;
}

void CReportRows::EndBatch() {
    m_inBatch = false;
    m_top = 0;
    m_insertedAt = -1;
    m_inserted = 0;
    m_moved = false;
    m_changedFirst = m_changedLast = -1;
}

std::optional<RowRange> CReportRows::Changed() const {
    if (m_changedFirst < 0)
        return std::nullopt;
    return RowRange{m_changedFirst, m_changedLast};
}

bool CReportRows::InsertsMoveRowsDown() const {
    return m_inBatch && m_top == 0 && m_inserted > 0 && !m_moved;
}

// Asked before inserting, where InsertsMoveRowsDown looks back. With the list at its top,
// insertions at 0, 0 and 0 qualify; after one at 0, a row at 1 does not.
bool CReportRows::InsertMovesRowsDown(int row) const {
    return m_inBatch && m_top == 0 && !m_moved && (m_inserted == 0 || row == m_insertedAt) &&
           row >= 0 && row <= RowCount();
}

SortMark CReportRows::Mark(int column) const {
    if (!m_order || m_order->column != column)
        return SortMark::None;
    return m_order->descending ? SortMark::Down : SortMark::Up;
}

} // namespace tallowick::ui
