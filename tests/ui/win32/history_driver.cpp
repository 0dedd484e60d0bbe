// Not a test on its own: another process that drives the meter window for
// history_window_test.cpp, as a user's tool would, by window messages.
// Usage: win32_history_driver METER_HWND sys COMMAND_ID
//        win32_history_driver METER_HWND click CONTROL_ID
// "sys" sends WM_SYSCOMMAND with the id to the meter window; "click" sends
// BM_CLICK to a control of the history window that the meter window owns.
// Exit status 0 when the message was delivered, 1 otherwise.
#include <windows.h>

#include <cstdint>
#include <cwchar>
#include <string>

namespace {

// The visible fight history window owned by `meter`.
HWND FindHistory(HWND meter) {
    for (HWND window = FindWindowExW(nullptr, nullptr, L"#32770", L"전투 기록"); window != nullptr;
         window = FindWindowExW(nullptr, window, L"#32770", L"전투 기록")) {
        if (GetWindow(window, GW_OWNER) == meter && IsWindowVisible(window))
            return window;
    }
    return nullptr;
}

bool Send(HWND window, UINT message, WPARAM wParam) {
    DWORD_PTR result = 0;
    return window != nullptr &&
           SendMessageTimeoutW(window, message, wParam, 0, SMTO_ABORTIFHUNG, 10000, &result) != 0;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 4)
        return 2;
    const auto meter =
        reinterpret_cast<HWND>(static_cast<std::uintptr_t>(std::wcstoull(argv[1], nullptr, 10)));
    const std::wstring action = argv[2];
    const auto id = static_cast<UINT>(std::wcstoul(argv[3], nullptr, 0));
    if (!IsWindow(meter))
        return 1;
    if (action == L"sys")
        return Send(meter, WM_SYSCOMMAND, id) ? 0 : 1;
    if (action == L"click")
        return Send(GetDlgItem(FindHistory(meter), static_cast<int>(id)), BM_CLICK, 0) ? 0 : 1;
    return 2;
}
