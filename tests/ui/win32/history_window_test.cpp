// The Win32 fight history window and how the meter window reaches it: the
// system menu's items after About, the window's template, owner and place
// beside the meter window, its report lists (headers, cells, share bars,
// sorting by a click on a column's title, in-place updates that keep the
// selection and the scroll position), copying by "복사" and Ctrl+C, the
// meter's Ctrl+H and Ctrl+Shift+C from any control (a party field keeping
// its own Ctrl+C), the same driven from another process, and a live run in
// which the history shows the fight that an experience line ended.
#include "brindlecast_dlg.h"
#include "cp949_log_writer.h"
#include "clipboard.h"
#include "dialog_probe.h"
#include "resource_ids.h"
#include "share_bar.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>

using namespace tallowick;
using namespace tallowick::test;
using namespace tallowick::ui;
namespace fs = std::filesystem;

namespace {

const std::wstring kBefore = L"(before)";
// Fight 1: the player and 키라 on 고블린 for ten seconds, ended by experience.
const std::wstring kFightOne =
    L"전투 #1 고블린 0:10 | 나 1,500 75% DPS 150 | 키라 500 25% DPS 63";

std::wstring ClipboardText() {
    std::wstring text;
    if (!OpenClipboard(nullptr))
        return L"(no clipboard)";
    if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = chars;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

void ResetClipboard(HWND owner) {
    ASSERT_TRUE(PutTextOnClipboard(owner, u"(before)"));
}

// A key pressed with Ctrl and Shift as given, on `target`, as the meter's
// modal loop hands it on: through IsDialogMessage of the meter window, which
// passes it to the thread's message filters first; then the characters that
// TranslateMessage made of it are delivered.
void PressKey(HWND meter, HWND target, WPARAM key, bool ctrl, bool shift) {
    BYTE state[256] = {};
    GetKeyboardState(state);
    state[VK_CONTROL] = state[VK_LCONTROL] = ctrl ? 0x80 : 0;
    state[VK_SHIFT] = state[VK_LSHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(state);
    MSG down{target, WM_KEYDOWN, key, 1, 0, {}};
    IsDialogMessageW(meter, &down);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (!IsDialogMessageW(meter, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    MSG up{target, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u), 0, {}};
    IsDialogMessageW(meter, &up);
    state[VK_CONTROL] = state[VK_LCONTROL] = state[VK_SHIFT] = state[VK_LSHIFT] = 0;
    SetKeyboardState(state);
}

// Whether any pixel of `rect` differs from `background`.
bool HasInk(HDC dc, const RECT& rect, COLORREF background) {
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            if (GetPixel(dc, x, y) != background)
                return true;
    return false;
}

// Each row's share cell as drawn: the bar's colour up to the share of the
// cell's width, the window's colour past it, and no bar in the name cell.
void ExpectShareBars(HWND list, const std::vector<double>& shares) {
    LVITEMW none{};
    none.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
    RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    const HDC dc = GetDC(list);
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    for (std::size_t row = 0; row < shares.size(); ++row) {
        SCOPED_TRACE(row);
        RECT cell{};
        cell.top = 2; // the share column
        cell.left = LVIR_BOUNDS;
        ASSERT_TRUE(SendMessageW(list, LVM_GETSUBITEMRECT, row, reinterpret_cast<LPARAM>(&cell)));
        const int end = cell.left + static_cast<int>(shares[row] * (cell.right - cell.left));
        const int y = cell.top + 2;
        EXPECT_NE(GetPixel(dc, end - 3, y), window);
        EXPECT_EQ(GetPixel(dc, end + 3, y), window);
        RECT name{};
        name.top = 0;
        name.left = LVIR_LABEL;
        SendMessageW(list, LVM_GETSUBITEMRECT, row, reinterpret_cast<LPARAM>(&name));
        EXPECT_EQ(GetPixel(dc, name.left + 1, y), window);
    }
    ReleaseDC(list, dc);
}

// How many of a window's client pixels have exactly `colour` (GDI's pens
// draw without blending).
int PixelsOf(HWND window, Rgb colour) {
    const std::uint32_t wanted = (static_cast<std::uint32_t>(colour.r) << 16) |
                                 (static_cast<std::uint32_t>(colour.g) << 8) |
                                 static_cast<std::uint32_t>(colour.b);
    int count = 0;
    for (const std::uint32_t pixel : ClientPixels(window))
        if ((pixel & 0xFFFFFF) == wanted)
            ++count;
    return count;
}

// Selects a row of a list view as a click would: the list reports it to its dialog.
void SelectReportRow(HWND list, int row) {
    LVITEMW state{};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&state));
}

std::u16string ToU16(const std::wstring& text) {
    return std::u16string(text.begin(), text.end());
}

class HistoryWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        InitCommonControlsOnce();
        m_hWnd = m_dlg.Create();
        ASSERT_NE(m_hWnd, nullptr);
        ShowWindow(m_hWnd, SW_SHOW);
        ResetClipboard(m_hWnd);
    }
    HWND History() const { return m_dlg.History() ? m_dlg.History()->GetSafeHwnd() : nullptr; }
    HWND Item(int id) const { return GetDlgItem(History(), id); }
    // Fight 1 as kFightOne says, and fight 2 going on: the player's 40.
    void TwoFights() {
        SetDlgItemTextW(m_hWnd, IDC_PARTY1, L"키라");
        CCombatMeter& meter = m_dlg.Meter();
        meter.ProcessLogLine(u"2026.12.15 20:13:05 : 고블린에게 1,500의 대미지를 줬습니다.\n");
        meter.ProcessLogLine(
            u"2026.12.15 20:13:07 : 키라가 고블린에게 500의 대미지를 주고 기절시켰습니다.\n");
        meter.ProcessLogLine(u"2026.12.15 20:13:15 : 1,200만큼의 경험치를 얻었습니다.\n");
        meter.ProcessLogLine(u"2026.12.15 20:14:00 : 고블린에게 40의 대미지를 줬습니다.\n");
    }
    void SysCommand(WPARAM id) { SendMessageW(m_hWnd, WM_SYSCOMMAND, id, 0); }

    CBrindlecastDlg m_dlg;
    HWND m_hWnd = nullptr;
};

} // namespace

TEST_F(HistoryWindowTest, SystemMenuHoldsHistoryAndCopyAfterAbout) {
    const HMENU menu = GetSystemMenu(m_hWnd, FALSE);
    ASSERT_NE(menu, nullptr);
    const int count = GetMenuItemCount(menu);
    ASSERT_GE(count, 5);
    const std::pair<UINT, std::wstring> expected[] = {
        {IDM_ABOUTBOX, L"Brindlecast 정보(&A)..."},
        {0x0020, L"전투 기록(&H)...\tCtrl+H"},
        {0x0030, L"마지막 전투 복사(&C)\tCtrl+Shift+C"},
        {0x0040, L"설정 기억(&R)"},
    };
    for (int i = 0; i < 4; ++i) {
        const int position = count - 4 + i;
        EXPECT_EQ(GetMenuItemID(menu, position), expected[i].first);
        wchar_t text[64] = {};
        GetMenuStringW(menu, static_cast<UINT>(position), text, 64, MF_BYPOSITION);
        EXPECT_EQ(std::wstring(text), expected[i].second);
    }
}

// 0x0020 opens the window from its template, owned by the meter window, and
// again brings the same window forward; Escape and "닫기" hide it.
TEST_F(HistoryWindowTest, OpensOwnedFromItsTemplateAndCloses) {
    SysCommand(0x0020);
    const HWND history = History();
    ASSERT_NE(history, nullptr);
    EXPECT_TRUE(IsWindowVisible(history));
    EXPECT_EQ(WindowText(history), L"전투 기록");
    EXPECT_EQ(GetWindow(history, GW_OWNER), m_hWnd);
    EXPECT_FALSE(GetWindowLongW(history, GWL_EXSTYLE) & WS_EX_APPWINDOW);
    for (const int id : {IDC_FIGHT_LIST, IDC_FIGHT_MEMBERS}) {
        EXPECT_EQ(ClassOf(Item(id)), L"SysListView32");
        const LONG style = GetWindowLongW(Item(id), GWL_STYLE);
        EXPECT_EQ(style & LVS_TYPEMASK, LVS_REPORT);
        EXPECT_TRUE(style & LVS_SINGLESEL);
        EXPECT_FALSE(style & LVS_NOSORTHEADER);
    }
    EXPECT_EQ(ItemText(history, IDC_COPY_SUMMARY), L"복사");
    EXPECT_EQ(ItemText(history, IDCANCEL), L"닫기");
    EXPECT_EQ(GetFocus(), Item(IDC_FIGHT_LIST));
    // Beside the meter window, not over its readouts: to its right, or to
    // its left when the screen has no room on the right. (The screen is too
    // narrow for both windows side by side: the meter is moved partly off it.)
    RECT area{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    RECT own{};
    GetWindowRect(history, &own);
    const int width = own.right - own.left;
    const struct {
        const char* name;
        int meterLeft;
        bool right;
    } places[] = {
        {"right", static_cast<int>(area.left) - 700, true},
        {"left", static_cast<int>(area.left) + width + 10, false},
    };
    for (const auto& place : places) {
        SCOPED_TRACE(place.name);
        ShowWindow(history, SW_HIDE);
        SetWindowPos(m_hWnd, nullptr, place.meterLeft, area.top + 20, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        SysCommand(0x0020);
        RECT meter{};
        GetWindowRect(m_hWnd, &meter);
        GetWindowRect(history, &own);
        ASSERT_EQ(place.right, meter.right + width <= area.right) << "the case's premise";
        RECT overlap{};
        EXPECT_FALSE(IntersectRect(&overlap, &meter, &own));
        EXPECT_EQ(place.right ? own.left : own.right, place.right ? meter.right : meter.left);
        EXPECT_EQ(own.top, meter.top);
    }

    SetActiveWindow(m_hWnd);
    SysCommand(0x0027); // the low four bits are the system's
    EXPECT_EQ(History(), history);
    EXPECT_EQ(GetActiveWindow(), history);

    PressKey(m_hWnd, Item(IDC_FIGHT_LIST), VK_ESCAPE, false, false);
    EXPECT_FALSE(IsWindowVisible(history));
    EXPECT_TRUE(IsWindowVisible(m_hWnd));
    SysCommand(0x0020);
    EXPECT_TRUE(IsWindowVisible(history));
    Click(history, IDCANCEL);
    EXPECT_FALSE(IsWindowVisible(history));

    // The meter window in the topmost band takes its owned window along.
    Click(m_hWnd, IDC_TOPMOST);
    SysCommand(0x0020);
    EXPECT_TRUE(IsTopmost(history));
}

// The fights newest first, the running one on top and selected; another row
// shows its combatants with their shares; "복사" and Ctrl+C copy it.
TEST_F(HistoryWindowTest, RowsSelectionAndCopy) {
    TwoFights();
    SysCommand(0x0020);
    EXPECT_EQ(ReportRows(Item(IDC_FIGHT_LIST)),
              (std::vector<std::wstring>{L"진행 중 2|고블린|20:14:00|0:01|40|40",
                                         L"1|고블린|20:13:05|0:10|2,000|200"}));
    EXPECT_EQ(SelectedReportRow(Item(IDC_FIGHT_LIST)), 0);
    EXPECT_EQ(ReportRows(Item(IDC_FIGHT_MEMBERS)).size(), 1u);

    SetFocus(Item(IDC_FIGHT_LIST));
    PressKey(m_hWnd, Item(IDC_FIGHT_LIST), VK_DOWN, false, false);
    EXPECT_EQ(SelectedReportRow(Item(IDC_FIGHT_LIST)), 1);
    const HWND members = Item(IDC_FIGHT_MEMBERS);
    EXPECT_EQ(ReportRows(members), (std::vector<std::wstring>{L"나|1,500|75%|0:10|150|0",
                                                              L"키라|500|25%|0:08|63|0"}));
    EXPECT_EQ(m_dlg.History()->Share(0), 0.75); // the bars' shares
    EXPECT_EQ(m_dlg.History()->Share(1), 0.25);
    ExpectShareBars(members, {0.75, 0.25});

    Click(History(), IDC_COPY_SUMMARY);
    EXPECT_EQ(ClipboardText(), kFightOne);
    ResetClipboard(m_hWnd);
    PressKey(m_hWnd, Item(IDC_FIGHT_LIST), 'C', true, false);
    EXPECT_EQ(ClipboardText(), kFightOne);
}

// The chart (1104) below the combatants paints the selected fight, a line in
// each combatant's slot colour, and its text (what assistive technology reads
// of it) names the fight and each one's peak DPS; it follows the selection.
TEST_F(HistoryWindowTest, ChartPaintsTheSelectedFightAndFollowsTheSelection) {
    TwoFights();
    SysCommand(0x0020);
    const HWND chart = Item(IDC_FIGHT_CHART);
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(ClassOf(chart), L"TallowickFightChart");
    EXPECT_TRUE(IsWindowVisible(chart));
    RECT chartFrame{};
    RECT membersFrame{};
    GetWindowRect(chart, &chartFrame);
    GetWindowRect(Item(IDC_FIGHT_MEMBERS), &membersFrame);
    EXPECT_GT(chartFrame.top, membersFrame.bottom);
    // The running fight's one second holds its 40: its bucket's DPS is over
    // the seconds of it inside the fight.
    EXPECT_EQ(WindowText(chart), L"전투 #2 고블린 초당 대미지: 나 최고 DPS 40");
    RedrawWindow(chart, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_GT(PixelsOf(chart, SlotColour(0)), 10);
    EXPECT_EQ(PixelsOf(chart, SlotColour(1)), 0);

    SetFocus(Item(IDC_FIGHT_LIST));
    PressKey(m_hWnd, Item(IDC_FIGHT_LIST), VK_DOWN, false, false); // fight 1
    EXPECT_EQ(WindowText(chart),
              L"전투 #1 고블린 초당 대미지: 나 최고 DPS 300, 키라 최고 DPS 100");
    UpdateWindow(chart); // what the selection invalidated
    EXPECT_GT(PixelsOf(chart, SlotColour(0)), 10);
    EXPECT_GT(PixelsOf(chart, SlotColour(1)), 10);
}

namespace {

// The list view notifications that reach the history window, counted on
// their way: a row inserted into or deleted from a list.
struct RowNotifications {
    WNDPROC original = nullptr;
    int inserted = 0;
    int deleted = 0;
};
RowNotifications* t_rows = nullptr;

LRESULT CALLBACK CountRowNotifications(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NOTIFY && t_rows != nullptr) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->idFrom == IDC_FIGHT_LIST && header->code == LVN_INSERTITEM)
            ++t_rows->inserted;
        if (header->idFrom == IDC_FIGHT_LIST && header->code == LVN_DELETEITEM)
            ++t_rows->deleted;
    }
    return CallWindowProcW(t_rows->original, window, message, wParam, lParam);
}

// A left click on a column's title, as the mouse gives it to the header.
void ClickTitle(HWND list, int column) {
    const auto titles = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    RECT rect{};
    SendMessageW(titles, HDM_GETITEMRECT, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&rect));
    const LPARAM at = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    SendMessageW(titles, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(titles, WM_LBUTTONUP, 0, at);
}

struct TitleCase {
    int list;
    int column;
    const wchar_t* title;
    int align; // LVCFMT_LEFT or LVCFMT_RIGHT
};

} // namespace

// Both lists' headers: their titles, alignments and widths, as the template
// gives them; cells in columns; a click on a title sorts that list and marks
// it; a poll that changes the running fight rewrites its cells in place,
// keeping the selection and the scroll position.
TEST_F(HistoryWindowTest, ReportListsHeadersCellsSortingAndInPlaceUpdates) {
    TwoFights();
    // Fight 2 ends idle at the next line; fights 3 to 42 follow, and 43 goes on.
    for (int i = 0; i < 40; ++i) {
        m_dlg.Meter().ProcessLogLine(u"2026.12.15 21:" + std::u16string(i < 10 ? u"0" : u"") +
                                     ToU16(std::to_wstring(i)) +
                                     u":00 : 고블린에게 1" + ToU16(std::to_wstring(i)) +
                                     u"의 대미지를 줬습니다.\n");
        m_dlg.Meter().ProcessLogLine(u"2026.12.15 21:" + std::u16string(i < 10 ? u"0" : u"") +
                                     ToU16(std::to_wstring(i)) +
                                     u":09 : 10만큼의 경험치를 얻었습니다.\n");
    }
    m_dlg.Meter().ProcessLogLine(u"2026.12.15 22:00:00 : 고블린에게 5의 대미지를 줬습니다.\n");
    SysCommand(0x0020);
    const HWND fights = Item(IDC_FIGHT_LIST);
    const HWND members = Item(IDC_FIGHT_MEMBERS);

    const TitleCase titles[] = {
        {IDC_FIGHT_LIST, 0, L"번호", LVCFMT_RIGHT},     {IDC_FIGHT_LIST, 1, L"대상", LVCFMT_LEFT},
        {IDC_FIGHT_LIST, 2, L"시작", LVCFMT_LEFT},      {IDC_FIGHT_LIST, 3, L"길이", LVCFMT_RIGHT},
        {IDC_FIGHT_LIST, 4, L"합계", LVCFMT_RIGHT},     {IDC_FIGHT_LIST, 5, L"DPS", LVCFMT_RIGHT},
        {IDC_FIGHT_MEMBERS, 0, L"이름", LVCFMT_LEFT},   {IDC_FIGHT_MEMBERS, 1, L"대미지", LVCFMT_RIGHT},
        {IDC_FIGHT_MEMBERS, 2, L"비율", LVCFMT_RIGHT},  {IDC_FIGHT_MEMBERS, 3, L"시간", LVCFMT_RIGHT},
        {IDC_FIGHT_MEMBERS, 4, L"DPS", LVCFMT_RIGHT},   {IDC_FIGHT_MEMBERS, 5, L"사망", LVCFMT_RIGHT},
    };
    for (const TitleCase& c : titles) {
        SCOPED_TRACE(std::to_string(c.list) + " column " + std::to_string(c.column));
        const HWND list = Item(c.list);
        const auto header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
        ASSERT_EQ(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0), 6);
        wchar_t text[32] = {};
        LVCOLUMNW column{};
        column.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH;
        column.pszText = text;
        column.cchTextMax = 32;
        ASSERT_TRUE(SendMessageW(list, LVM_GETCOLUMNW, static_cast<WPARAM>(c.column),
                                 reinterpret_cast<LPARAM>(&column)));
        EXPECT_EQ(std::wstring(text), c.title);
        EXPECT_EQ(column.fmt & LVCFMT_JUSTIFYMASK, c.align);
        EXPECT_GT(column.cx, 20);
        HDITEMW title{};
        title.mask = HDI_FORMAT;
        SendMessageW(header, HDM_GETITEMW, static_cast<WPARAM>(c.column),
                     reinterpret_cast<LPARAM>(&title));
        EXPECT_EQ(title.fmt & HDF_JUSTIFYMASK, c.align == LVCFMT_RIGHT ? HDF_RIGHT : HDF_LEFT);
    }

    EXPECT_EQ(SendMessageW(fights, LVM_GETITEMCOUNT, 0, 0), 43);
    const std::vector<std::wstring> rows = ReportRows(fights);
    ASSERT_EQ(rows.size(), 43u);
    // The cells as the history makes them (its tables in tests/ui/history),
    // at both ends of the list.
    EXPECT_EQ(rows[0], L"진행 중 43|고블린|22:00:00|0:01|5|5");
    EXPECT_EQ(rows[42], L"1|고블린|20:13:05|0:10|2,000|200");
    // The numbers stand at the right of their column, as its title says.
    {
        RedrawWindow(fights, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
        RECT label{};
        label.left = LVIR_LABEL;
        ASSERT_TRUE(SendMessageW(fights, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&label)));
        const HDC dc = GetDC(fights);
        const int middle = (label.left + label.right) / 2;
        const COLORREF window = GetSysColor(COLOR_WINDOW);
        EXPECT_FALSE(HasInk(dc, {label.left, label.top, middle, label.bottom}, window)) << "42";
        EXPECT_TRUE(HasInk(dc, {middle, label.top, label.right, label.bottom}, window)) << "42";
        ReleaseDC(fights, dc);
    }

    // Sorted by total, largest first; again, smallest first; the selected
    // fight (1) goes with its row.
    SelectReportRow(fights, 42);
    const auto header = reinterpret_cast<HWND>(SendMessageW(fights, LVM_GETHEADER, 0, 0));
    const struct {
        int column;
        const wchar_t* top;
        int sortFlag;
        int selected;
    } sorts[] = {
        {4, L"1|고블린|20:13:05|0:10|2,000|200", HDF_SORTDOWN, 0},
        {4, L"진행 중 43|고블린|22:00:00|0:01|5|5", HDF_SORTUP, 42},
        {0, L"진행 중 43|고블린|22:00:00|0:01|5|5", HDF_SORTDOWN, 42},
    };
    for (const auto& sort : sorts) {
        ClickTitle(fights, sort.column);
        EXPECT_EQ(ReportRows(fights)[0], sort.top);
        HDITEMW title{};
        title.mask = HDI_FORMAT;
        SendMessageW(header, HDM_GETITEMW, static_cast<WPARAM>(sort.column),
                     reinterpret_cast<LPARAM>(&title));
        EXPECT_EQ(title.fmt & (HDF_SORTUP | HDF_SORTDOWN), sort.sortFlag);
        EXPECT_EQ(SelectedReportRow(fights), sort.selected);
        EXPECT_EQ(ReportRows(members).size(), 2u) << "fight 1's combatants";
    }
    // A click on a combatant's title reaches the history (whose order the
    // tables in tests/ui/history check both ways); the share goes with its row.
    ClickTitle(members, 0);
    ClickTitle(members, 0);
    EXPECT_EQ(ReportRows(members)[0], L"키라|500|25%|0:08|63|0");
    EXPECT_EQ(m_dlg.History()->Share(0), 0.25);

    // Scrolled to the end, fight 2 selected: the running fight changes.
    ASSERT_EQ(ReportRows(fights)[41], L"2|고블린|20:14:00|0:01|40|40");
    SelectReportRow(fights, 41);
    SendMessageW(fights, LVM_ENSUREVISIBLE, 42, FALSE);
    const auto top = SendMessageW(fights, LVM_GETTOPINDEX, 0, 0);
    ASSERT_GT(top, 0);
    RowNotifications counted;
    counted.original = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
        History(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountRowNotifications)));
    t_rows = &counted;
    m_dlg.Meter().ProcessLogLine(u"2026.12.15 22:00:04 : 고블린에게 395의 대미지를 줬습니다.\n");
    m_dlg.RefreshHistory();
    SetWindowLongPtrW(History(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(counted.original));
    t_rows = nullptr;
    EXPECT_EQ(ReportRows(fights)[0], L"진행 중 43|고블린|22:00:00|0:04|400|100");
    EXPECT_EQ(counted.inserted, 0);
    EXPECT_EQ(counted.deleted, 0);
    EXPECT_EQ(SelectedReportRow(fights), 41);
    EXPECT_EQ(SendMessageW(fights, LVM_GETTOPINDEX, 0, 0), top);

    // A new fight arrives above: the rows in view stay where they were.
    const std::wstring inView = ReportRows(fights)[static_cast<std::size_t>(top)];
    m_dlg.Meter().ProcessLogLine(u"2026.12.15 22:00:05 : 3만큼의 경험치를 얻었습니다.\n");
    m_dlg.Meter().ProcessLogLine(u"2026.12.15 22:01:00 : 고블린에게 7의 대미지를 줬습니다.\n");
    m_dlg.RefreshHistory();
    ASSERT_EQ(SendMessageW(fights, LVM_GETITEMCOUNT, 0, 0), 44);
    EXPECT_EQ(ReportRows(fights)[0], L"진행 중 44|고블린|22:01:00|0:01|7|7");
    EXPECT_EQ(SendMessageW(fights, LVM_GETTOPINDEX, 0, 0), top + 1);
    EXPECT_EQ(ReportRows(fights)[static_cast<std::size_t>(top) + 1], inView);
    EXPECT_EQ(SelectedReportRow(fights), 42);
}

// Each new fight is a row inserted at the top of the fight list, and the
// running fight's combatants are read again: the rows below a new one move
// down as they were drawn, the others that change are painted again, but not
// the column titles, nor a scroll bar that did not change. What each list
// shows, titles and frame included, must be what it shows when painted afresh.
TEST_F(HistoryWindowTest, ListsAfterEachNewFightLookAsWhenPaintedAfresh) {
    SetDlgItemTextW(m_hWnd, IDC_PARTY1, L"키라");
    SysCommand(0x0020);
    ASSERT_NE(History(), nullptr);
    const HWND lists[] = {Item(IDC_FIGHT_LIST), Item(IDC_FIGHT_MEMBERS)};
    for (int i = 0; i < 30; ++i) {
        const std::u16string minute = (i < 10 ? u"0" : u"") + ToU16(std::to_wstring(i));
        m_dlg.Meter().ProcessLogLine(u"2026.12.15 21:" + minute + u":00 : 고블린에게 1" + minute +
                                     u"의 대미지를 줬습니다.\n");
        m_dlg.Meter().ProcessLogLine(u"2026.12.15 21:" + minute +
                                     u":02 : 키라가 고블린에게 5의 대미지를 주고 기절시켰습니다.\n");
        if (i % 3 != 2) // a third of the fights still going on at the refresh
            m_dlg.Meter().ProcessLogLine(u"2026.12.15 21:" + minute +
                                         u":09 : 10만큼의 경험치를 얻었습니다.\n");
        m_dlg.RefreshHistory();
        for (const HWND list : lists) {
            SCOPED_TRACE("fight " + std::to_string(i + 1) + ", list " +
                         std::to_string(GetDlgCtrlID(list)));
            RedrawWindow(list, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
            const std::vector<std::uint32_t> shown = WindowPixels(list);
            RedrawWindow(list, nullptr, nullptr,
                         RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
            ASSERT_TRUE(shown == WindowPixels(list));
        }
    }
}

struct KeyFocusCase {
    const char* name;
    int focus;
};

class HistoryKeys : public HistoryWindowTest, public ::testing::WithParamInterface<KeyFocusCase> {};

// Ctrl+Shift+C copies the running fight, Ctrl+H opens the history, whichever
// control of the meter window has the focus.
TEST_P(HistoryKeys, WorkFromAnyControl) {
    TwoFights();
    // Ctrl+H reaching a field as a character would be a backspace.
    const HWND field = GetDlgItem(m_hWnd, IDC_PARTY1 + 1);
    SetWindowTextW(field, L"ab");
    SendMessageW(field, EM_SETSEL, 2, 2);
    const HWND control = GetDlgItem(m_hWnd, GetParam().focus);
    SetFocus(control);
    PressKey(m_hWnd, control, 'C', true, true);
    EXPECT_EQ(ClipboardText(), L"전투 #2 고블린 0:01 | 나 40 100% DPS 40");
    EXPECT_EQ(History(), nullptr);
    PressKey(m_hWnd, control, 'H', true, false);
    ASSERT_NE(History(), nullptr);
    EXPECT_TRUE(IsWindowVisible(History()));
    EXPECT_EQ(WindowText(field), L"ab");
}

INSTANTIATE_TEST_SUITE_P(Focus, HistoryKeys,
                         ::testing::Values(KeyFocusCase{"party_field", IDC_PARTY1 + 1},
                                           KeyFocusCase{"find_file", IDC_FIND_FILE},
                                           KeyFocusCase{"opacity_slider", IDC_OPACITY},
                                           KeyFocusCase{"dps_list", IDC_DPS_LIST}),
                         [](const ::testing::TestParamInfo<KeyFocusCase>& c) {
                             return std::string(c.param.name);
                         });

// Ctrl+C in a party name field copies its selected text; Ctrl+Shift+C before
// any fight leaves the clipboard as it is.
TEST_F(HistoryWindowTest, PartyFieldKeepsItsOwnCopy) {
    const HWND field = GetDlgItem(m_hWnd, IDC_PARTY1 + 2);
    SetWindowTextW(field, L"전사킴");
    SetFocus(field);
    SendMessageW(field, EM_SETSEL, 0, -1);
    PressKey(m_hWnd, field, 'C', true, true);
    EXPECT_EQ(ClipboardText(), kBefore);
    PressKey(m_hWnd, field, 'C', true, false);
    EXPECT_EQ(ClipboardText(), L"전사킴");
    EXPECT_EQ(History(), nullptr);
}

namespace {

// Runs the history driver with `args` and pumps the meter window's messages
// until it ends, as the window's own loop would while another process sends
// it messages. Its exit status; -1 when it did not end in time.
int RunDriver(HWND meter, const std::wstring& args) {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    const fs::path driver = fs::path(self).parent_path() / L"win32_history_driver.exe";
    std::wstring commandLine = L"\"" + driver.wstring() + L"\" " +
                               std::to_wstring(reinterpret_cast<std::uintptr_t>(meter)) + L" " +
                               args;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(driver.wstring().c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                        CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process))
        return -2;
    CloseHandle(process.hThread);
    const bool ended = PumpUntil(
        meter, [&] { return WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0; }, 30000);
    DWORD status = static_cast<DWORD>(-1);
    if (ended)
        GetExitCodeProcess(process.hProcess, &status);
    else
        TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hProcess);
    return ended ? static_cast<int>(status) : -1;
}

} // namespace

// Another process sends WM_SYSCOMMAND 0x0030 and 0x0020 to the meter window
// and BM_CLICK to "복사" of the history window it finds.
TEST_F(HistoryWindowTest, DrivenFromAnotherProcess) {
    TwoFights();
    m_dlg.Meter().ProcessLogLine(u"2026.12.15 20:14:05 : 3만큼의 경험치를 얻었습니다.\n");

    ASSERT_EQ(RunDriver(m_hWnd, L"sys 48"), 0);
    EXPECT_EQ(ClipboardText(), L"전투 #2 고블린 0:05 | 나 40 100% DPS 8");

    ResetClipboard(m_hWnd);
    ASSERT_EQ(RunDriver(m_hWnd, L"sys 32"), 0);
    ASSERT_NE(History(), nullptr);
    EXPECT_TRUE(IsWindowVisible(History()));
    SelectReportRow(Item(IDC_FIGHT_LIST), 1);
    ASSERT_EQ(RunDriver(m_hWnd, L"click 1103"), 0);
    EXPECT_EQ(ClipboardText(), kFightOne);
}

namespace {

} // namespace

// The game writes a fight that an experience line ends, after Start; the
// open history follows it with the window's own timers, and every way of
// copying gives its summary.
TEST_F(HistoryWindowTest, LiveRunShowsTheFightAnExperienceLineEnded) {
    const fs::path folder =
        fs::temp_directory_path() / ("tallowick-history-" + std::to_string(GetCurrentProcessId()));
    fs::create_directories(folder);
    const fs::path log = folder / L"Chat.log";
    // The line already there at Start is counted and belongs to no fight.
    AppendCp949Lines(log, {L"2026.12.15 20:12:00 : 300만큼의 경험치를 얻었습니다."});
    m_dlg.SetLogFileDialog([&](HWND) { return std::optional<std::wstring>(log.wstring()); });
    SetDlgItemTextW(m_hWnd, IDC_PARTY1, L"키라");
    Click(m_hWnd, IDC_FIND_FILE);
    Click(m_hWnd, IDC_START);
    PressKey(m_hWnd, GetDlgItem(m_hWnd, IDC_PARTY1), 'H', true, false);
    ASSERT_NE(History(), nullptr);
    const HWND fights = Item(IDC_FIGHT_LIST);
    auto waitFor = [&](const std::function<bool()>& done) { return PumpUntil(m_hWnd, done, 5000); };
    ASSERT_TRUE(waitFor(
        [&] { return SendMessageW(GetDlgItem(m_hWnd, IDC_LOG_LIST), LB_GETCOUNT, 0, 0) == 1; }));
    EXPECT_EQ(SendMessageW(fights, LVM_GETITEMCOUNT, 0, 0), 0);

    AppendCp949Lines(log,
                {L"2026.12.15 20:13:05 : 고블린에게 1,500의 대미지를 줬습니다.",
                 L"2026.12.15 20:13:07 : 키라가 고블린에게 500의 대미지를 주고 기절시켰습니다."});
    ASSERT_TRUE(waitFor([&] { return SendMessageW(fights, LVM_GETITEMCOUNT, 0, 0) == 1; }));
    EXPECT_NE(ReportRows(fights)[0].find(L"진행 중"), std::wstring::npos);
    AppendCp949Lines(log, {L"2026.12.15 20:13:15 : 1,200만큼의 경험치를 얻었습니다."});
    ASSERT_TRUE(
        waitFor([&] { return ReportRows(fights)[0].find(L"진행 중") == std::wstring::npos; }));
    EXPECT_EQ(ReportRows(fights), std::vector<std::wstring>{L"1|고블린|20:13:05|0:10|2,000|200"});
    EXPECT_EQ(SelectedReportRow(fights), 0);
    EXPECT_EQ(ReportRows(Item(IDC_FIGHT_MEMBERS)).size(), 2u);

    Click(History(), IDC_COPY_SUMMARY);
    EXPECT_EQ(ClipboardText(), kFightOne);
    ResetClipboard(m_hWnd);
    PressKey(m_hWnd, fights, 'C', true, false);
    EXPECT_EQ(ClipboardText(), kFightOne);
    ResetClipboard(m_hWnd);
    SysCommand(0x0030);
    EXPECT_EQ(ClipboardText(), kFightOne);
    ResetClipboard(m_hWnd);
    PressKey(m_hWnd, GetDlgItem(m_hWnd, IDC_PARTY1), 'C', true, true);
    EXPECT_EQ(ClipboardText(), kFightOne);

    Click(m_hWnd, IDC_STOP);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

// 이전 전투 읽기: the button and the range picked reach the read; while it
// goes on, the bar moves, the text tells the lines and fights so far and the
// fights appear below the followed ones; then it ends by 취소, by closing the
// window, or at the file's end.
enum class EarlierReadEnd { Finish, CancelButton, CloseWindow };
struct EarlierReadCase {
    const char* name;
    EarlierReadEnd end;
    const wchar_t* textStart; // of the read's text once it ended
};

class EarlierReadWindow : public HistoryWindowTest,
                          public ::testing::WithParamInterface<EarlierReadCase> {};

TEST_P(EarlierReadWindow, ButtonRangeProgressFightsAndEnd) {
    const fs::path folder =
        fs::temp_directory_path() / ("tallowick-earlier-" + std::to_string(GetCurrentProcessId()));
    fs::create_directories(folder);
    const fs::path log = folder / L"Chat.log";
    std::vector<std::wstring> lines;
    for (int i = 0; i < 200; ++i) {
        wchar_t hit[96], experience[96];
        std::swprintf(hit, 96, L"2026.12.15 %02d:%02d:00 : 고블린에게 1,000의 대미지를 줬습니다.",
                      8 + i / 60, i % 60);
        std::swprintf(experience, 96, L"2026.12.15 %02d:%02d:05 : 50만큼의 경험치를 얻었습니다.",
                      8 + i / 60, i % 60);
        lines.push_back(hit);
        lines.push_back(experience);
    }
    AppendCp949Lines(log, lines);

    // The read waits after its second block until the test lets it go on.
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
    const auto gate = std::make_shared<Gate>(); // shared with the read, which may outlive a failed check
    struct OpenAtTheEnd {
        std::shared_ptr<Gate> gate;
        ~OpenAtTheEnd() { gate->Open(); }
    } openAtTheEnd{gate};
    const bool hold = GetParam().end != EarlierReadEnd::Finish;

    SysCommand(0x0020);
    CHistoryDlg* dlg = m_dlg.History();
    ASSERT_NE(dlg, nullptr);
    int choiceAsked = -1;
    dlg->SetEarlierRequestMaker([&](int choice) {
        choiceAsked = choice;
        EarlierFightsRequest request;
        request.path = log;
        request.blockSize = 1024;
        request.afterBlock = [gate, hold, blocks = 0]() mutable {
            if (!hold || ++blocks != 2)
                return;
            std::unique_lock lock(gate->mutex);
            gate->changed.wait(lock, [&] { return gate->open; });
        };
        return request;
    });
    const HWND history = History();
    const HWND range = Item(IDC_EARLIER_RANGE);
    const HWND bar = Item(IDC_EARLIER_PROGRESS);
    const HWND fights = Item(IDC_FIGHT_LIST);
    EXPECT_EQ(ItemText(history, IDC_READ_EARLIER), L"이전 전투 읽기(&L)...");
    EXPECT_EQ(ItemText(history, IDC_CANCEL_READ), L"취소");
    EXPECT_EQ(ClassOf(bar), L"msctls_progress32");
    ASSERT_EQ(SendMessageW(range, CB_GETCOUNT, 0, 0), 5);
    EXPECT_EQ(SendMessageW(range, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(ItemText(history, IDC_EARLIER_RANGE), L"최근 6시간");
    EXPECT_FALSE(IsWindowEnabled(Item(IDC_CANCEL_READ)));
    SendMessageW(range, CB_SETCURSEL, 4, 0); // the whole file
    EXPECT_EQ(ItemText(history, IDC_EARLIER_RANGE), L"파일 전체");

    Click(history, IDC_READ_EARLIER);
    EXPECT_EQ(choiceAsked, 4);
    EXPECT_FALSE(IsWindowEnabled(Item(IDC_READ_EARLIER)));
    EXPECT_TRUE(IsWindowEnabled(Item(IDC_CANCEL_READ)));
    auto waitFor = [&](const std::function<bool()>& done) { return PumpUntil(m_hWnd, done, 5000); };
    auto fightRows = [&] { return static_cast<int>(SendMessageW(fights, LVM_GETITEMCOUNT, 0, 0)); };
    auto position = [&] { return static_cast<int>(SendMessageW(bar, PBM_GETPOS, 0, 0)); };
    if (hold) {
        ASSERT_TRUE(waitFor([&] { return position() > 0 && fightRows() > 0; }));
        EXPECT_LT(position(), 1000);
        EXPECT_EQ(ItemText(history, IDC_EARLIER_TEXT).rfind(L"읽는 중 ", 0), 0u)
            << ItemText(history, IDC_EARLIER_TEXT);
        EXPECT_EQ(ReportRows(fights).back().substr(0, 3), L"A1|");
        Click(history, GetParam().end == EarlierReadEnd::CancelButton ? IDC_CANCEL_READ : IDCANCEL);
        gate->Open();
        if (GetParam().end == EarlierReadEnd::CloseWindow) {
            EXPECT_FALSE(IsWindowVisible(history));
            SysCommand(0x0020);
        }
    }
    const std::wstring ended = GetParam().textStart;
    ASSERT_TRUE(waitFor([&] { return ItemText(history, IDC_EARLIER_TEXT).rfind(ended, 0) == 0; }))
        << ItemText(history, IDC_EARLIER_TEXT);
    EXPECT_TRUE(IsWindowEnabled(Item(IDC_READ_EARLIER)));
    EXPECT_FALSE(IsWindowEnabled(Item(IDC_CANCEL_READ)));
    const int kept = fightRows();
    EXPECT_EQ(kept, static_cast<int>(dlg->History().EarlierFights().size()));
    if (hold) {
        EXPECT_GT(kept, 0);
        EXPECT_LT(kept, 200);
        EXPECT_LT(position(), 1000);
    } else {
        EXPECT_EQ(kept, 200);
        EXPECT_EQ(position(), 1000);
        EXPECT_EQ(ReportRows(fights).front().substr(0, 5), L"A200|");
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, EarlierReadWindow,
    ::testing::Values(EarlierReadCase{"Finish", EarlierReadEnd::Finish, L"다 읽음 · "},
                      EarlierReadCase{"CancelButton", EarlierReadEnd::CancelButton, L"취소함: "},
                      EarlierReadCase{"CloseWindow", EarlierReadEnd::CloseWindow, L"취소함: "}),
    [](const ::testing::TestParamInfo<EarlierReadCase>& c) { return std::string(c.param.name); });

// The window's own modal loop translates no accelerators: Ctrl+H posted to a
// party field there opens the history, and Escape posted to the history's
// fight list hides it, as the user's keys would arrive.
TEST(HistoryModalLoop, KeysReachBothWindows) {
    InitCommonControlsOnce();
    CBrindlecastDlg dlg;
    HWND meter = nullptr;
    HWND history = nullptr;
    bool keyPosted = false;
    bool escapePosted = false;
    bool hiddenByEscape = false;
    auto setKeys = [](bool ctrl) {
        BYTE state[256] = {};
        GetKeyboardState(state);
        state[VK_CONTROL] = state[VK_LCONTROL] = ctrl ? 0x80 : 0;
        SetKeyboardState(state);
    };
    CModalAnswerer answerer([&](HWND dialog) {
        const std::wstring caption = WindowText(dialog);
        if (caption == L"Tallowick" && !keyPosted) {
            meter = dialog;
            setKeys(true);
            PostMessageW(GetDlgItem(dialog, IDC_PARTY1), WM_KEYDOWN, 'H', 1);
            keyPosted = true;
            return false;
        }
        if (caption == L"전투 기록" && !escapePosted) {
            setKeys(false);
            history = dialog;
            PostMessageW(GetDlgItem(dialog, IDC_FIGHT_LIST), WM_KEYDOWN, VK_ESCAPE, 1);
            escapePosted = true;
            return true;
        }
        if (dialog == meter && escapePosted) {
            hiddenByEscape = !IsWindowVisible(history);
            PostMessageW(meter, WM_COMMAND, IDCANCEL, 0);
            return true;
        }
        return false;
    });

    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    setKeys(false);
    EXPECT_FALSE(IsWindow(history)); // gone with the meter window that owned it
    EXPECT_TRUE(escapePosted);
    EXPECT_TRUE(hiddenByEscape);
}
