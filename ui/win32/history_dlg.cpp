#include "history_dlg.h"

#include "clipboard.h"
#include "dialog_template_builder.h"
#include "earlier_read_choice.h"
#include "fight_chart_window.h"
#include "history_template.h"
#include "meter_commands.h"
#include "report_save_dialog.h"
#include "resource_ids.h"
#include "share_bar.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>

namespace tallowick::ui {

namespace {

// Pixels between a cell's edges and its text, as the list view leaves them.
constexpr int kTextMargin = 6;

const CDialogTemplateBytes& HistoryTemplateBytes() {
    static const CDialogTemplateBytes bytes(HistoryTemplate());
    return bytes;
}

bool KeyDown(int key) {
    return GetKeyState(key) < 0;
}

ScreenRect ToScreenRect(const RECT& rect) {
    return {rect.left, rect.top, rect.right, rect.bottom};
}

Rgb ToRgb(COLORREF colour) {
    return {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
}

int ShareColumn() {
    for (const ControlTemplate& control : HistoryTemplate().controls) {
        if (control.id != IDC_FIGHT_MEMBERS)
            continue;
        for (std::size_t i = 0; i < control.columns.size(); ++i)
            if (control.columns[i].shareBar)
                return static_cast<int>(i);
    }
    return -1;
}

// The list asks the window for the cell's text when it needs it.
// Whether a list's first column is right-aligned in the template.
bool FirstColumnRight(int id) {
    for (const ControlTemplate& control : HistoryTemplate().controls)
        if (control.id == id && !control.columns.empty())
            return control.columns.front().align == ColumnAlign::Right;
    return false;
}

void SetCallbackText(HWND list, int index, int column) {
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = LPSTR_TEXTCALLBACKW;
    SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

// A list's place in the arrays kept for the two lists.
int Index(HistoryList list) {
    return list == HistoryList::Fights ? 0 : 1;
}

// The bounds of a list view's rows `first` to `last`, in its client area;
// a row that is not there adds nothing.
RECT RowsBounds(HWND list, int first, int last) {
    const auto bounds = [list](int index) {
        RECT row{};
        row.left = LVIR_BOUNDS;
        if (!SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(index),
                          reinterpret_cast<LPARAM>(&row)))
            return RECT{};
        return row;
    };
    const RECT top = bounds(first);
    const RECT bottom = last == first ? top : bounds(last);
    RECT rows{};
    UnionRect(&rows, &top, &bottom);
    return rows;
}

} // namespace

CHistoryDlg::CHistoryDlg(const CFightRecorder& recorder, HWND owner)
    : m_owner(owner), m_recorder(recorder), m_history(recorder, *this) {}

CHistoryDlg::~CHistoryDlg() {
    if (m_hWnd != nullptr)
        DestroyWindow(m_hWnd);
}

void CHistoryDlg::Create() {
    if (!RegisterFightChartClass())
        return;
    CreateDialogIndirectParamW(GetModuleHandleW(nullptr), HistoryTemplateBytes().Get(), m_owner,
                               DialogProc, reinterpret_cast<LPARAM>(this));
}

bool CHistoryDlg::IsOpen() const {
    return m_hWnd != nullptr && IsWindowVisible(m_hWnd);
}

double CHistoryDlg::Share(int row) const {
    return m_rows[1].Share(row);
}

void CHistoryDlg::Open() {
    if (m_hWnd == nullptr) {
        Create();
        if (m_hWnd != nullptr && m_pendingLayout)
            m_history.RestoreLayout(*m_pendingLayout);
        m_pendingLayout.reset();
    }
    if (m_hWnd != nullptr)
        m_history.Open();
}

void CHistoryDlg::RestoreLayout(const HistoryLayout& layout) {
    if (m_hWnd != nullptr)
        m_history.RestoreLayout(layout);
    else
        m_pendingLayout = layout;
}

void CHistoryDlg::LayoutChanged() {
    if (m_layoutChanged)
        m_layoutChanged();
}

std::vector<int> CHistoryDlg::ColumnWidths(HistoryList which) const {
    const HWND list = List(which);
    std::vector<int> widths;
    const auto count = static_cast<int>(SendMessageW(Titles(list), HDM_GETITEMCOUNT, 0, 0));
    for (int column = 0; column < count; ++column)
        widths.push_back(static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0)));
    return widths;
}

void CHistoryDlg::SetColumnWidths(HistoryList which, std::span<const int> widths) {
    const HWND list = List(which);
    const auto count = static_cast<std::size_t>(SendMessageW(Titles(list), HDM_GETITEMCOUNT, 0, 0));
    for (std::size_t column = 0; column < count && column < widths.size(); ++column)
        SendMessageW(list, LVM_SETCOLUMNWIDTH, column, MAKELPARAM(widths[column], 0));
}

void CHistoryDlg::Refresh() {
    if (m_hWnd != nullptr)
        m_history.Refresh();
}

bool CHistoryDlg::CopySummary() {
    return m_history.CopySelected();
}

bool CHistoryDlg::PreTranslateMessage(MSG& msg) {
    if (!IsOpen() || (msg.hwnd != m_hWnd && !IsChild(m_hWnd, msg.hwnd)))
        return false;
    if (msg.message == WM_KEYDOWN &&
        kHistoryCopyShortcut.Matches(static_cast<char>(msg.wParam), KeyDown(VK_CONTROL),
                                     KeyDown(VK_SHIFT), KeyDown(VK_MENU))) {
        CopySummary();
        return true;
    }
    return IsDialogMessageW(m_hWnd, &msg) != FALSE;
}

INT_PTR CALLBACK CHistoryDlg::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<CHistoryDlg*>(GetWindowLongPtrW(dialog, DWLP_USER));
    if (message == WM_INITDIALOG) {
        self = reinterpret_cast<CHistoryDlg*>(lParam);
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        self->m_hWnd = dialog;
        self->m_lstFights = GetDlgItem(dialog, IDC_FIGHT_LIST);
        self->m_lstMembers = GetDlgItem(dialog, IDC_FIGHT_MEMBERS);
        self->m_chart = GetDlgItem(dialog, IDC_FIGHT_CHART);
        AttachFightChart(self->m_chart, &self->m_history.Chart());
        AddReportColumns(dialog, HistoryTemplate());
        // Rows invalidated through the window (EndRowChanges) are erased by
        // the lists alone, not first by the window under them.
        SetWindowLongPtrW(dialog, GWL_STYLE, GetWindowLongPtrW(dialog, GWL_STYLE) | WS_CLIPCHILDREN);
        self->AddEarlierReadRow();
        return FALSE; // hidden until Open, which gives the focus
    }
    if (self == nullptr)
        return FALSE;
    if (message == WM_NCDESTROY) {
        // With the owner, or by the destructor.
        self->m_hWnd = nullptr;
        self->m_lstFights = nullptr;
        self->m_lstMembers = nullptr;
        self->m_chart = nullptr;
        return FALSE;
    }
    return self->OnMessage(message, wParam, lParam);
}

// Below the template's controls, one row: the read button, the range, the
// progress bar and 취소; the lines and fights read on a row of their own.
void CHistoryDlg::AddEarlierReadRow() {
    RECT units{0, 0, 4, 8}; // dialog units to pixels, as the template's controls
    MapDialogRect(m_hWnd, &units);
    const int margin = units.right * 7 / 4, height = units.bottom * 14 / 8, gap = units.right;
    RECT client{};
    GetClientRect(m_hWnd, &client);
    const int top = client.bottom;
    const HFONT font = reinterpret_cast<HFONT>(SendMessageW(m_hWnd, WM_GETFONT, 0, 0));
    int x = margin;
    const auto add = [&](const wchar_t* cls, const char16_t* text, DWORD style, int id, int width,
                         int y = -1, int h = -1) {
        const HWND control = CreateWindowExW(
            0, cls, reinterpret_cast<const wchar_t*>(text), WS_CHILD | WS_VISIBLE | style,
            y < 0 ? x : margin, y < 0 ? top : y, width, h < 0 ? height : h, m_hWnd,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        if (y < 0)
            x += width + gap;
        return control;
    };
    const int buttonWidth = units.right * 80 / 4, rangeWidth = units.right * 70 / 4;
    const int cancelWidth = units.right * 40 / 4;
    add(L"BUTTON", u"이전 전투 읽기(&L)...", WS_TABSTOP | BS_PUSHBUTTON, IDC_READ_EARLIER,
        buttonWidth);
    const HWND range = add(L"COMBOBOX", u"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST,
                           IDC_EARLIER_RANGE, rangeWidth, -1, height * 8);
    x = margin + buttonWidth + gap + rangeWidth + gap; // the list's height is not the row's
    for (const EarlierRangeChoice& choice : EarlierRangeChoices())
        SendMessageW(range, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(choice.text));
    SendMessageW(range, CB_SETCURSEL, kDefaultEarlierRange, 0);
    const HWND bar = add(PROGRESS_CLASSW, u"", 0, IDC_EARLIER_PROGRESS,
                         std::max<int>(40, client.right - x - cancelWidth - gap - margin));
    SendMessageW(bar, PBM_SETRANGE32, 0, 1000);
    const HWND cancel = add(L"BUTTON", u"취소", WS_TABSTOP | BS_PUSHBUTTON, IDC_CANCEL_READ,
                            cancelWidth);
    EnableWindow(cancel, FALSE);
    add(L"STATIC", u"", SS_LEFT | SS_NOPREFIX, IDC_EARLIER_TEXT, client.right - 2 * margin,
        top + height + gap / 2);
    RECT frame{};
    GetWindowRect(m_hWnd, &frame);
    SetWindowPos(m_hWnd, nullptr, 0, 0, frame.right - frame.left,
                 frame.bottom - frame.top + 2 * height + gap + margin,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CHistoryDlg::ReadEarlierFights() {
    if (m_hWnd == nullptr || !m_makeRequest || m_readBeating)
        return;
    const auto choice =
        static_cast<int>(SendDlgItemMessageW(m_hWnd, IDC_EARLIER_RANGE, CB_GETCURSEL, 0, 0));
    m_history.StartEarlierRead(m_makeRequest(choice < 0 ? kDefaultEarlierRange : choice));
    m_readBeating = SetTimer(m_hWnd, kReadBeatTimer, 100, nullptr) != 0;
}

void CHistoryDlg::CancelEarlierRead() {
    m_history.CancelEarlierRead();
}

void CHistoryDlg::ShowEarlierRead(int permille, const std::u16string& text, bool reading) {
    if (m_hWnd == nullptr)
        return;
    SendDlgItemMessageW(m_hWnd, IDC_EARLIER_PROGRESS, PBM_SETPOS, static_cast<WPARAM>(permille), 0);
    SetDlgItemTextW(m_hWnd, IDC_EARLIER_TEXT, reinterpret_cast<const wchar_t*>(text.c_str()));
    EnableWindow(GetDlgItem(m_hWnd, IDC_CANCEL_READ), reading);
    EnableWindow(GetDlgItem(m_hWnd, IDC_READ_EARLIER), !reading);
}

INT_PTR CHistoryDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_TIMER:
        if (wParam != kReadBeatTimer)
            return FALSE;
        if (!m_history.OnEarlierReadBeat()) {
            KillTimer(m_hWnd, kReadBeatTimer);
            m_readBeating = false;
        }
        return TRUE;
    case WM_SHOWWINDOW:
        if (wParam == FALSE && lParam == 0) // closing the window cancels the read
            CancelEarlierRead();
        return FALSE;
    case WM_CONTEXTMENU: {
        const HMENU menu = CreatePopupMenu();
        AppendMenuW(menu, MF_STRING | (m_readBeating ? MF_GRAYED : 0), IDC_READ_EARLIER,
                    L"이전 전투 읽기(&L)...");
        POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (at.x == -1 && at.y == -1) { // from the keyboard: at the window's corner
            at = POINT{0, 0};
            ClientToScreen(m_hWnd, &at);
        }
        TrackPopupMenu(menu, TPM_RIGHTBUTTON, at.x, at.y, 0, m_hWnd, nullptr);
        DestroyMenu(menu);
        return TRUE;
    }
    case WM_COMMAND:
        return OnCommand(LOWORD(wParam), HIWORD(wParam));
    case WM_EXITSIZEMOVE:
        LayoutChanged(); // the player moved the window
        return FALSE;
    case WM_NOTIFY: {
        const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
        if ((header.code == HDN_ENDTRACKW || header.code == HDN_DIVIDERDBLCLICKW ||
             header.code == HDN_ITEMCHANGEDW) &&
            (header.hwndFrom == Titles(m_lstFights) || header.hwndFrom == Titles(m_lstMembers)))
            LayoutChanged(); // a column's width, read at the save that follows
        LRESULT result = 0;
        if (!OnNotify(*reinterpret_cast<const NMHDR*>(lParam), result))
            return FALSE;
        SetWindowLongPtrW(m_hWnd, DWLP_MSGRESULT, result);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

bool CHistoryDlg::OnCommand(int id, int code) {
    switch (id) {
    case IDC_COPY_SUMMARY:
        if (code == BN_CLICKED)
            CopySummary();
        return true;
    case IDC_SAVE_REPORT:
        if (code == BN_CLICKED)
            SaveReport();
        return true;
    case IDC_READ_EARLIER:
        if (code == BN_CLICKED || code == 0) // the button, or the context menu's item
            ReadEarlierFights();
        return true;
    case IDC_CANCEL_READ:
        if (code == BN_CLICKED)
            CancelEarlierRead();
        return true;
    case IDCANCEL:
        // Escape, "닫기" or the close box: hidden, and kept for the next Open.
        ShowWindow(m_hWnd, SW_HIDE);
        LayoutChanged();
        return true;
    default:
        return false;
    }
}

bool CHistoryDlg::OnNotify(const NMHDR& header, LRESULT& result) {
    const bool fights = header.hwndFrom == m_lstFights;
    if (!fights && header.hwndFrom != m_lstMembers)
        return false;
    const HistoryList list = fights ? HistoryList::Fights : HistoryList::Combatants;
    switch (header.code) {
    case LVN_ITEMCHANGED: {
        const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
        if (fights && !m_quiet && (change.uChanged & LVIF_STATE) &&
            (change.uNewState & LVIS_SELECTED) && !(change.uOldState & LVIS_SELECTED))
            m_history.OnFightSelected(change.iItem);
        return true;
    }
    case LVN_GETDISPINFOW:
        OnGetDispInfo(fights, reinterpret_cast<NMLVDISPINFOW&>(const_cast<NMHDR&>(header)));
        return true;
    case LVN_COLUMNCLICK:
        m_history.OnColumnClicked(list, reinterpret_cast<const NMLISTVIEW&>(header).iSubItem);
        LayoutChanged();
        return true;
    case NM_CUSTOMDRAW:
        result = OnCustomDraw(
            fights, const_cast<NMLVCUSTOMDRAW&>(reinterpret_cast<const NMLVCUSTOMDRAW&>(header)));
        return true;
    default:
        return false;
    }
}

void CHistoryDlg::OnGetDispInfo(bool fights, NMLVDISPINFOW& info) const {
    if (!(info.item.mask & LVIF_TEXT) || info.item.pszText == nullptr || info.item.cchTextMax <= 0)
        return;
    const std::u16string& text = m_rows[fights ? 0 : 1].Cell(info.item.iItem, info.item.iSubItem);
    const std::size_t room = static_cast<std::size_t>(info.item.cchTextMax) - 1;
    const std::size_t length = std::min(text.size(), room);
    for (std::size_t i = 0; i < length; ++i)
        info.item.pszText[i] = static_cast<wchar_t>(text[i]);
    info.item.pszText[length] = L'\0';
}

// Cells the list does not draw as the template says: the share cell, over a
// bar as wide as the combatant's share of the cell; and a right-aligned
// first column, which a list view draws at its left (Wine) unless told.
// Background, bar, then the text the window keeps for the cell.
LRESULT CHistoryDlg::OnCustomDraw(bool fights, NMLVCUSTOMDRAW& draw) const {
    static const int shareColumn = ShareColumn();
    static const bool firstRight[2] = {FirstColumnRight(IDC_FIGHT_LIST),
                                       FirstColumnRight(IDC_FIGHT_MEMBERS)};
    const int which = fights ? 0 : 1;
    switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
        return CDRF_NOTIFYSUBITEMDRAW;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
        break;
    default:
        return CDRF_DODEFAULT;
    }
    const bool shareCell = !fights && draw.iSubItem == shareColumn;
    if (!shareCell && !(draw.iSubItem == 0 && firstRight[which]))
        return CDRF_DODEFAULT;
    const HWND list = fights ? m_lstFights : m_lstMembers;
    const auto item = static_cast<int>(draw.nmcd.dwItemSpec);
    RECT cell{};
    if (draw.iSubItem == 0) {
        cell.left = LVIR_LABEL;
        if (!SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(item),
                          reinterpret_cast<LPARAM>(&cell)))
            return CDRF_DODEFAULT;
    } else {
        cell.top = draw.iSubItem;
        cell.left = LVIR_BOUNDS;
        if (!SendMessageW(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(item),
                          reinterpret_cast<LPARAM>(&cell)))
            return CDRF_DODEFAULT;
    }
    const bool selected =
        SendMessageW(list, LVM_GETITEMSTATE, static_cast<WPARAM>(item), LVIS_SELECTED) != 0;
    // A selected row is in the highlight while the list has the focus.
    const int backgroundColour =
        selected ? (GetFocus() == list ? COLOR_HIGHLIGHT : COLOR_BTNFACE) : COLOR_WINDOW;
    const bool highlighted = backgroundColour == COLOR_HIGHLIGHT;
    const HDC dc = draw.nmcd.hdc;
    FillRect(dc, &cell, GetSysColorBrush(backgroundColour));
    if (shareCell) {
        const int width = ShareBarWidth(Share(item), cell.right - cell.left);
        if (width > 0) {
            const RECT bar{cell.left, cell.top + 1, cell.left + width, cell.bottom - 1};
            const HBRUSH brush = CreateSolidBrush(ToColorRef(ShareBarColour(
                ToRgb(GetSysColor(backgroundColour)), highlighted, m_rows[1].Slot(item))));
            FillRect(dc, &bar, brush);
            DeleteObject(brush);
        }
    }
    const std::u16string& cellText = m_rows[which].Cell(item, draw.iSubItem);
    const std::wstring text(cellText.begin(), cellText.end());
    RECT textRect{cell.left + kTextMargin, cell.top, cell.right - kTextMargin, cell.bottom};
    const COLORREF oldColour =
        SetTextColor(dc, GetSysColor(highlighted ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, text.c_str(), -1, &textRect,
              DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldColour);
    return CDRF_SKIPDEFAULT;
}

HWND CHistoryDlg::List(HistoryList list) const {
    return list == HistoryList::Fights ? m_lstFights : m_lstMembers;
}

// ---- The window ----

bool CHistoryDlg::IsShown() const {
    return IsOpen();
}

ScreenRect CHistoryDlg::Frame() const {
    RECT rect{};
    GetWindowRect(m_hWnd, &rect);
    return ToScreenRect(rect);
}

ScreenRect CHistoryDlg::OwnerFrame() const {
    RECT rect{};
    if (m_owner == nullptr || !GetWindowRect(m_owner, &rect))
        return Frame();
    return ToScreenRect(rect);
}

ScreenRect CHistoryDlg::WorkArea() const {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    const HMONITOR screen =
        MonitorFromWindow(m_owner != nullptr ? m_owner : m_hWnd, MONITOR_DEFAULTTONEAREST);
    if (screen != nullptr && GetMonitorInfoW(screen, &monitor))
        return ToScreenRect(monitor.rcWork);
    RECT area{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    return ToScreenRect(area);
}

void CHistoryDlg::MoveTo(ScreenPoint corner) {
    SetWindowPos(m_hWnd, nullptr, corner.x, corner.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CHistoryDlg::Show() {
    ShowWindow(m_hWnd, SW_SHOW);
    SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_lstFights), TRUE);
}

void CHistoryDlg::BringForward() {
    SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetActiveWindow(m_hWnd);
}

// ---- The lists ----

// A cell changed in place redraws only itself; rows inserted or deleted
// change the scroll bar and every row below, so a batch of them is drawn
// once at its end (under Wine every drawing goes through the X server).
void CHistoryDlg::BeginRowChanges() {
    m_changing = true;
    m_rows[0].BeginBatch(TopFightRow());
    m_rows[1].BeginBatch(static_cast<int>(SendMessageW(m_lstMembers, LVM_GETTOPINDEX, 0, 0)));
}

// The rows changed in place in both lists, and the part of the chart that
// changed, are invalidated by one call, over the window with its children:
// under Wine each invalidation is a call to the server, the largest part of
// what a poll costs the open window.
void CHistoryDlg::EndRowChanges() {
    m_changing = false;
    HRGN changed = nullptr;
    const auto addToChanged = [&changed](const RECT& rect) {
        const HRGN part = CreateRectRgnIndirect(&rect);
        if (changed == nullptr) {
            changed = part;
        } else {
            CombineRgn(changed, changed, part, RGN_OR);
            DeleteObject(part);
        }
    };
    for (int i = 0; i < 2; ++i) {
        const HWND list = i == 0 ? m_lstFights : m_lstMembers;
        const std::optional<RowRange> changedRows = m_rows[i].Changed();
        if (changedRows && m_held[i] == nullptr) {
            RECT rows = RowsBounds(list, changedRows->first, changedRows->last);
            RECT client{};
            GetClientRect(list, &client);
            IntersectRect(&rows, &rows, &client);
            if (!IsRectEmpty(&rows)) {
                MapWindowPoints(list, m_hWnd, reinterpret_cast<POINT*>(&rows), 2);
                addToChanged(rows);
            }
        }
    }
    if (!IsRectEmpty(&m_chartDirty)) {
        addToChanged(m_chartDirty);
        m_chartDirty = {};
    }
    if (changed != nullptr) {
        RedrawWindow(m_hWnd, nullptr, changed, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        DeleteObject(changed);
    }
    for (int i = 0; i < 2; ++i) {
        ResumeListDrawing(i);
        m_rows[i].EndBatch();
    }
}

// A list with nothing waiting to be painted, its titles neither (as at a
// poll: paints come before timer messages), is hidden from drawing while it
// changes. One with a paint waiting (just shown, or uncovered) only holds its
// drawing, so that nothing waiting is lost, and is painted whole afterwards.
void CHistoryDlg::HoldListDrawing(HWND list) {
    if (!m_changing)
        return;
    const int i = list == m_lstFights ? 0 : 1;
    if (m_held[i] != nullptr)
        return;
    m_held[i] = list;
    const HWND titles = Titles(list);
    m_hidden[i] = !GetUpdateRect(list, nullptr, FALSE) &&
                  (titles == nullptr || !GetUpdateRect(titles, nullptr, FALSE));
    if (m_hidden[i]) {
        m_heldBars[i] = ScrollBarsOf(list);
        GetClientRect(list, &m_heldClient[i]);
        HoldDrawing(list, true);
    } else {
        SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    }
}

// Rows were inserted or deleted: every row may have moved, so the rows are
// painted again, unless the batch only put new rows at one place of a list
// at its top (new fights): then the rows below them are moved down as they
// were drawn. After a hidden batch, not the column titles (a child window)
// unless they changed, nor the scroll bars unless they changed.
void CHistoryDlg::ResumeListDrawing(int which) {
    const HWND list = m_held[which];
    if (list == nullptr)
        return;
    m_held[which] = nullptr;
    const bool titlesChanged = m_titlesChanged[which];
    m_titlesChanged[which] = false;
    if (!m_hidden[which]) {
        SendMessageW(list, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(list, nullptr, TRUE); // the titles with it
        return;
    }
    HoldDrawing(list, false);
    RECT rows{};
    GetClientRect(list, &rows);
    if (!EqualRect(&rows, &m_heldClient[which])) {
        // A scroll bar came or went: the titles were resized with the rows.
        RedrawWindow(list, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        return;
    }
    // Drawing resumed may have marked the frame; the rows are marked below.
    RedrawWindow(list, nullptr, nullptr, RDW_VALIDATE | RDW_NOFRAME | RDW_NOCHILDREN);
    const HWND titles = Titles(list);
    RECT titlesRect{};
    if (titles != nullptr && IsWindowVisible(titles) && GetWindowRect(titles, &titlesRect)) {
        MapWindowPoints(HWND_DESKTOP, list, reinterpret_cast<POINT*>(&titlesRect), 2);
        rows.top = std::max(rows.top, titlesRect.bottom);
    }
    if (!MoveRowsDownForInserted(which, list, rows))
        InvalidateRect(list, &rows, TRUE);
    if (titlesChanged && titles != nullptr)
        InvalidateRect(titles, nullptr, TRUE);
    RepaintChangedScrollBars(list, m_heldBars[which]);
}

bool CHistoryDlg::MoveRowsDownForInserted(int which, HWND list, const RECT& rows) {
    const CReportRows& batch = m_rows[which];
    if (!batch.InsertsMoveRowsDown() || SendMessageW(list, LVM_GETTOPINDEX, 0, 0) != 0)
        return false;
    const RECT inserted = RowsBounds(list, batch.InsertedAt(), batch.InsertedAt());
    if (IsRectEmpty(&inserted))
        return false;
    RECT below = rows;
    below.top = std::max(rows.top, inserted.top);
    if (below.top < below.bottom) {
        // The strip uncovered, where the new rows are, is marked for painting.
        ScrollWindowEx(list, 0, batch.InsertedCount() * (inserted.bottom - inserted.top), &below,
                       &below, nullptr, nullptr, SW_INVALIDATE | SW_ERASE);
    }
    if (const std::optional<RowRange> range = batch.Changed()) {
        RECT changed = RowsBounds(list, range->first, range->last);
        IntersectRect(&changed, &changed, &rows);
        if (!IsRectEmpty(&changed))
            InvalidateRect(list, &changed, TRUE);
    }
    return true;
}

void CHistoryDlg::InsertRow(HistoryList which, int index, std::span<const std::u16string> cells) {
    const HWND list = List(which);
    if (!m_rows[Index(which)].Insert(index, cells))
        return;
    HoldListDrawing(list);
    m_quiet = true;
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = index;
    item.pszText = LPSTR_TEXTCALLBACKW;
    const auto at = static_cast<int>(
        SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    for (int column = 1; column < m_rows[Index(which)].ColumnCount() && at >= 0; ++column)
        SetCallbackText(list, at, column);
    m_quiet = false;
}

// The new text is kept; the row is redrawn once, at the end of the batch.
void CHistoryDlg::SetCell(HistoryList which, int index, int column, const std::u16string& text) {
    if (m_rows[Index(which)].SetCell(index, column, text) && !m_changing)
        SendMessageW(List(which), LVM_REDRAWITEMS, static_cast<WPARAM>(index), index);
}

void CHistoryDlg::DeleteRow(HistoryList which, int index) {
    const HWND list = List(which);
    if (!m_rows[Index(which)].Delete(index))
        return;
    HoldListDrawing(list);
    m_quiet = true;
    SendMessageW(list, LVM_DELETEITEM, static_cast<WPARAM>(index), 0);
    m_quiet = false;
}

void CHistoryDlg::SetShare(int index, double share, int slot) {
    if (m_rows[1].SetShare(index, share, slot) && !m_changing)
        SendMessageW(m_lstMembers, LVM_REDRAWITEMS, static_cast<WPARAM>(index), index);
}

int CHistoryDlg::TopFightRow() const {
    return static_cast<int>(SendMessageW(m_lstFights, LVM_GETTOPINDEX, 0, 0));
}

void CHistoryDlg::ScrollFightsTo(int top) {
    RECT row{};
    row.left = LVIR_BOUNDS;
    if (!SendMessageW(m_lstFights, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row)))
        return;
    const int rows = top - TopFightRow();
    SendMessageW(m_lstFights, LVM_SCROLL, 0, rows * (row.bottom - row.top));
}

void CHistoryDlg::SelectFightRow(int index) {
    m_rows[0].SelectionMoved(); // the rows that lose and gain the highlight
    m_quiet = true;
    LVITEMW state{};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = index >= 0 ? LVIS_SELECTED | LVIS_FOCUSED : 0;
    SendMessageW(m_lstFights, LVM_SETITEMSTATE, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(&state));
    if (index >= 0)
        SendMessageW(m_lstFights, LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), FALSE);
    m_quiet = false;
}

HWND CHistoryDlg::Titles(HWND list) {
    return reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
}

void CHistoryDlg::ShowSortOrder(HistoryList which, SortOrder order) {
    const HWND titles = Titles(List(which));
    if (titles == nullptr)
        return;
    CReportRows& rows = m_rows[Index(which)];
    rows.SetSortOrder(order);
    const auto count = static_cast<int>(SendMessageW(titles, HDM_GETITEMCOUNT, 0, 0));
    for (int column = 0; column < count; ++column) {
        HDITEMW title{};
        title.mask = HDI_FORMAT;
        SendMessageW(titles, HDM_GETITEMW, static_cast<WPARAM>(column),
                     reinterpret_cast<LPARAM>(&title));
        title.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
        const SortMark mark = rows.Mark(column);
        if (mark != SortMark::None)
            title.fmt |= mark == SortMark::Down ? HDF_SORTDOWN : HDF_SORTUP;
        SendMessageW(titles, HDM_SETITEMW, static_cast<WPARAM>(column),
                     reinterpret_cast<LPARAM>(&title));
    }
    // Hidden from drawing, the titles may not mark themselves for painting.
    const int i = Index(which);
    if (m_held[i] != nullptr)
        m_titlesChanged[i] = true;
}

void CHistoryDlg::PutOnClipboard(const std::u16string& text) {
    PutTextOnClipboard(m_hWnd, text);
}

// ---- The chart ----

// During a batch the changed part waits for EndRowChanges, which
// invalidates it with the lists' rows.
void CHistoryDlg::ChartChanged(const CFightChart&, ChartRect changed) {
    if (!m_changing) {
        FightChartChanged(m_chart, changed);
        return;
    }
    RECT part = FightChartPixels(m_chart, changed);
    if (IsRectEmpty(&part))
        return;
    MapWindowPoints(m_chart, m_hWnd, reinterpret_cast<POINT*>(&part), 2);
    UnionRect(&m_chartDirty, &m_chartDirty, &part);
}

// ---- The report ----

bool CHistoryDlg::SaveReport() {
    return SaveNightReport(m_recorder, m_history.EarlierFights(), *this);
}

std::optional<std::filesystem::path> CHistoryDlg::AskReportPath(const std::u16string& suggestedName) {
    const std::optional<std::wstring> path =
        ShowReportSaveDialog(m_hWnd, std::wstring(suggestedName.begin(), suggestedName.end()));
    if (!path)
        return std::nullopt;
    return std::filesystem::path(*path);
}

void CHistoryDlg::ShowReportError(const std::u16string& text) {
    const std::wstring message(text.begin(), text.end());
    wchar_t caption[128] = {};
    GetWindowTextW(m_hWnd, caption, static_cast<int>(std::size(caption)));
    MessageBoxW(m_hWnd, message.c_str(), caption, MB_OK | MB_ICONERROR);
}

} // namespace tallowick::ui
