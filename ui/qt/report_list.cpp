#include "report_list.h"

#include "qt_text.h"
#include "share_bar.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHash>
#include <QHeaderView>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStaticText>
#include <QStyledItemDelegate>

#include <algorithm>

namespace tallowick::ui {

namespace {

constexpr int kShareRole = Qt::UserRole + 1;
constexpr int kSlotRole = Qt::UserRole + 2;
constexpr int kCellTextMargin = 3; // pixels between a cell's edges and its text

Qt::Alignment Alignment(ColumnAlign align) {
    return (align == ColumnAlign::Right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

QColor ToQColor(Rgb colour) { return QColor(colour.r, colour.g, colour.b); }

Rgb ToRgb(const QColor& colour) { return {colour.red(), colour.green(), colour.blue()}; }

// Paints a cell as background, share bar (in the share columns), then text,
// so the bar stays under the text also on the selected row; with the same
// pixels as the style's item drawing, at a fraction of its cost.
//
// The style lays each text out for wrapping and measures it before it draws
// one line. Here each text is laid out once and kept: a new fight moves
// every row of the fight list down, and the running fight's cells change at
// every poll, while most texts repainted are ones drawn before.
class CCellDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        PaintBackground(painter, cell, index);
        const bool selected = cell.state & QStyle::State_Selected;
        painter->setPen(cell.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        const QRect room = cell.rect.adjusted(kCellTextMargin, 0, -kCellTextMargin, 0);
        const QStaticText& text = LaidOut(cell.text, painter->font());
        const QSizeF size = text.size();
        if (size.width() <= room.width()) {
            // Where a single-line draw in `room` puts it.
            const double spare = room.width() - size.width();
            const double x = room.x() + (cell.displayAlignment & Qt::AlignRight     ? spare
                                         : cell.displayAlignment & Qt::AlignHCenter ? spare / 2
                                                                                    : 0);
            painter->drawStaticText(QPointF(x, room.y() + (room.height() - size.height()) / 2), text);
            return;
        }
        // Too long for the cell (a long name, a narrowed column): cut short
        // with an ellipsis, as the style does.
        painter->drawText(room, static_cast<int>(cell.displayAlignment) | Qt::TextSingleLine,
                          cell.fontMetrics.elidedText(cell.text, cell.textElideMode, room.width()));
    }

private:
    static void PaintBackground(QPainter* painter, const QStyleOptionViewItem& cell,
                                const QModelIndex& index) {
        const QWidget* widget = cell.widget;
        QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &cell, painter, widget);
        const QVariant share = index.data(kShareRole);
        if (!share.isValid())
            return;
        const int width = ShareBarWidth(share.toDouble(), cell.rect.width());
        if (width <= 0)
            return;
        const bool selected = cell.state & QStyle::State_Selected;
        const QColor background = cell.palette.color(selected ? QPalette::Highlight : QPalette::Base);
        painter->fillRect(QRect(cell.rect.left(), cell.rect.top() + 1, width, cell.rect.height() - 2),
                          ToQColor(ShareBarColour(ToRgb(background), selected,
                                                 index.data(kSlotRole).toInt())));
    }

    // The text laid out in `font`, from the texts kept or laid out now.
    const QStaticText& LaidOut(const QString& text, const QFont& font) const {
        constexpr qsizetype kMaxKept = 1024; // several screens of cells
        if (font != m_font || m_laidOut.size() >= kMaxKept) {
            m_laidOut.clear();
            m_font = font;
        }
        auto kept = m_laidOut.find(text);
        if (kept == m_laidOut.end()) {
            QStaticText laidOut(text);
            laidOut.setTextFormat(Qt::PlainText);
            laidOut.prepare(QTransform(), font);
            kept = m_laidOut.insert(text, laidOut);
        }
        return *kept;
    }

    mutable QHash<QString, QStaticText> m_laidOut;
    mutable QFont m_font;
};

// The column titles. They are the template's and stay as they are while the
// list lives, yet the tree view lays its header out again with every layout
// of its rows, and the header then paints every title again; and any cell's
// new text makes the header measure every title again at the next layout.
// Both at each new fight, the second at every poll. Here, once its sections
// are laid out, a layout that would find the same columns is left out, and
// the cells' texts are not the titles' business. Titles still repaint
// themselves when their sort mark, size, font or style changes.
class CReportTitles final : public QHeaderView {
public:
    using QHeaderView::QHeaderView;

    void doItemsLayout() override {
        const int columns = model() != nullptr ? model()->columnCount() : 0;
        if (columns == m_laidOutColumns)
            return;
        QHeaderView::doItemsLayout();
        m_laidOutColumns = columns;
    }

protected:
    void dataChanged(const QModelIndex&, const QModelIndex&, const QList<int>&) override {}

private:
    int m_laidOutColumns = -1;
};

} // namespace

// The rows of the store, as the view asks for them.
class CReportModel final : public QAbstractTableModel {
public:
    CReportModel(std::span<const ReportColumn> columns, QObject* parent)
        : QAbstractTableModel(parent), m_rows(static_cast<int>(columns.size())) {
        for (const ReportColumn& column : columns) {
            if (column.shareBar)
                m_shareColumns.push_back(static_cast<int>(m_titles.size()));
            m_titles.push_back(QString::fromUtf16(column.title));
            m_alignments.push_back(Alignment(column.align));
        }
    }

    const CReportRows& Rows() const { return m_rows; }
    CReportRows& Rows() { return m_rows; }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : m_rows.RowCount();
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : m_rows.ColumnCount();
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid())
            return {};
        switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return ToQString(m_rows.Cell(index.row(), index.column()));
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(m_alignments[static_cast<std::size_t>(index.column())]);
        case kShareRole: // only the share columns draw a bar
            return IsShareColumn(index.column()) ? QVariant(m_rows.Share(index.row())) : QVariant();
        case kSlotRole:
            return m_rows.Slot(index.row());
        default:
            return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
            return {};
        if (role == Qt::DisplayRole)
            return m_titles[static_cast<std::size_t>(section)];
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(m_alignments[static_cast<std::size_t>(section)]);
        return {};
    }

    bool InsertRow(int row, std::span<const std::u16string> cells) {
        if (row < 0 || row > rowCount())
            return false;
        beginInsertRows({}, row, row);
        m_rows.Insert(row, cells);
        endInsertRows();
        return true;
    }
    void SetCell(int row, int column, const std::u16string& text) {
        if (!m_rows.SetCell(row, column, text))
            return;
        const QModelIndex cell = index(row, column);
        emit dataChanged(cell, cell, {Qt::DisplayRole});
    }
    void DeleteRow(int row) {
        if (row < 0 || row >= rowCount())
            return;
        beginRemoveRows({}, row, row);
        m_rows.Delete(row);
        endRemoveRows();
    }
    void SetShare(int row, double share, int slot) {
        if (!m_rows.SetShare(row, share, slot))
            return;
        // Only the cells that draw the bar: the row's other cells stay as they are.
        for (const int column : m_shareColumns)
            emit dataChanged(index(row, column), index(row, column), {kShareRole});
    }

private:
    bool IsShareColumn(int column) const {
        return std::find(m_shareColumns.begin(), m_shareColumns.end(), column) != m_shareColumns.end();
    }

    std::vector<QString> m_titles;
    std::vector<Qt::Alignment> m_alignments;
    std::vector<int> m_shareColumns; // the columns drawn over a share bar
    CReportRows m_rows;
};

CReportList::CReportList(std::span<const ReportColumn> columns, std::vector<int> widths,
                         QWidget* parent)
    : QTreeView(parent), m_model(new CReportModel(columns, this)) {
    auto* titles = new CReportTitles(Qt::Horizontal, this);
    titles->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter); // as the tree view's own
    setHeader(titles);
    setModel(m_model);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTextElideMode(Qt::ElideRight);
    titles->setSectionsMovable(false);
    titles->setSectionsClickable(true);
    titles->setStretchLastSection(false);
    titles->setSortIndicatorShown(false);
    setItemDelegate(new CCellDelegate(this));
    for (std::size_t i = 0; i < columns.size() && i < widths.size(); ++i)
        setColumnWidth(static_cast<int>(i), widths[i]);
    connect(titles, &QHeaderView::sectionClicked, this, &CReportList::columnClicked);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (!m_quiet && current.isValid())
                    emit rowSelected(current.row());
            });
}

int CReportList::RowCount() const { return m_model->rowCount(); }

int CReportList::ColumnCount() const { return m_model->columnCount(); }

QString CReportList::Cell(int row, int column) const {
    return ToQString(m_model->Rows().Cell(row, column));
}

double CReportList::Share(int row) const { return m_model->Rows().Share(row); }

const CReportRows& CReportList::Rows() const { return m_model->Rows(); }

void CReportList::BeginRowChanges() { m_model->Rows().BeginBatch(TopRow()); }

void CReportList::EndRowChanges() { m_model->Rows().EndBatch(); }

// A row inserted in view that the rows take for a move (a new fight at the
// top) moves the rows below it down by one: they keep what is drawn of them,
// moved, and only the new row is painted. The view would otherwise lay itself out after
// a while and paint every row in view again. Only a batch's first row is
// moved so: finding where a row is lays every row out again, which many rows
// inserted at once (a read's fights) would pay once each, while painting the
// rows in view once costs less.
void CReportList::InsertRow(int row, std::span<const std::u16string> cells) {
    const QScopedValueRollback<bool> quiet(m_quiet, true);
    QWidget* port = viewport();
    if (!Rows().InsertMovesRowsDown(row) || Rows().InsertedCount() > 0 || !isVisible() ||
        !port->updatesEnabled() || verticalScrollBar()->value() != 0 || row >= RowCount()) {
        m_model->InsertRow(row, cells);
        return;
    }
    const QRect at = visualRect(m_model->index(row, 0));
    if (at.isEmpty() || at.top() >= port->height()) {
        m_model->InsertRow(row, cells);
        return;
    }
    // The layout's repaint of every row is not asked for while updates are
    // off. setUpdatesEnabled(true) would ask for it again, so the attribute
    // that it sets is set and cleared here directly, which Qt's documentation
    // leaves to Qt itself: it is cleared before this returns, and the viewport
    // has no children that setUpdatesEnabled would have to reach.
    port->setAttribute(Qt::WA_UpdatesDisabled, true);
    m_model->InsertRow(row, cells);
    executeDelayedItemsLayout();
    port->setAttribute(Qt::WA_UpdatesDisabled, false);
    port->scroll(0, at.height(), QRect(0, at.top(), port->width(), port->height() - at.top()));
}

void CReportList::SetCell(int row, int column, const std::u16string& text) {
    m_model->SetCell(row, column, text);
}

// A deleted selected row leaves nothing selected, as the program expects of
// a report list; the view would otherwise move the selection to a neighbour.
void CReportList::DeleteRow(int row) {
    const QScopedValueRollback<bool> quiet(m_quiet, true);
    const bool wasSelected = row == SelectedRow();
    m_model->DeleteRow(row);
    if (wasSelected) {
        selectionModel()->clearSelection();
        selectionModel()->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
    }
}

void CReportList::SetShare(int row, double share, int slot) { m_model->SetShare(row, share, slot); }

// The tree view measures every cell of the first row again whenever one of
// its cells changes, to learn the rows' height. Rows here are one line each,
// all of one height, whatever their text: a changed cell is only repainted.
void CReportList::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                              const QList<int>& roles) {
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
}

int CReportList::ShareSlot(int row) const { return m_model->Rows().Slot(row); }

int CReportList::SelectedRow() const {
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.constFirst().row();
}

void CReportList::SelectRow(int row) {
    const QScopedValueRollback<bool> quiet(m_quiet, true);
    m_model->Rows().SelectionMoved();
    if (row < 0 || row >= RowCount()) {
        selectionModel()->clearSelection();
        selectionModel()->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
        return;
    }
    const QModelIndex index = m_model->index(row, 0);
    selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

int CReportList::TopRow() const {
    return std::max(0, indexAt(QPoint(1, 1)).row());
}

void CReportList::ScrollToRow(int row) {
    if (row >= 0 && row < RowCount())
        scrollTo(m_model->index(row, 0), QAbstractItemView::PositionAtTop);
}

void CReportList::ShowSortOrder(SortOrder order) {
    m_model->Rows().SetSortOrder(order);
    header()->setSortIndicatorShown(true);
    header()->setSortIndicator(order.column, Rows().Mark(order.column) == SortMark::Down
                                                 ? Qt::DescendingOrder
                                                 : Qt::AscendingOrder);
}

} // namespace tallowick::ui
