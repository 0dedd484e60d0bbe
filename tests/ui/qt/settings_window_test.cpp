// The meter window with a settings file: a start-up with one fills the
// fields, sets the opacity and the topmost band and places both windows;
// the menu item shows its check while the settings are remembered.
#include "brindlecast_dlg.h"
#include "history_dlg.h"
#include "resource_ids.h"
#include "settings_file.h"
#include "settings_store.h"
#include "window_probe.h"
#include "window_test_main.h"

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <fstream>

using namespace tallowick;
using namespace tallowick::test;
using namespace tallowick::ui;
namespace fs = std::filesystem;

namespace {

// Also serves as the writer given to CSettingsFile: an empty string means success, any other text
// is the error. Old contents are truncated, and a missing folder is not created, so the write then
// fails.
std::string WriteWhole(const fs::path& path, std::string_view bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
    return file ? std::string() : std::string("cannot write");
}

// Reads in binary mode so that comparisons see the exact bytes. A file that cannot be opened reads
// as an empty string.
std::string ReadWhole(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Sample settings for the round trip. The party names hold characters a key=value text file could
// mangle: an equals sign between spaces, a leading #, a leading backslash and an empty name in the
// middle.
MeterSettings Remembered(const fs::path& log) {
    MeterSettings s;
    s.logPath = log.u16string();
    s.partyNames = {u"가 = 나", u"#둘", u"", u"\\넷", u"다섯"};
    s.partyLocked = true;
    s.opacity = 45;
    s.topmost = true;
    s.meterCorner = ScreenPoint{30, 40};
    // Left, top, right and bottom, not a width and height: this frame is 400 wide and 300 high.
    s.history.frame = ScreenRect{150, 120, 550, 420};
    s.history.open = true;
    s.history.fights = {{40, 130, 70, 50, 90, 60}, {kFightTotal, false}};
    s.history.combatants = {{110, 90, 50, 50, 70, 40}, {kMemberName, false}};
    return s;
}

// Finds the item by its command id, not its text, and returns null if the menu has none. The
// action is reached through the menu, so the caller keeps the menu alive while using it.
const QAction* RememberAction(CBrindlecastDlg& dlg, QMenu& menu) {
    dlg.FillMenu(menu);
    for (const QAction* action : menu.actions())
        if (action->data().toUInt() == IDM_REMEMBER)
            return action;
    return nullptr;
}

} // namespace

class TestSettingsWindow : public QObject {
    Q_OBJECT
private slots:
    void startUpWithAFileRestoresBothWindows();
    void menuItemShowsItsCheck_data();
    void menuItemShowsItsCheck();
};

void TestSettingsWindow::startUpWithAFileRestoresBothWindows() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const fs::path folder(dir.path().toStdString());
    const fs::path log = folder / "Chat.log";
    { std::ofstream(log) << ""; }
    const MeterSettings saved = Remembered(log);
    const fs::path ini = folder / "tallowick.ini";
    QCOMPARE(WriteWhole(ini, FormatSettingsFile(saved, {})), std::string());
    // Declared before the dialogs, which take a pointer to it, so that it is destroyed after them.
    CSettingsFile store(ini, WriteWhole);

    CBrindlecastDlg dlg(nullptr, &store);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));

    QCOMPARE(Find<QLineEdit>(dlg, "IDC_LOG_PATH")->text(), QString::fromStdU16String(saved.logPath));
    QVERIFY(Find<QPushButton>(dlg, "IDC_START")->isEnabled());
    // Restoring the log path makes Start available but does not press it, so polling must not have
    // begun.
    QVERIFY(!dlg.IsTimerRunning(TIMER_POLL));
    const char* const fields[] = {"IDC_PARTY1", "IDC_PARTY2", "IDC_PARTY3", "IDC_PARTY4", "IDC_PARTY5"};
    for (std::size_t i = 0; i < 5; ++i) {
        QCOMPARE(Find<QLineEdit>(dlg, fields[i])->text(), QString::fromStdU16String(saved.partyNames[i]));
        // The names were saved as locked, so the fields are filled but disabled, and the lock
        // button offers editing instead.
        QVERIFY(!Find<QLineEdit>(dlg, fields[i])->isEnabled());
    }
    QCOMPARE(Find<QPushButton>(dlg, "IDC_PARTY_LOCK")->text(), QStringLiteral("파티원 이름 수정"));
    QCOMPARE(Find<QSlider>(dlg, "IDC_OPACITY")->value(), 45);
    QCOMPARE(WindowAlpha(dlg), OpacityAlpha(45));
    QVERIFY(dlg.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(Find<QPushButton>(dlg, "IDC_TOPMOST")->text(), QStringLiteral("항상위 해제"));
    QCOMPARE(dlg.pos(), QPoint(30, 40));

    CHistoryDlg* history = dlg.History();
    QVERIFY(history != nullptr);
    QVERIFY(history->isVisible());
    QCOMPARE(history->pos(), QPoint(150, 120));
    const HistoryLayout layout = history->Layout();
    QVERIFY(layout.fights == saved.history.fights);
    QVERIFY(layout.combatants == saved.history.combatants);

    // The history window keeps its template's size: closing writes the size
    // it has, and nothing else changes.
    dlg.done(QDialog::Rejected);
    const std::string first = ReadWhole(ini);
    MeterSettings expected = saved;
    // The right and bottom edges are the saved corner plus the real size: a window measuring 500
    // by 350 would give 150, 120, 650, 470, in place of the saved 550 and 420.
    expected.history.frame = ScreenRect{150, 120, 150 + history->frameGeometry().width(),
                                        120 + history->frameGeometry().height()};
    QVERIFY(ParseSettingsFile(first).values == expected);

    // Started again, as left; closed again without a change, the file stays as it is.
    CBrindlecastDlg again(nullptr, &store);
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QCOMPARE(again.pos(), QPoint(30, 40));
    QVERIFY(again.History() != nullptr && again.History()->isVisible());
    QCOMPARE(again.History()->pos(), QPoint(150, 120));
    again.done(QDialog::Rejected);
    QCOMPARE(QString::fromStdString(ReadWhole(ini)), QString::fromStdString(first));
}

void TestSettingsWindow::menuItemShowsItsCheck_data() {
    QTest::addColumn<bool>("fileAtStart");
    QTest::newRow("no file") << false;
    QTest::newRow("a file") << true;
}

// The command is a toggle, so each row checks both sides of it: the check mark and the file on
// disk agree before the command, and both are reversed after it.
void TestSettingsWindow::menuItemShowsItsCheck() {
    QFETCH(bool, fileAtStart);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The subfolder is created only in the row that starts with a file. In the other row, turning
    // the setting on has to produce both folder and file.
    const fs::path ini = fs::path(dir.path().toStdString()) / "tallowick" / "tallowick.ini";
    if (fileAtStart) {
        fs::create_directories(ini.parent_path());
        QCOMPARE(WriteWhole(ini, FormatSettingsFile(MeterSettings{}, {})), std::string());
    }
    CSettingsFile store(ini, WriteWhole);
    CBrindlecastDlg dlg(nullptr, &store);
    {
        QMenu menu;
        const QAction* remember = RememberAction(dlg, menu);
        QVERIFY(remember != nullptr);
        QCOMPARE(remember->text(), QStringLiteral("설정 기억(&R)"));
        QVERIFY(remember->isCheckable());
        QCOMPARE(remember->isChecked(), fileAtStart);
    }
    if (fileAtStart) {
        // Turning it off says where the file was, in a box of its own.
        QTimer::singleShot(0, &dlg, [] {
            if (QWidget* box = QApplication::activeModalWidget())
                box->close();
        });
    }
    QVERIFY(dlg.OnSysCommand(IDM_REMEMBER));
    QCOMPARE(fs::exists(ini), !fileAtStart);
    // A newly filled menu is needed, since the check is looked up as FillMenu sets it for the
    // current state.
    QMenu menu;
    QCOMPARE(RememberAction(dlg, menu)->isChecked(), !fileAtStart);
}

TALLOWICK_WINDOW_TEST(TestSettingsWindow, "settings_window_test")
#include "settings_window_test.moc"
