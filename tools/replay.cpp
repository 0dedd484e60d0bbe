#include "cli_options.h"
#include "cli_window.h"
#include "combat_meter.h"
#include "commands.h"
#include "file_paths.h"
#include "log_file_lines.h"
#include "meter_report.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <thread>

namespace tallowick::cli {

namespace {

constexpr std::uint64_t kMaxThreads = 64;
// The file is read by one thread at a time and the verdicts applied by one:
// a few classifying threads keep up with both.
constexpr unsigned kMaxDefaultThreads = 4;

struct ReplayOptions {
    MeterOptions meter;
    bool printRows = false;
    std::uint64_t threads = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxDefaultThreads);
};

int RunReplay(const ReplayOptions& replay) {
    const MeterOptions& options = replay.meter;
    CCliWindow window(options.party, options.file);
    CCombatMeter meter(window);
    long long lines = 0;
    // The whole file is one batch: the party fields are fixed for the run.
    // The lines are classified on all threads at once, then applied here in
    // file order.
    meter.BeginRawLines(options.encoding);
    LogFileReading reading;
    const bool read = ForEachClassifiedLogFileLine(
        options.file, [&](CRawLineClassifier& classifier) { meter.SetUpLikeBatch(classifier); },
        static_cast<unsigned>(replay.threads),
        [&](const ClassifiedLine& line) {
            meter.ApplyRawLineVerdict(line.bytes, line.verdict, line.amount);
        },
        lines, &reading);
    meter.EndRawLines();
    if (!read) {
        std::fprintf(stderr, "tallowick-cli replay: cannot read %s: %s\n",
                     PathToUtf8(options.file).c_str(), reading.failure.c_str());
        return kExitUsage;
    }
    PrintFinalState(meter, window, lines);
    if (replay.printRows)
        PrintRows(window);
    std::fflush(stdout);
    ReportSkippedLines("replay", reading.skippedLines);
    return kExitOk;
}

} // namespace

Command AddReplayCommand(CLI::App& main) {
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
    AddWholeNumberOption(*command, "--threads", options->threads, 1, kMaxThreads, "N",
                         "classify the lines on N threads, 1 to 64 (default: one per\n"
                         "processor, up to 4); the result is the same for any N");
    AddFileArgument(*command, options->meter.file, "the chat log");
    return {command, [options] { return RunReplay(*options); }};
}

} // namespace tallowick::cli
