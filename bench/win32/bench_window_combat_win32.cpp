// The Win32 meter window in combat: the real window, shown, follows a chat
// log that another process writes as the game does, and the process's CPU is
// measured over a fixed number of polls.
//
//   bench_window_combat_win32.exe [--polls N] [--rate LINES_PER_S] [--history] [--one-fight]
//                                 [--log-rows N] [--paints]
//   bench_window_combat_win32.exe --burst LINES [--history]
//   bench_window_combat_win32.exe --earlier-read LINES [--rate LINES_PER_S]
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
// --earlier-read LINES: the log first holds LINES lines of the realistic made-up
// log (as `tallowick-cli generate --lines LINES` writes it, five party members,
// set in the party fields too); the window starts following it, the history
// window opens and reads the whole file's earlier fights (파일 전체, 이전 전투
// 읽기 clicked), while another process writes one fight at --rate lines a
// second (the player's and party member 1's damage in turn). Reports the read's
// wall time until it is done and until all of its fights are in the list, the
// longest the window kept another thread waiting for an answer meanwhile
// (WM_NULL sent every 10 ms) and the number of answers over 50 ms, whether the
// event log got every line written, in order, and the slowest messages the
// window's thread dispatched meanwhile. It runs until then and 3 seconds more.
// Run it under Wine (bench/bench_window_combat.sh does) or on Windows.
#include "../answer_probes.h"
#include "brindlecast_dlg.h"
#include "history_dlg.h"
#include "../generated_log.h"
#include "performance_clock.h"
#include "resource_ids.h"

#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

using tallowick::ui::CBrindlecastDlg;
namespace fs = std::filesystem;

namespace {

std::map<std::pair<HWND, UINT>, long> g_paints;

// The slowest messages the window's thread dispatched while timing is on:
// which work kept an answer waiting.
struct Dispatched {
    double ms = 0;
    double at = 0; // seconds after the timing began
    UINT message = 0;
    int control = 0; // the window's control id (0 for a top-level window)
    std::wstring windowClass;
};
bool g_timing = false;
double g_timingBegan = 0;
std::vector<Dispatched> g_slowest;

void NoteDispatch(const MSG& msg, double start, double end) {
    constexpr std::size_t kKept = 8;
    const double ms = (end - start) * 1000.0;
    if (g_slowest.size() == kKept && ms <= g_slowest.back().ms)
        return;
    wchar_t name[64] = L"";
    if (msg.hwnd != nullptr)
        GetClassNameW(msg.hwnd, name, 64);
    Dispatched slow{ms, start - g_timingBegan, msg.message,
                    msg.hwnd != nullptr ? GetDlgCtrlID(msg.hwnd) : 0, name};
    const auto place = std::find_if(g_slowest.begin(), g_slowest.end(),
                                    [ms](const Dispatched& d) { return d.ms < ms; });
    g_slowest.insert(place, std::move(slow));
    if (g_slowest.size() > kKept)
        g_slowest.pop_back();
}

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
// `member` is party member 1 with the particle that follows the name.
std::wstring LineText(long n, bool oneFight, const std::wstring& member = L"키라가") {
    wchar_t stamp[40];
    std::swprintf(stamp, 40, L"2026.12.16 01:%02ld:%02ld : ", n / 60 % 60, n % 60);
    std::wstring text = stamp;
    if (n % 5 == 4 && !oneFight)
        text += L"1,200만큼의 경험치를 얻었습니다.";
    else if (n % 2 == 0)
        text += L"고블린에게 1,234의 대미지를 줬습니다.";
    else
        text += member + L" 고블린에게 2,345의 대미지를 주고 기절시켰습니다.";
    return text;
}

std::string Line(long n, bool oneFight, const std::wstring& member = L"키라가") {
    const std::wstring text = LineText(n, oneFight, member);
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
            const double start = g_timing ? Now() : 0;
            if (!IsDialogMessageW(dialog, &msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            if (g_timing)
                NoteDispatch(msg, start, Now());
        }
        if (done())
            break;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
    }
    return true;
}

std::wstring Widened(const std::string& utf8) {
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                         nullptr, 0);
    std::wstring text(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), size);
    return text;
}

bool DlgTextStartsWith(HWND dialog, int id, const wchar_t* start) {
    wchar_t text[512] = L"";
    GetDlgItemTextW(dialog, id, text, 512);
    return std::wcsncmp(text, start, std::wcslen(start)) == 0;
}

std::wstring LogRow(HWND dialog, int index) {
    const HWND list = GetDlgItem(dialog, tallowick::ui::IDC_LOG_LIST);
    const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length < 0)
        return {};
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

// When each answer to a WM_NULL sent every 10 ms came, from Start until Stop.
class CAsker {
public:
    using Probe = tallowick::bench::AnswerProbe;
    void Start(HWND dialog) {
        m_started = Now();
        m_thread = std::thread([this, dialog] {
            while (!m_done) {
                const double asked = Now();
                DWORD_PTR result = 0;
                SendMessageTimeoutW(dialog, WM_NULL, 0, 0, SMTO_NORMAL, 600000, &result);
                m_probes.push_back({asked - m_started, (Now() - asked) * 1000.0});
                Sleep(10);
            }
            m_stopped = true;
        });
    }
    // The asker may be waiting for an answer at this moment: the window's
    // thread goes on answering until it has stopped asking.
    bool Stop(HWND dialog, long& ticks) {
        m_done = true;
        const bool stopped = Pump(dialog, 600, ticks, [this] { return m_stopped.load(); });
        m_thread.join();
        return stopped;
    }
    double SecondsSinceStart() const { return Now() - m_started; }
    const std::vector<Probe>& Probes() const { return m_probes; } // once stopped

private:
    double m_started = 0;
    std::atomic<bool> m_done{false};
    std::atomic<bool> m_stopped{false};
    std::vector<Probe> m_probes;
    std::thread m_thread;
};

// The whole log read into the history (파일 전체) through the history
// window's controls while a fight goes on at `rate` lines a second; see the
// file's header.
int EarlierReadCase(CBrindlecastDlg& dlg, HWND dialog, const fs::path& log, long earlierLines,
                    double rate, long& ticks) {
    using namespace tallowick::ui;
    constexpr double kLimitMs = 50;
    dlg.OpenHistory();
    const HWND history = dlg.History()->GetSafeHwnd();
    SetForegroundWindow(dialog);
    SendDlgItemMessageW(history, IDC_EARLIER_RANGE, CB_SETCURSEL,
                        static_cast<WPARAM>(SendDlgItemMessageW(history, IDC_EARLIER_RANGE,
                                                                CB_GETCOUNT, 0, 0) - 1), 0);
    if (!DlgTextStartsWith(history, IDC_EARLIER_RANGE, L"파일 전체")) {
        std::fprintf(stderr, "bench_window_combat_win32: no 파일 전체 in the range list\n");
        return 1;
    }
    Pump(dialog, 1.0, ticks, [] { return false; }); // settled

    const std::wstring member = Widened(tallowick::bench::kGeneratedParty[0]) + L"이";
    const auto sizeBefore = static_cast<std::uintmax_t>(fs::file_size(log));
    const int rowsBefore = LogCount(dialog);
    CAsker asker;
    asker.Start(dialog);
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(self) + L"\" --writer \"" + log.wstring() +
                           L"\" " + std::to_wstring(rate) + L" 1 0 " + member;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION writer{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &writer)) {
        std::fprintf(stderr, "bench_window_combat_win32: cannot start the writer\n");
        return 1;
    }
    Pump(dialog, 1.0, ticks, [] { return false; }); // the fight is going
    g_timingBegan = Now();
    g_timing = true;
    const double cpuBefore = CpuSeconds();
    const double clicked = asker.SecondsSinceStart();
    SendDlgItemMessageW(history, IDC_READ_EARLIER, BM_CLICK, 0, 0);
    // The read has read its range (100%); the list takes its fights a few at
    // a beat, and until the last has joined it the window shows the read going on.
    const bool finished = Pump(dialog, 900, ticks, [&] {
        return DlgTextStartsWith(history, IDC_EARLIER_TEXT, L"읽는 중 100%") ||
               DlgTextStartsWith(history, IDC_EARLIER_TEXT, L"다 읽음");
    });
    const double readDone = asker.SecondsSinceStart();
    const bool allJoined = Pump(dialog, 900, ticks, [&] {
        return !IsWindowEnabled(GetDlgItem(history, IDC_CANCEL_READ)) &&
               DlgTextStartsWith(history, IDC_EARLIER_TEXT, L"다 읽음");
    });
    const double joined = asker.SecondsSinceStart();
    const double cpu = CpuSeconds() - cpuBefore;
    g_timing = false;
    Pump(dialog, 3.0, ticks, [] { return false; });
    TerminateProcess(writer.hProcess, 0);
    WaitForSingleObject(writer.hProcess, INFINITE);
    CloseHandle(writer.hThread);
    CloseHandle(writer.hProcess);

    // What the writer wrote: whole lines, one write each.
    std::ifstream file(log, std::ios::binary);
    file.seekg(static_cast<std::streamoff>(sizeBefore));
    const std::string appended((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    long written = 0;
    for (std::size_t at = appended.find("\r\n"); at != std::string::npos;
         at = appended.find("\r\n", at + 2))
        ++written;
    const bool allShown =
        Pump(dialog, 10, ticks, [&] { return LogCount(dialog) >= rowsBefore + written; });
    const double stopped = asker.SecondsSinceStart();
    if (!asker.Stop(dialog, ticks))
        std::fprintf(stderr, "bench_window_combat_win32: the asking thread did not stop\n");
    long inOrder = 0;
    while (inOrder < written &&
           LogRow(dialog, rowsBefore + static_cast<int>(inOrder)) == LineText(inOrder, true, member))
        ++inOrder;
    const long rowsAdded = LogCount(dialog) - rowsBefore;
    const bool eventLogRight = allShown && inOrder == written && rowsAdded == written;

    std::printf("Win32 window, the whole log of %ld earlier lines read while a fight goes on at "
                "%.0f lines/s:\n",
                earlierLines, rate);
    std::printf("  read to its end %s after %.2f s, its fights all in the list %s after %.2f s (window "
                "process CPU %.2f s), %zu earlier fights shown\n",
                finished ? "" : "NOT ", readDone - clicked, allJoined ? "" : "NOT ",
                joined - clicked, cpu, dlg.History()->History().EarlierFights().size());
    tallowick::bench::PrintReadAnswers(asker.Probes(), clicked, joined, stopped, kLimitMs);
    std::printf("  event log: %ld lines written, %ld rows added, %ld first in order: %s\n", written,
                rowsAdded, inOrder,
                eventLogRight ? "every line, in order" : "LINES MISSING OR OUT OF ORDER");
    std::printf("  slowest messages dispatched on the window's thread meanwhile:\n");
    for (const Dispatched& slow : g_slowest)
        std::printf("    %7.1f ms at %6.2f s: message %04x to %ls (control %d)\n", slow.ms, slow.at,
                    slow.message, slow.windowClass.c_str(), slow.control);
    return finished && allJoined && eventLogRight ? 0 : 1;
}

} // namespace

// The writer's side: appends the made-up fight's lines from line `first` on
// to `path`, `rate` a second, until it is ended.
int RunWriter(const fs::path& path, double rate, bool oneFight, long first,
              const std::wstring& member) {
    const double start = Now();
    for (long n = 0;; ++n) {
        Append(path, Line(first + n, oneFight, member));
        const double wait = start + static_cast<double>(n + 1) / rate - Now();
        if (wait > 0)
            Sleep(static_cast<DWORD>(wait * 1000));
    }
}

int wmain(int argc, wchar_t** argv) {
    if ((argc == 6 || argc == 7) && std::wcscmp(argv[1], L"--writer") == 0)
        return RunWriter(argv[2], _wtof(argv[3]), std::wcscmp(argv[4], L"1") == 0, _wtol(argv[5]),
                         argc == 7 ? argv[6] : L"키라가");
    long polls = 300;
    double rate = 20;
    long burst = 0;
    bool history = false;
    bool oneFight = false;
    bool paints = false;
    long logRows = 0;
    long earlierLines = 0;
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
        else if (std::wcscmp(argv[i], L"--earlier-read") == 0 && i + 1 < argc)
            earlierLines = _wtol(argv[++i]);
    }
    if (polls <= 0 || rate <= 0 || burst < 0 || logRows < 0 || earlierLines < 0) {
        std::fprintf(stderr, "usage: bench_window_combat_win32 [--polls N>0] [--rate R>0] "
                             "[--burst LINES] [--history] [--one-fight] [--log-rows N] "
                             "[--paints] [--earlier-read LINES]\n");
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
    if (earlierLines > 0 && !tallowick::bench::AppendGenerated(log, earlierLines)) {
        std::fprintf(stderr, "bench_window_combat_win32: cannot write the log\n");
        return 1;
    }

    int status = 0;
    {
        CBrindlecastDlg dlg;
        dlg.SetLogFileDialog([&](HWND) { return std::optional<std::wstring>(log.wstring()); });
        const HWND dialog = dlg.Create();
        if (earlierLines > 0) {
            for (int member = 0; member < 5; ++member)
                SetDlgItemTextW(dialog, tallowick::ui::IDC_PARTY1 + member,
                                Widened(tallowick::bench::kGeneratedParty[static_cast<std::size_t>(member)]).c_str());
        } else {
            SetDlgItemTextW(dialog, tallowick::ui::IDC_PARTY1, L"키라");
        }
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

        if (earlierLines > 0) {
            status = EarlierReadCase(dlg, dialog, log, earlierLines, rate, ticks);
        } else if (burst > 0) {
            const std::string bytes = FirstLines(burst);
            const int rowsBefore = LogCount(dialog);
            CAsker asker;
            asker.Start(dialog);
            const double cpuBefore = CpuSeconds();
            const double start = Now();
            Append(log, bytes);
            const bool shown = Pump(dialog, 600, ticks, [&] {
                return LogCount(dialog) == rowsBefore + burst &&
                       LogSelection(dialog) == LogCount(dialog) - 1;
            });
            const double seconds = Now() - start;
            const double cpu = CpuSeconds() - cpuBefore;
            if (!asker.Stop(dialog, ticks))
                std::fprintf(stderr, "bench_window_combat_win32: the asking thread did not stop\n");
            std::printf("Win32 window, burst of %ld lines%s: %s after %.3f s (CPU %.3f s), "
                        "longest wait for an answer %.1f ms\n",
                        burst, withHistory, shown ? "all shown" : "NOT ALL SHOWN", seconds, cpu,
                        tallowick::bench::LongestWaitMs(asker.Probes()));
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
