#pragma once

#include <QListWidget>
#include <QString>

#include <span>

namespace tallowick::ui {

// A list of text rows, each painted over a bar of its share (0 to 1) of the
// list's width, so that the split between the rows reads at a glance. The
// rows are the list's items with their text, which is what assistive
// technology reads out; the bar is drawing only.
class CShareBarList final : public QListWidget {
    Q_OBJECT
public:
    struct Row {
        QString text;
        double share = 0;
    };

    explicit CShareBarList(QWidget* parent = nullptr);

    // Gives the list these rows, changing only the items that differ (an
    // unchanged list repaints nothing, and the current row stays).
    void SetRows(std::span<const Row> rows);
    // The share of a row; 0 for an index out of range.
    double GetShare(int index) const;
};

} // namespace tallowick::ui
