#include "brindlecast_dlg.h"

#include "about_dlg.h"
#include "clipboard.h"
#include "dialog_template_builder.h"
#include "held_drawing.h"
#include "history_connection.h"
#include "meter_commands.h"
#include "meter_template.h"
#include "resource_ids.h"
#include "window_placement.h"

#include <commctrl.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace tallowick::ui {

namespace {

// The window whose dialog is being created: its dialog procedure adopts it at
// the first message, before the controls exist, since messages such as
// WM_SETFONT come before WM_INITDIALOG carries any parameter.
thread_local CBrindlecastDlg* t_creating = nullptr;

std::wstring ToWide(std::u16string_view text) {
    return std::wstring(text.begin(), text.end());
}

std::u16string ToU16String(const std::wstring& text) {
    return std::u16string(text.begin(), text.end());
}

// Assistive technology names a field by the static text right before it in
// the tab order: each party field's label ("파티원1:" ...) is moved there,
// the template (created in its order) having the labels after the fields.
void PlacePartyLabelsBeforeTheirFields(HWND dialog, const DialogTemplate& dialogTemplate) {
    std::array<HWND, kPartySize> labels{};
    HWND control = GetWindow(dialog, GW_CHILD);
    for (const ControlTemplate& item : dialogTemplate.controls) {
        if (control == nullptr)
            break;
        for (int member = 0; member < kPartySize; ++member)
            if (std::string_view(item.name) == "IDC_STATIC_PARTY" + std::to_string(member + 1))
                labels[static_cast<std::size_t>(member)] = control;
        control = GetWindow(control, GW_HWNDNEXT);
    }
    for (int member = 0; member < kPartySize; ++member) {
        const HWND label = labels[static_cast<std::size_t>(member)];
        const HWND field = GetDlgItem(dialog, IDC_PARTY1 + member);
        if (label == nullptr || field == nullptr)
            continue;
        const HWND before = GetWindow(field, GW_HWNDPREV);
        SetWindowPos(label, before != nullptr ? before : HWND_TOP, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    }
}

std::wstring WindowText(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)), L'\0');
    if (!text.empty())
        text.resize(static_cast<std::size_t>(
            GetWindowTextW(window, text.data(), static_cast<int>(text.size()) + 1)));
    return text;
}

// Adds WS_EX_LAYERED and sets the window's constant alpha. SetLayeredWindowAttributes
// is looked up at each call; where it is missing the window stays opaque.
void SetWindowAlpha(HWND window, int alpha) {
    using SetLayeredWindowAttributesFn = BOOL(WINAPI*)(HWND, COLORREF, BYTE, DWORD);
    const HMODULE user32 = GetModuleHandleW(L"USER32.DLL");
    const FARPROC proc = user32 ? GetProcAddress(user32, "SetLayeredWindowAttributes") : nullptr;
    if (proc == nullptr)
        return;
    const auto setLayeredWindowAttributes =
        reinterpret_cast<SetLayeredWindowAttributesFn>(reinterpret_cast<void (*)()>(proc));
    SetWindowLongW(window, GWL_EXSTYLE, GetWindowLongW(window, GWL_EXSTYLE) | WS_EX_LAYERED);
    setLayeredWindowAttributes(window, 0, static_cast<BYTE>(alpha), LWA_ALPHA);
}

// The string table's entry, "" when there is none.
std::u16string LoadStringText(int resource) {
    const wchar_t* loaded = nullptr;
    const int length = LoadStringW(GetModuleHandleW(nullptr), static_cast<UINT>(resource),
                                   reinterpret_cast<LPWSTR>(&loaded), 0);
    return length > 0 ? std::u16string(reinterpret_cast<const char16_t*>(loaded),
                                       static_cast<std::size_t>(length))
                      : std::u16string();
}

const CDialogTemplateBytes& MeterTemplateBytes() {
    static const CDialogTemplateBytes bytes(MeterTemplate());
    return bytes;
}

void AddRow(HWND list, std::u16string_view text) {
    const std::wstring wide = ToWide(text);
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
}

} // namespace

CBrindlecastDlg::CBrindlecastDlg(IMeterSettings* settings)
    : m_hIcon(LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAINFRAME))),
      m_controller(*this, settings) {}

CBrindlecastDlg::~CBrindlecastDlg() {
    if (m_hWnd != nullptr && !m_bModal)
        DestroyWindow(m_hWnd);
}

INT_PTR CBrindlecastDlg::DoModal(HWND owner) {
    m_bModal = true;
    t_creating = this;
    const INT_PTR result = DialogBoxIndirectParamW(
        GetModuleHandleW(nullptr), MeterTemplateBytes().Get(), owner, DialogProc, 0);
    t_creating = nullptr;
    return result;
}

HWND CBrindlecastDlg::Create(HWND owner) {
    m_bModal = false;
    t_creating = this;
    CreateDialogIndirectParamW(GetModuleHandleW(nullptr), MeterTemplateBytes().Get(), owner,
                               DialogProc, 0);
    t_creating = nullptr;
    return m_hWnd;
}

void CBrindlecastDlg::SetLogFileDialog(LogFileDialog dialog) {
    m_logFileDialog = std::move(dialog);
}

INT_PTR CALLBACK CBrindlecastDlg::DialogProc(HWND dialog, UINT message, WPARAM wParam,
                                             LPARAM lParam) {
    auto* self = reinterpret_cast<CBrindlecastDlg*>(GetWindowLongPtrW(dialog, DWLP_USER));
    if (self == nullptr && t_creating != nullptr) {
        self = t_creating;
        t_creating = nullptr;
        self->m_hWnd = dialog;
        SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(self));
    }
    if (self == nullptr)
        return FALSE;
    if (message == WM_NCDESTROY) {
        self->m_messageFilter.reset();
        self->m_history.reset(); // its window went with this one, which owned it
        self->m_hWnd = nullptr;
        self->m_controller.OnWindowDestroyed(); // the window's timer ends with it
        self->m_fittedFonts.clear(); // the controls that used them are gone
        return FALSE;
    }
    return self->OnMessage(message, wParam, lParam);
}

INT_PTR CBrindlecastDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        return OnInitDialog();
    case WM_SYSCOMMAND:
        return OnSysCommand(static_cast<UINT>(wParam));
    case WM_PAINT:
        return OnPaint();
    case WM_QUERYDRAGICON:
        return reinterpret_cast<INT_PTR>(m_hIcon);
    case WM_TIMER:
        OnTimer(wParam);
        return TRUE;
    case WM_COMMAND:
        return OnCommand(LOWORD(wParam), HIWORD(wParam));
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->idFrom == IDC_OPACITY &&
            header->code == static_cast<UINT>(NM_RELEASEDCAPTURE)) {
            OnOpacityReleased();
            SetWindowLongPtrW(m_hWnd, DWLP_MSGRESULT, 0);
            return TRUE;
        }
        return FALSE;
    }
    case WM_HSCROLL:
        OnHScroll(reinterpret_cast<HWND>(lParam));
        return FALSE; // and the default handling
    case WM_EXITSIZEMOVE:
        m_controller.OnSettingChanged(); // the player moved the window
        return FALSE;
    case WM_ENDSESSION:
        if (wParam != FALSE)
            m_controller.OnClosing(); // the system shuts down: no close comes
        return FALSE;
    default:
        return FALSE;
    }
}

void CBrindlecastDlg::DoDataExchange() {
    m_edtLogPath = GetDlgItem(m_hWnd, IDC_LOG_PATH);
    m_lstLog = GetDlgItem(m_hWnd, IDC_LOG_LIST);
    m_lstDps = GetDlgItem(m_hWnd, IDC_DPS_LIST);
    m_lstTotals = GetDlgItem(m_hWnd, IDC_TOTAL_LIST);
    for (int member = 0; member < kPartySize; ++member)
        m_edtParty[static_cast<std::size_t>(member)] = GetDlgItem(m_hWnd, IDC_PARTY1 + member);
    m_sldOpacity = GetDlgItem(m_hWnd, IDC_OPACITY);
}

BOOL CBrindlecastDlg::OnInitDialog() {
    DoDataExchange();
    m_messageFilter.emplace([this](MSG& msg) { return PreTranslateMessage(msg); });
    m_controller.AppendMenuItems(CMeterController::MenuPlace::AfterOtherItems, LoadStringText);
    SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));

    m_fittedFonts = FitStaticTexts(m_hWnd, MeterTemplate()); // in template order
    PlacePartyLabelsBeforeTheirFields(m_hWnd, MeterTemplate());
    // The template gives no position: the window opens in the middle of the
    // screen, unless the settings remember a place of their own.
    CentreOverOwner(m_hWnd);

    m_controller.OnInitDialog();
    return TRUE; // the focus goes to the first enabled tab stop, the find-file button
}

// The menu's entries go to the end of the system menu.
void CBrindlecastDlg::AddMenuSeparator() {
    if (const HMENU systemMenu = GetSystemMenu(m_hWnd, FALSE))
        AppendMenuW(systemMenu, MF_SEPARATOR, 0, nullptr);
}

// The shortcut's text after a tab, where Windows shows it aligned at the
// menu's right; PreTranslateMessage runs the shortcut.
void CBrindlecastDlg::AddMenuItem(unsigned id, std::u16string_view text,
                                  std::u16string_view shortcut) {
    const HMENU systemMenu = GetSystemMenu(m_hWnd, FALSE);
    if (systemMenu == nullptr)
        return;
    std::wstring item = ToWide(text);
    if (!shortcut.empty())
        item += L'\t' + ToWide(shortcut);
    AppendMenuW(systemMenu, MF_STRING, id, item.c_str());
}

// The menu items' shortcuts on any control of the window. Ctrl+C alone is
// left to the control: a party name field copies its selection.
bool CBrindlecastDlg::PreTranslateMessage(MSG& msg) {
    if (m_history && m_history->PreTranslateMessage(msg))
        return true;
    if (msg.message != WM_KEYDOWN || (msg.hwnd != m_hWnd && !IsChild(m_hWnd, msg.hwnd)))
        return false;
    if (msg.wParam < 'A' || msg.wParam > 'Z')
        return false;
    const std::optional<unsigned> command = CMeterController::CommandForKey(
        static_cast<char>(msg.wParam), GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_SHIFT) < 0,
        GetKeyState(VK_MENU) < 0);
    if (!command)
        return false;
    m_controller.OnSysCommand(*command);
    return true;
}

bool CBrindlecastDlg::OnSysCommand(UINT nID) {
    return m_controller.OnSysCommand(nID); // false: the window's default handling
}

bool CBrindlecastDlg::OnPaint() {
    if (!IsIconic(m_hWnd))
        return false; // the default painting
    PAINTSTRUCT paint{};
    const HDC dc = BeginPaint(m_hWnd, &paint);
    SendMessageW(m_hWnd, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    const int cxIcon = GetSystemMetrics(SM_CXICON);
    const int cyIcon = GetSystemMetrics(SM_CYICON);
    RECT rect{};
    GetClientRect(m_hWnd, &rect);
    const int x = (rect.right - rect.left - cxIcon + 1) / 2;
    const int y = (rect.bottom - rect.top - cyIcon + 1) / 2;
    DrawIcon(dc, x, y, m_hIcon);
    EndPaint(m_hWnd, &paint);
    return true;
}

// ---- What the window shows and reads for the combat meter ----

HWND CBrindlecastDlg::ReadoutList(Readout list) const {
    return list == Readout::Dps ? m_lstDps : m_lstTotals;
}

// The list box keeps the rows' texts, so a screen reader or another program
// reads them back with LB_GETTEXT. Drawing is held while they are added and
// the last one is selected, which scrolls it into view; then the list is drawn
// again once: what it showed moves up by the rows it scrolled, and only the
// rows that came into view or lost the highlight are painted. The scroll bar
// is painted only when its thumb or an arrow's state changed: with hundreds
// of rows, two more move the thumb by less than a pixel.
void CBrindlecastDlg::AppendLogRows(std::span<const std::u16string_view> rows) {
    if (rows.empty())
        return;
    m_nTopBeforeBatch = SendMessageW(m_lstLog, LB_GETTOPINDEX, 0, 0);
    m_nSelBeforeBatch = SendMessageW(m_lstLog, LB_GETCURSEL, 0, 0);
    m_nFirstBatchRow = SendMessageW(m_lstLog, LB_GETCOUNT, 0, 0);
    const ScrollBarsDrawn barsBefore = ScrollBarsOf(m_lstLog);
    // What was waiting to be painted before the rows: holding the drawing drops it.
    const HRGN pending = CreateRectRgn(0, 0, 0, 0);
    const int pendingKind = pending != nullptr ? GetUpdateRgn(m_lstLog, pending, FALSE) : ERROR;
    HoldDrawing(m_lstLog, true);
    LRESULT last = -1;
    std::wstring wide;
    for (const std::u16string_view row : rows) {
        wide.assign(row.begin(), row.end());
        const LRESULT added =
            SendMessageW(m_lstLog, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
        if (added >= 0)
            last = added;
    }
    if (last >= 0)
        SendMessageW(m_lstLog, LB_SETCURSEL, static_cast<WPARAM>(last), 0);
    HoldDrawing(m_lstLog, false);
    RepaintLogAfterBatch(pending, pendingKind);
    if (pending != nullptr)
        DeleteObject(pending);
    RepaintChangedScrollBars(m_lstLog, barsBefore);
}

void CBrindlecastDlg::RepaintLogAfterBatch(HRGN pending, int pendingKind) {
    const LRESULT top = SendMessageW(m_lstLog, LB_GETTOPINDEX, 0, 0);
    const LRESULT count = SendMessageW(m_lstLog, LB_GETCOUNT, 0, 0);
    const auto rowHeight = static_cast<int>(SendMessageW(m_lstLog, LB_GETITEMHEIGHT, 0, 0));
    RECT client{};
    GetClientRect(m_lstLog, &client);
    const int rowsInView = rowHeight > 0 ? (client.bottom + rowHeight - 1) / rowHeight : 0;
    const LRESULT shift = top - m_nTopBeforeBatch;
    if (pendingKind == ERROR || rowHeight <= 0 || shift < 0 || shift >= rowsInView) {
        InvalidateRect(m_lstLog, nullptr, TRUE); // all of it changed
        return;
    }
    if (pendingKind == NULLREGION) {
        // Drawing resumed may have marked the frame too; it is painted again
        // only when the scroll bar changed (AppendLogRows).
        RedrawWindow(m_lstLog, nullptr, nullptr, RDW_VALIDATE | RDW_NOFRAME | RDW_NOCHILDREN);
    } else {
        // A part was waiting to be painted before the rows (it was uncovered,
        // say): it is kept, and so is the frame's paint.
        ValidateRect(m_lstLog, nullptr);
        InvalidateRgn(m_lstLog, pending, TRUE);
    }
    if (shift > 0)
        ScrollWindowEx(m_lstLog, 0, -static_cast<int>(shift) * rowHeight, nullptr, nullptr,
                       nullptr, nullptr, SW_INVALIDATE | SW_ERASE);
    const auto invalidateRow = [this](LRESULT row) {
        RECT rect{};
        if (row >= 0 && SendMessageW(m_lstLog, LB_GETITEMRECT, static_cast<WPARAM>(row),
                                     reinterpret_cast<LPARAM>(&rect)) != LB_ERR)
            InvalidateRect(m_lstLog, &rect, TRUE);
    };
    invalidateRow(m_nSelBeforeBatch);
    for (LRESULT row = std::max(m_nFirstBatchRow, top); row < count && row < top + rowsInView; ++row)
        invalidateRow(row);
}

void CBrindlecastDlg::AddReadoutRow(Readout list, std::u16string_view text) {
    AddRow(ReadoutList(list), text);
}

// A list box cannot change a row's text: the row is deleted and inserted
// again, which marks every row from it to the bottom for repainting. Only the
// row itself changed: the list's update region is put back to what it was
// before, plus that row.
void CBrindlecastDlg::RewriteReadoutRow(Readout which, int row, std::u16string_view text) {
    const HWND list = ReadoutList(which);
    const std::wstring wide = ToWide(text);
    const HRGN pending = CreateRectRgn(0, 0, 0, 0);
    const int pendingKind = pending != nullptr ? GetUpdateRgn(list, pending, FALSE) : ERROR;
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LB_DELETESTRING, static_cast<WPARAM>(row), 0);
    SendMessageW(list, LB_INSERTSTRING, static_cast<WPARAM>(row),
                 reinterpret_cast<LPARAM>(wide.c_str()));
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    RECT rowRect{};
    if (pendingKind != ERROR &&
        SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(row),
                     reinterpret_cast<LPARAM>(&rowRect)) != LB_ERR) {
        ValidateRect(list, nullptr);
        if (pendingKind != NULLREGION)
            InvalidateRgn(list, pending, TRUE);
        InvalidateRect(list, &rowRect, TRUE);
    } else {
        InvalidateRect(list, nullptr, TRUE);
    }
    if (pending != nullptr)
        DeleteObject(pending);
}

void CBrindlecastDlg::RunBeat(bool run) {
    if (m_hWnd == nullptr)
        return;
    if (run)
        SetTimer(m_hWnd, kBeatTimer, kTimerPeriodMs, nullptr);
    else
        KillTimer(m_hWnd, kBeatTimer);
}

void CBrindlecastDlg::ReadPartyName(int member, std::u16string& name) const {
    name.clear();
    const HWND field = m_edtParty[static_cast<std::size_t>(member - 1)];
    const int length = GetWindowTextLengthW(field);
    if (length <= 0)
        return;
    name.resize(static_cast<std::size_t>(length) + 1);
    const int copied = GetWindowTextW(field, reinterpret_cast<wchar_t*>(name.data()), length + 1);
    name.resize(static_cast<std::size_t>(copied));
}

std::filesystem::path CBrindlecastDlg::ReadLogPath() const {
    // The path is used whole, however deep the folder that holds the log.
    return std::filesystem::path(WindowText(m_edtLogPath));
}

void CBrindlecastDlg::ShowError(std::u16string_view text, std::u16string_view caption) {
    MessageBoxW(m_hWnd, ToWide(text).c_str(), ToWide(caption).c_str(), MB_OK);
}

// ---- Timers ----

void CBrindlecastDlg::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kBeatTimer)
        m_controller.OnBeat();
    else
        m_controller.OnTimer(static_cast<int>(nIDEvent));
}

// ---- Commands ----

bool CBrindlecastDlg::OnCommand(int id, int code) {
    if (code == EN_CHANGE && id >= IDC_PARTY1 && id < IDC_PARTY1 + kPartySize) {
        m_controller.OnSettingChanged();
        return false;
    }
    if (code != BN_CLICKED)
        return false;
    switch (id) {
    case IDC_FIND_FILE:
        OnFindFile();
        return true;
    case IDC_STOP:
        OnStop();
        return true;
    case IDC_TOPMOST:
        OnTopmostToggle();
        return true;
    case IDC_START:
        OnStart();
        return true;
    case IDC_PARTY_LOCK:
        OnPartyLockToggle();
        return true;
    case IDOK:
    case IDCANCEL:
        // Escape, the close box, or Enter with no default button: the dialog
        // ends, its remembered settings saved while its controls are there.
        m_controller.OnClosing();
        EndDialog(m_hWnd, id);
        return true;
    default:
        return false;
    }
}

void CBrindlecastDlg::OnFindFile() {
    m_controller.OnFindFile();
}

void CBrindlecastDlg::OnStart() {
    m_controller.OnStart();
}

void CBrindlecastDlg::OnStop() {
    m_controller.OnStop();
}

void CBrindlecastDlg::OnTopmostToggle() {
    m_controller.OnTopmostToggle();
}

void CBrindlecastDlg::OnPartyLockToggle() {
    m_controller.OnPartyLockToggle();
}

void CBrindlecastDlg::OnHScroll(HWND source) {
    // Every scroll code counts, so the opacity follows the thumb while it is dragged.
    if (source != nullptr && source == m_sldOpacity)
        m_controller.ApplyOpacity();
}

void CBrindlecastDlg::OnOpacityReleased() {
    m_controller.ApplyOpacity();
}

// ---- The controls the commands use ----

void CBrindlecastDlg::EnableButton(int id, bool enable) {
    EnableWindow(GetDlgItem(m_hWnd, id), enable);
}

bool CBrindlecastDlg::ButtonHasFocus(int id) const {
    return GetFocus() == GetDlgItem(m_hWnd, id);
}

// Through the dialog manager, which moves the default button's frame with the focus.
void CBrindlecastDlg::FocusButton(int id) {
    SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(m_hWnd, id)), TRUE);
}

std::u16string CBrindlecastDlg::ButtonCaption(int id) const {
    return ToU16String(WindowText(GetDlgItem(m_hWnd, id)));
}

void CBrindlecastDlg::SetButtonCaption(int id, std::u16string_view caption) {
    SetDlgItemTextW(m_hWnd, id, ToWide(caption).c_str());
}

void CBrindlecastDlg::EnablePartyFields(bool enable) {
    for (const HWND field : m_edtParty)
        EnableWindow(field, enable);
}

void CBrindlecastDlg::SetLogPath(std::u16string_view path) {
    SetWindowTextW(m_edtLogPath, ToWide(path).c_str());
}

// The range without redrawing, then the thumb's position with it, then the
// ticks and the steps of the keys.
void CBrindlecastDlg::SetUpOpacitySlider(const SliderScale& scale) {
    SendMessageW(m_sldOpacity, TBM_SETRANGEMIN, FALSE, scale.min);
    SendMessageW(m_sldOpacity, TBM_SETRANGEMAX, FALSE, scale.max);
    SendMessageW(m_sldOpacity, TBM_SETPOS, TRUE, scale.start);
    SendMessageW(m_sldOpacity, TBM_SETTICFREQ, static_cast<WPARAM>(scale.tickFrequency), 0);
    SendMessageW(m_sldOpacity, TBM_SETLINESIZE, 0, scale.lineSize);
    SendMessageW(m_sldOpacity, TBM_SETPAGESIZE, 0, scale.pageSize);
}

int CBrindlecastDlg::OpacityPosition() const {
    return static_cast<int>(SendMessageW(m_sldOpacity, TBM_GETPOS, 0, 0));
}

void CBrindlecastDlg::SetAlpha(int alpha) {
    SetWindowAlpha(m_hWnd, alpha);
}

void CBrindlecastDlg::SetTopmost(bool topmost) {
    SetWindowPos(m_hWnd, topmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE);
}

std::optional<std::u16string> CBrindlecastDlg::RunLogFileDialog() {
    const std::optional<std::wstring> path = m_logFileDialog(m_hWnd);
    if (!path)
        return std::nullopt;
    return ToU16String(*path);
}

void CBrindlecastDlg::ShowAboutBox() {
    CAboutDlg about(m_hWnd);
    about.DoModal();
}

void CBrindlecastDlg::OpenHistory() {
    if (!m_history) {
        m_history = std::make_unique<CHistoryDlg>(m_controller.Meter().Fights(), m_hWnd);
        ConnectHistoryWindow(*m_history, m_controller, m_historyLayout);
    }
    m_history->Open();
}

void CBrindlecastDlg::RefreshHistory() {
    if (m_history)
        m_history->Refresh();
}

void CBrindlecastDlg::PutOnClipboard(std::u16string_view text) {
    PutTextOnClipboard(m_hWnd, text);
}

// ---- Remembering the settings ----

void CBrindlecastDlg::CheckMenuItem(unsigned id, bool checked) {
    if (const HMENU systemMenu = GetSystemMenu(m_hWnd, FALSE))
        ::CheckMenuItem(systemMenu, id, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

void CBrindlecastDlg::SetPartyName(int member, std::u16string_view name) {
    if (member >= 1 && member <= kPartySize)
        SetWindowTextW(m_edtParty[static_cast<std::size_t>(member - 1)], ToWide(name).c_str());
}

void CBrindlecastDlg::SetOpacityPosition(int position) {
    SendMessageW(m_sldOpacity, TBM_SETPOS, TRUE, position);
}

std::optional<ScreenRect> CBrindlecastDlg::WindowFrame() const {
    RECT rect{};
    if (!GetWindowRect(m_hWnd, &rect))
        return std::nullopt;
    return ScreenRect{rect.left, rect.top, rect.right, rect.bottom};
}

void CBrindlecastDlg::MoveWindowTo(ScreenPoint corner) {
    SetWindowPos(m_hWnd, nullptr, corner.x, corner.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::vector<ScreenRect> CBrindlecastDlg::ScreenWorkAreas() const {
    std::vector<ScreenRect> areas;
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR monitor, HDC, LPRECT, LPARAM data) -> BOOL {
            MONITORINFO info{};
            info.cbSize = sizeof(info);
            if (GetMonitorInfoW(monitor, &info)) {
                const RECT& work = info.rcWork;
                reinterpret_cast<std::vector<ScreenRect>*>(data)->push_back(
                    {work.left, work.top, work.right, work.bottom});
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&areas));
    return areas;
}

std::optional<HistoryLayout> CBrindlecastDlg::ReadHistoryLayout() const {
    if (!m_history || !m_history->HasWindow())
        return m_historyLayout;
    return m_history->Layout();
}

void CBrindlecastDlg::RestoreHistoryLayout(const HistoryLayout& layout) {
    m_historyLayout = layout;
    if (m_history)
        m_history->RestoreLayout(layout);
}

} // namespace tallowick::ui
