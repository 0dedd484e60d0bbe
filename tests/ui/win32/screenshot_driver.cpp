// Not a test: drives a running tallowick.exe from another process through
// its control ids, as a user would, for scripts/screenshot-windows.sh. It
// types the party names, picks the log in the real open-file dialog and
// presses Start, then leaves the window running. With --history it instead
// opens the fight history from the system menu's command and selects the
// newest fight that has ended.
// Usage: win32_screenshot_driver LOG_PATH [PARTY_NAME...]
//        win32_screenshot_driver --history
#include "cp949_log_writer.h"
#include "resource_ids.h"

#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <string>

using namespace tallowick::test;
using namespace tallowick::ui;

namespace {

template <class Find> HWND WaitFor(Find find, int timeoutMs) {
    for (int waited = 0; waited < timeoutMs; waited += 50) {
        if (const HWND window = find())
            return window;
        Sleep(50);
    }
    return nullptr;
}

// The open-file dialog that `owner` shows.
HWND FindOwnedDialog(HWND owner) {
    struct Search {
        HWND owner;
        HWND found;
    } search{owner, nullptr};
    EnumWindows(
        [](HWND window, LPARAM param) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(param);
            if (GetWindow(window, GW_OWNER) == s.owner && IsWindowVisible(window)) {
                s.found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

int Fail(const char* what) {
    std::fprintf(stderr, "win32_screenshot_driver: %s\n", what);
    return 1;
}

int OpenHistory(HWND meter) {
    SendMessageW(meter, WM_SYSCOMMAND, IDM_HISTORY, 0);
    const HWND history = WaitFor([] { return FindWindowW(L"#32770", L"전투 기록"); }, 10000);
    if (history == nullptr)
        return Fail("no history window");
    const HWND fights = GetDlgItem(history, IDC_FIGHT_LIST);
    // The running fight is on top; the one below it has its final figures.
    // (A list view's texts cannot be read from another process: the key
    // that moves the selection down needs none.)
    if (SendMessageW(fights, LVM_GETITEMCOUNT, 0, 0) > 1) {
        SendMessageW(fights, WM_KEYDOWN, VK_DOWN, 1);
        SendMessageW(fights, WM_KEYUP, VK_DOWN, static_cast<LPARAM>(0xC0000001u));
    }
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2)
        return Fail("usage: win32_screenshot_driver LOG_PATH [PARTY_NAME...] | --history");
    const HWND meter = WaitFor([] { return FindWindowW(L"#32770", L"Tallowick"); }, 30000);
    if (meter == nullptr)
        return Fail("no Tallowick window");
    if (std::wstring(argv[1]) == L"--history")
        return OpenHistory(meter);

    for (int member = 0; member < 5 && member + 2 < argc; ++member)
        SendMessageW(GetDlgItem(meter, IDC_PARTY1 + member), WM_SETTEXT, 0,
                     reinterpret_cast<LPARAM>(argv[member + 2]));

    PostMessageW(GetDlgItem(meter, IDC_FIND_FILE), BM_CLICK, 0, 0);
    const HWND dialog = WaitFor([&] { return FindOwnedDialog(meter); }, 20000);
    if (dialog == nullptr)
        return Fail("no open-file dialog");
    const HWND field = WaitFor([&] { return FileNameField(dialog); }, 5000);
    if (field == nullptr)
        return Fail("no file name field");
    SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(argv[1]));
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);

    const bool chosen = WaitFor(
        [&] {
            wchar_t path[8] = {};
            return GetDlgItemTextW(meter, IDC_LOG_PATH, path, 8) > 0 ? meter : nullptr;
        },
        10000);
    if (!chosen)
        return Fail("the log was not chosen");
    PostMessageW(GetDlgItem(meter, IDC_START), BM_CLICK, 0, 0);
    return 0;
}
