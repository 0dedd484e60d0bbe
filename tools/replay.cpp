/*
 * Declares the replay command and runs it: one combat meter takes in a whole log, and the state it
 * ends in is printed. The parser fills a ReplayOptions that the returned action reads when it is
 * run. The result goes to standard output and messages to standard error, and the exit code tells
 * an unreadable file from a finished run.
 */
#include "cli_options.h"
#include "cli_window.h"
#include "combat_meter.h"
#include "commands.h"
#include "file_paths.h"
#include "log_file_lines.h"
#include "meter_report.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>

namespace tallowick::cli {

namespace {

struct ReplayOptions {
    MeterOptions meter;
    bool printRows = false;
    std::uint64_t threads = DefaultClassifyingThreads();
};

int RunReplay(const ReplayOptions& replay) {
    const MeterOptions& options = replay.meter;
    // Declared before the meter, which is built on it, so that it is also destroyed after the
    // meter.
    CCliWindow window(options.party, options.file);
    CCombatMeter meter(window);
    meter.SetRecordingFights(false); // replay prints no fights
    long long lines = 0;
    LogFileReading reading;
    const bool read = ApplyWholeLogFile(meter, options.file, options.encoding,
                                        static_cast<unsigned>(replay.threads), lines, &reading);
    if (!read) {
        std::fprintf(stderr, "tallowick-cli replay: cannot read %s: %s\n",
                     PathToUtf8(options.file).c_str(), reading.failure.c_str());
        return kExitUsage;
    }
    PrintFinalState(meter, window, lines);
    if (replay.printRows)
        PrintRows(window);
    // Standard output may be buffered: flushing it here puts the result ahead of the notes when
    // both streams end up in the same place.
    std::fflush(stdout);
    ReportSkippedLines("replay", reading.skippedLines, reading.unfinishedTooLong);
    return kExitOk;
}

} // namespace

Command AddReplayCommand(CLI::App& main) {
    // Shared because the options bind to this object's members by reference and the action reads
    // them later, both after this function has returned.
    auto options = std::make_shared<ReplayOptions>();
    CLI::App* command =
        main.add_subcommand("replay", "tally a whole log and print the final totals as JSON");
    command->footer("Hands every complete line of FILE to the meter once, in order, without clock\n"
                    "ticks, then prints the final state as one line of JSON:\n"
                    "  {\"totals\":[...],\"elapsed_ms\":[...],\"log_lines\":N,\"lines\":M}");
    AddPartyOption(*command, options->meter.party);
    AddEncodingOption(*command, options->meter.encoding);
    command->add_flag("--rows", options->printRows,
                      "also print the readout rows as the window would show them");
    AddThreadsOption(*command, options->threads);
    AddFileArgument(*command, options->meter.file, "the chat log");
    return {command, [options] { return RunReplay(*options); }};
}

} // namespace tallowick::cli
