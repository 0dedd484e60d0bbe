/*
 * Shows the fight history in Qt widgets and leaves the decisions to m_history. Clicks, shortcuts
 * and timer beats go to m_history, which works back through the private view overrides to change
 * rows, the chart, the read's progress and the window's place. The constructor has to build the
 * template's controls before anything else, because the lists, buttons and chart are looked up in
 * it by id and the read row is added below it. Moves, hiding, sorting and column widths meet in
 * LayoutChanged, which tells whoever keeps the settings.
 */
#include "history_dlg.h"

#include "dialog_builder.h"
#include "fight_chart_view.h"
#include "history_template.h"
#include "meter_commands.h"
#include "report_list.h"
#include "resource_ids.h"

#include "earlier_read_choice.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QStandardPaths>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTimer>

namespace tallowick::ui {

namespace {

// The right and bottom edges lie one past the last pixel. They are computed from the size because
// QRect::right() is left + width - 1: with left 100 and width 50 the edge here is 150, not 149.
ScreenRect ToScreenRect(const QRect& rect) {
    return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

} // namespace

// m_history receives this view while the list and chart pointers are still null, so a row or chart
// override must not be called until the lookups below are done.
CHistoryDlg::CHistoryDlg(const CFightRecorder& recorder, QWidget* owner)
    : QDialog(owner), m_recorder(recorder), m_history(recorder, *this) {
    // Caption and close box, no sizing, no minimise or maximise; as a dialog
    // of its owner it stays above the owner and has no taskbar button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(false);
    CreateFromTemplate(*this, HistoryTemplate());
    // The row grows the dialog below the template, so it comes after the template and before the
    // size is fixed.
    AddEarlierReadRow();
    setFixedSize(size());

    m_lstFights = qobject_cast<CReportList*>(GetDlgItem(*this, IDC_FIGHT_LIST));
    m_lstMembers = qobject_cast<CReportList*>(GetDlgItem(*this, IDC_FIGHT_MEMBERS));
    m_chart = qobject_cast<CFightChartView*>(GetDlgItem(*this, IDC_FIGHT_CHART));
    m_chart->SetChart(&m_history.Chart());
    connect(m_lstFights, &CReportList::rowSelected, this,
            [this](int row) { m_history.OnFightSelected(row); });
    connect(m_lstFights, &CReportList::columnClicked, this, [this](int column) {
        m_history.OnColumnClicked(HistoryList::Fights, column);
        // Told after m_history has taken the click, so that a Layout() read from the callback has
        // the new order.
        LayoutChanged();
    });
    connect(m_lstMembers, &CReportList::columnClicked, this, [this](int column) {
        m_history.OnColumnClicked(HistoryList::Combatants, column);
        LayoutChanged();
    });
    // The header also emits this for widths set in code, so SetColumnWidths can end in
    // LayoutChanged too.
    for (CReportList* list : {m_lstFights, m_lstMembers})
        connect(list->header(), &QHeaderView::sectionResized, this, &CHistoryDlg::LayoutChanged);
    auto* copy = qobject_cast<QPushButton*>(GetDlgItem(*this, IDC_COPY_SUMMARY));
    connect(copy, &QPushButton::clicked, this, &CHistoryDlg::CopySummary);
    auto* save = qobject_cast<QPushButton*>(GetDlgItem(*this, IDC_SAVE_REPORT));
    connect(save, &QPushButton::clicked, this, &CHistoryDlg::SaveReport);
    auto* close = qobject_cast<QPushButton*>(GetDlgItem(*this, IDCANCEL));
    // reject() only hides the dialog; the object stays and can be opened again, and hideEvent does
    // the rest.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    const QKeySequence copyKeys(QString::fromStdU16String(kHistoryCopyShortcut.Text()));
    auto* copyKey = new QShortcut(copyKeys, this);
    connect(copyKey, &QShortcut::activated, this, &CHistoryDlg::CopySummary);
}

// Below the template's controls, one row: the read button, the range, the
// progress bar with its text, and 취소. The same command is in the window's
// context menu.
void CHistoryDlg::AddEarlierReadRow() {
    constexpr int kMargin = 10, kHeight = 24, kGap = 6;
    // Read before the resize below: this is still the template's height, and the row starts there.
    const int top = height();
    m_btnReadEarlier = new QPushButton(QStringLiteral("이전 전투 읽기(&L)..."), this);
    m_btnReadEarlier->setObjectName(QStringLiteral("IDC_READ_EARLIER"));
    m_cmbRange = new QComboBox(this);
    m_cmbRange->setObjectName(QStringLiteral("IDC_EARLIER_RANGE"));
    m_cmbRange->setAccessibleName(QStringLiteral("읽을 범위"));
    for (const EarlierRangeChoice& choice : EarlierRangeChoices())
        m_cmbRange->addItem(QString::fromStdU16String(choice.text));
    // The entries stand in the order of EarlierRangeChoices, so the combo box's index is the
    // choice that ReadEarlierFights hands to the request maker.
    m_cmbRange->setCurrentIndex(kDefaultEarlierRange);
    m_barRead = new QProgressBar(this);
    m_barRead->setObjectName(QStringLiteral("IDC_EARLIER_PROGRESS"));
    // In thousandths, the unit ShowEarlierRead receives.
    m_barRead->setRange(0, 1000);
    m_barRead->setValue(0);
    m_barRead->setTextVisible(false);
    m_barRead->setAccessibleName(QStringLiteral("읽은 만큼"));
    m_lblRead = new QLabel(this);
    m_lblRead->setObjectName(QStringLiteral("IDC_EARLIER_TEXT"));
    m_btnCancelRead = new QPushButton(QStringLiteral("취소"), this);
    m_btnCancelRead->setObjectName(QStringLiteral("IDC_CANCEL_READ"));
    m_btnCancelRead->setEnabled(false);

    int x = kMargin;
    const auto place = [&](QWidget* widget, int w) {
        widget->setGeometry(x, top, w, kHeight);
        x += w + kGap;
    };
    place(m_btnReadEarlier, m_btnReadEarlier->sizeHint().width());
    place(m_cmbRange, m_cmbRange->sizeHint().width());
    const int cancelWidth = m_btnCancelRead->sizeHint().width();
    // The bar takes what the other controls leave, at least 40 pixels. With a width of 500, x at
    // 250 and a cancel button of 80 it gets 500 - 250 - 80 - 6 - 10 = 154; the button then starts
    // at 410 and ends at 490, the margin's edge.
    place(m_barRead, std::max(40, width() - x - cancelWidth - kGap - kMargin));
    place(m_btnCancelRead, cancelWidth);
    m_lblRead->setGeometry(kMargin, top + kHeight + 2, width() - 2 * kMargin, kHeight);
    // The label ends 50 pixels below the old bottom and the window 64 below it, so a template 300
    // high becomes 364.
    resize(width(), top + 2 * kHeight + kGap + kMargin);

    m_readBeat = new QTimer(this);
    m_readBeat->setInterval(100);
    // The timer runs until m_history reports that no more beats are needed. Its being active is
    // also what ReadEarlierFights takes as a read in progress.
    connect(m_readBeat, &QTimer::timeout, this, [this] {
        if (!m_history.OnEarlierReadBeat())
            m_readBeat->stop();
    });
    connect(m_btnReadEarlier, &QPushButton::clicked, this, &CHistoryDlg::ReadEarlierFights);
    // Cancelling leaves the timer alone; the next beat's result decides whether it stops.
    connect(m_btnCancelRead, &QPushButton::clicked, this, [this] { m_history.CancelEarlierRead(); });
    auto* readAction = new QAction(QStringLiteral("이전 전투 읽기(&L)..."), this);
    connect(readAction, &QAction::triggered, this, &CHistoryDlg::ReadEarlierFights);
    addAction(readAction);
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

void CHistoryDlg::ReadEarlierFights() {
    // Without a request maker there is nothing to read. The timer check is needed besides the
    // disabled button, because the context menu's action stays enabled during a read.
    if (!m_makeRequest || m_readBeat->isActive())
        return;
    m_history.StartEarlierRead(m_makeRequest(m_cmbRange->currentIndex()));
    m_readBeat->start();
}

// The two buttons are enabled in turn: cancel while a read runs, read while none does.
void CHistoryDlg::ShowEarlierRead(int permille, const std::u16string& text, bool reading) {
    m_barRead->setValue(permille);
    m_lblRead->setText(QString::fromStdU16String(text));
    m_btnCancelRead->setEnabled(reading);
    m_btnReadEarlier->setEnabled(!reading);
}

CReportList* CHistoryDlg::List(HistoryList list) const {
    return list == HistoryList::Fights ? m_lstFights : m_lstMembers;
}

// ---- The window ----

bool CHistoryDlg::IsShown() const { return isVisible(); }

// With the title bar and borders, which matches MoveTo: QWidget::move also places a window by its
// frame's corner.
ScreenRect CHistoryDlg::Frame() const { return ToScreenRect(frameGeometry()); }

ScreenRect CHistoryDlg::OwnerFrame() const {
    return parentWidget() != nullptr ? ToScreenRect(parentWidget()->frameGeometry()) : Frame();
}

ScreenRect CHistoryDlg::WorkArea() const {
    // The owner's screen counts, since the window opens beside its owner and may not have been on
    // a screen of its own yet.
    const QWidget* owner = parentWidget() != nullptr ? parentWidget() : this;
    const QScreen* screen = owner->screen();
    return screen != nullptr ? ToScreenRect(screen->availableGeometry()) : Frame();
}

void CHistoryDlg::MoveTo(ScreenPoint corner) { move(corner.x, corner.y); }

void CHistoryDlg::Show() {
    show();
    // The keys then act on the fights at once, without a click first.
    m_lstFights->setFocus();
}

void CHistoryDlg::BringForward() {
    // raise() only changes the stacking; this asks for the keyboard as well.
    raise();
    activateWindow();
}

// ---- The lists ----

void CHistoryDlg::BeginRowChanges() {
    // Both lists are bracketed together, so row changes to either one fall between BeginRowChanges
    // and EndRowChanges.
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

// In column order, the order SetColumnWidths expects back.
std::vector<int> CHistoryDlg::ColumnWidths(HistoryList list) const {
    const CReportList* report = List(list);
    std::vector<int> widths;
    for (int column = 0; column < report->ColumnCount(); ++column)
        widths.push_back(report->columnWidth(column));
    return widths;
}

void CHistoryDlg::SetColumnWidths(HistoryList list, std::span<const int> widths) {
    CReportList* report = List(list);
    // Stops at the shorter of the two: three widths for a list of five columns set columns 0 to 2
    // and leave 3 and 4 as they are. An empty span changes nothing.
    for (int column = 0; column < report->ColumnCount() && static_cast<std::size_t>(column) < widths.size();
         ++column)
        report->setColumnWidth(column, widths[static_cast<std::size_t>(column)]);
}

// ---- The settings ----

void CHistoryDlg::moveEvent(QMoveEvent* event) {
    QDialog::moveEvent(event);
    // Placing the window while it is still hidden is not reported as a change.
    if (isVisible())
        LayoutChanged();
}

// Closing the window cancels a read of earlier fights, and its being open is
// a setting.
void CHistoryDlg::hideEvent(QHideEvent* event) {
    m_history.CancelEarlierRead();
    QDialog::hideEvent(event);
    // Comes last: when the window is closed, Qt has cleared its visible flag before sending this
    // event, so IsShown already answers false to a callback that asks.
    LayoutChanged();
}

void CHistoryDlg::LayoutChanged() {
    // Signals can arrive before OnLayoutChanged has set a callback, and calling an empty
    // std::function throws.
    if (m_layoutChanged)
        m_layoutChanged();
}

// ---- The chart ----

void CHistoryDlg::ChartChanged(const CFightChart&, ChartRect changed) { m_chart->Changed(changed); }

// ---- The report ----

std::optional<std::filesystem::path> CHistoryDlg::AskReportPath(const std::u16string& suggestedName) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString path = QFileDialog::getSaveFileName(
        this, QString(), QDir(folder).filePath(QString::fromStdU16String(suggestedName)),
        QStringLiteral("HTML (*.html *.htm)"));
    // Qt returns an empty path when the player cancels the dialog.
    if (path.isEmpty())
        return std::nullopt;
    // Goes through UTF-16 so that Korean names do not depend on the system's narrow encoding.
    return std::filesystem::path(path.toStdU16String());
}

void CHistoryDlg::ShowReportError(const std::u16string& text) {
    QMessageBox::critical(this, windowTitle(), QString::fromStdU16String(text));
}

} // namespace tallowick::ui
