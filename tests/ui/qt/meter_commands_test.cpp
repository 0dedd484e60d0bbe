// The Qt window's binding of the commands, through real clicks and keys: one
// walk through Start and Stop, each toggle, the opacity slider; and what the
// window does for the meter: the error box, the timers, the party names and
// the log path. The commands' own rules are tested once for every toolkit,
// on a fake of the controls (tests/ui/meter_controller_test.cpp).
#include "brindlecast_dlg.h"
#include "modal_watcher.h"
#include "readout_rows.h"
#include "window_probe.h"
#include "window_test_main.h"

#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <optional>

using namespace tallowick;
using namespace tallowick::test;
using tallowick::ui::CBrindlecastDlg;
using tallowick::ui::CListBox;

namespace {

// The captions name what the next press will do, not the present state: the button offers to set
// topmost while it is off and to release it while it is on. The party lock captions work the same
// way.
const QString kTopmostOff = QStringLiteral("항상위 설정");
const QString kTopmostOn = QStringLiteral("항상위 해제");
const QString kPartyLockOff = QStringLiteral("파티원 입력 완료");
const QString kPartyLockOn = QStringLiteral("파티원 이름 수정");

enum class Toggle { Topmost, PartyLock };

const char* ButtonName(Toggle toggle) {
    return toggle == Toggle::Topmost ? "IDC_TOPMOST" : "IDC_PARTY_LOCK";
}

// Whether the toggle's effect is on: the topmost band, or locked party fields.
bool IsOn(const CBrindlecastDlg& dlg, Toggle toggle) {
    if (toggle == Toggle::Topmost) {
        // The flag must be on both the widget and its native window to count as on. The native
        // window exists only once the dialog has been shown, so callers show it before they ask
        // about Topmost.
        const bool widgetOn = dlg.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        const bool windowOn = dlg.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
        return widgetOn && windowOn;
    }
    int locked = 0;
    // Counts the disabled fields. Only all five count as locked; with four of five disabled the
    // answer is off.
    for (const char* name : {"IDC_PARTY1", "IDC_PARTY2", "IDC_PARTY3", "IDC_PARTY4", "IDC_PARTY5"})
        locked += Find<QLineEdit>(dlg, name)->isEnabled() ? 0 : 1;
    return locked == 5;
}

// Closes every message box through its OK button, as the user would.
void PressOk(QWidget* widget) {
    // Widgets other than message boxes are left alone.
    if (auto* box = qobject_cast<QMessageBox*>(widget))
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
}

// Counts the events of one type that reach an object.
class CEventCounter final : public QObject {
public:
    // The count is kept by reference and must outlive this object. Qt drops the event filter when
    // the counter is destroyed.
    CEventCounter(QObject& target, QEvent::Type type, int& count) : m_type(type), m_count(count) {
        target.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == m_type)
            ++m_count;
        // Returning false passes the event on to its target; true would swallow the timer events
        // and stop the clocks being measured.
        return false;
    }

private:
    QEvent::Type m_type;
    int& m_count;
};

} // namespace

// Lets Toggle travel through a QVariant as a test data column. The macro has to stand at global
// scope, after the enum is defined.
Q_DECLARE_METATYPE(Toggle)

class TestMeterCommands : public QObject {
    Q_OBJECT
private slots:
    void startAndStopThroughTheButtons();
    void errorBoxIsOwnedPlainAndHasOneOkButton();
    void clockTimerAdvancesItsOwnSlot_data();
    void clockTimerAdvancesItsOwnSlot();
    void startingARunningTimerDoesNotDoubleIt();
    void runningTimersShareOneWakeupPerTick();
    void clocksTickWhileTheErrorBoxIsOpen();
    void togglePressedTwice_data();
    void togglePressedTwice();
    void topmostKeepsTheModalLoopAndGeometry();
    void opacityFollowsSliderKeys_data();
    void opacityFollowsSliderKeys();
    void opacityFollowsThumbDrag();
    void partyNamesReadWhileLocked_data();
    void partyNamesReadWhileLocked();
    void logPathReadWhole_data();
    void logPathReadWhole();
};

// The file dialog's answer fills the path field and enables Start; each of
// Start and Stop disables itself, enables the other and hands it the focus.
void TestMeterCommands::startAndStopThroughTheButtons() {
    QTemporaryDir folder;
    const QString log = folder.filePath(QStringLiteral("Chat.log"));
    QFile file(log);
    // Start begins polling this file, so it has to exist: a missing one brings up the modal error
    // box, and nothing here would close it.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    CBrindlecastDlg dlg;
    std::optional<QString> choice;
    QWidget* owner = nullptr;
    // The callback holds choice by reference. It starts empty, which acts as a cancelled dialog,
    // and assigning it later changes the answer to the next click.
    dlg.SetLogFileDialog([&](QWidget* dialogOwner) {
        owner = dialogOwner;
        return choice;
    });
    dlg.show();
    // QApplication::focusWidget is null while no window of the application is active, so the focus
    // checks below need an active window.
    dlg.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    auto* start = Find<QPushButton>(dlg, "IDC_START");
    auto* stop = Find<QPushButton>(dlg, "IDC_STOP");

    Click(dlg, "IDC_FIND_FILE"); // cancelled
    QCOMPARE(owner, static_cast<QWidget*>(&dlg));
    QVERIFY(!start->isEnabled());
    choice = log;
    Click(dlg, "IDC_FIND_FILE");
    QCOMPARE(Find<QLineEdit>(dlg, "IDC_LOG_PATH")->text(), log);
    QVERIFY(start->isEnabled());

    Click(dlg, "IDC_START");
    QVERIFY(dlg.IsTimerRunning(TIMER_POLL));
    QVERIFY(!start->isEnabled());
    QVERIFY(stop->isEnabled());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(stop));

    // The log is empty and starts no clock of its own, so one is started by hand to prove that
    // Stop ends clocks as well as the poll.
    dlg.Controller().StartTimer(TIMER_CLOCK_BASE + 5);
    Click(dlg, "IDC_STOP");
    // Walks every id from the poll to the last clock; on failure the message names the timer still
    // running.
    for (int id = TIMER_POLL; id < TIMER_CLOCK_BASE + kSlotCount; ++id)
        QVERIFY2(!dlg.IsTimerRunning(id), qPrintable(QString::number(id)));
    QVERIFY(start->isEnabled());
    QVERIFY(!stop->isEnabled());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(start));
}

void TestMeterCommands::errorBoxIsOwnedPlainAndHasOneOkButton() {
    CBrindlecastDlg dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QString caption, text;
    QWidget* owner = nullptr;
    // The starting values differ from the expected ones, here -1 buttons and a critical icon, so a
    // callback that never ran cannot pass.
    int buttons = -1;
    QString okText;
    QMessageBox::Icon icon = QMessageBox::Critical;
    // The box is modal and ShowError does not return until it is closed, so the watcher that
    // presses OK must exist before the call.
    CModalWatcher watcher([&](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box == nullptr)
            return;
        caption = box->windowTitle();
        text = box->text();
        owner = box->parentWidget();
        buttons = static_cast<int>(box->buttons().size());
        okText = box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->text() : QString();
        icon = box->icon();
        PressOk(box);
    });

    // The tags and the ampersand must come through both strings exactly as given, neither stripped
    // nor escaped.
    dlg.ShowError(u"파일을 열 수 없습니다 <b>1</b>", u"오류 & 제목");

    QCOMPARE(watcher.Answered(), 1);
    QCOMPARE(caption, QStringLiteral("오류 & 제목"));
    QCOMPARE(text, QStringLiteral("파일을 열 수 없습니다 <b>1</b>"));
    QCOMPARE(owner, static_cast<QWidget*>(&dlg));
    QCOMPARE(buttons, 1);
    QCOMPARE(okText, QStringLiteral("확인")); // the window's own text, whatever Qt's language
    QCOMPARE(icon, QMessageBox::NoIcon);
}

void TestMeterCommands::clockTimerAdvancesItsOwnSlot_data() {
    QTest::addColumn<int>("slot");
    QTest::newRow("the player") << 0;
    // The cases follow kSlotCount, so an added slot is tested without touching this table.
    for (int slot = 1; slot < kSlotCount; ++slot)
        QTest::addRow("party member %d", slot) << slot;
}

void TestMeterCommands::clockTimerAdvancesItsOwnSlot() {
    QFETCH(int, slot);
    CBrindlecastDlg dlg;
    const CListBox& dps = *Find<CListBox>(dlg, "IDC_DPS_LIST");
    const QStringList before = Rows(dps);

    dlg.Controller().StartTimer(TIMER_CLOCK_BASE + slot);
    // Each slot owns two neighbouring rows of the list, with its time in the first: slot 3 has
    // rows 6 and 7. Waiting for two tenths shows that the timer repeats.
    QTRY_VERIFY(Tenths(dps.GetText(2 * slot)) >= 2);
    dlg.Controller().StopTimer(TIMER_CLOCK_BASE + slot);

    QVERIFY(!dlg.IsTimerRunning(TIMER_CLOCK_BASE + slot));
    const QStringList after = Rows(dps);
    for (int row = 0; row < after.size(); ++row) {
        // Integer division turns a row back into its slot, rows 6 and 7 into 3. Rows of the other
        // slots must read as they did before the clock ran.
        if (row / 2 != slot)
            QCOMPARE(after[row], before[row]);
    }
}

// Ten ticks of a timer started twice take at least a second: one timer, not two.
void TestMeterCommands::startingARunningTimerDoesNotDoubleIt() {
    CBrindlecastDlg dlg;
    const CListBox& dps = *Find<CListBox>(dlg, "IDC_DPS_LIST");
    QElapsedTimer clock;
    clock.start();
    dlg.Controller().StartTimer(TIMER_CLOCK_BASE);
    dlg.Controller().StartTimer(TIMER_CLOCK_BASE);
    QTRY_VERIFY_WITH_TIMEOUT(Tenths(dps.GetText(0)) >= 10, 10000);
    // Two timers would reach ten tenths in about half a second. The limit is 950 rather than 1000
    // to allow for a timer that fires slightly early.
    QVERIFY2(clock.elapsed() >= 950, qPrintable(QString::number(clock.elapsed())));
}

// Three clocks started at different moments tick on the same wakeups as one
// would: the window is woken once per tick, not once per timer.
void TestMeterCommands::runningTimersShareOneWakeupPerTick() {
    CBrindlecastDlg dlg;
    const CListBox& dps = *Find<CListBox>(dlg, "IDC_DPS_LIST");
    int timerEvents = 0;
    // Installed before the first timer starts, so that no wakeup goes uncounted.
    CEventCounter counter(dlg, QEvent::Timer, timerEvents);
    dlg.Controller().StartTimer(TIMER_CLOCK_BASE);
    // The pauses are shorter than a tick and put the three starts at different points within it.
    // Timers that each kept their own schedule would then wake the window separately.
    QTest::qWait(30);
    dlg.Controller().StartTimer(TIMER_CLOCK_BASE + 1);
    QTest::qWait(30);
    dlg.Controller().StartTimer(TIMER_CLOCK_BASE + 2);

    QTRY_VERIFY_WITH_TIMEOUT(Tenths(dps.GetText(0)) >= 10, 10000);
    // No events are handled between this reading and the stops below, so the tick count and the
    // event count belong to the same moment.
    const int ticks = Tenths(dps.GetText(0));
    for (int slot = 0; slot < 3; ++slot)
        dlg.Controller().StopTimer(TIMER_CLOCK_BASE + slot);
    // One extra wakeup is allowed. For ten ticks the limit is 11 events, while three separate
    // timers would cause nearly 30.
    QVERIFY2(timerEvents <= ticks + 1,
             qPrintable(QStringLiteral("%1 timer events for %2 ticks").arg(timerEvents).arg(ticks)));
    // All three clocks ticked on those wakeups.
    QVERIFY(Tenths(dps.GetText(2)) >= ticks - 1);
    // Row 4 belongs to slot 2. A clock started later may be one tick behind the first, hence the
    // minus one.
    QVERIFY(Tenths(dps.GetText(4)) >= ticks - 1);
}

// The poll shows its error box from within a tick; the running clocks go on
// counting while the box is open, as in any other modal loop.
void TestMeterCommands::clocksTickWhileTheErrorBoxIsOpen() {
    QTemporaryDir folder;
    // The file is never created, so the poll cannot open it and shows its error box.
    const QString missing = folder.filePath(QStringLiteral("Missing.log"));
    CBrindlecastDlg dlg;
    dlg.SetLogFileDialog([&](QWidget*) { return std::optional<QString>(missing); });
    const CListBox& dps = *Find<CListBox>(dlg, "IDC_DPS_LIST");
    int advancedWhileOpen = -1;
    CModalWatcher watcher([&](QWidget* widget) {
        if (qobject_cast<QMessageBox*>(widget) == nullptr)
            return;
        // This runs while the box is open. The reading taken now is the base for counting the
        // ticks that arrive before OK is pressed.
        const int atOpen = Tenths(dps.GetText(0));
        QElapsedTimer open;
        open.start();
        // qWait keeps handling events, which is what lets the clocks tick. After five seconds the
        // loop gives up, so a stalled clock fails the check below instead of leaving the box open
        // forever.
        while (Tenths(dps.GetText(0)) < atOpen + 3 && open.elapsed() < 5000)
            QTest::qWait(20);
        advancedWhileOpen = Tenths(dps.GetText(0)) - atOpen;
        PressOk(widget);
    });
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    Click(dlg, "IDC_FIND_FILE");
    // The missing log yields no lines that could start a clock, so the test starts one itself.
    dlg.Controller().StartTimer(TIMER_CLOCK_BASE);
    Click(dlg, "IDC_START");

    QTRY_COMPARE_WITH_TIMEOUT(watcher.Answered(), 1, 5000);
    QVERIFY2(advancedWhileOpen >= 3, qPrintable(QString::number(advancedWhileOpen)));
    // The failed poll must stop its own timer, or the next tick would raise the same box again.
    // The clock is not part of that failure and keeps running.
    QVERIFY(!dlg.IsTimerRunning(TIMER_POLL));
    QVERIFY(dlg.IsTimerRunning(TIMER_CLOCK_BASE));
}

void TestMeterCommands::togglePressedTwice_data() {
    QTest::addColumn<Toggle>("toggle");
    QTest::addColumn<QString>("offCaption");
    QTest::addColumn<QString>("onCaption");
    QTest::newRow("always on top") << Toggle::Topmost << kTopmostOff << kTopmostOn;
    QTest::newRow("party lock") << Toggle::PartyLock << kPartyLockOff << kPartyLockOn;
}

void TestMeterCommands::togglePressedTwice() {
    QFETCH(Toggle, toggle);
    QFETCH(QString, offCaption);
    QFETCH(QString, onCaption);
    CBrindlecastDlg dlg;
    dlg.show();
    // IsOn looks at the native window, which is there only after the dialog has been shown.
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    const QPushButton* button = Find<QPushButton>(dlg, ButtonName(toggle));

    Click(dlg, ButtonName(toggle));
    QCOMPARE(button->text(), onCaption);
    QVERIFY(IsOn(dlg, toggle));

    Click(dlg, ButtonName(toggle));
    QCOMPARE(button->text(), offCaption);
    QVERIFY(!IsOn(dlg, toggle));
    QVERIFY(dlg.isVisible());
}

// Re-creating the window to change its flags would hide it, and hiding a
// dialog ends its modal loop: the application would quit.
void TestMeterCommands::topmostKeepsTheModalLoopAndGeometry() {
    CBrindlecastDlg dlg;
    QRect before, afterOn, afterOff;
    bool visibleThroughout = true;
    // exec blocks until the dialog ends, so the steps are queued beforehand and run from inside
    // its modal loop.
    QTimer::singleShot(0, &dlg, [&] {
        visibleThroughout = QTest::qWaitForWindowExposed(&dlg);
        before = dlg.geometry();
        Click(dlg, "IDC_TOPMOST");
        visibleThroughout = visibleThroughout && dlg.isVisible();
        afterOn = dlg.geometry();
        Click(dlg, "IDC_TOPMOST");
        visibleThroughout = visibleThroughout && dlg.isVisible();
        afterOff = dlg.geometry();
        // The end is delayed so that the loop first gets time to react to the toggles. Had one of
        // them hidden the dialog, exec would already have returned with a result other than 42.
        QTimer::singleShot(50, &dlg, [&] { dlg.done(42); });
    });
    QCOMPARE(dlg.exec(), 42);
    QVERIFY(visibleThroughout);
    QCOMPARE(afterOn, before);
    QCOMPARE(afterOff, before);
}

void TestMeterCommands::opacityFollowsSliderKeys_data() {
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("alpha");
    // The slider starts at 70 percent. Alpha is the position times 255 / 100, rounded down: 69
    // gives 175.95, so 175. The next two come out exact, 80 as 204 and 40 as 102.
    QTest::newRow("arrow left: one down") << QList<int>{Qt::Key_Left} << 69 << 175;
    QTest::newRow("page up: ten up") << QList<int>{Qt::Key_PageUp} << 80 << 204;
    QTest::newRow("home: the range's 40 percent") << QList<int>{Qt::Key_Home} << 40 << 102;
}

void TestMeterCommands::opacityFollowsSliderKeys() {
    QFETCH(QList<int>, keys);
    QFETCH(int, position);
    QFETCH(int, alpha);
    CBrindlecastDlg dlg;
    dlg.show();
    dlg.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    auto* slider = Find<QSlider>(dlg, "IDC_OPACITY");
    slider->setFocus();

    for (const int key : keys)
        QTest::keyClick(slider, Qt::Key(key));

    QCOMPARE(slider->value(), position);
    QCOMPARE(WindowAlpha(dlg), alpha);
}

void TestMeterCommands::opacityFollowsThumbDrag() {
    CBrindlecastDlg dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    auto* slider = Find<QSlider>(dlg, "IDC_OPACITY");
    // The option is filled by hand because QSlider's own function for it is protected. The style
    // computes the thumb's place from the range and position given here; with wrong values the
    // press would land beside the thumb and not start a drag.
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->value();
    option.sliderValue = slider->value();
    option.tickPosition = slider->tickPosition();
    const QPoint thumb = slider->style()
                             ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider)
                             .center();

    QTest::mousePress(slider, Qt::LeftButton, {}, thumb);
    // The last pixel inside the slider, so the thumb is pulled to the right as far as it goes.
    QTest::mouseMove(slider, QPoint(slider->width() - 1, thumb.y()));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(slider->width() - 1, thumb.y()));

    // Where the thumb ends depends on the style, so only the direction is checked, and then that
    // the alpha matches whatever value was reached.
    QVERIFY(slider->value() > 70);
    QCOMPARE(WindowAlpha(dlg), slider->value() * 255 / 100);
}

void TestMeterCommands::partyNamesReadWhileLocked_data() {
    // Each case must list exactly kPartySize names, empty ones included, as the test indexes the
    // list by member.
    QTest::addColumn<QStringList>("names");
    QTest::newRow("two Korean names, three empty") << QStringList{"키라", "전사킴", "", "", ""};
    QTest::newRow("all five") << QStringList{"가", "나나", "다다다", "Ab", "아이온"};
    QTest::newRow("spaces kept as typed") << QStringList{" 키라", "키라 ", "", "a b", ""};
}

void TestMeterCommands::partyNamesReadWhileLocked() {
    QFETCH(QStringList, names);
    CBrindlecastDlg dlg;
    dlg.show();
    dlg.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    for (int member = 1; member <= kPartySize; ++member) {
        auto* field = Find<QLineEdit>(dlg, ("IDC_PARTY" + std::to_string(member)).c_str());
        field->setFocus();
        // Members count from 1 and the list from 0.
        TypeText(*field, names[member - 1]);
    }

    Click(dlg, "IDC_PARTY_LOCK");

    QVERIFY(IsOn(dlg, Toggle::PartyLock));
    // One string is reused for all members and starts with leftover text, so a read that failed to
    // overwrite it for an empty field would be noticed.
    std::u16string name = u"stale";
    for (int member = 1; member <= kPartySize; ++member) {
        dlg.ReadPartyName(member, name);
        QCOMPARE(ToQString(name), names[member - 1]);
    }
}

void TestMeterCommands::logPathReadWhole_data() {
    QTest::addColumn<QString>("folder");
    // The length covers the whole path: folder, name and extension.
    QTest::addColumn<int>("length");
    QTest::newRow("short") << QStringLiteral("/") << 20;
    QTest::newRow("99") << QStringLiteral("/") << 99;
    QTest::newRow("100") << QStringLiteral("/") << 100;
    QTest::newRow("300 in a deep folder") << QStringLiteral("/a/b/c/d/e/f/g/h/") << 300;
    // Characters outside ASCII, and a space, must also survive the conversion to a filesystem path
    // and back.
    QTest::newRow("Korean folder") << QStringLiteral("/게임/채팅 기록/") << 120;
}

// A file chosen in a deep folder must still be found: the path is never cut.
void TestMeterCommands::logPathReadWhole() {
    QFETCH(QString, folder);
    QFETCH(int, length);
    // The name is padded to reach the wanted length, where 4 is the size of ".log". For "/" and 20
    // that makes 15 letters: 1 + 15 + 4 = 20. The folder must leave room for this.
    const QString path = folder + QString(length - folder.size() - 4, QChar(u'a')) + QStringLiteral(".log");
    QCOMPARE(path.size(), length);
    CBrindlecastDlg dlg;
    dlg.SetLogFileDialog([&](QWidget*) { return std::optional<QString>(path); });
    // Start is never clicked, so the path need not exist; only the field and what is read back
    // from it matter.
    Click(dlg, "IDC_FIND_FILE");

    QCOMPARE(Find<QLineEdit>(dlg, "IDC_LOG_PATH")->text(), path);
    // ReadLogPath returns a filesystem path, so its bytes are decoded to a QString before the
    // comparison.
    QCOMPARE(QFile::decodeName(QByteArray::fromStdString(dlg.ReadLogPath().string())), path);
}

TALLOWICK_WINDOW_TEST(TestMeterCommands, "meter_commands_test")
#include "meter_commands_test.moc"
