// The fight history window in Qt: built from its template, filled from a
// fight recorder, following it, copying a fight's summary to the clipboard,
// and closing every way the user can.
#include "dialog_builder.h"
#include "fight_history_rows.h"
#include "fight_summary.h"
#include "history_dlg.h"
#include "log_stamp.h"
#include "share_bar_list.h"
#include "window_probe.h"

#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace tallowick;
using namespace tallowick::test;
using tallowick::ui::CHistoryDlg;
using tallowick::ui::CListBox;
using tallowick::ui::CShareBarList;

namespace {

const std::int64_t kNoon = ReadLogStamp(std::string_view("2026.12.15 12:00:00 : "));

void Hit(CFightRecorder& recorder, int slot, std::int64_t amount, std::int64_t seconds) {
    grammar::LineVerdict verdict;
    verdict.ownDamage = slot == 0;
    verdict.partyMember = slot == 0 ? 0 : slot;
    recorder.OnCountedLine(verdict, amount, kNoon + seconds);
}

void Experience(CFightRecorder& recorder, std::int64_t seconds) {
    grammar::LineVerdict verdict;
    verdict.experience = true;
    recorder.OnCountedLine(verdict, 0, kNoon + seconds);
}

QString Clipboard() {
    return QGuiApplication::clipboard()->text();
}

QStringList MemberRows(const CShareBarList& list) {
    QStringList rows;
    for (int row = 0; row < list.count(); ++row)
        rows << list.item(row)->text();
    return rows;
}

} // namespace

class TestHistoryWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void opensFromTemplateOverItsOwner();
    void textsFitTheirControls();
    void rowsShowTheFightsNewestFirst();
    void copyButtonAndCtrlCPutTheSelectedSummaryOnTheClipboard();
    void followsTheRecorderWhileOpen();
    void closesByEscapeAndButtonAndOpensAgainOnTheNewest();
    void paintsEachCombatantsShareAsABar();

private:
    CListBox* Fights() const { return Find<CListBox>(*m_dialog, "IDC_FIGHT_LIST"); }
    CShareBarList* Members() const { return Find<CShareBarList>(*m_dialog, "IDC_FIGHT_MEMBERS"); }
    QPushButton* Button(const char* name) const { return Find<QPushButton>(*m_dialog, name); }

    CFightRecorder m_recorder;
    QWidget* m_owner = nullptr;
    CHistoryDlg* m_dialog = nullptr;
};

// Fight 1: the player and 강철검, ended by experience after 70 s; fight 2
// still going.
void TestHistoryWindow::init() {
    m_recorder = CFightRecorder();
    m_recorder.SetIdleGap(0);
    m_recorder.SetMemberNames({u"강철검", u"", u"", u"", u""});
    Hit(m_recorder, 0, 1'234'567, 0);
    Hit(m_recorder, 1, 750'000, 0);
    Experience(m_recorder, 70);
    Hit(m_recorder, 0, 500, 100);
    m_owner = new QWidget;
    m_owner->show();
    m_dialog = new CHistoryDlg(m_recorder, m_owner);
    m_dialog->Open();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog));
    QGuiApplication::clipboard()->setText(QStringLiteral("(before)"));
}

void TestHistoryWindow::cleanup() {
    delete m_owner; // and the dialog it owns
    m_owner = nullptr;
    m_dialog = nullptr;
}

void TestHistoryWindow::opensFromTemplateOverItsOwner() {
    QCOMPARE(m_dialog->windowTitle(), QStringLiteral("전투 기록"));
    QCOMPARE(m_dialog->parentWidget(), m_owner);
    QVERIFY(!m_dialog->isModal());
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(m_dialog->minimumSize(), m_dialog->maximumSize());

    QCOMPARE(ui::GetDlgItem(*m_dialog, 1101), Fights());
    QCOMPARE(ui::GetDlgItem(*m_dialog, 1102), Members());
    QCOMPARE(ui::GetDlgItem(*m_dialog, 1103), Button("IDC_COPY_SUMMARY"));
    QCOMPARE(ui::GetDlgItem(*m_dialog, 2), Button("IDCANCEL"));
    QCOMPARE(Button("IDC_COPY_SUMMARY")->text(), QStringLiteral("복사"));
    QCOMPARE(Button("IDCANCEL")->text(), QStringLiteral("닫기"));
    // The captions name the lists for assistive technology.
    QCOMPARE(Find<QLabel>(*m_dialog, "IDC_STATIC_FIGHTS")->buddy(), Fights());
    QCOMPARE(Find<QLabel>(*m_dialog, "IDC_STATIC_MEMBERS")->buddy(), Members());
}

void TestHistoryWindow::textsFitTheirControls() {
    for (const char* name : {"IDC_COPY_SUMMARY", "IDCANCEL"}) {
        const QPushButton* button = Button(name);
        QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) + 8 <= button->width(),
                 name);
    }
    // The widest rows: the largest figures, and a member's name of ten syllables.
    FightRecord widest;
    widest.number = 1000;
    widest.start = ReadLogStamp(std::string_view("2026.12.15 23:58:58 : "));
    widest.end = widest.start + 59 * 60 + 59;
    widest.damage[0] = 9'999'999'999;
    widest.memberNames[0] = u"가나다라마바사아자차";
    widest.damage[1] = 9'999'999'999;
    widest.activeMs[1] = 1000;
    widest.deaths[1] = 99;
    const QString fightRow = ToQString(ui::FightListText(widest, true));
    const QString memberRow = ToQString(ui::CombatantRows(widest).at(1).text);
    QVERIFY2(Fights()->fontMetrics().horizontalAdvance(fightRow) <= Fights()->viewport()->width(),
             qPrintable(fightRow));
    QVERIFY2(Members()->fontMetrics().horizontalAdvance(memberRow) <=
                 Members()->viewport()->width(),
             qPrintable(memberRow));
}

void TestHistoryWindow::rowsShowTheFightsNewestFirst() {
    QCOMPARE(Rows(*Fights()), QStringList({
                                  QStringLiteral("#2  진행 중  12:01:40  0:00  합계 500  DPS 0"),
                                  QStringLiteral("#1  12:00:00  1:10  합계 1,984,567  DPS 28,350"),
                              }));
    QCOMPARE(Fights()->GetCurSel(), 0);
    QCOMPARE(MemberRows(*Members()),
             QStringList({QStringLiteral("나  500  100%  0:00  DPS 0  사망 0")}));
    QCOMPARE(Members()->GetShare(0), 1.0);
}

void TestHistoryWindow::copyButtonAndCtrlCPutTheSelectedSummaryOnTheClipboard() {
    // The user picks the ended fight.
    const int rowHeight = Fights()->fontMetrics().height();
    QTest::mouseClick(Fights()->viewport(), Qt::LeftButton, {},
                      QPoint(20, rowHeight + rowHeight / 2));
    QCOMPARE(Fights()->GetCurSel(), 1);
    QCOMPARE(MemberRows(*Members()),
             QStringList({QStringLiteral("나  1,234,567  62%  1:10  DPS 17,636  사망 0"),
                          QStringLiteral("강철검  750,000  38%  1:10  DPS 10,714  사망 0")}));
    const QString summary = ToQString(FightSummary(m_recorder.Kept(0)));
    QCOMPARE(summary,
             QStringLiteral(
                 "전투 #1 1:10 | 나 1,234,567 62% DPS 17,636 | 강철검 750,000 38% DPS 10,714"));

    QTest::mouseClick(Button("IDC_COPY_SUMMARY"), Qt::LeftButton);
    QCOMPARE(Clipboard(), summary);

    // Ctrl+C wherever the focus is in the window.
    for (QWidget* focus :
         std::initializer_list<QWidget*>{Fights(), Members(), Button("IDCANCEL")}) {
        QGuiApplication::clipboard()->setText(QStringLiteral("(before)"));
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(Clipboard(), summary);
    }
    QVERIFY(m_dialog->isVisible());
}

void TestHistoryWindow::followsTheRecorderWhileOpen() {
    Hit(m_recorder, 0, 1500, 104);
    m_dialog->Refresh();
    QCOMPARE(Fights()->GetText(0),
             QStringLiteral("#2  진행 중  12:01:40  0:04  합계 2,000  DPS 500"));
    QCOMPARE(Fights()->GetCurSel(), 0);

    Experience(m_recorder, 105);
    Hit(m_recorder, 1, 30, 200);
    m_dialog->Refresh();
    QCOMPARE(Fights()->GetCount(), 3);
    QCOMPARE(Fights()->GetText(1), QStringLiteral("#2  12:01:40  0:05  합계 2,000  DPS 400"));
    QCOMPARE(Fights()->GetCurSel(), 1); // the fight that ended stays selected
    QCOMPARE(MemberRows(*Members()),
             QStringList({QStringLiteral("나  2,000  100%  0:05  DPS 400  사망 0")}));

    QTest::keyClick(Fights(), Qt::Key_Home);
    QCOMPARE(MemberRows(*Members()),
             QStringList({QStringLiteral("강철검  30  100%  0:00  DPS 0  사망 0")}));
}

void TestHistoryWindow::closesByEscapeAndButtonAndOpensAgainOnTheNewest() {
    QTest::keyClick(Fights(), Qt::Key_End);
    QCOMPARE(Fights()->GetCurSel(), 1);
    QTest::keyClick(m_dialog, Qt::Key_Escape);
    QVERIFY(!m_dialog->isVisible());

    // Closed, it does not follow the recorder; opened again, it catches up.
    Hit(m_recorder, 0, 1, 110);
    Experience(m_recorder, 111);
    m_dialog->Refresh();
    QCOMPARE(Fights()->GetCount(), 2);
    m_dialog->Open();
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(Fights()->GetCount(), 2);
    QCOMPARE(Fights()->GetText(0), QStringLiteral("#2  12:01:40  0:11  합계 501  DPS 45"));
    QCOMPARE(Fights()->GetCurSel(), 0);

    QTest::mouseClick(Button("IDCANCEL"), Qt::LeftButton);
    QVERIFY(!m_dialog->isVisible());
    m_dialog->Open();
    m_dialog->close(); // the close box
    QVERIFY(!m_dialog->isVisible());
    QVERIFY(m_owner->isVisible());
}

void TestHistoryWindow::paintsEachCombatantsShareAsABar() {
    m_dialog->Refresh();
    QTest::keyClick(Fights(), Qt::Key_Down); // fight 1: shares 62 % and 38 %
    Members()->clearSelection();
    Members()->setCurrentRow(-1);
    QCOMPARE(Members()->count(), 2);
    QCoreApplication::processEvents(); // the list lays its items out later
    const QImage image = Members()->viewport()->grab().toImage();
    for (int row = 0; row < 2; ++row) {
        const QRect rect = Members()->visualItemRect(Members()->item(row));
        const int barEnd = static_cast<int>(Members()->GetShare(row) * rect.width());
        const int y = rect.top() + 1; // above the text
        const QColor inBar = image.pixelColor(barEnd - 3, y);
        const QColor pastBar = image.pixelColor(barEnd + 3, y);
        QVERIFY2(inBar != pastBar, qPrintable(QString::number(row)));
        QCOMPARE(pastBar, Members()->palette().color(QPalette::Base));
    }
}

QTEST_MAIN(TestHistoryWindow)
#include "history_window_test.moc"
