// The window following a chat log that the test keeps writing in code page
// 949, as the game does: readouts and the event log follow each new line.
#include "brindlecast_dlg.h"
#include "readout_rows.h"
#include "window_probe.h"
#include "window_test_main.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

using namespace tallowick;
using namespace tallowick::test;
using tallowick::ui::CBrindlecastDlg;
using tallowick::ui::CListBox;

namespace {

const QString kStamp = QStringLiteral("2026.12.15 20:13:05 : ");

QString Damage(const QString& amount) {
    return kStamp + QStringLiteral("고블린에게 ") + amount + QStringLiteral("의 대미지를 줬습니다.");
}
QString PartyDamage(const QString& name, const QString& amount) {
    return kStamp + name + QStringLiteral("가 고블린에게 ") + amount +
           QStringLiteral("의 대미지를 주고 기절시켰습니다.");
}
const QString kExperience = kStamp + QStringLiteral("1,200만큼의 경험치를 얻었습니다.");

QString Totals(int slot, std::u16string_view name, std::int64_t total) {
    std::u16string row;
    rows::FormatTotals(slot, name, total, row);
    return ToQString(row);
}

} // namespace

class TestLiveRun : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void followsTheLogAsItGrows();
    void fileChosenWhileRunningKeepsTheTallies();
    void quietLogIsWatchedUntilTheGameWrites();
    void burstShownOverPolls_data();
    void burstShownOverPolls();
};

void TestLiveRun::initTestCase() {
    QVERIFY2(QStringEncoder("CP949").isValid(), "Qt has no code page 949 encoder here");
}

void TestLiveRun::followsTheLogAsItGrows() {
    QTemporaryDir folder;
    const QString log = folder.filePath(QStringLiteral("Chat.log"));
    QVERIFY(AppendLines(log, {Damage("1,000"), Damage("250")}));
    CBrindlecastDlg dlg;
    dlg.SetLogFileDialog([&](QWidget*) { return std::optional<QString>(log); });
    dlg.show();
    dlg.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    auto* party1 = Find<QLineEdit>(dlg, "IDC_PARTY1");
    party1->setFocus();
    TypeText(*party1, QStringLiteral("키라"));
    const CListBox& events = *Find<CListBox>(dlg, "IDC_LOG_LIST");
    const CListBox& totals = *Find<CListBox>(dlg, "IDC_TOTAL_LIST");
    const CListBox& dps = *Find<CListBox>(dlg, "IDC_DPS_LIST");

    Click(dlg, "IDC_FIND_FILE");
    Click(dlg, "IDC_START");

    // The first poll takes only the last line already in the file.
    QTRY_COMPARE(totals.GetText(0), Totals(0, {}, 250));
    QCOMPARE(Rows(events), QStringList{Damage("250")});
    QCOMPARE(events.GetCurSel(), 0);
    QTRY_VERIFY(Tenths(dps.GetText(0)) >= 1);

    QVERIFY(AppendLines(log, {PartyDamage("키라", "1,234")}));
    QTRY_COMPARE(totals.GetText(1), Totals(1, u"키라", 1234));
    QCOMPARE(events.GetCount(), 2);
    QCOMPARE(events.GetCurSel(), 1);
    QTRY_VERIFY(Tenths(dps.GetText(2)) >= 1);

    // Locked names are still read.
    Click(dlg, "IDC_PARTY_LOCK");
    QVERIFY(!party1->isEnabled());
    QVERIFY(AppendLines(log, {PartyDamage("키라", "766"), kExperience}));
    QTRY_COMPARE(totals.GetText(1), Totals(1, u"키라", 2000));
    QTRY_COMPARE(events.GetCount(), 4);
    QCOMPARE(events.GetText(3), kExperience);
    QCOMPARE(events.GetCurSel(), 3);
    QTRY_VERIFY(!dlg.IsTimerRunning(TIMER_CLOCK_BASE) && !dlg.IsTimerRunning(TIMER_CLOCK_BASE + 1));

    // Stop keeps every text; Start begins a new tally with a first poll.
    const QStringList totalsAtStop = Rows(totals);
    const QStringList dpsAtStop = Rows(dps);
    Click(dlg, "IDC_STOP");
    QCOMPARE(Rows(totals), totalsAtStop);
    QCOMPARE(Rows(dps), dpsAtStop);
    QCOMPARE(events.GetCount(), 4);
    QVERIFY(AppendLines(log, {Damage("5")}));
    Click(dlg, "IDC_START");
    QTRY_COMPARE(totals.GetText(0), Totals(0, {}, 5));
    QCOMPARE(events.GetText(events.GetCount() - 1), Damage("5"));
}

void TestLiveRun::fileChosenWhileRunningKeepsTheTallies() {
    QTemporaryDir folder;
    const QString first = folder.filePath(QStringLiteral("Chat.log"));
    const QString second = folder.filePath(QStringLiteral("Chat2.log"));
    QVERIFY(AppendLines(first, {Damage("250")}));
    QVERIFY(AppendLines(second, {Damage("7"), Damage("40")}));
    QString choice = first;
    CBrindlecastDlg dlg;
    dlg.SetLogFileDialog([&](QWidget*) { return std::optional<QString>(choice); });
    const CListBox& totals = *Find<CListBox>(dlg, "IDC_TOTAL_LIST");
    Click(dlg, "IDC_FIND_FILE");
    Click(dlg, "IDC_START");
    QTRY_COMPARE(totals.GetText(0), Totals(0, {}, 250));

    choice = second;
    Click(dlg, "IDC_FIND_FILE");
    QVERIFY(Find<QPushButton>(dlg, "IDC_START")->isEnabled());
    QVERIFY(Find<QPushButton>(dlg, "IDC_STOP")->isEnabled());
    QVERIFY(dlg.IsTimerRunning(TIMER_POLL));

    // The new file is read afresh, from its last line; nothing was reset.
    QTRY_COMPARE(totals.GetText(0), Totals(0, {}, 290));
    Click(dlg, "IDC_START");
    QVERIFY(!Find<QPushButton>(dlg, "IDC_START")->isEnabled());
    QVERIFY(dlg.IsTimerRunning(TIMER_POLL));
}

// A log quiet for a second is watched through the system's notices rather
// than asked at every poll; the game's next write ends the watch through the
// window's event loop, and the next poll shows the line.
void TestLiveRun::quietLogIsWatchedUntilTheGameWrites() {
    QTemporaryDir folder;
    const QString log = folder.filePath(QStringLiteral("Chat.log"));
    QVERIFY(AppendLines(log, {Damage("250")}));
    CBrindlecastDlg dlg;
    dlg.SetLogFileDialog([&](QWidget*) { return std::optional<QString>(log); });
    const CListBox& events = *Find<CListBox>(dlg, "IDC_LOG_LIST");
    Click(dlg, "IDC_FIND_FILE");
    Click(dlg, "IDC_START");
    dlg.Controller().StopTimer(TIMER_POLL); // the polls below are the test's own
    for (int poll = 0; poll <= CQuietLogWatch::kQuietPolls; ++poll)
        dlg.Meter().OnTimer(TIMER_POLL);
    QVERIFY(dlg.Meter().IsLogFileWatched());
    QCOMPARE(events.GetCount(), 1);

    QVERIFY(AppendLines(log, {Damage("1,000")}));
    QTRY_VERIFY(!dlg.Meter().IsLogFileWatched());
    dlg.Meter().OnTimer(TIMER_POLL);
    QCOMPARE(Rows(events), (QStringList{Damage("250"), Damage("1,000")}));
    QCOMPARE(dlg.Meter().TotalDamage(0), 1250);

    // Stop ends a watch too: a write while stopped is not the meter's concern.
    for (int poll = 0; poll < CQuietLogWatch::kQuietPolls; ++poll)
        dlg.Meter().OnTimer(TIMER_POLL);
    QVERIFY(dlg.Meter().IsLogFileWatched());
    Click(dlg, "IDC_STOP");
    QVERIFY(!dlg.Meter().IsLogFileWatched());
}

// ---- A burst of lines, shown over several polls ----

namespace {

QString Hit(int amount) { return Damage(QString::number(amount)); }

QStringList Hits(int first, int last) {
    QStringList lines;
    for (int amount = first; amount <= last; ++amount)
        lines << Hit(amount);
    return lines;
}

constexpr int kBurst = 2500;
constexpr auto kPerPoll = static_cast<int>(ui::CMeterController::kMaxLinesPerPoll);

qint64 SumTo(int last) { return static_cast<qint64>(last) * (last + 1) / 2; }

// The last row is selected and in view.
bool LastRowShown(const CListBox& events) {
    const int last = events.GetCount() - 1;
    return events.GetCurSel() == last &&
           events.GetItemRect(last).intersects(events.viewport()->rect());
}

} // namespace

// What happens after the first poll of a burst that takes several.
void TestLiveRun::burstShownOverPolls_data() {
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<QStringList>("rows"); // the event log at the end
    QTest::addColumn<qint64>("total");     // the player's total at the end
    QTest::newRow("alone") << QString() << Hits(1, kBurst) << SumTo(kBurst);
    // Lines the game writes meanwhile come after the burst's.
    QTest::newRow("more lines meanwhile")
        << QStringLiteral("more lines") << Hits(1, kBurst + 5) << SumTo(kBurst + 5);
    // Stop drops the lines not shown yet (they were read); the next poll is a
    // first poll, of the last line written since, on a zeroed tally.
    QTest::newRow("stop meanwhile") << QStringLiteral("stop")
                                    << (Hits(1, kPerPoll) << Hit(kBurst + 5))
                                    << qint64{kBurst + 5};
}

// The test polls by itself, one tick at a time: each poll shows at most the
// window's share of lines of a tick, every row in the file's order, with the
// last one selected; the totals at the end are those of all the lines.
void TestLiveRun::burstShownOverPolls() {
    QFETCH(QString, meanwhile);
    QFETCH(QStringList, rows);
    QFETCH(qint64, total);
    QTemporaryDir folder;
    const QString log = folder.filePath(QStringLiteral("Chat.log"));
    QVERIFY(AppendLines(log, {kStamp + QStringLiteral("접속")}));
    CBrindlecastDlg dlg;
    dlg.SetLogFileDialog([&](QWidget*) { return std::optional<QString>(log); });
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    const CListBox& events = *Find<CListBox>(dlg, "IDC_LOG_LIST");
    const CListBox& totals = *Find<CListBox>(dlg, "IDC_TOTAL_LIST");
    Click(dlg, "IDC_FIND_FILE");
    Click(dlg, "IDC_START");
    dlg.Controller().StopTimer(TIMER_POLL); // the polls below are the test's own
    dlg.Meter().OnTimer(TIMER_POLL); // the first poll: the last line, which counts nothing
    QCOMPARE(events.GetCount(), 0);

    QVERIFY(AppendLines(log, Hits(1, kBurst)));
    dlg.Meter().OnTimer(TIMER_POLL);
    QCOMPARE(events.GetCount(), kPerPoll);
    QVERIFY(LastRowShown(events));
    if (meanwhile == QStringLiteral("stop"))
        Click(dlg, "IDC_STOP");
    if (!meanwhile.isEmpty())
        QVERIFY(AppendLines(log, Hits(kBurst + 1, kBurst + 5)));

    for (int poll = 0; poll < kBurst / kPerPoll + 2; ++poll) {
        const int before = events.GetCount();
        dlg.Meter().OnTimer(TIMER_POLL);
        QVERIFY(events.GetCount() - before <= kPerPoll);
        QVERIFY(LastRowShown(events));
    }
    QCOMPARE(Rows(events), rows);
    QCOMPARE(totals.GetText(0), Totals(0, {}, total));
    QCOMPARE(dlg.Meter().TotalDamage(0), total);
}

TALLOWICK_WINDOW_TEST(TestLiveRun, "live_run_test")
#include "live_run_test.moc"
