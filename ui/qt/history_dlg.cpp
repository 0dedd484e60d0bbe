#include "history_dlg.h"

#include "dialog_builder.h"
#include "fight_chart_view.h"
#include "history_template.h"
#include "meter_commands.h"
#include "report_list.h"
#include "resource_ids.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>

namespace tallowick::ui {

namespace {

ScreenRect ToScreenRect(const QRect& rect) {
    return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

} // namespace

CHistoryDlg::CHistoryDlg(const CFightRecorder& recorder, QWidget* owner)
    : QDialog(owner), m_history(recorder, *this) {
    // Caption and close box, no sizing, no minimise or maximise; as a dialog
    // of its owner it stays above the owner and has no taskbar button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(false);
    CreateFromTemplate(*this, HistoryTemplate());
    setFixedSize(size());

    m_lstFights = qobject_cast<CReportList*>(GetDlgItem(*this, IDC_FIGHT_LIST));
    m_lstMembers = qobject_cast<CReportList*>(GetDlgItem(*this, IDC_FIGHT_MEMBERS));
    m_chart = qobject_cast<CFightChartView*>(GetDlgItem(*this, IDC_FIGHT_CHART));
    m_chart->SetChart(&m_history.Chart());
    connect(m_lstFights, &CReportList::rowSelected, this,
            [this](int row) { m_history.OnFightSelected(row); });
    connect(m_lstFights, &CReportList::columnClicked, this,
            [this](int column) { m_history.OnColumnClicked(HistoryList::Fights, column); });
    connect(m_lstMembers, &CReportList::columnClicked, this,
            [this](int column) { m_history.OnColumnClicked(HistoryList::Combatants, column); });
    auto* copy = qobject_cast<QPushButton*>(GetDlgItem(*this, IDC_COPY_SUMMARY));
    connect(copy, &QPushButton::clicked, this, &CHistoryDlg::CopySummary);
    auto* close = qobject_cast<QPushButton*>(GetDlgItem(*this, IDCANCEL));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    const QKeySequence copyKeys(QString::fromStdU16String(kHistoryCopyShortcut.Text()));
    auto* copyKey = new QShortcut(copyKeys, this);
    connect(copyKey, &QShortcut::activated, this, &CHistoryDlg::CopySummary);
}

CReportList* CHistoryDlg::List(HistoryList list) const {
    return list == HistoryList::Fights ? m_lstFights : m_lstMembers;
}

// ---- The window ----

bool CHistoryDlg::IsShown() const { return isVisible(); }

ScreenRect CHistoryDlg::Frame() const { return ToScreenRect(frameGeometry()); }

ScreenRect CHistoryDlg::OwnerFrame() const {
    return parentWidget() != nullptr ? ToScreenRect(parentWidget()->frameGeometry()) : Frame();
}

ScreenRect CHistoryDlg::WorkArea() const {
    const QWidget* owner = parentWidget() != nullptr ? parentWidget() : this;
    const QScreen* screen = owner->screen();
    return screen != nullptr ? ToScreenRect(screen->availableGeometry()) : Frame();
}

void CHistoryDlg::MoveTo(ScreenPoint corner) { move(corner.x, corner.y); }

void CHistoryDlg::Show() {
    show();
    m_lstFights->setFocus();
}

void CHistoryDlg::BringForward() {
    raise();
    activateWindow();
}

// ---- The lists ----

void CHistoryDlg::BeginRowChanges() {
    m_lstFights->BeginRowChanges();
    m_lstMembers->BeginRowChanges();
}

void CHistoryDlg::EndRowChanges() {
    m_lstFights->EndRowChanges();
    m_lstMembers->EndRowChanges();
}

void CHistoryDlg::InsertRow(HistoryList list, int index, std::span<const std::u16string> cells) {
    List(list)->InsertRow(index, cells);
}

void CHistoryDlg::SetCell(HistoryList list, int index, int column, const std::u16string& text) {
    List(list)->SetCell(index, column, text);
}

void CHistoryDlg::DeleteRow(HistoryList list, int index) { List(list)->DeleteRow(index); }

void CHistoryDlg::SetShare(int index, double share, int slot) {
    m_lstMembers->SetShare(index, share, slot);
}

int CHistoryDlg::TopFightRow() const { return m_lstFights->TopRow(); }

void CHistoryDlg::ScrollFightsTo(int top) { m_lstFights->ScrollToRow(top); }

void CHistoryDlg::SelectFightRow(int index) { m_lstFights->SelectRow(index); }

void CHistoryDlg::ShowSortOrder(HistoryList list, SortOrder order) {
    List(list)->ShowSortOrder(order);
}

void CHistoryDlg::PutOnClipboard(const std::u16string& text) {
    QGuiApplication::clipboard()->setText(QString::fromStdU16String(text));
}

// ---- The chart ----

void CHistoryDlg::ChartChanged(const CFightChart&, ChartRect changed) { m_chart->Changed(changed); }

} // namespace tallowick::ui

