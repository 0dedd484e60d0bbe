#include "brindlecast_dlg.h"

#include "about_dlg.h"
#include "dialog_builder.h"
#include "history_connection.h"
#include "history_dlg.h"
#include "list_box.h"
#include "main_frame_icon.h"
#include "meter_commands.h"
#include "meter_template.h"
#include "qt_text.h"
#include "resource_ids.h"

#include <QClipboard>
#include <QFile>
#include <QFileSystemWatcher>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QSlider>
#include <QTimerEvent>
#include <QWindow>

#include <QContextMenuEvent>
#include <QMenu>
#include <QMoveEvent>
#include <QScreen>


namespace tallowick::ui {

namespace {

// The path is used whole, however deep the folder that holds the log, in the
// file system's own encoding.
std::filesystem::path FileSystemPath(const QString& text) {
    return std::filesystem::path(QFile::encodeName(text).toStdString());
}

template <class Control>
Control* DlgItem(const QWidget& dialog, int id) {
    return qobject_cast<Control*>(GetDlgItem(dialog, id));
}

} // namespace

CBrindlecastDlg::CBrindlecastDlg(QWidget* parent, IMeterSettings* settings)
    : QDialog(parent), m_hIcon(LoadMainFrameIcon()), m_controller(*this, settings) {
    // A window of its own with a taskbar button, a sizing frame and
    // minimise and maximise boxes.
    setWindowFlags(Qt::Window);
    CreateFromTemplate(*this, MeterTemplate());
    OnInitDialog();

    connect(m_edtLogPath, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_logPath = FileSystemPath(text); });
    connect(Button(IDC_FIND_FILE), &QPushButton::clicked, this, &CBrindlecastDlg::OnFindFile);
    connect(Button(IDC_STOP), &QPushButton::clicked, this, &CBrindlecastDlg::OnStop);
    connect(Button(IDC_TOPMOST), &QPushButton::clicked, this, &CBrindlecastDlg::OnTopmostToggle);
    connect(m_sldOpacity, &QSlider::sliderReleased, this, &CBrindlecastDlg::OnOpacityReleased);
    // Every move of the thumb, by mouse or by key, arrives here.
    connect(m_sldOpacity, &QSlider::valueChanged, this, [this] { OnHScroll(m_sldOpacity); });
    connect(Button(IDC_START), &QPushButton::clicked, this, &CBrindlecastDlg::OnStart);
    connect(Button(IDC_PARTY_LOCK), &QPushButton::clicked, this,
            &CBrindlecastDlg::OnPartyLockToggle);
    for (QLineEdit* field : m_edtParty)
        connect(field, &QLineEdit::textEdited, this, [this] { m_controller.OnSettingChanged(); });
}

// The history window reads the meter's fights: it goes before the meter does,
// not with the window's other children after the members.
CBrindlecastDlg::~CBrindlecastDlg() { delete m_history; }

void CBrindlecastDlg::SetLogFileDialog(LogFileDialog dialog) { m_logFileDialog = std::move(dialog); }

void CBrindlecastDlg::DoDataExchange() {
    m_edtLogPath = DlgItem<QLineEdit>(*this, IDC_LOG_PATH);
    m_lstLog = DlgItem<CListBox>(*this, IDC_LOG_LIST);
    m_lstDps = DlgItem<CListBox>(*this, IDC_DPS_LIST);
    m_lstTotals = DlgItem<CListBox>(*this, IDC_TOTAL_LIST);
    for (int member = 0; member < kPartySize; ++member)
        m_edtParty[static_cast<std::size_t>(member)] = DlgItem<QLineEdit>(*this, IDC_PARTY1 + member);
    m_sldOpacity = DlgItem<QSlider>(*this, IDC_OPACITY);
    NamePartyFieldsByTheirLabels();
}

void CBrindlecastDlg::NamePartyFieldsByTheirLabels() {
    for (int member = 0; member < kPartySize; ++member) {
        auto* label = findChild<QLabel*>(QStringLiteral("IDC_STATIC_PARTY%1").arg(member + 1),
                                         Qt::FindDirectChildrenOnly);
        QLineEdit* field = m_edtParty[static_cast<std::size_t>(member)];
        if (label == nullptr || field == nullptr)
            continue;
        label->setBuddy(field); // the field is labelled by it
        QString name = label->text();
        if (name.endsWith(u':'))
            name.chop(1);
        field->setAccessibleName(name);
    }
}

void CBrindlecastDlg::OnInitDialog() {
    DoDataExchange();
    // Without a system menu that an application can extend, the menu's items
    // are offered in the window's context menu.
    m_controller.AppendMenuItems(CMeterController::MenuPlace::OwnMenu,
                                 [](int id) { return std::u16string(StringTableText(id)); });
    setWindowIcon(m_hIcon);
    m_controller.OnInitDialog();
    // The first enabled tab stop.
    Button(IDC_FIND_FILE)->setFocus();
}

QPushButton* CBrindlecastDlg::Button(int id) const { return DlgItem<QPushButton>(*this, id); }

CListBox* CBrindlecastDlg::ReadoutList(Readout list) const {
    return list == Readout::Dps ? m_lstDps : m_lstTotals;
}

// ---- What the window shows and reads for the combat meter ----

// The rows are added without scrolling; selecting the last one scrolls it
// into view, and the list repaints once, after the poll.
void CBrindlecastDlg::AppendLogRows(std::span<const std::u16string_view> rows) {
    int last = -1;
    for (const std::u16string_view row : rows)
        last = m_lstLog->AddString(ToQString(row));
    if (last >= 0)
        m_lstLog->SetCurSel(last);
}

void CBrindlecastDlg::AddReadoutRow(Readout list, std::u16string_view text) {
    ReadoutList(list)->AddString(ToQString(text));
}

// A row is rewritten in place: the result of deleting it and inserting the
// new text at the same index, with only that row repainted.
void CBrindlecastDlg::RewriteReadoutRow(Readout list, int row, std::u16string_view text) {
    ReadoutList(list)->ReplaceString(row, ToQString(text));
}

void CBrindlecastDlg::RunBeat(bool run) {
    if (!run)
        m_beat.stop();
    else if (!m_beat.isActive())
        m_beat.start(kTimerPeriodMs, Qt::PreciseTimer, this);
}

void CBrindlecastDlg::ReadPartyName(int member, std::u16string& name) const {
    const QString text = m_edtParty[static_cast<std::size_t>(member - 1)]->text();
    name.assign(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
}

std::filesystem::path CBrindlecastDlg::ReadLogPath() const { return m_logPath; }

void CBrindlecastDlg::ShowError(std::u16string_view text, std::u16string_view caption) {
    // The poll shows this box from within a beat, and Qt does not deliver a
    // timer's event again while its handler runs: a fresh beat keeps the
    // clocks ticking while the box is open, as in every other modal loop.
    if (m_beat.isActive())
        m_beat.start(kTimerPeriodMs, Qt::PreciseTimer, this);
    QMessageBox box(QMessageBox::NoIcon, ToQString(caption), ToQString(text), QMessageBox::Ok, this);
    // The Korean system's own caption of a message box's OK button; Qt's
    // untranslated one would read "OK".
    box.button(QMessageBox::Ok)->setText(QStringLiteral("확인"));
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

// Qt watches a file through the system's notices (inotify on Linux), on
// this thread's event loop: a quiet log then costs no question at each poll.
bool CBrindlecastDlg::WatchLogFile(const std::filesystem::path& path) {
    if (m_logWatch == nullptr) {
        m_logWatch = new QFileSystemWatcher(this);
        connect(m_logWatch, &QFileSystemWatcher::fileChanged, this,
                [this] { m_controller.OnLogFileChanged(); });
    }
    return m_logWatch->addPath(QFile::decodeName(path.native().c_str()));
}

void CBrindlecastDlg::StopWatchingLogFile() {
    if (m_logWatch != nullptr && !m_logWatch->files().isEmpty())
        m_logWatch->removePaths(m_logWatch->files());
}

// ---- Timers ----

void CBrindlecastDlg::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_beat.timerId())
        OnBeat();
    else
        QDialog::timerEvent(event);
}

void CBrindlecastDlg::OnBeat() { m_controller.OnBeat(); }

// ---- Commands ----

void CBrindlecastDlg::OnFindFile() { m_controller.OnFindFile(); }

void CBrindlecastDlg::OnStart() { m_controller.OnStart(); }

void CBrindlecastDlg::OnStop() { m_controller.OnStop(); }

void CBrindlecastDlg::OnTopmostToggle() { m_controller.OnTopmostToggle(); }

void CBrindlecastDlg::OnPartyLockToggle() { m_controller.OnPartyLockToggle(); }

void CBrindlecastDlg::OnHScroll(QAbstractSlider* source) {
    if (source != nullptr && source == m_sldOpacity)
        m_controller.ApplyOpacity();
}

void CBrindlecastDlg::OnOpacityReleased() { m_controller.ApplyOpacity(); }

bool CBrindlecastDlg::OnSysCommand(unsigned nID) { return m_controller.OnSysCommand(nID); }

// ---- The controls the commands use ----

void CBrindlecastDlg::EnableButton(int id, bool enable) { Button(id)->setEnabled(enable); }

// The window's focus widget, whether or not the window is active: Qt moves
// that one on when it is disabled.
bool CBrindlecastDlg::ButtonHasFocus(int id) const { return focusWidget() == Button(id); }

void CBrindlecastDlg::FocusButton(int id) { Button(id)->setFocus(); }

std::u16string CBrindlecastDlg::ButtonCaption(int id) const { return Button(id)->text().toStdU16String(); }

void CBrindlecastDlg::SetButtonCaption(int id, std::u16string_view caption) {
    Button(id)->setText(ToQString(caption));
}

void CBrindlecastDlg::EnablePartyFields(bool enable) {
    for (QLineEdit* field : m_edtParty)
        field->setEnabled(enable);
}

void CBrindlecastDlg::SetLogPath(std::u16string_view path) {
    m_edtLogPath->setText(ToQString(path));
    m_edtLogPath->setCursorPosition(0); // the path's start in view, as a native field shows it
}

void CBrindlecastDlg::SetUpOpacitySlider(const SliderScale& scale) {
    m_sldOpacity->setRange(scale.min, scale.max);
    m_sldOpacity->setValue(scale.start);
    m_sldOpacity->setTickInterval(scale.tickFrequency);
    m_sldOpacity->setSingleStep(scale.lineSize);
    m_sldOpacity->setPageStep(scale.pageSize);
}

int CBrindlecastDlg::OpacityPosition() const { return m_sldOpacity->value(); }

void CBrindlecastDlg::SetAlpha(int alpha) { setWindowOpacity(alpha / 255.0); }

std::optional<std::u16string> CBrindlecastDlg::RunLogFileDialog() {
    const std::optional<QString> path = m_logFileDialog(this);
    if (!path)
        return std::nullopt;
    return path->toStdU16String();
}

void CBrindlecastDlg::ShowAboutBox() {
    CAboutDlg about(this);
    about.exec();
}

void CBrindlecastDlg::OpenHistory() {
    if (m_history == nullptr) {
        m_history = new CHistoryDlg(m_controller.Meter().Fights(), this);
        ConnectHistoryWindow(*m_history, m_controller, m_historyLayout);
    }
    m_history->Open();
}

void CBrindlecastDlg::RefreshHistory() {
    if (m_history != nullptr)
        m_history->Refresh();
}

void CBrindlecastDlg::PutOnClipboard(std::u16string_view text) {
    QGuiApplication::clipboard()->setText(ToQString(text));
}

void CBrindlecastDlg::SetTopmost(bool topmost) {
    Qt::WindowFlags flags = windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, topmost);
    // setWindowFlags() would hide the window to re-create it, and hiding a
    // dialog ends its modal loop: tell the native window alone instead.
    overrideWindowFlags(flags);
    if (QWindow* window = windowHandle())
        window->setFlags(flags);
}

// ---- The window's menu ----

void CBrindlecastDlg::AddMenuSeparator() {
    auto* separator = new QAction(this);
    separator->setSeparator(true);
    m_menuActions.push_back(separator);
}

// The action shows the shortcut; a shortcut of the window runs it whichever
// control has the focus, as a hidden menu's action would not.
void CBrindlecastDlg::AddMenuItem(unsigned id, std::u16string_view text,
                                  std::u16string_view shortcut) {
    auto* action = new QAction(ToQString(text), this);
    action->setData(id);
    m_menuActions.push_back(action);
    if (shortcut.empty())
        return;
    const QKeySequence keys(ToQString(shortcut));
    action->setShortcut(keys);
    action->setShortcutContext(Qt::WidgetShortcut);
    auto* windowKeys = new QShortcut(keys, this);
    windowKeys->setContext(Qt::WindowShortcut);
    connect(windowKeys, &QShortcut::activated, this, [this, id] { OnSysCommand(id); });
}

void CBrindlecastDlg::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    FillMenu(menu);
    if (const QAction* chosen = menu.exec(event->globalPos()))
        OnSysCommand(chosen->data().toUInt());
}

void CBrindlecastDlg::FillMenu(QMenu& menu) {
    for (QAction* action : m_menuActions)
        menu.addAction(action);
}

void CBrindlecastDlg::CheckMenuItem(unsigned id, bool checked) {
    for (QAction* action : m_menuActions) {
        if (!action->isSeparator() && action->data().toUInt() == id) {
            action->setCheckable(true);
            action->setChecked(checked);
        }
    }
}

// ---- Remembering the settings ----

void CBrindlecastDlg::moveEvent(QMoveEvent* event) {
    QDialog::moveEvent(event);
    if (isVisible())
        m_controller.OnSettingChanged();
}

// Placed by then: where the settings put it, or in the middle of the screen.
void CBrindlecastDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        m_controller.OnWindowShown();
    }
}

void CBrindlecastDlg::done(int result) {
    m_controller.OnClosing();
    QDialog::done(result);
}

void CBrindlecastDlg::SetPartyName(int member, std::u16string_view name) {
    if (member >= 1 && member <= kPartySize)
        m_edtParty[static_cast<std::size_t>(member - 1)]->setText(ToQString(name));
}

void CBrindlecastDlg::SetOpacityPosition(int position) { m_sldOpacity->setValue(position); }

std::optional<ScreenRect> CBrindlecastDlg::WindowFrame() const {
    const QRect frame = frameGeometry();
    return ScreenRect{frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()};
}

void CBrindlecastDlg::MoveWindowTo(ScreenPoint corner) { move(corner.x, corner.y); }

std::vector<ScreenRect> CBrindlecastDlg::ScreenWorkAreas() const {
    std::vector<ScreenRect> areas;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect area = screen->availableGeometry();
        areas.push_back({area.left(), area.top(), area.left() + area.width(), area.top() + area.height()});
    }
    return areas;
}

std::optional<HistoryLayout> CBrindlecastDlg::ReadHistoryLayout() const {
    if (m_history == nullptr)
        return m_historyLayout;
    return m_history->Layout();
}

void CBrindlecastDlg::RestoreHistoryLayout(const HistoryLayout& layout) {
    m_historyLayout = layout;
    if (m_history != nullptr)
        m_history->RestoreLayout(layout);
}

} // namespace tallowick::ui
