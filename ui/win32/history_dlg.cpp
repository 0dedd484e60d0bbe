#include "history_dlg.h"

#include "clipboard.h"
#include "dialog_template_builder.h"
#include "history_template.h"
#include "resource_ids.h"
#include "window_placement.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace tallowick::ui {

namespace {

// A combatant row's share travels in its item data, in ten-thousandths.
constexpr double kShareScale = 10000.0;

const CDialogTemplateBytes& HistoryTemplateBytes() {
    static const CDialogTemplateBytes bytes(HistoryTemplate());
    return bytes;
}

const wchar_t* Wide(const std::u16string& text) {
    return reinterpret_cast<const wchar_t*>(text.c_str());
}

bool KeyDown(int key) {
    return GetKeyState(key) < 0;
}

// The colour halfway between two colours.
COLORREF Mix(COLORREF a, COLORREF b) {
    return RGB((GetRValue(a) + GetRValue(b)) / 2, (GetGValue(a) + GetGValue(b)) / 2,
               (GetBValue(a) + GetBValue(b)) / 2);
}

} // namespace

CHistoryDlg::CHistoryDlg(const CFightRecorder& recorder, HWND owner)
    : m_recorder(recorder), m_owner(owner), m_history(recorder, *this) {}

CHistoryDlg::~CHistoryDlg() {
    if (m_hWnd != nullptr)
        DestroyWindow(m_hWnd);
}

void CHistoryDlg::Create() {
    CreateDialogIndirectParamW(GetModuleHandleW(nullptr), HistoryTemplateBytes().Get(), m_owner,
                               DialogProc, reinterpret_cast<LPARAM>(this));
    if (m_hWnd != nullptr)
        CentreOverOwner(m_hWnd);
}

bool CHistoryDlg::IsOpen() const {
    return m_hWnd != nullptr && IsWindowVisible(m_hWnd);
}

void CHistoryDlg::Open() {
    if (m_hWnd == nullptr)
        Create();
    if (m_hWnd == nullptr)
        return;
    if (!IsWindowVisible(m_hWnd)) {
        m_seenChanges = m_recorder.ChangeCount();
        m_history.Open();
        ShowWindow(m_hWnd, SW_SHOW);
        SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_lstFights), TRUE);
    }
    SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetActiveWindow(m_hWnd);
}

// The lists change with their drawing held back, and are drawn once after:
// a list box that is drawing updates its scroll bar and its rows at each
// change (under Wine through the X server, milliseconds per change).
void CHistoryDlg::Refresh() {
    if (!IsOpen() || m_recorder.ChangeCount() == m_seenChanges)
        return;
    m_seenChanges = m_recorder.ChangeCount();
    SendMessageW(m_lstFights, WM_SETREDRAW, FALSE, 0);
    m_history.Refresh();
    SendMessageW(m_lstFights, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(m_lstFights, nullptr, TRUE);
}

bool CHistoryDlg::CopySummary() {
    return m_history.CopySelected();
}

bool CHistoryDlg::PreTranslateMessage(MSG& msg) {
    if (!IsOpen() || (msg.hwnd != m_hWnd && !IsChild(m_hWnd, msg.hwnd)))
        return false;
    if (msg.message == WM_KEYDOWN && msg.wParam == 'C' && KeyDown(VK_CONTROL) &&
        !KeyDown(VK_SHIFT) && !KeyDown(VK_MENU)) {
        CopySummary();
        return true;
    }
    return IsDialogMessageW(m_hWnd, &msg) != FALSE;
}

INT_PTR CALLBACK CHistoryDlg::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // The list's row height is asked while the controls are made, before
    // WM_INITDIALOG brings the object: it needs only the dialog's font.
    if (message == WM_MEASUREITEM) {
        OnMeasureRow(dialog, *reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
        return TRUE;
    }
    auto* self = reinterpret_cast<CHistoryDlg*>(GetWindowLongPtrW(dialog, DWLP_USER));
    if (message == WM_INITDIALOG) {
        self = reinterpret_cast<CHistoryDlg*>(lParam);
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        self->m_hWnd = dialog;
        self->m_lstFights = GetDlgItem(dialog, IDC_FIGHT_LIST);
        self->m_lstMembers = GetDlgItem(dialog, IDC_FIGHT_MEMBERS);
        return FALSE; // hidden until Open, which gives the focus
    }
    if (self == nullptr)
        return FALSE;
    if (message == WM_NCDESTROY) {
        // With the owner, or by the destructor.
        self->m_hWnd = nullptr;
        self->m_lstFights = nullptr;
        self->m_lstMembers = nullptr;
        return FALSE;
    }
    return self->OnMessage(message, wParam, lParam);
}

INT_PTR CHistoryDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        return OnCommand(LOWORD(wParam), HIWORD(wParam));
    case WM_DRAWITEM:
        if (wParam != IDC_FIGHT_MEMBERS)
            return FALSE;
        OnDrawMemberRow(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    default:
        return FALSE;
    }
}

bool CHistoryDlg::OnCommand(int id, int code) {
    switch (id) {
    case IDC_FIGHT_LIST:
        if (code == LBN_SELCHANGE)
            m_history.OnFightSelected(
                static_cast<int>(SendMessageW(m_lstFights, LB_GETCURSEL, 0, 0)));
        return true;
    case IDC_COPY_SUMMARY:
        if (code == BN_CLICKED)
            CopySummary();
        return true;
    case IDCANCEL:
        // Escape, "닫기" or the close box: hidden, and kept for the next Open.
        ShowWindow(m_hWnd, SW_HIDE);
        return true;
    default:
        return false;
    }
}

void CHistoryDlg::OnMeasureRow(HWND dialog, MEASUREITEMSTRUCT& item) {
    // One line of the dialog font, as a list box of texts would have it.
    const auto font = reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0));
    const HDC dc = GetDC(dialog);
    const HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(dialog, dc);
    item.itemHeight = static_cast<UINT>(metrics.tmHeight + 2);
}

// The row's text over a bar as wide as the combatant's share of the row.
void CHistoryDlg::OnDrawMemberRow(const DRAWITEMSTRUCT& item) const {
    RECT rect = item.rcItem;
    if (item.itemID != static_cast<UINT>(-1)) {
        const bool selected = (item.itemState & ODS_SELECTED) != 0;
        const COLORREF background = GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
        FillRect(item.hDC, &rect, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
        const double share = std::clamp(static_cast<double>(item.itemData) / kShareScale, 0.0, 1.0);
        RECT bar{rect.left, rect.top + 1,
                 rect.left + static_cast<LONG>(std::lround((rect.right - rect.left) * share)),
                 rect.bottom - 1};
        if (bar.right > bar.left) {
            const COLORREF colour =
                Mix(background, selected ? RGB(255, 255, 255) : RGB(96, 160, 230));
            const HBRUSH brush = CreateSolidBrush(colour);
            FillRect(item.hDC, &bar, brush);
            DeleteObject(brush);
        }
        const auto length = SendMessageW(item.hwndItem, LB_GETTEXTLEN, item.itemID, 0);
        std::wstring text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, L'\0');
        const auto copied = SendMessageW(item.hwndItem, LB_GETTEXT, item.itemID,
                                         reinterpret_cast<LPARAM>(text.data()));
        text.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
        const auto font = reinterpret_cast<HFONT>(SendMessageW(item.hwndItem, WM_GETFONT, 0, 0));
        const HGDIOBJ old = SelectObject(item.hDC, font);
        const COLORREF oldColour =
            SetTextColor(item.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        const int oldMode = SetBkMode(item.hDC, TRANSPARENT);
        ExtTextOutW(item.hDC, rect.left + 3, rect.top + 1, ETO_CLIPPED, &rect, text.c_str(),
                    static_cast<UINT>(text.size()), nullptr);
        SetBkMode(item.hDC, oldMode);
        SetTextColor(item.hDC, oldColour);
        SelectObject(item.hDC, old);
    }
    if (item.itemState & ODS_FOCUS)
        DrawFocusRect(item.hDC, &rect);
}

// ---- The lists, as the fight history keeps them ----

void CHistoryDlg::InsertFightRow(int index, const std::u16string& text) {
    SendMessageW(m_lstFights, LB_INSERTSTRING, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(Wide(text)));
}

void CHistoryDlg::ReplaceFightRow(int index, const std::u16string& text) {
    SendMessageW(m_lstFights, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
    InsertFightRow(index, text);
}

void CHistoryDlg::DeleteFightRow(int index) {
    SendMessageW(m_lstFights, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
}

void CHistoryDlg::SelectFightRow(int index) {
    SendMessageW(m_lstFights, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void CHistoryDlg::SetCombatantRows(std::span<const CombatantRow> rows) {
    SendMessageW(m_lstMembers, WM_SETREDRAW, FALSE, 0);
    SendMessageW(m_lstMembers, LB_RESETCONTENT, 0, 0);
    for (const CombatantRow& row : rows) {
        const auto index =
            SendMessageW(m_lstMembers, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(row.text)));
        SendMessageW(m_lstMembers, LB_SETITEMDATA, static_cast<WPARAM>(index),
                     static_cast<LPARAM>(std::lround(row.share * kShareScale)));
    }
    SendMessageW(m_lstMembers, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(m_lstMembers, nullptr, TRUE);
}

void CHistoryDlg::PutOnClipboard(const std::u16string& text) {
    PutTextOnClipboard(m_hWnd, text);
}

} // namespace tallowick::ui
