/*
 * Presents a CListBox to assistive technology as a list with its rows as children. The list's
 * interface makes a row's interface when it is first asked for, registers it with Qt and keeps its
 * id by row index until the list's interface is destroyed. A row's interface stores no text or
 * state but asks the list each time, so it describes whatever row now has its index. The factory
 * has to be installed before Qt looks for a list box's interface, which CListBox's constructor
 * sees to.
 */
#include "list_box_accessible.h"

#include "list_box.h"

#include <QWidget>
#include <QWindow>

namespace tallowick::ui {

namespace {

QAccessibleInterface* ListBoxFactory(const QString&, QObject* object) {
    if (auto* list = qobject_cast<CListBox*>(object))
        return new CListBoxAccessible(list);
    // Null lets Qt try its other factories for this object.
    return nullptr;
}

} // namespace

CListBoxAccessible::CListBoxAccessible(CListBox* list)
    : QAccessibleWidget(list, QAccessible::List) {}

CListBoxAccessible::~CListBoxAccessible() {
    // Registered interfaces belong to Qt's cache, so they are removed by id rather than deleted
    // directly.
    for (const auto& [row, id] : m_rows)
        QAccessible::deleteAccessibleInterface(id);
}

CListBox* CListBoxAccessible::List() const {
    return static_cast<CListBox*>(widget());
}

// The rows are the children; the scroll bars and the viewport are not listed.
int CListBoxAccessible::childCount() const {
    return List()->GetCount();
}

QAccessibleInterface* CListBoxAccessible::child(int index) const {
    if (index < 0 || index >= List()->GetCount())
        return nullptr;
    // A row asked for again gives the same interface, so clients can compare and keep it.
    if (const auto found = m_rows.find(index); found != m_rows.end())
        return QAccessible::accessibleInterface(found->second);
    auto* row = new CListBoxRowAccessible(List(), index);
    m_rows.emplace(index, QAccessible::registerAccessibleInterface(row));
    return row;
}

int CListBoxAccessible::indexOfChild(const QAccessibleInterface* child) const {
    const auto* row = dynamic_cast<const CListBoxRowAccessible*>(child);
    // The parent check turns away rows of another list box.
    return row != nullptr && row->isValid() && row->parent() == this ? row->Row() : -1;
}

QAccessibleInterface* CListBoxAccessible::childAt(int x, int y) const {
    const CListBox* list = List();
    const QPoint local = list->viewport()->mapFromGlobal(QPoint(x, y));
    if (!list->viewport()->rect().contains(local))
        return nullptr;
    // Starts at the first row in view and stops below the point, so the cost does not grow with
    // the list. With rows 16 high, row 100 on top and y at 40, it tries 100 and 101 and returns
    // 102, which covers 32 to 47.
    for (int row = list->GetTopIndex(); row < list->GetCount(); ++row) {
        const QRect rect = list->GetItemRect(row);
        if (rect.top() > local.y())
            break;
        if (rect.contains(local))
            return child(row);
    }
    return nullptr;
}

QAccessibleInterface* CListBoxAccessible::focusChild() const {
    // With nothing selected the index is -1, for which child() returns null.
    return List()->hasFocus() ? child(List()->GetCurSel()) : nullptr;
}

bool CListBoxRowAccessible::isValid() const {
    // An interface can outlast its row: one for row 7 is invalid while the list has five rows and
    // valid again once it has eight.
    return m_list != nullptr && m_row < m_list->GetCount();
}

QWindow* CListBoxRowAccessible::window() const {
    return m_list != nullptr ? m_list->window()->windowHandle() : nullptr;
}

QAccessibleInterface* CListBoxRowAccessible::parent() const {
    return QAccessible::queryAccessibleInterface(m_list.data());
}

QString CListBoxRowAccessible::text(QAccessible::Text t) const {
    if (t != QAccessible::Name || !isValid())
        return QString();
    // What the row shows: the line feed that ends a log line is no text.
    QString text = m_list->GetText(m_row);
    // Takes off one line feed at most.
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

QRect CListBoxRowAccessible::rect() const {
    if (!isValid())
        return QRect();
    const QRect rect = m_list->GetItemRect(m_row);
    // A row partly in view still counts, and its whole rectangle is returned.
    if (!rect.intersects(m_list->viewport()->rect()))
        return QRect(); // scrolled out of view
    return QRect(m_list->viewport()->mapToGlobal(rect.topLeft()), rect.size());
}

QAccessible::State CListBoxRowAccessible::state() const {
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    state.selectable = true;
    state.focusable = true;
    state.selected = m_list->GetCurSel() == m_row;
    // Agrees with focusChild: the selected row has the focus while the list does.
    state.focused = state.selected && m_list->hasFocus();
    state.invisible = !m_list->isVisible();
    state.offscreen = rect().isNull();
    return state;
}

void InstallListBoxAccessibility() {
    // The static's initialiser runs once, so every list box may call this.
    static const bool installed = [] {
        QAccessible::installFactory(ListBoxFactory);
        return true;
    }();
    (void)installed;
}

} // namespace tallowick::ui
