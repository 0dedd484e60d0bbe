#pragma once

#include <QAccessibleWidget>
#include <QPointer>

#include <unordered_map>

namespace tallowick::ui {

class CListBox;

// What assistive technology sees of a CListBox: a list whose children are its
// rows, each with its text as its name. Row objects are made only for the rows
// asked about, so a list of half a million rows costs nothing until then.
class CListBoxAccessible final : public QAccessibleWidget {
  public:
    explicit CListBoxAccessible(CListBox* list);
    ~CListBoxAccessible() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

  private:
    CListBox* List() const;

    mutable std::unordered_map<int, QAccessible::Id> m_rows; // by row index
};

// One row of a CListBox, addressed by its index.
class CListBoxRowAccessible final : public QAccessibleInterface {
  public:
    CListBoxRowAccessible(CListBox* list, int row) : m_list(list), m_row(row) {}

    int Row() const { return m_row; }

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override;

  private:
    QPointer<CListBox> m_list;
    int m_row;
};

// Makes QAccessible::queryAccessibleInterface answer CListBoxAccessible for
// every CListBox. Safe to call more than once.
void InstallListBoxAccessibility();

} // namespace tallowick::ui
