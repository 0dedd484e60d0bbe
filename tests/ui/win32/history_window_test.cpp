// The Win32 fight history window and how the meter window reaches it: the
// system menu's items after About, the window's template and owner, its rows
// and their share bars, copying to the clipboard by "복사" and Ctrl+C, the
// meter's Ctrl+H and Ctrl+Shift+C from any control (a party field keeping
// its own Ctrl+C), the same driven from another process, and a live run in
// which the history shows the fight that an experience line ended.
#include "brindlecast_dlg.h"
#include "cp949_log_writer.h"
#include "clipboard.h"
#include "dialog_probe.h"
#include "resource_ids.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using namespace tallowick;
using namespace tallowick::test;
using namespace tallowick::ui;
namespace fs = std::filesystem;

namespace {

const std::wstring kBefore = L"(before)";
// Fight 1: the player and 키라 for ten seconds, ended by experience.
const std::wstring kFightOne = L"전투 #1 0:10 | 나 1,500 75% DPS 150 | 키라 500 25% DPS 62";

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

std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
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
    ASSERT_GE(count, 4);
    const std::pair<UINT, std::wstring> expected[] = {
        {IDM_ABOUTBOX, L"Brindlecast 정보(&A)..."},
        {0x0020, L"전투 기록(&H)..."},
        {0x0030, L"마지막 전투 복사(&C)"},
    };
    for (int i = 0; i < 3; ++i) {
        const int position = count - 3 + i;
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
    EXPECT_EQ(ClassOf(Item(IDC_FIGHT_LIST)), L"ListBox");
    EXPECT_EQ(ClassOf(Item(IDC_FIGHT_MEMBERS)), L"ListBox");
    const LONG members = GetWindowLongW(Item(IDC_FIGHT_MEMBERS), GWL_STYLE);
    EXPECT_EQ(members & (LBS_OWNERDRAWFIXED | LBS_HASSTRINGS), LBS_OWNERDRAWFIXED | LBS_HASSTRINGS);
    EXPECT_EQ(ItemText(history, IDC_COPY_SUMMARY), L"복사");
    EXPECT_EQ(ItemText(history, IDCANCEL), L"닫기");
    EXPECT_EQ(GetFocus(), Item(IDC_FIGHT_LIST));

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
    const std::vector<std::wstring> fights = ListRows(Item(IDC_FIGHT_LIST));
    ASSERT_EQ(fights.size(), 2u);
    EXPECT_EQ(fights[0], L"#2  진행 중  20:14:00  0:00  합계 40  DPS 0");
    EXPECT_EQ(fights[1], L"#1  20:13:05  0:10  합계 2,000  DPS 200");
    EXPECT_EQ(SendMessageW(Item(IDC_FIGHT_LIST), LB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(ListRows(Item(IDC_FIGHT_MEMBERS)).size(), 1u);

    SetFocus(Item(IDC_FIGHT_LIST));
    PressKey(m_hWnd, Item(IDC_FIGHT_LIST), VK_DOWN, false, false);
    EXPECT_EQ(SendMessageW(Item(IDC_FIGHT_LIST), LB_GETCURSEL, 0, 0), 1);
    const HWND members = Item(IDC_FIGHT_MEMBERS);
    const std::vector<std::wstring> rows = ListRows(members);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].rfind(L"나  1,500  75%", 0), 0u) << rows[0];
    EXPECT_EQ(rows[1].rfind(L"키라  500  25%", 0), 0u) << rows[1];
    EXPECT_EQ(SendMessageW(members, LB_GETITEMDATA, 0, 0), 7500); // the bars' shares
    EXPECT_EQ(SendMessageW(members, LB_GETITEMDATA, 1, 0), 2500);

    Click(History(), IDC_COPY_SUMMARY);
    EXPECT_EQ(ClipboardText(), kFightOne);
    ResetClipboard(m_hWnd);
    PressKey(m_hWnd, Item(IDC_FIGHT_LIST), 'C', true, false);
    EXPECT_EQ(ClipboardText(), kFightOne);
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
    EXPECT_EQ(ClipboardText(), L"전투 #2 0:00 | 나 40 100% DPS 0");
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
    EXPECT_EQ(ClipboardText(), L"전투 #2 0:05 | 나 40 100% DPS 8");

    ResetClipboard(m_hWnd);
    ASSERT_EQ(RunDriver(m_hWnd, L"sys 32"), 0);
    ASSERT_NE(History(), nullptr);
    EXPECT_TRUE(IsWindowVisible(History()));
    SendMessageW(Item(IDC_FIGHT_LIST), LB_SETCURSEL, 1, 0);
    SendMessageW(History(), WM_COMMAND, MAKEWPARAM(IDC_FIGHT_LIST, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(Item(IDC_FIGHT_LIST)));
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
    EXPECT_EQ(SendMessageW(fights, LB_GETCOUNT, 0, 0), 0);

    AppendCp949Lines(log,
                {L"2026.12.15 20:13:05 : 고블린에게 1,500의 대미지를 줬습니다.",
                 L"2026.12.15 20:13:07 : 키라가 고블린에게 500의 대미지를 주고 기절시켰습니다."});
    ASSERT_TRUE(waitFor([&] { return SendMessageW(fights, LB_GETCOUNT, 0, 0) == 1; }));
    EXPECT_NE(ListRows(fights)[0].find(L"진행 중"), std::wstring::npos);
    AppendCp949Lines(log, {L"2026.12.15 20:13:15 : 1,200만큼의 경험치를 얻었습니다."});
    ASSERT_TRUE(
        waitFor([&] { return ListRows(fights)[0].find(L"진행 중") == std::wstring::npos; }));
    EXPECT_EQ(ListRows(fights),
              std::vector<std::wstring>{L"#1  20:13:05  0:10  합계 2,000  DPS 200"});
    EXPECT_EQ(SendMessageW(fights, LB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(ListRows(Item(IDC_FIGHT_MEMBERS)).size(), 2u);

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
