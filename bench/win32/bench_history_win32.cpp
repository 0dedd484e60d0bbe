// The Win32 fight history window beside a running meter: what a poll that
// counted one damage line costs with the history window open, against closed,
// when the recorder keeps 1000 ended fights and one is going on; and the
// process's private memory before and after the 1000 fights, and with the
// history window open on them.
// Each poll is the line through the meter (its event log row, totals row and
// fight) and the refresh the meter window asks of the history after it. The
// windows are not painted: what is measured is the work and the list boxes'
// own, not the drawing, which under Wine goes through X.
// Usage: bench_history_win32 [POLLS] (2000 unless given); run it under Wine or on Windows.
#include "brindlecast_dlg.h"
#include "performance_clock.h"
#include "resource_ids.h"

#include <commctrl.h>
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>

using tallowick::ui::CBrindlecastDlg;

namespace {

double PrivateMiB() {
    PROCESS_MEMORY_COUNTERS_EX counters{};
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                         sizeof(counters));
    return static_cast<double>(
               (counters.PrivateUsage != 0 ? counters.PrivateUsage : counters.PagefileUsage)) /
           (1024.0 * 1024.0);
}

void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
}

// "2026.12.15 HH:MM:SS : " for a number of seconds after midnight (under a day).
std::u16string Stamp(long seconds) {
    char text[32];
    std::snprintf(text, sizeof(text), "2026.12.15 %02ld:%02ld:%02ld : ", seconds / 3600,
                  seconds / 60 % 60, seconds % 60);
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

std::u16string OwnDamage(long seconds) {
    return Stamp(seconds) + u"고블린에게 1,234의 대미지를 줬습니다.\n";
}

std::u16string MemberDamage(long seconds) {
    return Stamp(seconds) + u"강철검이 고블린에게 2,345의 대미지를 주고 기절시켰습니다.\n";
}

// Microseconds per poll: a damage line of the running fight, then the
// history's refresh.
double MicrosPerPoll(CBrindlecastDlg& dlg, long& now, int polls) {
    const double start = Now();
    for (int i = 0; i < polls; ++i) {
        dlg.Meter().ProcessLogLine(OwnDamage(now));
        dlg.RefreshHistory();
    }
    return (Now() - start) * 1e6 / polls;
}

// Microseconds per poll that counted nothing.
double MicrosPerIdlePoll(CBrindlecastDlg& dlg, int polls) {
    const double start = Now();
    for (int i = 0; i < polls; ++i)
        dlg.RefreshHistory();
    return (Now() - start) * 1e6 / polls;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    const int polls = argc > 1 ? _wtoi(argv[1]) : 2000;
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);

    CBrindlecastDlg dlg;
    const HWND meter = dlg.Create();
    ShowWindow(meter, SW_HIDE);
    SetDlgItemTextW(meter, tallowick::ui::IDC_PARTY1, L"강철검");
    Pump();
    const double emptyMiB = PrivateMiB();

    long now = 0;
    for (int fight = 0; fight < 1000; ++fight) {
        dlg.Meter().ProcessLogLine(OwnDamage(now));
        dlg.Meter().ProcessLogLine(MemberDamage(now + 3));
        dlg.Meter().ProcessLogLine(Stamp(now + 15) + u"1,200만큼의 경험치를 얻었습니다.\n");
        now += 60;
    }
    dlg.Meter().ProcessLogLine(OwnDamage(now)); // the running fight
    Pump();
    const double foughtMiB = PrivateMiB();

    const double closed = MicrosPerPoll(dlg, now, polls);
    const double closedIdle = MicrosPerIdlePoll(dlg, polls);

    dlg.OpenHistory();
    ShowWindow(dlg.History()->GetSafeHwnd(), SW_HIDE); // not painted; still refreshed below
    Pump();
    const double openMiB = PrivateMiB();
    // Refresh does nothing while the window is hidden: measure it shown but
    // without dispatching its paint messages.
    ShowWindow(dlg.History()->GetSafeHwnd(), SW_SHOWNA);
    const double open = MicrosPerPoll(dlg, now, polls);
    const double openIdle = MicrosPerIdlePoll(dlg, polls);

    std::printf("fight history, 1000 kept fights and one going on, %d polls each\n", polls);
    std::printf("  poll with a damage line, history closed: %8.2f us\n", closed);
    std::printf("  poll with a damage line, history open:   %8.2f us\n", open);
    std::printf("  poll that counted nothing, closed:       %8.3f us\n", closedIdle);
    std::printf("  poll that counted nothing, open:         %8.3f us\n", openIdle);
    std::printf("private memory: window %.1f MiB, after 1000 fights %.1f MiB (+%.2f), "
                "history open %.1f MiB (+%.2f)\n",
                emptyMiB, foughtMiB, foughtMiB - emptyMiB, openMiB, openMiB - foughtMiB);
    return 0;
}
