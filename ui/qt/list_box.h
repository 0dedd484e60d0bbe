#pragma once

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QString>

#include <deque>

namespace tallowick::ui {

// A single-selection list of text rows, as the platform's list box: rows stay
// in the order they are added, every row has the font's height, and a row is
// addressed by its index.
//
// It paints only the rows in view and keeps its scroll range in rows, so
// adding a row and selecting it costs the same with one row or with half a
// million. (A QListView lays out every row again after each insertion.)
// Assistive technology sees a list with the rows as its items
// (list_box_accessible.h).
class CListBox final : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit CListBox(QWidget* parent = nullptr);

    int GetCount() const { return static_cast<int>(m_rows.size()); }
    // The row's text; empty for an index out of range.
    QString GetText(int index) const;
    // The selected row, or -1 when none is.
    int GetCurSel() const { return m_curSel; }
    // The first row in view.
    int GetTopIndex() const;
    // Where a row is, in the viewport's coordinates (outside it when scrolled away).
    QRect GetItemRect(int index) const;

    // Adds a row at the end; returns its index.
    int AddString(QString text);
    // Inserts a row before `index` (at the end for -1); returns its index, or
    // -1 when `index` is beyond the end.
    int InsertString(int index, QString text);
    // Removes a row; false when there is no such row. A removed selected row
    // leaves nothing selected.
    bool DeleteString(int index);
    // Gives a row new text: the same as DeleteString then InsertString at
    // that index (a selected row is no longer selected), but only that row is
    // repainted, and nothing at all when its text stays the same. False when
    // there is no such row.
    bool ReplaceString(int index, QString text);
    // Selects a row (-1: none) and scrolls it into view.
    void SetCurSel(int index);

signals:
    // The user selected another row with the mouse or the keys (not sent for
    // SetCurSel, as a list box notifies only the user's changes).
    void selectionChanged(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    int RowHeight() const;
    // Rows that fit whole into the viewport, at least one.
    int WholeRowsInView() const;
    void UpdateScrollRange();
    // Repaints one row if it is in view.
    void UpdateRow(int index);
    void EnsureVisible(int index);
    // Tells assistive technology, when any listens, what changed at a row
    // (-1: the list as a whole).
    void NotifyAccessibility(QAccessible::Event what, int index);
    void SelectByUser(int index);
    bool IsValidIndex(int index) const { return index >= 0 && index < GetCount(); }

    std::deque<QString> m_rows;
    int m_curSel = -1;
};

} // namespace tallowick::ui
