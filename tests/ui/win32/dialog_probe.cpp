/*
 * Reads Win32 controls through messages, clicks buttons, copies window pixels and keeps the
 * message queue running while a test waits. A modal dialog blocks the call that opened it inside
 * its own message loop, so CModalAnswerer works from a timer which that loop dispatches: each tick
 * looks for an open dialog and hands it to the test's answer function. Timer, instance pointer and
 * window search all belong to one thread, so the answerer must be created on the thread that opens
 * the dialogs, before it does.
 */
#include "dialog_probe.h"

#include <commctrl.h>

namespace tallowick::test {

namespace {

// A timer callback gets no pointer of ours, so OnTick finds its object here. That allows one
// answerer per thread at a time: a second would replace the first, and its end would clear the
// pointer.
thread_local CModalAnswerer* t_answerer = nullptr;

} // namespace

void InitCommonControlsOnce() {
    static const bool done = [] {
        INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
        return InitCommonControlsEx(&controls) != FALSE;
    }();
    (void)done;
}

std::wstring WindowText(HWND window) {
    // One unit more for the terminating null that GetWindowTextW writes. The reported length may
    // exceed the real one, so the text is then cut to the count copied.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::wstring ItemText(HWND dialog, int id) {
    // Text beyond 1023 characters is cut off.
    wchar_t text[1024] = {};
    GetDlgItemTextW(dialog, id, text, 1024);
    return text;
}

std::vector<std::wstring> ListRows(HWND list) {
    std::vector<std::wstring> rows;
    const auto count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    // On a window that is no list box the count may be LB_ERR, -1, and the loop then does not run.
    for (LRESULT row = 0; row < count; ++row) {
        std::wstring text(static_cast<std::size_t>(
                              SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0)) +
                              1,
                          L'\0');
        const auto length = SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(row),
                                         reinterpret_cast<LPARAM>(text.data()));
        // LB_ERR is negative and would become a huge size, so a failed read gives an empty row.
        text.resize(length < 0 ? 0 : static_cast<std::size_t>(length));
        rows.push_back(text);
    }
    return rows;
}

std::vector<std::wstring> ReportRows(HWND list) {
    std::vector<std::wstring> rows;
    const auto titles = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    // The column count is asked of the header control, which has one item per column.
    const auto columns = static_cast<int>(SendMessageW(titles, HDM_GETITEMCOUNT, 0, 0));
    const auto count = SendMessageW(list, LVM_GETITEMCOUNT, 0, 0);
    for (LRESULT row = 0; row < count; ++row) {
        std::wstring text;
        for (int column = 0; column < columns; ++column) {
            // Holds 255 characters and the null; a longer cell is cut.
            wchar_t cell[256] = {};
            LVITEMW item{};
            item.iSubItem = column;
            item.pszText = cell;
            item.cchTextMax = 256;
            SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row),
                         reinterpret_cast<LPARAM>(&item));
            text += (column == 0 ? L"" : L"|") + std::wstring(cell);
        }
        rows.push_back(text);
    }
    return rows;
}

// Starting from -1 includes the first row in the search. The result is -1 when no row is selected.
int SelectedReportRow(HWND list) {
    return static_cast<int>(
        SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void Click(HWND dialog, int id) {
    // Sent, not posted, so the button's handler has finished on return. If the handler opens a
    // modal dialog, this call returns only after that closes, so a CModalAnswerer must already be
    // running.
    SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

int WindowAlpha(HWND window) {
    // The result -1 means no constant alpha is set, which keeps it apart from 0, fully
    // transparent.
    if (!(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_LAYERED))
        return -1;
    BYTE alpha = 0;
    DWORD flags = 0;
    if (!GetLayeredWindowAttributes(window, nullptr, &alpha, &flags) || !(flags & LWA_ALPHA))
        return -1;
    return alpha;
}

bool IsTopmost(HWND window) {
    return (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

namespace {

// Copies `source`, a DC of `window`, and releases it.
std::vector<std::uint32_t> CopyPixels(HWND window, HDC source, int width, int height) {
    std::vector<std::uint32_t> pixels;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap != nullptr && bits != nullptr) {
        const HDC memory = CreateCompatibleDC(source);
        const HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY);
        // GDI may batch drawing calls, so the copy must be flushed before the bitmap's memory is
        // read directly.
        GdiFlush();
        const auto* first = static_cast<const std::uint32_t*>(bits);
        // Rows of 32-bit pixels need no padding, so the pixel at (x, y) is at y * width + x: in a
        // 3 by 2 copy, (1, 1) is element 4.
        pixels.assign(first, first + static_cast<std::ptrdiff_t>(width) * height);
        // A bitmap cannot be deleted properly while selected into a DC, so the old one goes back
        // first.
        SelectObject(memory, old);
        DeleteDC(memory);
    }
    if (bitmap != nullptr)
        DeleteObject(bitmap);
    ReleaseDC(window, source);
    return pixels;
}

} // namespace

std::vector<std::uint32_t> ClientPixels(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    // A client rectangle starts at 0, 0, so right and bottom are its size.
    return CopyPixels(window, GetDC(window), client.right, client.bottom);
}

std::vector<std::uint32_t> WindowPixels(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    // The window DC starts at the corner of the frame, so the size is taken from the whole window,
    // borders and title included.
    return CopyPixels(window, GetWindowDC(window), rect.right - rect.left, rect.bottom - rect.top);
}

bool PumpUntil(HWND dialog, const std::function<bool()>& done, int timeoutMs) {
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(timeoutMs);
    // The condition is tested before the time, so one that already holds succeeds even with a
    // timeout of 0.
    while (!done()) {
        if (GetTickCount64() > end)
            return false;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // IsDialogMessageW handles Tab, Enter and the like and dispatches what it takes, so
            // such a message must not be dispatched again.
            if (dialog == nullptr || !IsDialogMessageW(dialog, &msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
        // Wakes on a new message or after 10 ms, so a condition that changes without a message is
        // still noticed.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

CModalAnswerer::CModalAnswerer(Answer answer, std::set<HWND> ignore)
    : m_answer(std::move(answer)), m_ignore(std::move(ignore)) {
    t_answerer = this;
    // With no window the system picks the timer's id, which the destructor needs to stop it.
    m_timer = SetTimer(nullptr, 0, 30, &CModalAnswerer::OnTick);
}

CModalAnswerer::~CModalAnswerer() {
    KillTimer(nullptr, m_timer);
    t_answerer = nullptr;
}

HWND CModalAnswerer::FindDialog() const {
    struct Search {
        const CModalAnswerer* self;
        HWND found;
    } search{this, nullptr};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM param) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(param);
            wchar_t className[16] = {};
            GetClassNameW(window, className, 16);
            // "#32770" is the system's dialog class. A dialog that owns an open modal one is
            // disabled, so the test for enabled passes over it and finds the inner one.
            if (std::wstring_view(className) != L"#32770" || !IsWindowVisible(window) ||
                !IsWindowEnabled(window) || s.self->m_ignore.contains(window) ||
                s.self->m_closed.contains(window))
                return TRUE;
            s.found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void CALLBACK CModalAnswerer::OnTick(HWND, UINT, UINT_PTR, DWORD) {
    CModalAnswerer* self = t_answerer;
    // The answer may run a message loop itself, and a tick arriving there must not answer the same
    // dialog a second time.
    if (self == nullptr || self->m_busy)
        return;
    const HWND dialog = self->FindDialog();
    if (dialog == nullptr)
        return;
    self->m_busy = true;
    // An answer of false leaves the dialog unmarked, so a later tick offers it again, for instance
    // once its controls are ready.
    if (self->m_answer(dialog)) {
        ++self->m_answered;
        self->m_closed.insert(dialog); // it may stay visible until its loop ends
    }
    self->m_busy = false;
}

} // namespace tallowick::test
