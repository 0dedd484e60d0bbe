#include "stop_signal.h"

#include <atomic>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <signal.h>
#endif

namespace tallowick::cli {

namespace {

// Set from a signal handler or, on Windows, from the console's handler
// thread: lock-free, so safe in both.
std::atomic<bool> g_stopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

#ifdef _WIN32

// The system calls this on a thread of its own.
BOOL WINAPI OnConsoleEvent(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        g_stopRequested = true;
        return TRUE;
    case CTRL_CLOSE_EVENT:
        // The system ends the process as soon as this returns (or after a few
        // seconds). Not returning gives the command time to print its result:
        // the process then exits by itself and this thread ends with it.
        g_stopRequested = true;
        Sleep(INFINITE);
        return TRUE;
    default:
        return FALSE; // the system's default: end the process
    }
}

#else

void OnStopSignal(int) { g_stopRequested = true; }

#endif

} // namespace

void InstallStopHandlers() {
#ifdef _WIN32
    // Undoes an ignored Ctrl-C inherited from the parent, so that Ctrl-C
    // reaches the handler as Ctrl-Break does.
    SetConsoleCtrlHandler(nullptr, FALSE);
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
#else
    // Without SA_RESTART: a call that blocks when the signal comes returns
    // with EINTR instead of going on waiting, so the stop is seen at once.
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
#endif
}

bool StopRequested() { return g_stopRequested; }

} // namespace tallowick::cli
