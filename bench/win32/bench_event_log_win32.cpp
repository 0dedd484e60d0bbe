// The Win32 window's event log: the cost of adding one row when the log is
// empty and when it holds 500,000 rows, through the window
// (CBrindlecastDlg::AppendLogLine, a list box that keeps its texts) and
// through a bare list box (LB_ADDSTRING and LB_SETCURSEL alone). Also the
// process's private memory after 500,000 rows of each.
// The windows stay hidden: what is measured is the list boxes' own work, not
// the painting, which under Wine costs milliseconds per scrolled row on X.
// Usage: bench_event_log_win32 [ROWS [BATCH]] (500000 and 1000 unless given);
// run it under Wine or on Windows.
#include "brindlecast_dlg.h"
#include "performance_clock.h"
#include "resource_ids.h"

#include <commctrl.h>
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

using tallowick::CLogLineText;
using tallowick::ui::CBrindlecastDlg;

namespace {

int kBatch = 1000;

const std::u16string kRow = u"2026.12.15 20:13:05 : 고블린에게 1,234의 대미지를 줬습니다.\n";

// Mean time of one add over a batch that starts at `count` rows, in microseconds.
double MicrosPerAdd(const std::function<void()>& add) {
    const double start = Now();
    for (int i = 0; i < kBatch; ++i)
        add();
    return (Now() - start) * 1e6 / kBatch;
}

void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
}

double PrivateMiB() {
    PROCESS_MEMORY_COUNTERS_EX counters{};
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                         sizeof(counters));
    return static_cast<double>(
               (counters.PrivateUsage != 0 ? counters.PrivateUsage : counters.PagefileUsage)) /
           (1024.0 * 1024.0);
}

void Report(const char* what, int rows, const std::function<void()>& add) {
    const double atStart = MicrosPerAdd(add);
    const double fillStart = Now();
    for (int row = kBatch; row < rows; ++row)
        add();
    const double fillSeconds = Now() - fillStart;
    Pump();
    const double atEnd = MicrosPerAdd(add);
    std::fflush(stdout);
    std::printf("%-34s %10.2f us/row at 1 row   %10.2f us/row at %d rows   (fill %.1f s)\n", what,
                atStart, atEnd, rows, fillSeconds);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    const int rows = argc > 1 ? std::atoi(argv[1]) : 500000;
    if (argc > 2)
        kBatch = std::atoi(argv[2]);
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    const std::wstring wide(kRow.begin(), kRow.end());
    std::printf("row of %zu UTF-16 units; batches of %d adds\n", kRow.size(), kBatch);

    {
        CBrindlecastDlg dlg;
        ShowWindow(dlg.Create(), SW_HIDE);
        const double before = PrivateMiB();
        Report("window log (AppendLogLine)", rows,
               [&] { dlg.Controller().AppendLogLine(CLogLineText(kRow)); });
        const auto count = static_cast<long>(SendMessageW(
            GetDlgItem(dlg.GetSafeHwnd(), tallowick::ui::IDC_LOG_LIST), LB_GETCOUNT, 0, 0));
        std::printf("%-34s %10.1f MiB private memory for %ld rows (texts alone: %.1f MiB)\n", "",
                    PrivateMiB() - before, count,
                    static_cast<double>(count) * static_cast<double>(kRow.size()) * 2 /
                        (1024.0 * 1024.0));
    }
    {
        const HWND list = CreateWindowExW(
            0, WC_LISTBOXW, L"", WS_POPUP | WS_VSCROLL | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY, 0, 0,
            600, 400, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        const double before = PrivateMiB();
        Report("LB_ADDSTRING + LB_SETCURSEL", rows, [&] {
            const LRESULT index =
                SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
            SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
        });
        std::printf("%-34s %10.1f MiB private memory for %ld rows\n", "", PrivateMiB() - before,
                    static_cast<long>(SendMessageW(list, LB_GETCOUNT, 0, 0)));
        DestroyWindow(list);
    }
    return 0;
}
