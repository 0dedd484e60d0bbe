// The fight history window in Qt: built from its template beside its owner,
// its report lists (headers, cells, share bars, sorting by a click on a
// title, in-place updates that keep the selection and the scroll position,
// what assistive technology reads), filled from a fight recorder and
// following it, copying a fight's summary to the clipboard, and closing
// every way the user can.
#include "dialog_builder.h"
#include "fight_chart_view.h"
#include "fight_history_rows.h"
#include "fight_summary.h"
#include "history_dlg.h"
#include "history_template.h"
#include "log_stamp.h"
#include "report_list.h"
#include "share_bar.h"
#include "text_encoder.h"
#include "window_probe.h"
#include "window_test_main.h"

#include <QAccessible>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QtTest>

#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>
#include <utility>

using namespace tallowick;
using namespace tallowick::test;
using tallowick::ui::CHistoryDlg;
using tallowick::ui::CFightChartView;
using tallowick::ui::CReportList;

namespace {

const std::int64_t kNoon = ReadLogStamp(std::string_view("2026.12.15 12:00:00 : "));

// A damage line; `target` is whom it names as hit ("" for none).
void Hit(CFightRecorder& recorder, int slot, std::int64_t amount, std::int64_t seconds,
         std::u16string_view target = {}) {
    grammar::LineVerdict verdict;
    verdict.ownDamage = slot == 0;
    verdict.partyMember = slot == 0 ? 0 : slot;
    grammar::DamageTargets targets;
    (slot == 0 ? targets.own : targets.member).Assign(target);
    recorder.OnCountedLine(verdict, amount, kNoon + seconds, targets);
}

void Experience(CFightRecorder& recorder, std::int64_t seconds) {
    grammar::LineVerdict verdict;
    verdict.experience = true;
    recorder.OnCountedLine(verdict, 0, kNoon + seconds);
}

// A left click on a column's title.
void ClickTitle(CReportList& list, int column) {
    QHeaderView* titles = list.header();
    const QPoint at(titles->sectionViewportPosition(column) + titles->sectionSize(column) / 2,
                    titles->height() / 2);
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, at);
}

// How many pixels of an image are near a colour (antialiased lines blend
// into their background at their edges).
int PixelsNear(const QImage& image, ui::Rgb colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - colour.r) + std::abs(pixel.green() - colour.g) +
                    std::abs(pixel.blue() - colour.b) < 40)
                ++count;
        }
    return count;
}

// How many pixels of two images of one size differ by more than a trace (two
// levels of 255 in a colour): a selected row whose cells were repainted one
// by one has its corners a shade, one level, off those of the row painted
// whole.
int PixelsApart(const QImage& a, const QImage& b) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            if (std::abs(p.red() - q.red()) > 2 || std::abs(p.green() - q.green()) > 2 ||
                std::abs(p.blue() - q.blue()) > 2)
                ++count;
        }
    return count;
}

// A left click on a row of a report list.
void ClickRow(CReportList& list, int row) {
    const QRect rect = list.visualRect(list.model()->index(row, 0));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, rect.center());
}

} // namespace

class TestHistoryWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void opensFromTemplateBesideItsOwner();
    void reportListsHaveTitledAlignedColumns_data();
    void reportListsHaveTitledAlignedColumns();
    void cellsFitTheirColumns();
    void rowsShowTheFightsNewestFirst();
    void clickOnATitleSortsAndKeepsTheSelectedFight();
    void refreshRewritesCellsInPlaceKeepingSelectionAndScroll();
    void runningFightRepaintsOnlyTheCellsThatChanged();
    void newFightsMoveTheRowsBelowDownAsTheyWereDrawn();
    void assistiveTechnologyReadsNamesAndCells();
    void copyButtonAndCtrlCPutTheSelectedSummaryOnTheClipboard();
    void closesByEscapeAndButtonAndOpensAgainOnTheNewest();
    void paintsEachCombatantsShareAsABarInItsCell();
    void cellsLookAsTheStyleDrawsThem();
    void chartPaintsTheSelectedFightAndFollowsTheSelection();
    void readsEarlierFightsWithProgressAndCancel();

private:
    CReportList* Fights() const { return Find<CReportList>(*m_dialog, "IDC_FIGHT_LIST"); }
    CReportList* Members() const { return Find<CReportList>(*m_dialog, "IDC_FIGHT_MEMBERS"); }
    QPushButton* Button(const char* name) const { return Find<QPushButton>(*m_dialog, name); }

    CFightRecorder m_recorder;
    QWidget* m_owner = nullptr;
    CHistoryDlg* m_dialog = nullptr;
};

// Fight 1: the player and 강철검, ended by experience after 70 s, no target
// named; fight 2 still going, on 고블린. The owner sits at the screen's top left corner.
void TestHistoryWindow::init() {
    m_recorder = CFightRecorder();
    m_recorder.SetIdleGap(0);
    m_recorder.SetMemberNames({u"강철검", u"", u"", u"", u""});
    Hit(m_recorder, 0, 1'234'567, 0);
    Hit(m_recorder, 1, 750'000, 0);
    Experience(m_recorder, 70);
    Hit(m_recorder, 0, 500, 100, u"고블린");
    m_owner = new QWidget;
    m_owner->setGeometry(QGuiApplication::primaryScreen()->availableGeometry().left(),
                         QGuiApplication::primaryScreen()->availableGeometry().top(), 200, 150);
    m_owner->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_owner));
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

void TestHistoryWindow::opensFromTemplateBesideItsOwner() {
    QCOMPARE(m_dialog->windowTitle(), QStringLiteral("전투 기록"));
    QCOMPARE(m_dialog->parentWidget(), m_owner);
    QVERIFY(!m_dialog->isModal());
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(m_dialog->minimumSize(), m_dialog->maximumSize());

    QCOMPARE(ui::GetDlgItem(*m_dialog, 1101), Fights());
    QCOMPARE(ui::GetDlgItem(*m_dialog, 1102), Members());
    QCOMPARE(ui::GetDlgItem(*m_dialog, 1103), Button("IDC_COPY_SUMMARY"));
    QCOMPARE(ui::GetDlgItem(*m_dialog, 1105), Button("IDC_SAVE_REPORT"));
    QCOMPARE(ui::GetDlgItem(*m_dialog, 2), Button("IDCANCEL"));
    QCOMPARE(Button("IDC_COPY_SUMMARY")->text(), QStringLiteral("복사"));
    QCOMPARE(Button("IDC_SAVE_REPORT")->text(), QStringLiteral("보고서 저장(&S)..."));
    QCOMPARE(Button("IDCANCEL")->text(), QStringLiteral("닫기"));
    QCOMPARE(m_dialog->focusWidget(), Fights());

    // Beside the owner, not over it, and on the screen.
    const QRect owner = m_owner->frameGeometry();
    const QRect history = m_dialog->frameGeometry();
    QVERIFY2(!history.intersects(owner), "over the meter window's readouts");
    QCOMPARE(history.left(), owner.right() + 1);
    QCOMPARE(history.top(), owner.top());
    QVERIFY(m_owner->screen()->availableGeometry().contains(history));
}

void TestHistoryWindow::reportListsHaveTitledAlignedColumns_data() {
    QTest::addColumn<int>("list");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("right");
    QTest::addColumn<QString>("firstCell");
    QTest::newRow("번호") << 1101 << 0 << "번호" << true << "진행 중 2";
    QTest::newRow("대상") << 1101 << 1 << "대상" << false << "고블린";
    QTest::newRow("시작") << 1101 << 2 << "시작" << false << "12:01:40";
    QTest::newRow("길이") << 1101 << 3 << "길이" << true << "0:01";
    QTest::newRow("합계") << 1101 << 4 << "합계" << true << "500";
    QTest::newRow("DPS fights") << 1101 << 5 << "DPS" << true << "500";
    QTest::newRow("이름") << 1102 << 0 << "이름" << false << "나";
    QTest::newRow("대미지") << 1102 << 1 << "대미지" << true << "500";
    QTest::newRow("비율") << 1102 << 2 << "비율" << true << "100%";
    QTest::newRow("시간") << 1102 << 3 << "시간" << true << "0:01";
    QTest::newRow("DPS members") << 1102 << 4 << "DPS" << true << "500";
    QTest::newRow("사망") << 1102 << 5 << "사망" << true << "0";
}

// Each column under its title, as wide as the title needs at least, its
// figures and its title on the same side.
void TestHistoryWindow::reportListsHaveTitledAlignedColumns() {
    QFETCH(int, list);
    QFETCH(int, column);
    QFETCH(QString, title);
    QFETCH(bool, right);
    QFETCH(QString, firstCell);
    auto* report = qobject_cast<CReportList*>(ui::GetDlgItem(*m_dialog, list));
    QVERIFY(report != nullptr);
    QCOMPARE(report->ColumnCount(), 6);
    QVERIFY(!report->isHeaderHidden());
    const QAbstractItemModel* model = report->model();
    QCOMPARE(model->headerData(column, Qt::Horizontal).toString(), title);
    QVERIFY(report->header()->sectionSize(column) >
            report->fontMetrics().horizontalAdvance(title));
    const Qt::Alignment side = right ? Qt::AlignRight : Qt::AlignLeft;
    const QModelIndex cell = model->index(0, column);
    QCOMPARE(cell.data(Qt::DisplayRole).toString(), firstCell);
    QCOMPARE(Qt::Alignment(cell.data(Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask,
             side);
    QCOMPARE(Qt::Alignment(model->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole).toInt()) &
                 Qt::AlignHorizontal_Mask,
             side);
}

void TestHistoryWindow::cellsFitTheirColumns() {
    for (const QPushButton* button :
         {Button("IDC_SAVE_REPORT"), Button("IDC_COPY_SUMMARY"), Button("IDCANCEL")})
        QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) + 8 <= button->width(),
                 qPrintable(button->objectName()));
    // The widest cells: the largest figures, and a member's name of ten syllables.
    FightRecord widest;
    widest.number = 9999;
    widest.start = ReadLogStamp(std::string_view("2026.12.15 23:58:58 : "));
    widest.end = widest.start + 59 * 60 + 59;
    widest.damage[0] = 9'999'999'999;
    widest.memberNames[0] = u"가나다라마바사아자차";
    widest.damage[1] = 9'999'999'999;
    widest.activeMs[1] = 1000;
    widest.deaths[1] = 99;
    const ui::FightRow fight = ui::MakeFightRow(widest, true);
    const ui::CombatantRow member = ui::CombatantRows(widest).at(1);
    const int margins = 6; // the cell's text margins
    for (int column = 0; column < 6; ++column) {
        if (column != ui::kFightTarget) {
            const QString text = ToQString(fight.cells[static_cast<std::size_t>(column)]);
            QVERIFY2(Fights()->fontMetrics().horizontalAdvance(text) + margins <=
                         Fights()->columnWidth(column),
                     qPrintable(text));
        }
        const QString text = ToQString(member.cells[static_cast<std::size_t>(column)]);
        QVERIFY2(Members()->fontMetrics().horizontalAdvance(text) + margins <=
                     Members()->columnWidth(column),
                 qPrintable(text));
    }
    // All columns in view beside the vertical scroll bar.
    for (const CReportList* list : {Fights(), Members()}) {
        int width = 0;
        for (int column = 0; column < 6; ++column)
            width += list->columnWidth(column);
        QVERIFY(width <= list->viewport()->width());
    }
}

// The rows' texts and order are the history's (tests/ui/history); here the
// list shows them, with the first row selected and the header's sort mark.
void TestHistoryWindow::rowsShowTheFightsNewestFirst() {
    QCOMPARE(Fights()->RowCount(), 2);
    QCOMPARE(Fights()->Cell(0, 0), QStringLiteral("진행 중 2"));
    QCOMPARE(Fights()->SelectedRow(), 0);
    QCOMPARE(Members()->Share(0), 1.0);
    QCOMPARE(Fights()->header()->sortIndicatorSection(), 0);
    QCOMPARE(Fights()->header()->sortIndicatorOrder(), Qt::DescendingOrder);
}

// A click on 합계 sorts the fights by it, largest first; again, smallest
// first. The selected fight stays selected wherever its row goes.
void TestHistoryWindow::clickOnATitleSortsAndKeepsTheSelectedFight() {
    Hit(m_recorder, 0, 2'000'000, 104); // fight 2 now the largest
    Experience(m_recorder, 105);
    Hit(m_recorder, 2, 7, 200);
    m_dialog->Refresh();
    ClickRow(*Fights(), 2); // fight 1
    QCOMPARE(Fights()->SelectedRow(), 2);
    const struct {
        int column;
        QList<int> numbers;
        Qt::SortOrder order;
    } steps[] = {
        {4, {2, 1, 3}, Qt::DescendingOrder},
        {4, {3, 1, 2}, Qt::AscendingOrder},
        {0, {3, 2, 1}, Qt::DescendingOrder},
    };
    for (const auto& step : steps) {
        ClickTitle(*Fights(), step.column);
        QList<int> numbers;
        for (int row = 0; row < Fights()->RowCount(); ++row)
            numbers << Fights()->Cell(row, 0).section(QLatin1Char(' '), -1).toInt();
        QCOMPARE(numbers, step.numbers);
        QCOMPARE(Fights()->header()->sortIndicatorSection(), step.column);
        QCOMPARE(Fights()->header()->sortIndicatorOrder(), step.order);
        QCOMPARE(Fights()->SelectedRow(), static_cast<int>(step.numbers.indexOf(1)));
        QCOMPARE(Rows(*Members()).size(), 2); // fight 1's combatants
    }
    // The combatants sort by name.
    ClickTitle(*Members(), 0);
    QCOMPARE(Rows(*Members()),
             QStringList({QStringLiteral("강철검|750,000|38%|1:10|10,714|0"),
                          QStringLiteral("나|1,234,567|62%|1:10|17,637|0")}));
    QCOMPARE(Members()->Share(0), 750'000 / 1'984'567.0);
    QCOMPARE(Members()->header()->sortIndicatorOrder(), Qt::AscendingOrder);
}

// Many fights, the list scrolled down, an older fight selected: a poll that
// changes the running fight rewrites its cells; no row is inserted or
// removed, and the selection and scroll position stay.
// The running fight's row and its combatants' rows at each refresh: only the
// cells whose text or share bar changed are repainted, not whole rows or lists.
void TestHistoryWindow::runningFightRepaintsOnlyTheCellsThatChanged() {
    Hit(m_recorder, 1, 100, 101, u"고블린"); // fight 2: the player 500, 강철검 100
    m_dialog->Refresh();
    QCOMPARE(Members()->RowCount(), 2);
    QTest::qWait(50); // the lists lay out their new rows, and paint them
    const auto cells = [](const CReportList& list) {
        QStringList texts;
        for (int row = 0; row < list.RowCount(); ++row)
            for (int column = 0; column < list.ColumnCount(); ++column)
                texts << list.Cell(row, column);
        return texts;
    };
    const QStringList fightsBefore = cells(*Fights());
    const QStringList membersBefore = cells(*Members());
    const double shareBefore = Members()->Share(0);
    CPaintRecorder fightPaints(*Fights()->viewport());
    CPaintRecorder memberPaints(*Members()->viewport());

    Hit(m_recorder, 0, 200, 102, u"고블린"); // the player 700: every share changes
    m_dialog->Refresh();
    QCoreApplication::processEvents();

    const auto changedCells = [&](const CReportList& list, const QStringList& before) {
        QRegion region;
        const QStringList after = cells(list);
        for (int i = 0; i < after.size(); ++i)
            if (after[i] != before[i])
                region += list.visualRect(
                    list.model()->index(i / list.ColumnCount(), i % list.ColumnCount()));
        return region;
    };
    QRegion fightCells = changedCells(*Fights(), fightsBefore);
    QRegion memberCells = changedCells(*Members(), membersBefore);
    QVERIFY(Members()->Share(0) != shareBefore);
    for (int row = 0; row < 2; ++row) // the share column draws the bars
        memberCells += Members()->visualRect(Members()->model()->index(row, 2));
    QVERIFY(!fightPaints.painted.isEmpty());
    QVERIFY(!memberPaints.painted.isEmpty());
    QVERIFY((fightPaints.painted - fightCells).isEmpty());
    QVERIFY((memberPaints.painted - memberCells).isEmpty());
}

// Each refresh ends the running fight (its cells change) and starts a new
// one at the top of the fight list. After each, the list and its titles on
// screen show what painting them afresh shows; once the list has its scroll
// bar, a new fight paints only the new row and the one whose cells changed,
// and the titles not at all.
void TestHistoryWindow::newFightsMoveTheRowsBelowDownAsTheyWereDrawn() {
    CReportList* list = Fights();
    QWidget* port = list->viewport();
    QWidget* titles = list->header()->viewport();
    const auto afresh = [](QWidget* widget) {
        return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    const int inView = port->height() / list->visualRect(list->model()->index(0, 0)).height();
    std::int64_t second = 200;
    for (int fight = 0; fight < inView + 4; ++fight) {
        CPaintRecorder rowPaints(*port);
        CPaintRecorder titlePaints(*titles);
        Hit(m_recorder, 0, 100 + fight, second, u"고블린");
        Experience(m_recorder, second + 1);
        Hit(m_recorder, 0, 50, second + 2, u"늑대");
        second += 10;
        m_dialog->Refresh();
        QTest::qWait(20); // a layout the list puts off, and the paints
        if (fight > inView) {
            QRegion topTwoRows;
            for (int row = 0; row < 2; ++row) {
                const QRect cell = list->visualRect(list->model()->index(row, 0));
                topTwoRows += QRect(0, cell.top(), port->width(), cell.height());
            }
            const QByteArray at = QByteArray::number(fight);
            QVERIFY2((rowPaints.painted - topTwoRows).isEmpty(), at.constData());
            QVERIFY2(titlePaints.painted.isEmpty(), at.constData());
        }
        for (QWidget* widget : {port, titles}) {
            const QImage shown = OnScreen(*widget);
            QCOMPARE(shown.size(), widget->size());
            QCOMPARE(PixelsApart(shown, afresh(widget)), 0);
        }
    }
    QCOMPARE(list->RowCount(), inView + 6);
}

void TestHistoryWindow::refreshRewritesCellsInPlaceKeepingSelectionAndScroll() {
    for (int i = 0; i < 40; ++i) {
        Hit(m_recorder, 0, 10 + i, 1000 + i * 60);
        Experience(m_recorder, 1010 + i * 60);
    }
    Hit(m_recorder, 1, 5, 5000);
    m_dialog->Refresh();
    QCOMPARE(Fights()->RowCount(), 42);
    ClickRow(*Fights(), 1);
    QScrollBar* scroll = Fights()->verticalScrollBar();
    QVERIFY(scroll->maximum() > 0);
    scroll->setValue(scroll->maximum() / 2);
    const int scrolled = scroll->value();
    QVERIFY(scrolled > 0);
    QSignalSpy inserted(Fights()->model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(Fights()->model(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(Fights()->model(), &QAbstractItemModel::dataChanged);

    Hit(m_recorder, 1, 995, 5010);
    m_dialog->Refresh();
    QCOMPARE(Fights()->Cell(0, 4), QStringLiteral("1,000"));
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(removed.count(), 0);
    QCOMPARE(changed.count(), 3); // length, total, DPS
    QCOMPARE(Fights()->SelectedRow(), 1);
    QCOMPARE(scroll->value(), scrolled);
    QCOMPARE(Fights()->Cell(1, 0), QStringLiteral("41"));

    // A new fight arrives above: the rows in view stay where they were.
    const int top = Fights()->TopRow();
    QVERIFY(top > 0);
    const QString inView = Fights()->Cell(top, 0);
    Experience(m_recorder, 5011);
    Hit(m_recorder, 0, 7, 5100);
    m_dialog->Refresh();
    QCOMPARE(Fights()->RowCount(), 43);
    QCOMPARE(Fights()->Cell(0, 0), QStringLiteral("진행 중 43"));
    QCOMPARE(Fights()->TopRow(), top + 1);
    QCOMPARE(Fights()->Cell(Fights()->TopRow(), 0), inView);
    QCOMPARE(Fights()->SelectedRow(), 2); // fight 41 still
}

void TestHistoryWindow::assistiveTechnologyReadsNamesAndCells() {
    QTest::keyClick(Fights(), Qt::Key_Down); // fight 1
    QCoreApplication::processEvents(); // the lists lay their new rows out
    const struct {
        CReportList* list;
        QString name;
        int row;
        int column;
        QString cell;
    } cases[] = {
        {Fights(), QStringLiteral("전투"), 1, 4, QStringLiteral("1,984,567")},
        {Fights(), QStringLiteral("전투"), 0, 0, QStringLiteral("진행 중 2")},
        {Members(), QStringLiteral("전투원"), 0, 2, QStringLiteral("62%")},
        {Members(), QStringLiteral("전투원"), 1, 0, QStringLiteral("강철검")},
    };
    for (const auto& c : cases) {
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(c.list);
        QVERIFY(list != nullptr);
        QCOMPARE(list->text(QAccessible::Name), c.name);
        QAccessibleTableInterface* table = list->tableInterface();
        QVERIFY(table != nullptr);
        QCOMPARE(table->columnCount(), 6);
        QAccessibleInterface* cell = table->cellAt(c.row, c.column);
        QVERIFY(cell != nullptr);
        QCOMPARE(cell->text(QAccessible::Name), c.cell);
    }
}

void TestHistoryWindow::copyButtonAndCtrlCPutTheSelectedSummaryOnTheClipboard() {
    ClickRow(*Fights(), 1); // the user picks the ended fight
    QCOMPARE(Fights()->SelectedRow(), 1);
    QCOMPARE(Rows(*Members()),
             QStringList({QStringLiteral("나|1,234,567|62%|1:10|17,637|0"),
                          QStringLiteral("강철검|750,000|38%|1:10|10,714|0")}));
    const QString summary = ToQString(FightSummary(m_recorder.Kept(0)));
    QCOMPARE(summary,
             QStringLiteral(
                 "전투 #1 1:10 | 나 1,234,567 62% DPS 17,637 | 강철검 750,000 38% DPS 10,714"));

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

void TestHistoryWindow::closesByEscapeAndButtonAndOpensAgainOnTheNewest() {
    QTest::keyClick(Fights(), Qt::Key_End);
    QCOMPARE(Fights()->SelectedRow(), 1);
    QTest::keyClick(m_dialog, Qt::Key_Escape);
    QVERIFY(!m_dialog->isVisible());

    // Closed, it does not follow the recorder; opened again, it catches up.
    Hit(m_recorder, 0, 1, 110);
    Experience(m_recorder, 111);
    m_dialog->Refresh();
    QCOMPARE(Fights()->RowCount(), 2);
    QCOMPARE(Fights()->Cell(0, 0), QStringLiteral("진행 중 2"));
    m_dialog->Open();
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(Rows(*Fights()).at(0), QStringLiteral("2|고블린|12:01:40|0:11|501|46"));
    QCOMPARE(Fights()->RowCount(), 2);
    QCOMPARE(Fights()->SelectedRow(), 0);

    QTest::mouseClick(Button("IDCANCEL"), Qt::LeftButton);
    QVERIFY(!m_dialog->isVisible());
    m_dialog->Open();
    m_dialog->close(); // the close box
    QVERIFY(!m_dialog->isVisible());
    QVERIFY(m_owner->isVisible());
}

void TestHistoryWindow::paintsEachCombatantsShareAsABarInItsCell() {
    QTest::keyClick(Fights(), Qt::Key_Down); // fight 1: shares 62 % and 38 %
    Members()->SelectRow(-1);
    QCOMPARE(Members()->RowCount(), 2);
    QCoreApplication::processEvents(); // the list lays its rows out later
    const QImage image = Members()->viewport()->grab().toImage();
    for (int row = 0; row < 2; ++row) {
        const QRect rect = Members()->visualRect(Members()->model()->index(row, 2));
        const int barEnd = rect.left() + static_cast<int>(Members()->Share(row) * rect.width());
        const int y = rect.top() + 2; // above the text
        const QColor inBar = image.pixelColor(barEnd - 3, y);
        const QColor pastBar = image.pixelColor(barEnd + 3, y);
        QVERIFY2(inBar != pastBar, qPrintable(QString::number(row)));
        // In the colour of the combatant's slot (the player, then 강철검), as the chart's line.
        const ui::Rgb slotBar = ui::ShareBarColour(
            {pastBar.red(), pastBar.green(), pastBar.blue()}, false, row);
        QCOMPARE(inBar, QColor(slotBar.r, slotBar.g, slotBar.b));
        QCOMPARE(pastBar, Members()->palette().color(QPalette::Base));
        // No bar in the other columns.
        const QRect name = Members()->visualRect(Members()->model()->index(row, 0));
        QCOMPARE(image.pixelColor(name.left() + 1, y), Members()->palette().color(QPalette::Base));
    }
}

// The lists draw their cells themselves, at a fraction of the style's cost:
// the text, the selected row and a name cut short with an ellipsis look
// exactly as the style draws them. (The share column draws its bar as well.)
void TestHistoryWindow::cellsLookAsTheStyleDrawsThem() {
    // Half the room that a name needs: it is cut short.
    const auto narrow = [](CReportList& list, int column, const QString& text) {
        list.header()->setMinimumSectionSize(1);
        list.setColumnWidth(column, list.fontMetrics().horizontalAdvance(text) / 2 + 6);
    };
    narrow(*Fights(), ui::kFightTarget, Fights()->Cell(0, ui::kFightTarget));
    QTest::keyClick(Fights(), Qt::Key_Down); // fight 1: the player and 강철검
    QCOMPARE(Members()->RowCount(), 2);
    narrow(*Members(), 0, Members()->Cell(1, 0));
    Members()->SelectRow(1);
    for (CReportList* list : {Fights(), Members()}) {
        QCoreApplication::processEvents(); // the lists lay their rows out later
        const QImage own = list->viewport()->grab().toImage();
        for (int column = 0; column < list->ColumnCount(); ++column)
            list->setItemDelegateForColumn(column, new QStyledItemDelegate(list));
        const QImage styles = list->viewport()->grab().toImage();
        QCOMPARE(own.size(), styles.size());
        const int shareColumn = list == Members() ? 2 : -1;
        for (int row = 0; row < list->RowCount(); ++row)
            for (int column = 0; column < list->ColumnCount(); ++column) {
                if (column == shareColumn)
                    continue;
                const QRect cell = list->visualRect(list->model()->index(row, column));
                QVERIFY2(own.copy(cell) == styles.copy(cell),
                         qPrintable(QStringLiteral("%1 %2 %3")
                                        .arg(list->objectName()).arg(row).arg(column)));
            }
    }
}

// The chart (1104) below the combatants draws the selected fight, a line in
// each combatant's slot colour, and is named for assistive technology by
// the fight and each one's peak DPS; it follows a new selection.
void TestHistoryWindow::chartPaintsTheSelectedFightAndFollowsTheSelection() {
    auto* chart = qobject_cast<CFightChartView*>(ui::GetDlgItem(*m_dialog, 1104));
    QVERIFY(chart != nullptr);
    QCOMPARE(chart->objectName(), QStringLiteral("IDC_FIGHT_CHART"));
    QVERIFY(chart->isVisible());
    QVERIFY(chart->geometry().top() > Members()->geometry().bottom());
    QCOMPARE(chart->accessibleName(), QStringLiteral("전투 #2 고블린 초당 대미지"));
    // 500 in the fight's one second so far: its bucket covers that second only.
    QCOMPARE(chart->accessibleDescription(), QStringLiteral("나 최고 DPS 500"));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(chart);
    QVERIFY(accessible != nullptr);
    QCOMPARE(accessible->role(), QAccessible::Chart);
    QCOMPARE(accessible->text(QAccessible::Name), chart->accessibleName());
    QCOMPARE(accessible->text(QAccessible::Description), chart->accessibleDescription());
    QImage image = chart->grab().toImage();
    QVERIFY(PixelsNear(image, ui::SlotColour(0)) > 10);

    const int paints = chart->PaintCount();
    QTest::keyClick(Fights(), Qt::Key_Down); // fight 1
    QCOMPARE(chart->accessibleName(), QStringLiteral("전투 #1 초당 대미지"));
    QCOMPARE(chart->accessibleDescription(),
             QStringLiteral("나 최고 DPS 246,913, 강철검 최고 DPS 150,000"));
    QTRY_VERIFY(chart->PaintCount() > paints);
    image = chart->grab().toImage();
    QVERIFY(PixelsNear(image, ui::SlotColour(0)) > 10);
    QVERIFY(PixelsNear(image, ui::SlotColour(1)) > 10);
    QCOMPARE(PixelsNear(image, ui::SlotColour(2)), 0);
}

// 이전 전투 읽기: the button, the range picked, the bar moving, the fights
// coming into the list below the followed ones, and 취소 keeping them.
void TestHistoryWindow::readsEarlierFightsWithProgressAndCancel() {
    QTemporaryDir folder;
    const std::filesystem::path log = folder.filePath(QStringLiteral("chat.log")).toStdU16String();
    {
        CTextEncoder encoder;
        std::string bytes, line;
        for (int i = 0; i < 200; ++i) {
            char text[160];
            std::snprintf(text, sizeof text,
                          "2026.12.15 %02d:%02d:00 : 고블린에게 1,000의 대미지를 줬습니다.\r\n"
                          "2026.12.15 %02d:%02d:05 : 50만큼의 경험치를 얻었습니다.\r\n",
                          8 + i / 60, i % 60, 8 + i / 60, i % 60);
            line.clear();
            encoder.Encode(text, line);
            bytes += line;
        }
        std::ofstream(log, std::ios::binary) << bytes;
    }
    // The read waits after its second block until the test has pressed 취소.
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        bool open = false;
        void Open() {
            {
                const std::lock_guard lock(mutex);
                open = true;
            }
            changed.notify_all();
        }
    };
    // Shared with the read, which may outlive this function when a check fails.
    const auto gate = std::make_shared<Gate>();
    const auto openAtTheEnd = qScopeGuard([gate] { gate->Open(); });
    int choiceAsked = -1;
    m_dialog->SetEarlierRequestMaker([&](int choice) {
        choiceAsked = choice;
        ui::EarlierFightsRequest request;
        request.path = log;
        request.blockSize = 1024;
        request.afterBlock = [gate, blocks = 0]() mutable {
            if (++blocks != 2)
                return;
            std::unique_lock lock(gate->mutex);
            gate->changed.wait(lock, [&] { return gate->open; });
        };
        return request;
    });
    auto* read = Find<QPushButton>(*m_dialog, "IDC_READ_EARLIER");
    auto* range = Find<QComboBox>(*m_dialog, "IDC_EARLIER_RANGE");
    auto* bar = Find<QProgressBar>(*m_dialog, "IDC_EARLIER_PROGRESS");
    auto* text = Find<QLabel>(*m_dialog, "IDC_EARLIER_TEXT");
    auto* cancel = Button("IDC_CANCEL_READ");
    QCOMPARE(read->text(), QStringLiteral("이전 전투 읽기(&L)..."));
    QCOMPARE(range->currentText(), QStringLiteral("최근 6시간"));
    QCOMPARE(range->count(), 5);
    QVERIFY(!cancel->isEnabled());
    range->setCurrentIndex(4); // the whole file
    const int followed = Fights()->RowCount();

    QTest::mouseClick(read, Qt::LeftButton);
    QCOMPARE(choiceAsked, 4);
    QVERIFY(!read->isEnabled());
    QVERIFY(cancel->isEnabled());
    QTRY_VERIFY2(bar->value() > 0, qPrintable(text->text()));
    QVERIFY(bar->value() < 1000);
    QTRY_VERIFY(Fights()->RowCount() > followed);
    QVERIFY(text->text().startsWith(QStringLiteral("읽는 중 ")));
    QCOMPARE(Fights()->Cell(Fights()->RowCount() - 1, ui::kFightNumber), QStringLiteral("A1"));

    QTest::mouseClick(cancel, Qt::LeftButton);
    gate->Open();
    QTRY_VERIFY(text->text().startsWith(QStringLiteral("취소함: ")));
    QVERIFY(read->isEnabled());
    QVERIFY(!cancel->isEnabled());
    const int kept = Fights()->RowCount() - followed;
    QVERIFY(kept > 0 && kept < 200);
    QCOMPARE(static_cast<int>(m_dialog->History().EarlierFights().size()), kept);
}

TALLOWICK_WINDOW_TEST(TestHistoryWindow, "history_window_test")
#include "history_window_test.moc"
