/*
 * Shows text rows over translucent bars as wide as each row's share. SetRows stores the text and
 * the share on the list's items, the share under a role of its own, and the delegate reads both
 * back when it paints. Setting either on an item makes the view repaint it, so SetRows compares
 * before it writes.
 */
#include "share_bar_list.h"

#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>

namespace tallowick::ui {

namespace {

constexpr int kShareRole = Qt::UserRole + 1;
constexpr int kTextMargin = 2; // pixels left of each row's text
constexpr int kBarAlpha = 80;  // of 255: the text over the bar stays readable

// Paints a row as background, bar, then text, so the bar stays under the text
// also on the selected row.
class CShareBarDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& colours = option.palette;
        if (selected)
            painter->fillRect(option.rect, colours.brush(QPalette::Highlight));
        // An item without a stored share reads as 0 and gets no bar; clamping keeps the bar inside
        // the row.
        const double share = std::clamp(index.data(kShareRole).toDouble(), 0.0, 1.0);
        // Rounds to the nearest pixel: a share of 0.336 in a row 100 wide gives 33.6 + 0.5, cut to
        // 34.
        const int width = static_cast<int>(share * option.rect.width() + 0.5);
        if (width > 0) {
            // On a selected row the background is already the highlight colour, so the bar takes
            // the highlighted text's colour to stand out.
            QColor bar = colours.color(selected ? QPalette::HighlightedText : QPalette::Highlight);
            bar.setAlpha(kBarAlpha);
            painter->fillRect(QRect(option.rect.topLeft(), QSize(width, option.rect.height())),
                              bar);
        }
        painter->setPen(colours.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(option.rect.adjusted(kTextMargin, 0, 0, 0),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          index.data(Qt::DisplayRole).toString());
        if (option.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            // Copies just the base part of the option, which carries the rectangle, state and
            // palette the style needs.
            focus.QStyleOption::operator=(option);
            option.widget->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter,
                                                  option.widget);
        }
    }
};

} // namespace

CShareBarList::CShareBarList(QWidget* parent) : QListWidget(parent) {
    setItemDelegate(new CShareBarDelegate(this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void CShareBarList::SetRows(std::span<const Row> rows) {
    const int wanted = static_cast<int>(rows.size());
    // takeItem hands the item's ownership to the caller, hence the delete.
    while (count() > wanted)
        delete takeItem(count() - 1);
    for (int i = 0; i < wanted; ++i) {
        const Row& row = rows[static_cast<std::size_t>(i)];
        QListWidgetItem* entry = item(i);
        if (entry == nullptr) {
            // Constructing an item with the list as parent appends it. Rows are filled in order,
            // so it lands at index i.
            entry = new QListWidgetItem(this);
        }
        if (entry->text() != row.text)
            entry->setText(row.text);
        if (entry->data(kShareRole).toDouble() != row.share)
            entry->setData(kShareRole, row.share);
    }
}

double CShareBarList::GetShare(int index) const {
    const QListWidgetItem* entry = item(index);
    return entry != nullptr ? entry->data(kShareRole).toDouble() : 0;
}

} // namespace tallowick::ui
