#include "stop_signal.h"

#include <csignal>
#ifndef _WIN32
#include <signal.h>
#endif

namespace tallowick::cli {

namespace {

volatile std::sig_atomic_t g_stopRequested = 0;

void OnStopSignal(int) { g_stopRequested = 1; }

} // namespace

void InstallStopHandlers() {
#ifdef _WIN32
    // The C run-time calls the handler on its own thread for Ctrl-C; there is
    // no call for it to interrupt.
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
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

bool StopRequested() { return g_stopRequested != 0; }

} // namespace tallowick::cli
