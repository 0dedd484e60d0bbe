#include "cli_options.h"
#include "cli_window.h"
#include "combat_meter.h"
#include "commands.h"
#include "file_paths.h"
#include "log_file_lines.h"
#include "meter_report.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tallowick::cli {

namespace {

constexpr const char* kReplayUsage =
    "Usage: tallowick-cli replay [--party NAME]... [--encoding cp949|utf-8] [--rows] FILE\n"
    "\n"
    "Hands every complete line of FILE to the meter once, in order, without clock\n"
    "ticks, then prints the final state as one line of JSON:\n"
    "  {\"totals\":[...],\"elapsed_ms\":[...],\"log_lines\":N,\"lines\":M}\n"
    "\n"
    "  --party NAME      fills party fields 1 to 5 in order (up to five times; \"\" leaves a field empty)\n"
    "  --encoding ENC    the log's encoding: cp949 (default) or utf-8\n"
    "  --rows            also print the readout rows as the window would show them\n"
    "  -h, --help        show this help\n";

} // namespace

int RunReplay(int argc, char** argv) {
    MeterOptions options;
    bool printRows = false;
    auto extra = [&](std::string_view option, const char*) {
        if (option != "--rows")
            return 0;
        printRows = true;
        return 1;
    };
    if (const auto done = ParseCommandLine("replay", kReplayUsage, argc, argv, options, extra))
        return *done;

    CCliWindow window(options.party, options.file);
    CCombatMeter meter(window);
    long long lines = 0;
    const bool read = ForEachLogFileLine(options.file, options.encoding, false,
                                         [&](std::u16string_view line) {
                                             meter.ProcessLogLine(line);
                                             ++lines;
                                         });
    if (!read) {
        std::fprintf(stderr, "tallowick-cli replay: cannot read %s: %s\n",
                     PathToUtf8(options.file).c_str(), std::strerror(errno));
        return kExitUsage;
    }
    PrintFinalState(meter, window, lines);
    if (printRows)
        PrintRows(window);
    return kExitOk;
}

} // namespace tallowick::cli
