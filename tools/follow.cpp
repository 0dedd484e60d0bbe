/*
 * Registers the follow subcommand and runs it as a loop of timed ticks over a combat meter that
 * has no real window. RunFollow starts only the poll timer; Tick then hands the meter the timers
 * that the window object reports as running, and the readout rows are read back from that same
 * window. The loop ends at a stop request, at the time limit or when the first poll fails. In the
 * first two cases the fight still open and the final state are printed after the last tick.
 */
#include "cli_options.h"
#include "cli_window.h"
#include "combat_meter.h"
#include "commands.h"
#include "fight_report.h"
#include "meter_report.h"
#include "stop_signal.h"

#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace tallowick::cli {

namespace {

// The readout rows, redrawn in place whenever one of them changed.
class CLiveRows {
public:
    void Show(const CCliWindow& window) {
        // Both lists start empty, so the screen is not cleared until the window has a row to show.
        if (window.DpsRows() == m_dps && window.TotalsRows() == m_totals)
            return;
        m_dps = window.DpsRows();
        m_totals = window.TotalsRows();
        std::fputs("\x1b[H\x1b[2J", stdout); // cursor home, clear the screen
        PrintRows(window);
        std::fflush(stdout);
    }

private:
    std::vector<std::u16string> m_dps;
    std::vector<std::u16string> m_totals;
};

// Decides whether rows are drawn live: in a pipe or a file the cursor codes would mix with the
// JSON.
bool StdoutIsTerminal() {
#ifdef _WIN32
    return _isatty(_fileno(stdout)) != 0;
#else
    return isatty(fileno(stdout)) != 0;
#endif
}

// One 100 ms tick of the window's timers: the poll first, then every clock
// that was running when the tick began and still runs. A clock that the
// poll starts ticks first at the next tick, as a window timer would.
void Tick(CCombatMeter& meter, const CCliWindow& window) {
    // This copy fixes which timers are due, while the test in the loop asks the window again,
    // because an earlier OnTimer of the same pass may have stopped a later timer.
    const CCliWindow::TimerFlags due = window.RunningTimers();
    for (int id = 0; id < CCliWindow::kTimerIds; ++id)
        if (due[static_cast<std::size_t>(id)] && window.RunningTimers()[static_cast<std::size_t>(id)])
            meter.OnTimer(id);
}

struct FollowOptions {
    MeterOptions meter;
    double seconds = 0; // 0: until stopped
    bool printFights = false; // each fight as it ends
};

int RunFollow(const FollowOptions& follow) {
    const MeterOptions& options = follow.meter;
    const double seconds = follow.seconds;

    // Declared before the meter that works on it, so it is destroyed after the meter.
    CCliWindow window(options.party, options.file);
    CCombatMeter meter(window);
    CFightReport fights(FightFormat::Json);
    if (follow.printFights)
        meter.Fights().OnFightEnded([&](const FightRecord& fight) {
            fights.Print(fight);
            std::fflush(stdout);
        });
    // Must come before the loop: a stop signal then only ends the loop, and the final state is
    // still printed.
    InstallStopHandlers();
    const bool live = StdoutIsTerminal();
    CLiveRows rows;

    using Clock = std::chrono::steady_clock;
    constexpr auto kPeriod = std::chrono::milliseconds(kTimerPeriodMs);
    const Clock::time_point start = Clock::now();
    const auto duration = std::chrono::duration<double>(seconds);
    Clock::time_point nextTick = start + kPeriod;
    window.StartTimer(TIMER_POLL); // what Start does
    bool firstTick = true;
    // The limit is tested before the sleep, so the last tick may fall after it: with 0.25 seconds
    // and a 100 ms period, ticks run at 100, 200 and 300 ms.
    while (!StopRequested() && (seconds <= 0 || Clock::now() - start < duration)) {
        std::this_thread::sleep_until(nextTick);
        if (StopRequested())
            break;
        Tick(meter, window);
        // Only an error in the first tick ends the run here, without the final JSON. A later one
        // leaves the loop running and shows in the exit status.
        if (firstTick && window.ErrorCount() > 0)
            return kExitUsage; // nothing to follow: the error is reported already
        firstTick = false;
        if (live)
            rows.Show(window);
        // Ticks that came due while the meter was busy are not made up.
        nextTick += kPeriod;
        // Ticks are set from the planned time, not from the end of the work, so small delays do
        // not add up. If the tick due at 300 ms ends at 450 ms, the planned 400 ms has passed and
        // the next one is set to 550 ms.
        if (nextTick < Clock::now())
            nextTick = Clock::now() + kPeriod;
    }

    if (follow.printFights) {
        meter.Fights().FlushUntimedFights();
        if (const auto open = meter.Fights().RunningFight())
            fights.Print(*open);
    }
    PrintFinalState(meter, window, meter.Reader().LinesHandedOn());
    std::fflush(stdout);
    // The reader's count includes an overlong line that has not ended yet; it is taken out of the
    // number and reported separately.
    const bool unfinishedTooLong = meter.Reader().SkippingUnfinishedLine();
    ReportSkippedLines("follow", meter.Reader().SkippedLines() - (unfinishedTooLong ? 1 : 0),
                       unfinishedTooLong);
    return window.ErrorCount() > 0 ? kExitUsage : kExitOk;
}

} // namespace

Command AddFollowCommand(CLI::App& main) {
    // Parsing fills this object after the function has returned, so the returned callback shares
    // ownership and keeps it alive until the run.
    auto options = std::make_shared<FollowOptions>();
    CLI::App* command = main.add_subcommand(
        "follow", "follow a log that the game is writing, as the meter window does");
    command->footer(
        "Follows FILE, a chat log in code page 949, as the meter window does after\n"
        "Start: polls it every 100 ms, hands each new line to the meter and runs the\n"
        "combatants' clocks. On a terminal the readout rows are shown live. After S\n"
        "seconds (0 or absent: until stopped by Ctrl-C or SIGTERM, or on Windows by\n"
        "Ctrl-Break or closing the console) prints the final state as one line of JSON:\n"
        "  {\"totals\":[...],\"elapsed_ms\":[...],\"log_lines\":N,\"lines\":M}\n"
        "If FILE cannot be opened at the first poll (missing, unreadable, or not a\n"
        "regular file), follow says why and exits at once with status 2. If it cannot\n"
        "be opened later (deleted while followed), follow reports it once and goes on\n"
        "as the window does when stalled: the clocks keep running, FILE is not polled\n"
        "again, and it ends as usual with the JSON line and status 2.\n"
        "Lines longer than 1 MiB are skipped; their number goes to standard error.");
    AddPartyOption(*command, options->meter.party);
    AddEncodingOption(*command, options->meter.encoding,
                      "the log's encoding: cp949 only (the game's own)", true);
    AddNumberOption(*command, "--seconds", options->seconds, {0, kMaxSeconds}, "S",
                    "how long to follow, in seconds, up to 604800 (a week)");
    command->add_flag("--fights", options->printFights,
                      "print each fight as one line of JSON when it ends (as the\n"
                      "fights command does), and the fight still going, as \"open\",\n"
                      "before the final line");
    AddFileArgument(*command, options->meter.file, "the chat log");
    return {command, [options] { return RunFollow(*options); }};
}

} // namespace tallowick::cli
