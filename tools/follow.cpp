#include "cli_options.h"
#include "cli_window.h"
#include "combat_meter.h"
#include "commands.h"
#include "fight_report.h"
#include "meter_report.h"
#include "stop_signal.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

namespace tallowick::cli {

namespace {

constexpr const char* kFollowUsage =
    "Usage: tallowick-cli follow [--party NAME]... [--seconds S] [--fights] FILE\n"
    "\n"
    "Follows FILE, a chat log in code page 949, as the meter window does after\n"
    "Start: polls it every 100 ms, hands each new line to the meter and runs the\n"
    "combatants' clocks. On a terminal the readout rows are shown live. After S\n"
    "seconds (0 or absent: until stopped by Ctrl-C or SIGTERM, or on Windows by\n"
    "Ctrl-Break or closing the console) prints the final state as one line of JSON:\n"
    "  {\"totals\":[...],\"elapsed_ms\":[...],\"log_lines\":N,\"lines\":M}\n"
    "If FILE cannot be opened at the first poll (missing, unreadable, or not a\n"
    "regular file), follow says so and exits at once with status 2. If it cannot\n"
    "be opened later (deleted while followed), follow reports it once and goes on\n"
    "as the window does when stalled: the clocks keep running, FILE is not polled\n"
    "again, and it ends as usual with the JSON line and status 2.\n"
    "Lines longer than 1 MiB are skipped; their number goes to standard error.\n"
    "\n"
    "  --party NAME      fills party fields 1 to 5 in order (up to five times; \"\" leaves a field empty)\n"
    "  --seconds S       how long to follow, in seconds\n"
    "  --fights          print each fight as one line of JSON when it ends (as the\n"
    "                    fights command does), and the fight still going, as \"open\",\n"
    "                    before the final line\n"
    "  -h, --help        show this help\n";

// The readout rows, redrawn in place whenever one of them changed.
class CLiveRows {
public:
    void Show(const CCliWindow& window) {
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

// One 100 ms tick of the window's timers: the poll first, then every clock
// that was running when the tick began and still runs. A clock that the
// poll starts ticks first at the next tick, as a window timer would.
void Tick(CCombatMeter& meter, const CCliWindow& window) {
    const CCliWindow::TimerFlags due = window.RunningTimers();
    for (int id = 0; id < CCliWindow::kTimerIds; ++id)
        if (due[static_cast<std::size_t>(id)] && window.RunningTimers()[static_cast<std::size_t>(id)])
            meter.OnTimer(id);
}

} // namespace

int RunFollow(int argc, char** argv) {
    MeterOptions options;
    double seconds = 0;
    bool printFights = false;
    auto extra = [&](std::string_view option, const char* value) {
        if (option == "--fights") {
            printFights = true;
            return 1;
        }
        if (option != "--seconds" || !value)
            return 0;
        char* end = nullptr;
        seconds = std::strtod(value, &end);
        return end != value && *end == '\0' && seconds >= 0 ? 2 : 0;
    };
    if (const auto done = ParseCommandLine("follow", kFollowUsage, argc, argv, options, extra))
        return *done;
    if (options.encoding != TextEncoding::Cp949)
        return UsageError("follow", "follows the game's code page 949 log only", kFollowUsage);

    CCliWindow window(options.party, options.file);
    CCombatMeter meter(window);
    CFightReport fights(FightFormat::Json);
    if (printFights)
        meter.Fights().OnFightEnded([&](const FightRecord& fight) {
            fights.Print(fight);
            std::fflush(stdout);
        });
    InstallStopHandlers();
    const bool live = isatty(fileno(stdout)) != 0;
    CLiveRows rows;

    using Clock = std::chrono::steady_clock;
    constexpr auto kPeriod = std::chrono::milliseconds(kTimerPeriodMs);
    const Clock::time_point start = Clock::now();
    const auto duration = std::chrono::duration<double>(seconds);
    Clock::time_point nextTick = start + kPeriod;
    window.StartTimer(TIMER_POLL); // what Start does
    bool firstTick = true;
    while (!StopRequested() && (seconds <= 0 || Clock::now() - start < duration)) {
        std::this_thread::sleep_until(nextTick);
        if (StopRequested())
            break;
        Tick(meter, window);
        if (firstTick && window.ErrorCount() > 0)
            return kExitUsage; // nothing to follow: the error is reported already
        firstTick = false;
        if (live)
            rows.Show(window);
        // Ticks that came due while the meter was busy are not made up.
        nextTick += kPeriod;
        if (nextTick < Clock::now())
            nextTick = Clock::now() + kPeriod;
    }

    if (printFights) {
        meter.Fights().FlushUntimedFights();
        if (const auto open = meter.Fights().RunningFight())
            fights.Print(*open);
    }
    PrintFinalState(meter, window, meter.Reader().LinesHandedOn());
    std::fflush(stdout);
    ReportSkippedLines("follow", meter.Reader().SkippedLines());
    return window.ErrorCount() > 0 ? kExitUsage : kExitOk;
}

} // namespace tallowick::cli
