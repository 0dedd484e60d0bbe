#include "list_box.h"

#include "list_box_accessible.h"
#include "quiet_scroll_bar.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace tallowick::ui {

namespace {

constexpr int kTextMargin = 2; // pixels left of each row's text

} // namespace

CListBox::CListBox(QWidget* parent) : QAbstractScrollArea(parent) {
    // A new row changes the range at every line; most of those changes do not
    // move the thumb by a pixel.
    setVerticalScrollBar(new CQuietScrollBar(Qt::Vertical, this));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setBackgroundRole(QPalette::Base);
    viewport()->setBackgroundRole(QPalette::Base);
    verticalScrollBar()->setSingleStep(1);
    UpdateScrollRange();
    InstallListBoxAccessibility();
}

QString CListBox::GetText(int index) const {
    return IsValidIndex(index) ? m_rows[static_cast<std::size_t>(index)] : QString();
}

int CListBox::GetTopIndex() const { return verticalScrollBar()->value(); }

QRect CListBox::GetItemRect(int index) const {
    return QRect(0, (index - GetTopIndex()) * RowHeight(), viewport()->width(), RowHeight());
}

void CListBox::NotifyAccessibility(QAccessible::Event what, int index) {
    // Constant time: nothing is built unless a screen reader or the like listens.
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent event(this, what);
    if (index >= 0)
        event.setChild(index);
    QAccessible::updateAccessibility(&event);
}

int CListBox::AddString(QString text) {
    m_rows.push_back(std::move(text));
    UpdateScrollRange();
    UpdateRow(GetCount() - 1); // the rows above stay as they are
    NotifyAccessibility(QAccessible::ObjectCreated, GetCount() - 1);
    return GetCount() - 1;
}

int CListBox::InsertString(int index, QString text) {
    if (index == -1)
        return AddString(std::move(text));
    if (index < 0 || index > GetCount())
        return -1;
    m_rows.insert(m_rows.begin() + index, std::move(text));
    if (m_curSel >= index)
        ++m_curSel;
    UpdateScrollRange();
    viewport()->update();
    NotifyAccessibility(QAccessible::ObjectReorder, -1); // the rows after it moved
    return index;
}

bool CListBox::DeleteString(int index) {
    if (!IsValidIndex(index))
        return false;
    m_rows.erase(m_rows.begin() + index);
    if (m_curSel == index)
        m_curSel = -1;
    else if (m_curSel > index)
        --m_curSel;
    UpdateScrollRange();
    viewport()->update();
    NotifyAccessibility(QAccessible::ObjectReorder, -1);
    return true;
}

bool CListBox::ReplaceString(int index, QString text) {
    if (!IsValidIndex(index))
        return false;
    QString& row = m_rows[static_cast<std::size_t>(index)];
    const bool deselect = m_curSel == index;
    if (deselect)
        m_curSel = -1;
    if (row != text || deselect) {
        row = std::move(text);
        UpdateRow(index);
        NotifyAccessibility(QAccessible::NameChanged, index);
    }
    return true;
}

void CListBox::UpdateRow(int index) {
    const int row = index - GetTopIndex();
    if (row >= 0 && row * RowHeight() < viewport()->height())
        viewport()->update(0, row * RowHeight(), viewport()->width(), RowHeight());
}

void CListBox::SetCurSel(int index) {
    const int before = m_curSel;
    m_curSel = IsValidIndex(index) ? index : -1;
    if (m_curSel != -1)
        EnsureVisible(m_curSel); // scrolls what is drawn, and draws only what comes into view
    // Only the rows that lose and gain the highlight change.
    if (before != m_curSel) {
        UpdateRow(before);
        UpdateRow(m_curSel);
    }
    if (m_curSel != -1) {
        NotifyAccessibility(QAccessible::Selection, m_curSel);
        if (hasFocus())
            NotifyAccessibility(QAccessible::Focus, m_curSel);
    }
}

int CListBox::RowHeight() const { return std::max(1, fontMetrics().height()); }

int CListBox::WholeRowsInView() const {
    return std::max(1, viewport()->height() / RowHeight());
}

void CListBox::UpdateScrollRange() {
    QScrollBar* bar = verticalScrollBar();
    const int inView = WholeRowsInView();
    const int maximum = std::max(0, GetCount() - inView);
    // The scroll area hears of each range change through a queued call: one
    // per added row, piling up over a burst of rows. It only needs to hear
    // when the bar has to appear or go; painting reads the bar's value itself.
    const bool appearsOrGoes = (bar->maximum() > 0) != (maximum > 0);
    const bool wasBlocked = bar->blockSignals(!appearsOrGoes);
    bar->setPageStep(inView);
    bar->setRange(0, maximum);
    bar->blockSignals(wasBlocked);
}

void CListBox::EnsureVisible(int index) {
    QScrollBar* bar = verticalScrollBar();
    if (index < bar->value())
        bar->setValue(index);
    else if (index >= bar->value() + WholeRowsInView())
        bar->setValue(index - WholeRowsInView() + 1);
}

void CListBox::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const int height = RowHeight();
    const int top = GetTopIndex();
    const int first = top + event->rect().top() / height;
    const int last = std::min(GetCount() - 1, top + event->rect().bottom() / height);
    const QPalette& colours = palette();
    const int width = viewport()->width();
    for (int row = first; row <= last; ++row) {
        const QRect rowRect(0, (row - top) * height, width, height);
        const bool selected = row == m_curSel;
        if (selected)
            painter.fillRect(rowRect, colours.brush(QPalette::Highlight));
        painter.setPen(colours.color(selected ? QPalette::HighlightedText : QPalette::Text));
        // A row is one line of text: a single-line draw, as the platform's list box.
        painter.drawText(rowRect.adjusted(kTextMargin, 0, 0, 0),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         m_rows[static_cast<std::size_t>(row)]);
    }
}

void CListBox::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollRange();
}

void CListBox::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        UpdateScrollRange();
}

// The rows in view move by whole rows: what is drawn is moved, and only the
// rows that come into view are painted.
void CListBox::scrollContentsBy(int, int dy) { viewport()->scroll(0, dy * RowHeight()); }

void CListBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    const int row = GetTopIndex() + event->position().toPoint().y() / RowHeight();
    if (IsValidIndex(row))
        SelectByUser(row);
}

void CListBox::keyPressEvent(QKeyEvent* event) {
    if (GetCount() == 0)
        return QAbstractScrollArea::keyPressEvent(event);
    const int current = std::max(m_curSel, 0);
    const int page = WholeRowsInView();
    int target = -1;
    switch (event->key()) {
    case Qt::Key_Up: target = current - 1; break;
    case Qt::Key_Down: target = m_curSel == -1 ? 0 : current + 1; break;
    case Qt::Key_PageUp: target = current - page; break;
    case Qt::Key_PageDown: target = current + page; break;
    case Qt::Key_Home: target = 0; break;
    case Qt::Key_End: target = GetCount() - 1; break;
    default: return QAbstractScrollArea::keyPressEvent(event);
    }
    SelectByUser(std::clamp(target, 0, GetCount() - 1));
}

void CListBox::SelectByUser(int index) {
    const bool changed = index != m_curSel;
    SetCurSel(index);
    if (changed)
        emit selectionChanged(index);
}

} // namespace tallowick::ui
