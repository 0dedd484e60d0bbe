// How the meter window reaches the fight history: the context menu's items
// after About, Ctrl+H and Ctrl+Shift+C from any control, a party name field's
// own Ctrl+C; and a live run in which the history shows the fight that an
// experience line ended, and every way of copying gives its summary.
#include "brindlecast_dlg.h"
#include "history_dlg.h"
#include "modal_watcher.h"
#include "report_list.h"
#include "window_probe.h"
#include "window_test_main.h"

#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

using namespace tallowick;
using namespace tallowick::test;
using tallowick::ui::CBrindlecastDlg;
using tallowick::ui::CHistoryDlg;
using tallowick::ui::CListBox;
using tallowick::ui::CReportList;

namespace {

const QString kBefore = QStringLiteral("(before)");

void ResetClipboard() {
    QGuiApplication::clipboard()->setText(kBefore);
}

void ShowAndActivate(CBrindlecastDlg& dlg) {
    dlg.show();
    dlg.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
}

} // namespace

class TestHistoryWiring : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void contextMenuOffersHistoryAndCopyAfterAbout();
    void keysReachTheHistoryFromAnyControl_data();
    void keysReachTheHistoryFromAnyControl();
    void partyFieldKeepsItsOwnCopy();
    void historyShowsTheFightAnExperienceLineEnded();
};

void TestHistoryWiring::init() {
    ResetClipboard();
}

// A right click offers About, then the history and the copy of the last
// fight; the history opens owned by the meter window and, chosen again,
// comes forward as the same window.
void TestHistoryWiring::contextMenuOffersHistoryAndCopyAfterAbout() {
    CBrindlecastDlg dlg;
    ShowAndActivate(dlg);
    QStringList items;
    QStringList shortcuts;
    CModalWatcher watcher([&](QWidget* widget) {
        if (auto* menu = qobject_cast<QMenu*>(widget)) {
            items.clear();
            shortcuts.clear();
            for (QAction* action : menu->actions()) {
                items << action->text();
                shortcuts << action->shortcut().toString(QKeySequence::PortableText);
            }
            menu->setActiveAction(menu->actions().value(1));
            QTest::keyClick(menu, Qt::Key_Return);
        }
    });
    const QPoint corner(dlg.width() - 3, dlg.height() - 3);

    QTest::mouseClick(dlg.windowHandle(), Qt::RightButton, {}, corner);
    QTRY_VERIFY(dlg.History() != nullptr && dlg.History()->isVisible());
    QCOMPARE(items, (QStringList{QStringLiteral("Brindlecast 정보(&A)..."),
                                 QStringLiteral("전투 기록(&H)..."),
                                 QStringLiteral("마지막 전투 복사(&C)"),
                                 QStringLiteral("설정 기억(&R)")}));
    // Each item shows its shortcut, if it has one.
    QCOMPARE(shortcuts, (QStringList{QString(), QStringLiteral("Ctrl+H"),
                                     QStringLiteral("Ctrl+Shift+C"), QString()}));
    CHistoryDlg* history = dlg.History();
    QCOMPARE(history->parentWidget(), static_cast<QWidget*>(&dlg));
    QCOMPARE(history->windowTitle(), QStringLiteral("전투 기록"));

    dlg.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    QTest::mouseClick(dlg.windowHandle(), Qt::RightButton, {}, corner);
    QTRY_VERIFY(QApplication::activeWindow() == history);
    QCOMPARE(dlg.History(), history);
    QCOMPARE(dlg.findChildren<CHistoryDlg*>().size(), 1);
}

void TestHistoryWiring::keysReachTheHistoryFromAnyControl_data() {
    QTest::addColumn<QString>("focus");
    QTest::newRow("a party name field") << QStringLiteral("IDC_PARTY1");
    QTest::newRow("find file") << QStringLiteral("IDC_FIND_FILE");
    QTest::newRow("the opacity slider") << QStringLiteral("IDC_OPACITY");
    QTest::newRow("the event log") << QStringLiteral("IDC_LOG_LIST");
}

// Ctrl+Shift+C copies the running fight's summary, Ctrl+H opens the history.
void TestHistoryWiring::keysReachTheHistoryFromAnyControl() {
    QFETCH(QString, focus);
    CBrindlecastDlg dlg;
    ShowAndActivate(dlg);
    dlg.Meter().ProcessLogLine(u"2026.12.15 20:13:05 : 고블린에게 1,234의 대미지를 줬습니다.\n");
    QWidget* control = dlg.findChild<QWidget*>(focus);
    QVERIFY(control != nullptr);
    control->setFocus();

    QTest::keyClick(control, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(Clipboard(), QStringLiteral("전투 #1 고블린 0:01 | 나 1,234 100% DPS 1,234"));

    QTest::keyClick(control, Qt::Key_H, Qt::ControlModifier);
    QVERIFY(dlg.History() != nullptr);
    QVERIFY(dlg.History()->isVisible());
    QCOMPARE(Find<CReportList>(*dlg.History(), "IDC_FIGHT_LIST")->RowCount(), 1);
}

// Ctrl+C in a party name field copies its selected text; before any fight
// Ctrl+Shift+C leaves the clipboard as it is.
void TestHistoryWiring::partyFieldKeepsItsOwnCopy() {
    CBrindlecastDlg dlg;
    ShowAndActivate(dlg);
    auto* field = Find<QLineEdit>(dlg, "IDC_PARTY2");
    field->setFocus();
    TypeText(*field, QStringLiteral("전사킴"));
    field->selectAll();

    QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(Clipboard(), kBefore);
    QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(Clipboard(), QStringLiteral("전사킴"));
    QCOMPARE(dlg.History(), nullptr);
}

// The game writes a fight of the player and 키라 that an experience line
// ends, after Start. The history shows it, and "복사", Ctrl+C there, command
// 0x0030 and Ctrl+Shift+C on the meter window each give its summary.
void TestHistoryWiring::historyShowsTheFightAnExperienceLineEnded() {
    QVERIFY2(QStringEncoder("CP949").isValid(), "Qt has no code page 949 encoder here");
    QTemporaryDir folder;
    const QString log = folder.filePath(QStringLiteral("Chat.log"));
    // The line already there when Start is pressed is counted, and belongs to no fight.
    QVERIFY(
        AppendLines(log, {QStringLiteral("2026.12.15 20:12:00 : 300만큼의 경험치를 얻었습니다.")}));
    CBrindlecastDlg dlg;
    dlg.SetLogFileDialog([&](QWidget*) { return std::optional<QString>(log); });
    ShowAndActivate(dlg);
    auto* party1 = Find<QLineEdit>(dlg, "IDC_PARTY1");
    party1->setFocus();
    TypeText(*party1, QStringLiteral("키라"));
    Click(dlg, "IDC_FIND_FILE");
    Click(dlg, "IDC_START");
    QTest::keyClick(party1, Qt::Key_H, Qt::ControlModifier);
    CHistoryDlg* history = dlg.History();
    QVERIFY(history != nullptr);
    auto* fights = Find<CReportList>(*history, "IDC_FIGHT_LIST");
    auto* members = Find<CReportList>(*history, "IDC_FIGHT_MEMBERS");
    QTRY_COMPARE(Find<CListBox>(dlg, "IDC_LOG_LIST")->GetCount(), 1);
    QCOMPARE(fights->RowCount(), 0);

    QVERIFY(AppendLines(
        log, {QStringLiteral("2026.12.15 20:13:05 : 고블린에게 1,500의 대미지를 줬습니다."),
              QStringLiteral("2026.12.15 20:13:07 : 키라가 고블린에게 500의 대미지를 "
                             "주고 기절시켰습니다.")}));
    // The running fight shows at the top while it goes on.
    QTRY_COMPARE(fights->RowCount(), 1);
    QVERIFY(fights->Cell(0, 0).contains(QStringLiteral("진행 중")));
    QVERIFY(AppendLines(
        log, {QStringLiteral("2026.12.15 20:13:15 : 1,200만큼의 경험치를 얻었습니다.")}));
    QTRY_VERIFY(!fights->Cell(0, 0).contains(QStringLiteral("진행 중")));

    QCOMPARE(Rows(*fights), QStringList{QStringLiteral("1|고블린|20:13:05|0:10|2,000|200")});
    QCOMPARE(fights->SelectedRow(), 0);
    const QStringList rows = Rows(*members);
    QCOMPARE(rows.size(), 2);
    QVERIFY(rows[0].startsWith(QStringLiteral("나|1,500|75%")));
    QVERIFY(rows[1].startsWith(QStringLiteral("키라|500|25%")));

    const QString summary =
        QStringLiteral("전투 #1 고블린 0:10 | 나 1,500 75% DPS 150 | 키라 500 25% DPS 63");
    Click(*history, "IDC_COPY_SUMMARY");
    QCOMPARE(Clipboard(), summary);
    ResetClipboard();
    history->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(history));
    QTest::keyClick(fights, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(Clipboard(), summary);
    ResetClipboard();
    QVERIFY(dlg.OnSysCommand(0x0030));
    QCOMPARE(Clipboard(), summary);
    ResetClipboard();
    // Escape closes the history; the meter window is active again.
    QTest::keyClick(fights, Qt::Key_Escape);
    QVERIFY(!history->isVisible());
    dlg.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&dlg));
    QTest::keyClick(party1, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(Clipboard(), summary);
}

TALLOWICK_WINDOW_TEST(TestHistoryWiring, "history_wiring_test")
#include "history_wiring_test.moc"
