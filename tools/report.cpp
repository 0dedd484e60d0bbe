/*
 * Declares the report command and runs it: a log is cut into fights, which are gathered in a
 * NightReport and written as one HTML page. Fights arrive through the recorder's callback while
 * the log is read, and the one still running at the end is added by hand. Only then are names
 * replaced and the page built, as a single string in memory. It goes to the file given with -o or
 * to standard output, and a failed write gives another exit code than a log that cannot be read.
 */
#include "atomic_file.h"
#include "cli_options.h"
#include "cli_window.h"
#include "combat_meter.h"
#include "commands.h"
#include "file_paths.h"
#include "log_file_lines.h"
#include "meter_report.h"
#include "night_report.h"
#include "range_options.h"
#include "utf_conversion.h"

#include <CLI/CLI.hpp>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>

namespace tallowick::cli {

namespace {

struct ReportOptions {
    MeterOptions meter;
    std::int64_t idleGap = CFightRecorder::kDefaultIdleGapSeconds;
    std::uint64_t threads = DefaultClassifyingThreads();
    // Unset means that no --title was given, which is not the same as an empty title.
    std::optional<std::string> title; // UTF-8
    bool anonymous = false;
    std::filesystem::path output; // -o FILE; empty: standard output
    LogRangeBounds range;         // --last, --since, --until: as fights
};

int RunReport(const ReportOptions& options) {
    const MeterOptions& meterOptions = options.meter;
    CCliWindow window(meterOptions.party, meterOptions.file);
    CCombatMeter meter(window);
    report::NightReport night;
    meter.Fights().SetIdleGap(options.idleGap);
    // Set before the log is read, because fights end during the reading. The record is only lent
    // to the callback, so the list takes a copy.
    meter.Fights().OnFightEnded([&](const FightRecord& fight) { night.fights.push_back(fight); });
    long long lines = 0;
    LogFileReading reading;
    if (!ApplyWholeLogFile(meter, meterOptions.file, meterOptions.encoding,
                           static_cast<unsigned>(options.threads), lines, &reading,
                           options.range)) {
        std::fprintf(stderr, "tallowick-cli report: cannot read %s: %s\n",
                     PathToUtf8(meterOptions.file).c_str(), reading.failure.c_str());
        return kExitUsage;
    }
    // Must come before the running fight is added: fights that this call ends reach the list
    // through the callback above and so stand ahead of it.
    meter.Fights().FlushUntimedFights();
    // A log can stop in the middle of a fight. Such a fight has not been reported as ended, so
    // without this step it would be absent from the page.
    if (auto open = meter.Fights().RunningFight())
        night.fights.push_back(std::move(*open));
    // Waits until the list is complete, since a fight added afterwards would keep its real names.
    if (options.anonymous)
        report::AnonymiseParty(night.fights);
    // Takes the file's name without its folders, so the path to the log does not get into the page
    // by this way.
    night.logName = FromUtf8(PathToUtf8(meterOptions.file.filename()));
    if (options.title)
        night.title = FromUtf8(*options.title);
    const std::string page = report::WriteNightReport(night);
    // Comes before the page is written, so the notes appear even when that write fails.
    ReportSkippedLines("report", reading.skippedLines, reading.unfinishedTooLong);
    if (!options.output.empty()) {
        const std::string failure = WriteFileAtomically(options.output, page);
        if (!failure.empty()) {
            std::fprintf(stderr, "tallowick-cli report: cannot write %s: %s\n",
                         PathToUtf8(options.output).c_str(), failure.c_str());
            return kExitFailure;
        }
        return kExitOk;
    }
    // fwrite may only fill the buffer, and an error such as a full disk then shows at the flush.
    // Both are checked, and a short count already counts as failure.
    if (std::fwrite(page.data(), 1, page.size(), stdout) != page.size() || std::fflush(stdout)) {
        std::fprintf(stderr, "tallowick-cli report: cannot write the report\n");
        return kExitFailure;
    }
    return kExitOk;
}

} // namespace

Command AddReportCommand(CLI::App& main) {
    // The action and the callbacks for --title and --output each hold a share of this object, so
    // it lives on after this function returns.
    auto options = std::make_shared<ReportOptions>();
    CLI::App* command = main.add_subcommand(
        "report", "write a night's fights as one HTML page");
    command->footer(
        "Cuts FILE into fights as 'fights' does and writes them as one HTML page that\n"
        "any browser opens offline: the night's totals and chart, the table of the\n"
        "fights, the targets fought more than once with their tries side by side, each\n"
        "fight with its combatants, its DPS chart and its party-chat line, and the\n"
        "fights as the JSON lines of 'fights --timeline' in a <script\n"
        "type=\"application/json\" id=\"fight-data\"> element. The same log and options\n"
        "always give the same bytes. With --last, --since or --until only the lines of\n"
        "that range are cut, as fights cuts them.");
    AddPartyOption(*command, options->meter.party);
    AddEncodingOption(*command, options->meter.encoding);
    AddWholeNumberOption(*command, "--idle-gap", options->idleGap, 0,
                         std::numeric_limits<std::int64_t>::max(), "SECONDS",
                         "the idle gap in whole seconds (default 20; 0: no idle end)");
    command
        ->add_option_function<std::string>(
            "--title",
            [options](const std::string& title) {
                // Checked while the command line is parsed, so a bad title is refused before any
                // of the log is read, and RunReport converts only text that passed this test.
                if (!IsValidUtf8(title))
                    throw CLI::ValidationError("--title: not valid UTF-8");
                options->title = title;
            },
            "the page's title (default: FILE's name and the night's time range)")
        ->type_name("TEXT")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    command->add_flag("--anonymous", options->anonymous,
                      "name the party members 파티원 1 to 파티원 5 everywhere, the data included");
    command
        ->add_option_function<std::string>(
            "-o,--output",
            [options](const std::string& utf8) { options->output = PathFromUtf8(utf8); },
            "write the page to FILE, whole or not at all (through a temporary file\n"
            "beside it), instead of standard output")
        ->type_name("FILE")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    AddRangeOptions(*command, options->range);
    AddThreadsOption(*command, options->threads);
    AddFileArgument(*command, options->meter.file, "the chat log");
    return {command, [options] { return RunReport(*options); }};
}

} // namespace tallowick::cli
