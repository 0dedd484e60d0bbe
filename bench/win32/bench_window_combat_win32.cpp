// The Win32 meter window in combat: the real window, shown, follows a chat
// log that another process writes as the game does, and the process's CPU is
// measured over a fixed number of polls.
//
//   bench_window_combat_win32.exe [--polls N] [--rate LINES_PER_S] [--history] [--one-fight]
//                                 [--log-rows N] [--paints]
//   bench_window_combat_win32.exe --burst LINES [--history]
//
// --rate (default 20 lines a second, for --polls 300 polls, 30 s): four damage
// lines (the player's and party member 1's in turn) and one experience line
// in every five, one line at a time at even intervals. Reports the CPU share
// of one core (the process's own time; under Wine the wine server's is not
// counted), the CPU per second of combat, per line shown, and per poll.
// --burst writes LINES such lines at once and reports the time until the
// window shows the last of them, and the longest the window kept another
// thread waiting for an answer to a message meanwhile (WM_NULL sent every 10 ms).
// With --history the fight history window is open throughout. With --one-fight
// the steady case writes no experience lines: one fight goes on for the
// whole run, the history's selected one, so its chart grows at each poll.
// With --log-rows N the event log already holds N rows when the steady case
// starts, as after some time of play: they are written at once and shown
// first. With --paints
// the steady case also counts the paint messages that each control took.
// Run it under Wine (bench/bench_window_combat.sh does) or on Windows.
#include "brindlecast_dlg.h"
#include "performance_clock.h"
#include "resource_ids.h"

#include <commctrl.h>

#include <atomic>
#include <map>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

using tallowick::ui::CBrindlecastDlg;
namespace fs = std::filesystem;

namespace {

std::map<std::pair<HWND, UINT>, long> g_paints;

double CpuSeconds() {
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    const auto seconds = [](const FILETIME& t) {
        return static_cast<double>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) |
                                   t.dwLowDateTime) /
               1e7;
    };
    return seconds(kernel) + seconds(user);
}

// Line `n` of the made-up fight, in code page 949 with CR LF: in every five,
// four damage lines (the player's and the party member's in turn) and an
// experience line; with `oneFight` a fifth damage line instead.
std::string Line(long n, bool oneFight) {
    wchar_t stamp[40];
    std::swprintf(stamp, 40, L"2026.12.16 01:%02ld:%02ld : ", n / 60 % 60, n % 60);
    std::wstring text = stamp;
    if (n % 5 == 4 && !oneFight)
        text += L"1,200만큼의 경험치를 얻었습니다.";
    else if (n % 2 == 0)
        text += L"고블린에게 1,234의 대미지를 줬습니다.";
    else
        text += L"키라가 고블린에게 2,345의 대미지를 주고 기절시켰습니다.";
    const int size = WideCharToMultiByte(949, 0, text.c_str(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(949, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(), size,
                        nullptr, nullptr);
    return bytes + "\r\n";
}

// The first `count` lines of the made-up fight, with its experience lines.
std::string FirstLines(long count) {
    std::string bytes;
    for (long n = 0; n < count; ++n)
        bytes += Line(n, false);
    return bytes;
}

void Append(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
}

int LogCount(HWND dialog) {
    return static_cast<int>(
        SendDlgItemMessageW(dialog, tallowick::ui::IDC_LOG_LIST, LB_GETCOUNT, 0, 0));
}

int LogSelection(HWND dialog) {
    return static_cast<int>(
        SendDlgItemMessageW(dialog, tallowick::ui::IDC_LOG_LIST, LB_GETCURSEL, 0, 0));
}

// Dispatches the messages of the thread until `done`, or `seconds` passed;
// counts the timer messages of the window.
template <typename Done> bool Pump(HWND dialog, double seconds, long& ticks, Done done) {
    const double end = Now() + seconds;
    while (!done()) {
        if (Now() > end)
            return false;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_TIMER && msg.hwnd == dialog)
                ++ticks;
            if (msg.message == WM_PAINT || msg.message == WM_NCPAINT || msg.message == WM_ERASEBKGND)
                ++g_paints[{msg.hwnd, msg.message}];
            if (!IsDialogMessageW(dialog, &msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
        if (done())
            break;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
    }
    return true;
}

} // namespace

// The writer's side: appends the made-up fight's lines from line `first` on
// to `path`, `rate` a second, until it is ended.
int RunWriter(const fs::path& path, double rate, bool oneFight, long first) {
    const double start = Now();
    for (long n = 0;; ++n) {
        Append(path, Line(first + n, oneFight));
        const double wait = start + static_cast<double>(n + 1) / rate - Now();
        if (wait > 0)
            Sleep(static_cast<DWORD>(wait * 1000));
    }
}

int wmain(int argc, wchar_t** argv) {
    if (argc == 6 && std::wcscmp(argv[1], L"--writer") == 0)
        return RunWriter(argv[2], _wtof(argv[3]), std::wcscmp(argv[4], L"1") == 0, _wtol(argv[5]));
    long polls = 300;
    double rate = 20;
    long burst = 0;
    bool history = false;
    bool oneFight = false;
    bool paints = false;
    long logRows = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::wcscmp(argv[i], L"--polls") == 0 && i + 1 < argc)
            polls = _wtol(argv[++i]);
        else if (std::wcscmp(argv[i], L"--rate") == 0 && i + 1 < argc)
            rate = _wtof(argv[++i]);
        else if (std::wcscmp(argv[i], L"--burst") == 0 && i + 1 < argc)
            burst = _wtol(argv[++i]);
        else if (std::wcscmp(argv[i], L"--history") == 0)
            history = true;
        else if (std::wcscmp(argv[i], L"--one-fight") == 0)
            oneFight = true;
        else if (std::wcscmp(argv[i], L"--paints") == 0)
            paints = true;
        else if (std::wcscmp(argv[i], L"--log-rows") == 0 && i + 1 < argc)
            logRows = _wtol(argv[++i]);
    }
    if (polls <= 0 || rate <= 0 || burst < 0 || logRows < 0) {
        std::fprintf(stderr, "usage: bench_window_combat_win32 [--polls N>0] [--rate R>0] "
                             "[--burst LINES] [--history] [--one-fight] [--log-rows N] "
                             "[--paints]\n");
        return 2;
    }
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);

    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const fs::path folder = fs::path(temp) / ("tallowick-combat-" + std::to_string(GetCurrentProcessId()));
    fs::create_directories(folder);
    const fs::path log = folder / L"Chat.log";
    Append(log, "2026.12.16 00:59:59 : \xb0\xd4\xc0\xd3 \xbd\xc3\xc0\xdb\r\n");

    int status = 0;
    {
        CBrindlecastDlg dlg;
        dlg.SetLogFileDialog([&](HWND) { return std::optional<std::wstring>(log.wstring()); });
        const HWND dialog = dlg.Create();
        SetDlgItemTextW(dialog, tallowick::ui::IDC_PARTY1, L"키라");
        ShowWindow(dialog, SW_SHOW);
        if (history) {
            dlg.OpenHistory();
            SetForegroundWindow(dialog);
        }
        long ticks = 0;
        Pump(dialog, 0.5, ticks, [] { return false; });
        SendMessageW(GetDlgItem(dialog, tallowick::ui::IDC_FIND_FILE), BM_CLICK, 0, 0);
        SendMessageW(GetDlgItem(dialog, tallowick::ui::IDC_START), BM_CLICK, 0, 0);
        Pump(dialog, 1.0, ticks, [] { return false; }); // the first poll, and the window settles
        const char* withHistory = history ? ", history open" : "";

        if (burst > 0) {
            const std::string bytes = FirstLines(burst);
            const int rowsBefore = LogCount(dialog);
            std::atomic<bool> done{false};
            std::atomic<bool> askerStopped{false};
            std::atomic<double> longestWait{0};
            std::thread asker([&] {
                while (!done) {
                    const double asked = Now();
                    DWORD_PTR result = 0;
                    SendMessageTimeoutW(dialog, WM_NULL, 0, 0, SMTO_NORMAL, 600000, &result);
                    const double waited = Now() - asked;
                    if (waited > longestWait)
                        longestWait = waited;
                    Sleep(10);
                }
                askerStopped = true;
            });
            const double cpuBefore = CpuSeconds();
            const double start = Now();
            Append(log, bytes);
            const bool shown = Pump(dialog, 600, ticks, [&] {
                return LogCount(dialog) == rowsBefore + burst &&
                       LogSelection(dialog) == LogCount(dialog) - 1;
            });
            const double seconds = Now() - start;
            const double cpu = CpuSeconds() - cpuBefore;
            done = true;
            // The asker may be waiting for an answer at this moment: the
            // window's thread goes on answering until it has stopped asking.
            if (!Pump(dialog, 600, ticks, [&] { return askerStopped.load(); }))
                std::fprintf(stderr, "bench_window_combat_win32: the asking thread did not stop\n");
            asker.join();
            std::printf("Win32 window, burst of %ld lines%s: %s after %.3f s (CPU %.3f s), "
                        "longest wait for an answer %.1f ms\n",
                        burst, withHistory, shown ? "all shown" : "NOT ALL SHOWN", seconds, cpu,
                        longestWait.load() * 1000.0);
            status = shown ? 0 : 1;
        } else {
            if (logRows > 0) {
                const int rowsBefore = LogCount(dialog);
                Append(log, FirstLines(logRows));
                if (!Pump(dialog, 600, ticks,
                          [&] { return LogCount(dialog) == rowsBefore + logRows; }))
                    return 1;
                Pump(dialog, 1.0, ticks, [] { return false; }); // settled again
            }
            // The writer is this program again, in a process of its own (as the
            // game is one): its time is not the window's.
            const int rowsBefore = LogCount(dialog);
            long timerMessages = 0;
            wchar_t self[MAX_PATH];
            GetModuleFileNameW(nullptr, self, MAX_PATH);
            std::wstring command = L"\"" + std::wstring(self) + L"\" --writer \"" +
                                   log.wstring() + L"\" " + std::to_wstring(rate) +
                                   (oneFight ? L" 1 " : L" 0 ") +
                                   std::to_wstring(logRows); // the log's clock goes on
            STARTUPINFOW startup{};
            startup.cb = sizeof(startup);
            PROCESS_INFORMATION writer{};
            const double cpuBefore = CpuSeconds();
            const double start = Now();
            if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                nullptr, &startup, &writer)) {
                std::fprintf(stderr, "bench_window_combat_win32: cannot start the writer\n");
                return 1;
            }
            Pump(dialog, static_cast<double>(polls) * tallowick::kTimerPeriodMs / 1000.0,
                 timerMessages, [] { return false; });
            const double wall = Now() - start;
            const double cpu = CpuSeconds() - cpuBefore;
            TerminateProcess(writer.hProcess, 0);
            WaitForSingleObject(writer.hProcess, INFINITE);
            CloseHandle(writer.hThread);
            CloseHandle(writer.hProcess);
            if (paints)
                for (const auto& [key, n] : g_paints)
                    std::printf("  message %04x to window %p (control %d): %.1f/s\n", key.second,
                                static_cast<void*>(key.first), GetDlgCtrlID(key.first),
                                static_cast<double>(n) / wall);
            const long shown = LogCount(dialog) - rowsBefore;
            const std::string afterRows =
                logRows > 0 ? ", after " + std::to_string(logRows) + " rows" : std::string();
            std::printf("Win32 window, %.0f lines/s%s%s%s, %ld polls, %.1f s: CPU %.3f %% of one core, "
                        "%.2f ms per second of combat, %.1f us per line shown, %.1f us per poll, "
                        "%.1f timer messages/s (%ld shown)\n",
                        rate, oneFight ? ", one fight" : "", withHistory, afterRows.c_str(), polls, wall, 100.0 * cpu / wall, 1000.0 * cpu / wall,
                        shown > 0 ? 1e6 * cpu / static_cast<double>(shown) : 0.0,
                        1e6 * cpu / static_cast<double>(polls),
                        static_cast<double>(timerMessages) / wall, shown);
        }
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return status;
}
