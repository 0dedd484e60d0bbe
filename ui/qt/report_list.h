#pragma once

#include "dialog_template.h"
#include "report_rows.h"

#include <QString>
#include <QTreeView>

#include <span>
#include <string>
#include <vector>

namespace tallowick::ui {

class CReportModel;

// A report list (ControlKind::ReportList): rows of cells under a header of
// the template's column titles, one row selected at a time, the whole row.
// Figures are aligned as their column says; a column marked for it draws
// each cell over a bar of its row's share. Rows change in place: a cell's
// new text repaints that cell and moves neither the selection nor the scroll
// position. Assistive technology reads it as a table whose every cell has
// its text.
//
// A click on a column's title is reported by columnClicked; the list does
// not sort itself, its owner puts the rows in order.
class CReportList final : public QTreeView {
    Q_OBJECT
public:
    // Columns with their widths in pixels.
    CReportList(std::span<const ReportColumn> columns, std::vector<int> widths,
                QWidget* parent = nullptr);

    // The rows, cells and shares the list shows.
    const CReportRows& Rows() const;
    int RowCount() const;
    int ColumnCount() const;
    QString Cell(int row, int column) const;
    // The share of a row (0 to 1); 0 for a row out of range.
    double Share(int row) const;
    // The slot whose colour a row's share bar has; 0 for a row out of range.
    int ShareSlot(int row) const;

    // Changes between these are one batch of the rows (CReportRows).
    void BeginRowChanges();
    void EndRowChanges();
    void InsertRow(int row, std::span<const std::u16string> cells);
    void SetCell(int row, int column, const std::u16string& text);
    void DeleteRow(int row);
    // The share of a row (0 to 1), drawn in the colour of the combatant's slot.
    void SetShare(int row, double share, int slot);
    // The selected row, or -1.
    int SelectedRow() const;
    // Selects a row (-1: none) and scrolls it into view, without reporting
    // it through rowSelected.
    void SelectRow(int row);
    // The first row in view (0 for an empty list), and scrolling a row to the top.
    int TopRow() const;
    void ScrollToRow(int row);
    // The sort mark in the header.
    void ShowSortOrder(SortOrder order);

signals:
    // The user selected a row.
    void rowSelected(int row);
    // The user clicked a column's title.
    void columnClicked(int column);

protected:
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;

private:
    CReportModel* m_model;
    bool m_quiet = false; // the program changes rows or the selection
};

} // namespace tallowick::ui
