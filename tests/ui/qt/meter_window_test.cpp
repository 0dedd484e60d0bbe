// The meter window as it opens: rows, states, layout, Tab order, keys.
#include "about_dlg.h"
#include "about_template.h"
#include "brindlecast_dlg.h"
#include "dialog_units.h"
#include "meter_template.h"
#include "readout_rows.h"
#include "window_probe.h"
#include "window_test_main.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTextLayout>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace tallowick;
using namespace tallowick::test;
using tallowick::ui::CBrindlecastDlg;
using tallowick::ui::CListBox;

namespace {

// Controls whose geometry the layout and resize tests check. The static labels are not listed;
// staticsKeepTheirLinesWithinTheirBoxes takes those from the dialog template instead.
const char* const kControlNames[] = {
    "IDC_FIND_FILE", "IDC_START", "IDC_STOP", "IDC_PARTY1", "IDC_PARTY2", "IDC_PARTY3",
    "IDC_PARTY4", "IDC_PARTY5", "IDC_PARTY_LOCK", "IDC_TOPMOST", "IDC_OPACITY",
    "IDC_DPS_LIST", "IDC_TOTAL_LIST", "IDC_LOG_PATH", "IDC_LOG_LIST",
};

// Tests that send keys or read QApplication::focusWidget() need the window active, not just shown:
// while no window of the application is active, there is no focus widget to send to or compare
// with.
void ShowAndActivate(CBrindlecastDlg& dlg) {
    dlg.show();
    dlg.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
}

// Stands in for the file dialog. The running test program's own path is a file sure to exist, so
// no fixture has to be written.
std::optional<QString> ChooseExistingFile(QWidget*) { return QCoreApplication::applicationFilePath(); }

} // namespace

// Qt Test runs the private slots in turn and calls a slot once for each row its _data partner
// adds. Each test builds its own dialog, so no state carries over from one to the next.
class TestMeterWindow : public QObject {
    Q_OBJECT
private slots:
    void startUpRows();
    void startUpIsIdle();
    void startUpOpacityAndSlider();
    void threeColumnsWithinTheTemplateSize();
    void staticsKeepTheirLinesWithinTheirBoxes_data();
    void staticsKeepTheirLinesWithinTheirBoxes();
    void resizingMovesNoControl_data();
    void resizingMovesNoControl();
    void tabVisitsTemplateOrder_data();
    void tabVisitsTemplateOrder();
    void partyFieldsAreNamedByTheirLabels_data();
    void partyFieldsAreNamedByTheirLabels();
    void enterPressesStartOnlyWhenEnabled_data();
    void enterPressesStartOnlyWhenEnabled();
    void closingEndsTheDialog_data();
    void closingEndsTheDialog();
};

void TestMeterWindow::startUpRows() {
    CBrindlecastDlg dlg;
    QStringList dps;
    for (const std::u16string_view row : rows::InitialDpsRows())
        dps << ToQString(row);
    QStringList totals;
    for (const std::u16string_view row : rows::InitialTotalsRows())
        totals << ToQString(row);

    QCOMPARE(Rows(*Find<CListBox>(dlg, "IDC_DPS_LIST")), dps);
    QCOMPARE(Rows(*Find<CListBox>(dlg, "IDC_TOTAL_LIST")), totals);
    QCOMPARE(Find<CListBox>(dlg, "IDC_LOG_LIST")->GetCount(), 0);
    // The counts are pinned as well, because an empty row source and an empty list box would pass
    // the comparisons above.
    QCOMPARE(dps.size(), 12);
    QCOMPARE(totals.size(), 6);
}

void TestMeterWindow::startUpIsIdle() {
    CBrindlecastDlg dlg;
    ShowAndActivate(dlg);

    QCOMPARE(dlg.windowTitle(), QStringLiteral("Tallowick"));
    QVERIFY(!dlg.windowIcon().isNull());
    QVERIFY(Find<QLineEdit>(dlg, "IDC_LOG_PATH")->text().isEmpty());
    QVERIFY(Find<QLineEdit>(dlg, "IDC_LOG_PATH")->isReadOnly());
    QVERIFY(!Find<QPushButton>(dlg, "IDC_START")->isEnabled());
    QVERIFY(!Find<QPushButton>(dlg, "IDC_STOP")->isEnabled());
    for (const char* name : {"IDC_PARTY1", "IDC_PARTY2", "IDC_PARTY3", "IDC_PARTY4", "IDC_PARTY5"}) {
        QVERIFY(Find<QLineEdit>(dlg, name)->text().isEmpty());
        QVERIFY(Find<QLineEdit>(dlg, name)->isEnabled());
    }
    QCOMPARE(Find<QPushButton>(dlg, "IDC_PARTY_LOCK")->text(), QStringLiteral("파티원 입력 완료"));
    QCOMPARE(Find<QPushButton>(dlg, "IDC_TOPMOST")->text(), QStringLiteral("항상위 설정"));
    QVERIFY(!dlg.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The range is half-open: it runs from the poll timer to the last slot's clock,
    // TIMER_CLOCK_BASE + kSlotCount - 1. A timer id added outside it would not be checked here.
    for (int id = TIMER_POLL; id < TIMER_CLOCK_BASE + kSlotCount; ++id)
        QVERIFY2(!dlg.IsTimerRunning(id), qPrintable(QString::number(id)));
    QCOMPARE(QApplication::focusWidget(), Find<QPushButton>(dlg, "IDC_FIND_FILE"));
}

void TestMeterWindow::startUpOpacityAndSlider() {
    CBrindlecastDlg dlg;
    const QSlider* slider = Find<QSlider>(dlg, "IDC_OPACITY");
    // 70 percent of 255 is 178.5, and the fraction is dropped. The slider value checked below is
    // the same opacity in percent, so the two have to change together.
    QCOMPARE(WindowAlpha(dlg), 178);
    QCOMPARE(slider->minimum(), 40);
    QCOMPARE(slider->maximum(), 100);
    QCOMPARE(slider->value(), 70);
    QCOMPARE(slider->tickInterval(), 10);
    QCOMPARE(slider->tickPosition(), QSlider::TicksBothSides);
    QCOMPARE(slider->singleStep(), 1);
    QCOMPARE(slider->pageStep(), 10);
}

void TestMeterWindow::threeColumnsWithinTheTemplateSize() {
    CBrindlecastDlg dlg;
    // geometry() is relative to the parent widget, so these rectangles compare with dlg.rect() and
    // with one another only as long as the controls are direct children of the dialog.
    auto rect = [&](const char* name) { return Find<QWidget>(dlg, name)->geometry(); };
    const QRect client = dlg.rect();
    for (const char* name : kControlNames)
        QVERIFY2(client.contains(rect(name)), name);

    // Left column ends before the middle one starts; the middle one before the log.
    const int middleLeft = std::min(rect("IDC_FIND_FILE").left(), rect("IDC_DPS_LIST").left());
    // QRect::right() is the last pixel column inside the rectangle, so the strict comparison still
    // lets columns touch: a control ending at 99 passes beside one starting at 100. The same holds
    // for bottom() and top() below.
    for (const char* name : {"IDC_LOG_PATH", "IDC_PARTY1", "IDC_PARTY5", "IDC_PARTY_LOCK",
                             "IDC_TOPMOST", "IDC_OPACITY"})
        QVERIFY2(rect(name).right() < middleLeft, name);
    const QRect log = rect("IDC_LOG_LIST");
    for (const char* name : {"IDC_FIND_FILE", "IDC_START", "IDC_STOP", "IDC_DPS_LIST", "IDC_TOTAL_LIST"})
        QVERIFY2(rect(name).right() < log.left(), name);

    // Buttons side by side on one row, the lists under them, the log over the whole height.
    QVERIFY(rect("IDC_FIND_FILE").right() < rect("IDC_START").left());
    QVERIFY(rect("IDC_START").right() < rect("IDC_STOP").left());
    QVERIFY(rect("IDC_STOP").bottom() < rect("IDC_DPS_LIST").top());
    QVERIFY(rect("IDC_DPS_LIST").bottom() < rect("IDC_TOTAL_LIST").top());
    QVERIFY(log.top() <= rect("IDC_FIND_FILE").top());
    QVERIFY(log.bottom() >= rect("IDC_TOTAL_LIST").bottom());
    // Compares each field with the next, the last pair being 4 and 5. The names are kept in
    // QByteArray variables so that constData() stays valid during the calls.
    for (int member = 1; member < 5; ++member) {
        const QByteArray upper = "IDC_PARTY" + QByteArray::number(member);
        const QByteArray lower = "IDC_PARTY" + QByteArray::number(member + 1);
        QVERIFY(rect(upper.constData()).bottom() < rect(lower.constData()).top());
    }
}

void TestMeterWindow::staticsKeepTheirLinesWithinTheirBoxes_data() {
    QTest::addColumn<bool>("about");
    QTest::newRow("the meter window") << false;
    QTest::newRow("the About box") << true;
}

// A static's lines are the template's: none wraps, whatever font stands in for
// the template's, and none runs into the control beside it. A font is made
// smaller only as far as needed, and the static keeps the template's rectangle.
// Each line a static shows, as Qt wraps it at the static's text width: where
// its glyphs end, in the static's own coordinates.
QList<qreal> WrappedLineInkRights(const QLabel& label) {
    const QRect area = label.contentsRect();
    const QFontMetricsF metrics(label.font());
    QList<qreal> rights;
    // QTextLayout lays out one paragraph and does not break at a newline character, so each
    // template line gets a layout of its own. A line that wraps then adds more than one entry to
    // the result.
    for (const QString& text : label.text().split(u'\n')) {
        QTextLayout layout(text, label.font());
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        // createLine() returns an invalid line once the text is used up. The width has to be set
        // before textStart() and textLength() are read, since it decides where the line breaks.
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(area.width());
            // The space at which a line wrapped belongs to that line but leaves no ink, so it is
            // trimmed before measuring.
            const QString shown = text.mid(line.textStart(), line.textLength()).trimmed();
            const qreal offset = label.alignment().testFlag(Qt::AlignHCenter)
                                     ? (area.width() - line.naturalTextWidth()) / 2
                                     : 0;
            // Uses the bounding rectangle of the glyphs rather than their advance width, because a
            // glyph may reach past its advance and it is the ink that must not touch the next
            // control.
            rights << area.left() + offset + metrics.boundingRect(shown).right();
        }
        layout.endLayout();
    }
    return rights;
}

// A static's wrapped lines stay inside its rectangle, one horizontal dialog
// unit clear of its right edge, so that none touches the control beside it
// (the note and the totals list), whatever font stands in for the template's;
// all of them fit its height; and the static keeps the template's rectangle.
void TestMeterWindow::staticsKeepTheirLinesWithinTheirBoxes() {
    QFETCH(bool, about);
    std::unique_ptr<QWidget> dialog;
    if (about)
        dialog = std::make_unique<ui::CAboutDlg>(nullptr);
    else
        dialog = std::make_unique<CBrindlecastDlg>();
    // Has to be the template of the dialog built above, as the loop looks up that template's
    // control names in it.
    const ui::DialogTemplate& dlgTemplate = about ? ui::AboutTemplate() : ui::MeterTemplate();
    const ui::CDialogUnits units = ui::CDialogUnits::FromFont(dialog->font());
    // One horizontal dialog unit in pixels, got by mapping a rectangle one unit wide. It varies
    // with the dialog's font, so it is worked out here and not written as a constant.
    const qreal gap = units.MapDialogRect({0, 0, 1, 0}).width();

    int statics = 0;
    for (const ui::ControlTemplate& control : dlgTemplate.controls) {
        if (control.kind != ui::ControlKind::Static)
            continue;
        ++statics;
        const auto* label = Find<QLabel>(*dialog, control.name);
        QVERIFY2(label != nullptr, control.name);
        QCOMPARE(label->geometry(), units.MapDialogRect(control.rect));
        // The expected rectangle was mapped with units of the dialog's font, so a static with a
        // font of its own would be measured against the wrong scale.
        QCOMPARE(label->font(), dialog->font());
        const QList<qreal> rights = WrappedLineInkRights(*label);
        for (const qreal right : rights)
            QVERIFY2(right <= label->width() - gap,
                     qPrintable(QStringLiteral("%1: a line ends at %2 of %3")
                                    .arg(control.name).arg(right).arg(label->width())));
        // The one pixel of slack allows for fractional font heights in a box of whole pixels:
        // three lines of 15.2 need 45.6 and still pass in a box 45 high.
        QVERIFY2(static_cast<qreal>(rights.size()) * QFontMetricsF(label->font()).height() <=
                     label->contentsRect().height() + 1,
                 control.name);
    }
    // Without this, a template with no statics would pass with nothing checked.
    QVERIFY(statics > 0);
}

void TestMeterWindow::resizingMovesNoControl_data() {
    QTest::addColumn<int>("widthChange");
    QTest::addColumn<int>("heightChange");
    QTest::newRow("enlarged") << 500 << 300;
    QTest::newRow("narrower than the event log's left edge") << -700 << 0;
    QTest::newRow("shrunk both ways") << -600 << -250;
}

void TestMeterWindow::resizingMovesNoControl() {
    QFETCH(int, widthChange);
    QFETCH(int, heightChange);
    CBrindlecastDlg dlg;
    dlg.show();
    // The positions are recorded only after the window is on screen, so that whatever showing it
    // does to the layout is not mistaken for an effect of the resize.
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QHash<QString, QRect> before;
    for (const char* name : kControlNames)
        before.insert(name, Find<QWidget>(dlg, name)->geometry());

    // Keeps both sides at least 1: a window 650 wide with a change of -700 is resized to 1, not to
    // -50.
    const QSize size(std::max(1, dlg.width() + widthChange), std::max(1, dlg.height() + heightChange));
    dlg.resize(size);
    // The window system may apply a resize later, so the size is polled. This also fails if a
    // minimum size keeps the window from shrinking, in which case the comparison below would prove
    // nothing.
    QTRY_COMPARE(dlg.size(), size);

    for (const char* name : kControlNames)
        QCOMPARE(Find<QWidget>(dlg, name)->geometry(), before.value(name));
}

void TestMeterWindow::tabVisitsTemplateOrder_data() {
    QTest::addColumn<bool>("startEnabled");
    QTest::addColumn<QStringList>("order");
    // One full round from the Find File button, which is why that name comes last. The log path
    // and the event log are absent because Tab is expected to skip them, and Stop because the
    // meter is not started in either row.
    const QStringList afterStop = {"IDC_PARTY1", "IDC_PARTY2", "IDC_PARTY3", "IDC_PARTY4",
                                   "IDC_PARTY5", "IDC_PARTY_LOCK", "IDC_TOPMOST", "IDC_OPACITY",
                                   "IDC_DPS_LIST", "IDC_TOTAL_LIST", "IDC_FIND_FILE"};
    QTest::newRow("idle: Start and Stop passed over") << false << afterStop;
    QTest::newRow("ready: Start reached") << true << (QStringList{"IDC_START"} + afterStop);
}

void TestMeterWindow::tabVisitsTemplateOrder() {
    QFETCH(bool, startEnabled);
    QFETCH(QStringList, order);
    CBrindlecastDlg dlg;
    // Has to be set before the click on Find File, or the click would open a real dialog and wait
    // for a user.
    dlg.SetLogFileDialog(ChooseExistingFile);
    ShowAndActivate(dlg);
    if (startEnabled)
        QTest::mouseClick(Find<QPushButton>(dlg, "IDC_FIND_FILE"), Qt::LeftButton);
    // Both rows start from the same control, whether or not the button was clicked before.
    Find<QWidget>(dlg, "IDC_FIND_FILE")->setFocus();

    QStringList visited;
    // The expected list sets the number of steps, 11 when idle and 12 when ready. An extra or
    // missing stop shifts the later names, so the final comparison still catches it.
    for (qsizetype step = 0; step < order.size(); ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, order);
}

// Assistive technology reads each party field by its label, as the
// QAccessible interface that AT-SPI bridges gives it.
void TestMeterWindow::partyFieldsAreNamedByTheirLabels_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("name");
    for (int member = 1; member <= 5; ++member)
        QTest::newRow(qPrintable(QStringLiteral("member %1").arg(member)))
            << QStringLiteral("IDC_PARTY%1").arg(member)
            << QStringLiteral("IDC_STATIC_PARTY%1").arg(member)
            << QStringLiteral("파티원%1").arg(member);
}

void TestMeterWindow::partyFieldsAreNamedByTheirLabels() {
    QFETCH(QString, field);
    QFETCH(QString, label);
    QFETCH(QString, name);
    CBrindlecastDlg dlg;
    ShowAndActivate(dlg);
    // The temporary byte array lives until the end of the full expression, so the pointer is valid
    // for the whole Find call but must not be stored.
    auto* edit = Find<QLineEdit>(dlg, field.toLatin1().constData());
    auto* text = Find<QLabel>(dlg, label.toLatin1().constData());
    QCOMPARE(text->buddy(), edit);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(edit);
    QVERIFY(accessible != nullptr);
    QCOMPARE(accessible->role(), QAccessible::EditableText);
    QCOMPARE(accessible->text(QAccessible::Name), name);
    // The field may report several relations, so one that leads to this very QLabel object is
    // enough.
    bool labelled = false;
    for (const auto& [other, relation] : accessible->relations(QAccessible::Label))
        labelled = labelled || (other->object() == text && relation == QAccessible::Label);
    QVERIFY(labelled);
}

void TestMeterWindow::enterPressesStartOnlyWhenEnabled_data() {
    QTest::addColumn<bool>("fileChosen");
    QTest::newRow("idle: Start disabled") << false;
    QTest::newRow("ready: Start enabled") << true;
}

void TestMeterWindow::enterPressesStartOnlyWhenEnabled() {
    QFETCH(bool, fileChosen);
    CBrindlecastDlg dlg;
    dlg.SetLogFileDialog(ChooseExistingFile);
    ShowAndActivate(dlg);
    if (fileChosen)
        QTest::mouseClick(Find<QPushButton>(dlg, "IDC_FIND_FILE"), Qt::LeftButton);
    // Focus goes to a text field because a focused push button in a QDialog can take Return for
    // itself. From here the key can only reach Start as the dialog's default button.
    auto* party = Find<QLineEdit>(dlg, "IDC_PARTY1");
    party->setFocus();

    QTest::keyClick(party, Qt::Key_Return);

    // The row's flag doubles as the expected result: with a file chosen, Return starts polling and
    // enables Stop; without one, it changes neither.
    QCOMPARE(dlg.IsTimerRunning(TIMER_POLL), fileChosen);
    QCOMPARE(Find<QPushButton>(dlg, "IDC_STOP")->isEnabled(), fileChosen);
    // Return must not close the dialog in either row.
    QVERIFY(dlg.isVisible());
}

void TestMeterWindow::closingEndsTheDialog_data() {
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("Escape") << true;
    QTest::newRow("close box") << false;
}

void TestMeterWindow::closingEndsTheDialog() {
    QFETCH(bool, byEscape);
    CBrindlecastDlg dlg;
    // exec() blocks, so the closing step is queued first and runs inside its event loop. If the
    // window does not become active in time for Escape, close() is called instead, so that exec()
    // still returns.
    QTimer::singleShot(0, &dlg, [&] {
        if (byEscape && QTest::qWaitForWindowActive(&dlg))
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else
            dlg.close();
    });
    QCOMPARE(dlg.exec(), int(QDialog::Rejected));
    QVERIFY(!dlg.isVisible());
}

TALLOWICK_WINDOW_TEST(TestMeterWindow, "meter_window_test")
#include "meter_window_test.moc"
