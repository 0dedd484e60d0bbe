// The About box: opened from the window's menu and by the system command,
// closed every way the user can, with the meter going on behind it.
#include "about_dlg.h"
#include "brindlecast_dlg.h"
#include "modal_watcher.h"
#include "tallowick_version.h"
#include "window_probe.h"
#include "window_test_main.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QWindow>
#include <QtTest>

using namespace tallowick;
using namespace tallowick::test;
using tallowick::ui::CAboutDlg;
using tallowick::ui::CBrindlecastDlg;
using tallowick::ui::CListBox;

namespace {

// Opens the About box over a shown meter dialog, by a right click and by system command, and
// checks its contents, its closing and that the meter keeps counting. Each test sets up a
// CModalWatcher before it opens anything, because the box has to be answered from the watcher's
// callback while the opening call may still be waiting on it. The callback plays the user, and
// what it sees goes into the test's locals to be compared afterwards.
enum class CloseBy { Ok, Escape, CloseBox };

const QString kAboutItem = QStringLiteral("Brindlecast 정보(&A)...");

void CloseAbout(CAboutDlg* about, CloseBy how) {
    switch (how) {
    case CloseBy::Ok: QTest::mouseClick(Find<QPushButton>(*about, "IDOK"), Qt::LeftButton); break;
    case CloseBy::Escape: QTest::keyClick(about, Qt::Key_Escape); break;
    case CloseBy::CloseBox: about->close(); break;
    }
}

// Values copied out while the box is up, since the comparisons run after it has been told to
// close. The owner is kept only to compare its address.
struct SeenAbout {
    QString caption;
    QStringList texts;
    QString okText;
    QWidget* owner = nullptr;
    bool hasIcon = false;
    QPoint centre;
};

SeenAbout Describe(const CAboutDlg& about) {
    SeenAbout seen;
    seen.caption = about.windowTitle();
    for (const QLabel* label : about.findChildren<QLabel*>()) {
        // A label without text, such as one that holds only the icon, must not count towards the
        // texts, whose number is checked.
        if (!label->text().isEmpty())
            seen.texts << label->text();
        seen.hasIcon = seen.hasIcon || !label->pixmap().isNull();
    }
    seen.okText = Find<QPushButton>(about, "IDOK")->text();
    seen.owner = about.parentWidget();
    seen.centre = about.geometry().center();
    return seen;
}

} // namespace

Q_DECLARE_METATYPE(CloseBy)

class TestAboutBox : public QObject {
    Q_OBJECT
private slots:
    void contextMenuOpensAboutBox_data();
    void contextMenuOpensAboutBox();
    void sysCommandOpensAboutBoxByMaskedId_data();
    void sysCommandOpensAboutBoxByMaskedId();
    void meterCountsOnWhileAboutBoxIsOpen();
};

void TestAboutBox::contextMenuOpensAboutBox_data() {
    QTest::addColumn<CloseBy>("closeBy");
    QTest::newRow("OK") << CloseBy::Ok;
    QTest::newRow("Escape") << CloseBy::Escape;
    QTest::newRow("close box") << CloseBy::CloseBox;
}

void TestAboutBox::contextMenuOpensAboutBox() {
    QFETCH(CloseBy, closeBy);
    CBrindlecastDlg dlg;
    dlg.show();
    dlg.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    QStringList menuItems;
    std::optional<SeenAbout> seen;
    // The callback writes to menuItems and seen by reference, so both are declared before the
    // watcher and outlive it.
    CModalWatcher watcher([&](QWidget* widget) {
        if (auto* menu = qobject_cast<QMenu*>(widget)) {
            for (QAction* action : menu->actions())
                menuItems << action->text();
            // value(0) gives a null action for an empty menu where an index would be out of range.
            // Return then triggers the active item.
            menu->setActiveAction(menu->actions().value(0));
            QTest::keyClick(menu, Qt::Key_Return);
        } else if (auto* about = qobject_cast<CAboutDlg*>(widget)) {
            seen = Describe(*about);
            CloseAbout(about, closeBy);
        }
    });

    // A right click on the dialog's own background, below the event log,
    // delivered through the window as the platform delivers it.
    QTest::mouseClick(dlg.windowHandle(), Qt::RightButton, {}, QPoint(dlg.width() - 3, dlg.height() - 3));
    // Also guards the checks below: if no box was seen in time, the test returns here, before seen
    // is dereferenced.
    QTRY_VERIFY(seen.has_value());

    QCOMPARE(menuItems.value(0), kAboutItem);
    QCOMPARE(seen->caption, QStringLiteral("Tallowick 정보"));
    QVERIFY(seen->texts.contains(QStringLiteral("Tallowick, 버전 " TALLOWICK_VERSION_SHORT)));
    QCOMPARE(seen->texts.size(), 3); // the version, a line and a note
    QCOMPARE(seen->okText, QStringLiteral("확인"));
    QVERIFY(seen->hasIcon);
    QCOMPARE(seen->owner, static_cast<QWidget*>(&dlg));
    // The two offsets are added together: one pixel off each way passes, two across and one down
    // does not.
    QVERIFY((seen->centre - dlg.geometry().center()).manhattanLength() <= 2);
    // seen is filled before the box is told to close, so having it does not yet prove that the box
    // has gone.
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    QVERIFY(dlg.isVisible());
}

void TestAboutBox::sysCommandOpensAboutBoxByMaskedId_data() {
    QTest::addColumn<unsigned>("command");
    QTest::addColumn<bool>("opens");
    // Windows keeps the low four bits of a system command for itself, so 0x0013 has to count as
    // 0x0010, the id the last test sends.
    QTest::newRow("0x0013: the About item") << 0x0013u << true;
    QTest::newRow("0xF060: close, left to the default") << 0xF060u << false;
}

void TestAboutBox::sysCommandOpensAboutBoxByMaskedId() {
    QFETCH(unsigned, command);
    QFETCH(bool, opens);
    CBrindlecastDlg dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    CModalWatcher watcher([](QWidget* widget) {
        if (auto* about = qobject_cast<CAboutDlg*>(widget))
            CloseAbout(about, CloseBy::Ok);
    });

    QCOMPARE(dlg.OnSysCommand(command), opens);

    // Read straight after the call with no wait, so the box must have been opened and answered
    // inside OnSysCommand.
    QCOMPARE(watcher.Answered(), opens ? 1 : 0);
    QVERIFY(dlg.isVisible());
}

void TestAboutBox::meterCountsOnWhileAboutBoxIsOpen() {
    CBrindlecastDlg dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    const CListBox& dps = *Find<CListBox>(dlg, "IDC_DPS_LIST");
    const QString start = dps.GetText(0);
    bool advancedWhileOpen = false;
    CModalWatcher watcher([&](QWidget* widget) {
        auto* about = qobject_cast<CAboutDlg*>(widget);
        if (about == nullptr)
            return;
        // Waiting here runs the event loop with the box still up, so timers can fire. After five
        // seconds without a change it gives false, and the box is closed either way, letting
        // OnSysCommand return.
        advancedWhileOpen = QTest::qWaitFor([&] { return dps.GetText(0) != start; }, 5000);
        CloseAbout(about, CloseBy::Ok);
    });
    // Started before the command, which does not return until the box is closed.
    dlg.Controller().StartTimer(TIMER_CLOCK_BASE); // the player's activity clock

    dlg.OnSysCommand(0x0010);

    QVERIFY(advancedWhileOpen);
    QCOMPARE(watcher.Answered(), 1);
}

TALLOWICK_WINDOW_TEST(TestAboutBox, "about_box_test")
#include "about_box_test.moc"
