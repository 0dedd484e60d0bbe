// The list box: rows by index, the selection through inserts and deletes,
// following the selected row, keys and clicks.
#include "list_box.h"
#include "window_probe.h"
#include "window_test_main.h"

#include <QScrollBar>
#include <QtTest>

using tallowick::test::CPaintRecorder;
using tallowick::test::OnScreen;
using tallowick::test::Rows;
using tallowick::ui::CListBox;

namespace {

// Runs "add:TEXT", "insert:INDEX:TEXT", "replace:INDEX:TEXT", "delete:INDEX"
// and "select:INDEX".
void Apply(CListBox& list, const QStringList& operations) {
    // The operations run in the order given, so each index refers to the rows as the earlier
    // operations left them.
    for (const QString& operation : operations) {
        // Each colon splits, so a row text must not contain one: "insert:0:a:b" would insert just
        // "a". The branches below read parts[1] and parts[2] without checking that they exist, so
        // an operation must carry all its fields.
        const QStringList parts = operation.split(':');
        // A verb that matches no branch is skipped without a word; a misspelt one shows up only as
        // a mismatch in the expected rows or selection.
        if (parts[0] == "add")
            list.AddString(parts[1]);
        else if (parts[0] == "insert")
            list.InsertString(parts[1].toInt(), parts[2]);
        else if (parts[0] == "replace")
            list.ReplaceString(parts[1].toInt(), parts[2]);
        else if (parts[0] == "delete")
            list.DeleteString(parts[1].toInt());
        else if (parts[0] == "select")
            list.SetCurSel(parts[1].toInt());
    }
}

} // namespace

// Qt Test calls the private slots in the order declared. A slot whose name ends in _data fills a
// table for the test of the same name, which then runs once per table row. Each test builds its
// own CListBox, so no selection or scroll position carries over from one to the next.
class TestListBox : public QObject {
    Q_OBJECT
private slots:
    void rowsAndSelection_data();
    void rowsAndSelection();
    void selectedRowIsScrolledIntoView();
    void scrollBarShownOnlyWhileRowsOverflow();
    void scrollBarRepaintedOnlyWhenItsDrawingChanges();
    void keysMoveTheSelection_data();
    void keysMoveTheSelection();
    void clickSelectsTheRowUnderTheMouse();
    void replaceRepaintsOnlyAChangedRowInView_data();
    void replaceRepaintsOnlyAChangedRowInView();
    void rowsReachAccessibility();
};

void TestListBox::rowsAndSelection_data() {
    // The names and types here must match the QFETCH calls in rowsAndSelection, and the values of
    // each row are streamed in this column order.
    QTest::addColumn<QStringList>("operations");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("selected");
    // Adding rows selects nothing, and GetCurSel reports that as -1.
    QTest::newRow("rows stay in the order added") << QStringList{"add:b", "add:a", "add:c"}
                                                  << QStringList{"b", "a", "c"} << -1;
    // The selection belongs to the row, not to the index: "b" is selected at 1, "x" enters at 0
    // and pushes it to 2.
    QTest::newRow("insert before the selection moves it")
        << QStringList{"add:a", "add:b", "select:1", "insert:0:x"} << QStringList{"x", "a", "b"} << 2;
    QTest::newRow("insert after the selection keeps it")
        << QStringList{"add:a", "add:b", "select:0", "insert:1:x"} << QStringList{"a", "x", "b"} << 0;
    QTest::newRow("insert at -1 adds at the end")
        << QStringList{"add:a", "insert:-1:z"} << QStringList{"a", "z"} << -1;
    // The remaining row does not inherit the selection, although it is the nearest neighbour.
    QTest::newRow("deleting the selected row selects nothing")
        << QStringList{"add:a", "add:b", "select:1", "delete:1"} << QStringList{"a"} << -1;
    // "c" is selected at 2; with row 0 gone the same row sits at 1.
    QTest::newRow("deleting before the selection moves it")
        << QStringList{"add:a", "add:b", "add:c", "select:2", "delete:0"} << QStringList{"b", "c"} << 1;
    // The delete takes the selection with it and the insert does not bring it back. One row is
    // left when "insert:1:y" runs, so an index equal to the row count is valid and adds at the
    // end.
    QTest::newRow("a row rewritten in place loses the selection")
        << QStringList{"add:a", "add:b", "select:1", "delete:1", "insert:1:y"}
        << QStringList{"a", "y"} << -1;
    // ReplaceString is one call, yet must leave the same selection as the delete and insert pair
    // above, so callers can use either.
    QTest::newRow("a row replaced in place loses the selection, as rewritten")
        << QStringList{"add:a", "add:b", "select:1", "replace:1:y"} << QStringList{"a", "y"} << -1;
    QTest::newRow("replacing another row keeps the selection")
        << QStringList{"add:a", "add:b", "select:1", "replace:0:y"} << QStringList{"y", "b"} << 1;
    // With one row, 1 is the first index past the end and -1 is not a shorthand here. The selected
    // row 0 must survive both calls.
    QTest::newRow("out of range replace changes nothing")
        << QStringList{"add:a", "select:0", "replace:1:q", "replace:-1:q"} << QStringList{"a"} << 0;
    // For an insert -1 means the end, but for a delete it is out of range like any other bad
    // index.
    QTest::newRow("out of range insert and delete change nothing")
        << QStringList{"add:a", "select:0", "insert:5:q", "delete:3", "delete:-1"} << QStringList{"a"} << 0;
    // An index past the end clears the selection instead of leaving row 0 selected.
    QTest::newRow("selecting beyond the end selects nothing")
        << QStringList{"add:a", "select:0", "select:4"} << QStringList{"a"} << -1;
}

void TestListBox::rowsAndSelection() {
    QFETCH(QStringList, operations);
    QFETCH(QStringList, rows);
    QFETCH(int, selected);
    // The list is never shown here: rows and selection must be right without a window or a paint.
    CListBox list;
    Apply(list, operations);
    QCOMPARE(Rows(list), rows);
    QCOMPARE(list.GetCurSel(), selected);
}

void TestListBox::selectedRowIsScrolledIntoView() {
    CListBox list;
    // Room for five text rows, plus the frame at the top and at the bottom.
    list.resize(200, list.fontMetrics().height() * 5 + 2 * list.frameWidth());
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    // Counted from the viewport the window really got, since the platform may not grant the size
    // asked for. The division drops a partly visible row.
    const int inView = list.viewport()->height() / list.fontMetrics().height();
    QVERIFY(inView >= 1);

    // Selecting each row as soon as it is added makes the view follow the end of the list.
    for (int row = 0; row < 100; ++row)
        list.SetCurSel(list.AddString(QString::number(row)));
    QCOMPARE(list.GetCurSel(), 99);
    // The last row sits at the bottom of the view: with five rows in view the top one is 95.
    QCOMPARE(list.GetTopIndex(), 100 - inView);

    // Row 3 lies above the view, so the list scrolls up just far enough to make it the top row.
    list.SetCurSel(3);
    QCOMPARE(list.GetTopIndex(), 3);
    // This is the first row below the view. With five in view, rows 3 to 7 show and row 8 is
    // selected, so the list moves by one row and the top becomes 4.
    list.SetCurSel(3 + inView);
    QCOMPARE(list.GetTopIndex(), 4);
}

void TestListBox::scrollBarShownOnlyWhileRowsOverflow() {
    CListBox list;
    list.resize(200, list.fontMetrics().height() * 4 + 2 * list.frameWidth());
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    const int inView = list.viewport()->height() / list.fontMetrics().height();
    for (int row = 0; row < inView; ++row)
        list.AddString(QString::number(row));
    // Pending events are handled first; otherwise the bar could look hidden merely because its
    // update had not run yet.
    QCoreApplication::processEvents();
    QVERIFY(!list.verticalScrollBar()->isVisible());

    list.AddString(QStringLiteral("one too many"));
    QTRY_VERIFY(list.verticalScrollBar()->isVisible());
    for (int row = 0; row < 50; ++row)
        list.AddString(QString::number(row));
    // The scroll range is counted in rows, not pixels. With four rows in view there are now 4 + 1
    // + 50 = 55 rows and the maximum is 51.
    QTRY_COMPARE(list.verticalScrollBar()->maximum(), list.GetCount() - inView);

    while (list.GetCount() > inView)
        list.DeleteString(0);
    QTRY_VERIFY(!list.verticalScrollBar()->isVisible());
}

// The event log gains a row at every line. Once it holds thousands, most new
// rows move the thumb by less than a pixel: the bar is painted again only
// when it moves, and the screen then shows what a freshly painted bar shows.
void TestListBox::scrollBarRepaintedOnlyWhenItsDrawingChanges() {
    // Both lists in this test are built by this one function, with the same size and the last row
    // selected, so that their scroll bars can be compared as images.
    const auto fill = [](CListBox& list, int rows) {
        list.resize(200, list.fontMetrics().height() * 6 + 2 * list.frameWidth());
        for (int row = 0; row < rows; ++row)
            list.AddString(QString::number(row));
        list.SetCurSel(rows - 1);
        list.show();
        return QTest::qWaitForWindowExposed(&list);
    };
    constexpr int kRows = 3000;
    constexpr int kAdded = 300;
    CListBox list;
    QVERIFY(fill(list, kRows));
    // Paints left over from showing the window must be done before the recorder starts counting.
    QCoreApplication::processEvents();
    CPaintRecorder recorder(*list.verticalScrollBar());

    for (int row = 0; row < kAdded; ++row) {
        list.SetCurSel(list.AddString(QStringLiteral("new")));
        // Events are handled after every row. Without this Qt would merge the repaint requests of
        // many rows into one paint, and the low count below would prove nothing.
        QCoreApplication::processEvents();
    }

    QVERIFY2(recorder.paints >= 1, "the thumb moved, so the bar was painted");
    // At most 75 paints for 300 rows; a bar painted for each new row would give about 300.
    QVERIFY2(recorder.paints <= kAdded / 4, qPrintable(QString::number(recorder.paints)));
    CListBox fresh;
    // This list gets its 3300 rows before it is shown, so its bar has never displayed an older
    // thumb position. A skipped paint that mattered would leave the first list's bar looking
    // different.
    QVERIFY(fill(fresh, kRows + kAdded));
    QCoreApplication::processEvents();
    QCOMPARE(OnScreen(*list.verticalScrollBar()), OnScreen(*fresh.verticalScrollBar()));
}

void TestListBox::keysMoveTheSelection_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("to");
    QTest::newRow("down") << 2 << int(Qt::Key_Down) << 3;
    QTest::newRow("down with nothing selected takes the first") << -1 << int(Qt::Key_Down) << 0;
    QTest::newRow("up stops at the first") << 0 << int(Qt::Key_Up) << 0;
    QTest::newRow("down stops at the last") << 9 << int(Qt::Key_Down) << 9;
    QTest::newRow("home") << 5 << int(Qt::Key_Home) << 0;
    QTest::newRow("end") << 5 << int(Qt::Key_End) << 9;
}

void TestListBox::keysMoveTheSelection() {
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, to);
    CListBox list;
    // Ten rows, so the last index is the 9 that the table expects for End and for Down at the end.
    for (int row = 0; row < 10; ++row)
        list.AddString(QString::number(row));
    list.SetCurSel(from);
    QTest::keyClick(&list, Qt::Key(key));
    QCOMPARE(list.GetCurSel(), to);
}

void TestListBox::clickSelectsTheRowUnderTheMouse() {
    CListBox list;
    // Tall enough to leave empty space under the five rows for the second click.
    list.resize(200, 300);
    for (int row = 0; row < 5; ++row)
        list.AddString(QString::number(row));
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    const int height = list.fontMetrics().height();

    // The middle of the third row: with a row height of 16 this is y = 40, and 40 / 16 gives index
    // 2.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(10, height * 2 + height / 2));
    QCOMPARE(list.GetCurSel(), 2);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(10, height * 8));
    QCOMPARE(list.GetCurSel(), 2); // below the last row: nothing changes
}

void TestListBox::replaceRepaintsOnlyAChangedRowInView_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("repainted");
    QTest::newRow("a new text in view") << 2 << "changed" << true;
    // This text must equal what the test fills into row 2, or the case would no longer be a
    // replacement by the same text.
    QTest::newRow("the same text") << 2 << "row 2" << false;
    QTest::newRow("a row below the view") << 15 << "changed" << false;
}

// The clocks rewrite their rows ten times a second: only a row whose text
// changed, and only when it is in view, is painted again.
void TestListBox::replaceRepaintsOnlyAChangedRowInView() {
    QFETCH(int, row);
    QFETCH(QString, text);
    QFETCH(bool, repainted);
    CListBox list;
    const int height = list.fontMetrics().height();
    list.resize(200, height * 5 + 2 * list.frameWidth());
    for (int index = 0; index < 20; ++index)
        list.AddString(QStringLiteral("row %1").arg(index));
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QCoreApplication::processEvents();
    CPaintRecorder recorder(*list.viewport());

    // The call must succeed in all three cases, also when the text is the same or the row is out
    // of view and nothing gets painted.
    QVERIFY(list.ReplaceString(row, text));
    QCoreApplication::processEvents();

    QCOMPARE(list.GetText(row), text);
    // The list is not scrolled, so a row starts at its index times the height: row 2 with a height
    // of 16 covers y from 32 to 47. The comparison is exact, so painting a neighbour as well would
    // fail.
    const QRegion expected =
        repainted ? QRegion(0, row * height, list.viewport()->width(), height) : QRegion();
    QCOMPARE(recorder.painted, expected);
}

// A screen reader reads the rows: the list has one item per row, named by
// the row's text without the line feed that ends a log line.
void TestListBox::rowsReachAccessibility() {
    CListBox list;
    const int height = list.fontMetrics().height();
    list.resize(200, height * 3 + 2 * list.frameWidth());
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    for (int index = 0; index < 10; ++index)
        list.AddString(QStringLiteral("줄 %1\n").arg(index));
    // Besides selecting row 9 this scrolls it into view, which the offscreen checks below rely on.
    list.SetCurSel(9);

    // Qt's accessibility cache owns the interfaces, so the test does not delete them.
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(&list);
    QVERIFY(view != nullptr);
    QCOMPARE(view->role(), QAccessible::List);
    QCOMPARE(view->childCount(), 10);
    QAccessibleInterface* first = view->child(0);
    QAccessibleInterface* last = view->child(9);
    QVERIFY(first != nullptr && last != nullptr);
    QCOMPARE(view->child(10), nullptr);
    QCOMPARE(first->role(), QAccessible::ListItem);
    QCOMPARE(first->text(QAccessible::Name), QStringLiteral("줄 0"));
    QCOMPARE(last->text(QAccessible::Name), QStringLiteral("줄 9"));
    QCOMPARE(first->parent(), view);
    QCOMPARE(view->indexOfChild(last), 9);
    QCOMPARE(view->child(9), last); // the same object when asked again
    QVERIFY(last->state().selected);
    QVERIFY(!first->state().selected);
    // The newest row is in view, the first scrolled away.
    QVERIFY(!last->state().offscreen);
    QVERIFY(first->state().offscreen);
    // Both rect and childAt use screen coordinates, so the centre can be passed on without
    // conversion.
    QCOMPARE(view->childAt(last->rect().center().x(), last->rect().center().y()), last);

    // Rows are read by index whenever they are asked for.
    list.ReplaceString(9, QStringLiteral("바뀐 줄"));
    QCOMPARE(last->text(QAccessible::Name), QStringLiteral("바뀐 줄"));
    // The item objects stand for an index, not for a particular row. After this delete the item at
    // index 0 reads the former second row, the replaced row moves to 8, and the item for index 9
    // has no row left and turns invalid.
    list.DeleteString(0);
    QCOMPARE(view->childCount(), 9);
    QCOMPARE(first->text(QAccessible::Name), QStringLiteral("줄 1"));
    QVERIFY(!view->child(8)->state().selected); // the replaced row lost the selection
    QVERIFY(!last->isValid());
}

TALLOWICK_WINDOW_TEST(TestListBox, "list_box_test")
#include "list_box_test.moc"
