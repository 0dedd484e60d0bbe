#include "cli_options.h"
#include "cli_window.h"
#include "combat_meter.h"
#include "commands.h"
#include "file_paths.h"
#include "log_file_lines.h"
#include "meter_report.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <thread>

namespace tallowick::cli {

namespace {

constexpr const char* kReplayUsage =
    "Usage: tallowick-cli replay [--party NAME]... [--encoding cp949|utf-8] [--rows]\n"
    "                            [--threads N] FILE\n"
    "\n"
    "Hands every complete line of FILE to the meter once, in order, without clock\n"
    "ticks, then prints the final state as one line of JSON:\n"
    "  {\"totals\":[...],\"elapsed_ms\":[...],\"log_lines\":N,\"lines\":M}\n"
    "\n"
    "  --party NAME      fills party fields 1 to 5 in order (up to five times; \"\" leaves a field empty)\n"
    "  --encoding ENC    the log's encoding: cp949 (default) or utf-8\n"
    "  --rows            also print the readout rows as the window would show them\n"
    "  --threads N       classify the lines on N threads, 1 to 64 (default: one per\n"
    "                    processor, up to 4); the result is the same for any N\n"
    "  -h, --help        show this help\n";

constexpr unsigned kMaxThreads = 64;
// The file is read by one thread at a time and the verdicts applied by one:
// a few classifying threads keep up with both.
constexpr unsigned kMaxDefaultThreads = 4;

} // namespace

int RunReplay(int argc, char** argv) {
    MeterOptions options;
    bool printRows = false;
    unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxDefaultThreads);
    auto extra = [&](std::string_view option, const char* value) {
        if (option == "--rows") {
            printRows = true;
            return 1;
        }
        if (option != "--threads" || !value)
            return 0;
        const char* const end = value + std::strlen(value);
        unsigned n = 0;
        const auto parsed = std::from_chars(value, end, n);
        if (parsed.ec != std::errc() || parsed.ptr != end || n < 1 || n > kMaxThreads)
            return 0;
        threads = n;
        return 2;
    };
    if (const auto done = ParseCommandLine("replay", kReplayUsage, argc, argv, options, extra))
        return *done;

    CCliWindow window(options.party, options.file);
    CCombatMeter meter(window);
    long long lines = 0;
    // The whole file is one batch: the party fields are fixed for the run.
    // The lines are classified on all threads at once, then applied here in
    // file order.
    meter.BeginRawLines(options.encoding);
    std::int64_t skipped = 0;
    const bool read = ForEachClassifiedLogFileLine(
        options.file,
        [&](CRawLineClassifier& classifier) { meter.SetUpLikeBatch(classifier); }, threads,
        [&](const ClassifiedLine& line) {
            meter.ApplyRawLineVerdict(line.bytes, line.verdict, line.amount);
        },
        lines, &skipped);
    meter.EndRawLines();
    if (!read) {
        std::fprintf(stderr, "tallowick-cli replay: cannot read %s: %s\n",
                     PathToUtf8(options.file).c_str(), std::strerror(errno));
        return kExitUsage;
    }
    PrintFinalState(meter, window, lines);
    if (printRows)
        PrintRows(window);
    std::fflush(stdout);
    ReportSkippedLines("replay", skipped);
    return kExitOk;
}

} // namespace tallowick::cli
