/*
 * Adds the "fights" command, which cuts a chat log into fights and prints each one.
 * AddFightsCommand binds the command line to one shared FightsOptions and returns a function that
 * passes it to RunFights after the parse. RunFights feeds the log through a CCombatMeter, whose
 * recorder hands each ended fight to a CFightReport while the file is still being read. Whatever
 * is left at the end of the log is printed afterwards, the fight still open coming last.
 */
#include "cli_options.h"
#include "cli_window.h"
#include "combat_meter.h"
#include "commands.h"
#include "fight_report.h"
#include "file_paths.h"
#include "log_file_lines.h"
#include "meter_report.h"
#include "range_options.h"

#include <CLI/CLI.hpp>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>

namespace tallowick::cli {

namespace {

// The values here are the defaults for options not given. The summary has its own flag beside the
// format and wins over it, so --summary with --format table prints summaries.
struct FightsOptions {
    MeterOptions meter;
    FightFormat format = FightFormat::Json;
    bool summary = false;
    bool timeline = false;
    bool bom = false;
    std::int64_t idleGap = CFightRecorder::kDefaultIdleGapSeconds;
    std::uint64_t threads = DefaultClassifyingThreads();
    LogRangeBounds range;
};

int RunFights(const FightsOptions& fights) {
    const MeterOptions& options = fights.meter;
    CCliWindow window(options.party, options.file);
    CCombatMeter meter(window);
    CFightReport report(fights.summary ? FightFormat::Summary : fights.format, fights.timeline);
    // The idle gap and the callback must be set before the log is applied, because fights end, and
    // are printed, during that call.
    meter.Fights().SetIdleGap(fights.idleGap);
    meter.Fights().OnFightEnded([&](const FightRecord& fight) { report.Print(fight); });
    if (fights.bom)
        std::fputs("\xEF\xBB\xBF", stdout); // UTF-8's byte-order mark, before anything else
    // As replay; each fight is printed as it ends.
    long long lines = 0;
    LogFileReading reading;
    // The cast loses nothing, as --threads takes 1 to 64. The reading receives the failure's
    // reason and the skipped lines, both used below.
    const bool read = ApplyWholeLogFile(meter, options.file, options.encoding,
                                        static_cast<unsigned>(fights.threads), lines, &reading,
                                        fights.range);
    if (!read) {
        // Fights printed before the failure are still in stdout's buffer; flushing puts them out
        // ahead of the message. The fight going on is not printed in this case.
        std::fflush(stdout);
        std::fprintf(stderr, "tallowick-cli fights: cannot read %s: %s\n",
                     PathToUtf8(options.file).c_str(), reading.failure.c_str());
        return kExitUsage;
    }
    // Comes before the running fight is printed, so that any fight it hands to the callback stands
    // ahead of the open one, which has to be last.
    meter.Fights().FlushUntimedFights();
    if (const auto open = meter.Fights().RunningFight())
        report.Print(*open);
    // Sends the fights out before the skipped lines are reported.
    std::fflush(stdout);
    ReportSkippedLines("fights", reading.skippedLines, reading.unfinishedTooLong);
    return kExitOk;
}

} // namespace

Command AddFightsCommand(CLI::App& main) {
    // The options below keep references to fields of this object and fill them during the parse,
    // long after this function has returned. The lambdas hold shared pointers to it, which keep it
    // alive until the command has run.
    auto options = std::make_shared<FightsOptions>();
    CLI::App* command = main.add_subcommand(
        "fights", "cut a whole log into fights and print each fight's figures");
    command->footer(
        "Cuts the complete lines of FILE into fights and prints each fight, in the\n"
        "log's own time (its lines' stamps). A fight begins at a damage line and ends\n"
        "at the next experience line (\"experience\"), or when a counted line comes more\n"
        "than the idle gap after its last damage line (\"idle\", at that damage line);\n"
        "one still going at the end of FILE is printed last as \"open\". A stamp more\n"
        "than 60 s earlier than the time so far starts a new clock (the fight going on\n"
        "ends first, \"idle\"); a smaller step back counts as the time so far. A line\n"
        "not counted (loot, chat) ends the fight going on, \"idle\", when its stamp is\n"
        "past the idle gap or more than 60 s back, and does nothing else. Fights\n"
        "and runs last at least 1 s. The default form is one line of JSON per fight:\n"
        "  {\"fight\":1,\"start\":\"2026.12.15 12:00:00\",\"end\":\"2026.12.15 12:01:10\",\n"
        "   \"seconds\":70,\"ended_by\":\"experience\",\"names\":[6 names],\n"
        "   \"damage\":[...],\"active_ms\":[...],\"deaths\":[...],\"target\":\"고블린\"}\n"
        "Times are \"\" when FILE has no readable stamp; the target is whom the fight\n"
        "dealt the most damage, \"\" when none. With --last, --since or --until only\n"
        "the lines of that range are cut, as if FILE held only them (numbered from 1);\n"
        "its start is found by reading back from the end, not by reading FILE whole.");
    AddPartyOption(*command, options->meter.party);
    AddEncodingOption(*command, options->meter.encoding);
    command
        ->add_option_function<std::string>(
            "--format",
            [options](const std::string& form) {
                // Forms are matched exactly, so "JSON" is refused. The ValidationError is a
                // CLI::ParseError, which RunCommandLine turns into a usage message and exit status
                // 2. When --format is repeated, the last one counts.
                if (form == "json")
                    options->format = FightFormat::Json;
                else if (form == "csv")
                    options->format = FightFormat::Csv;
                else if (form == "table")
                    options->format = FightFormat::Table;
                else
                    throw CLI::ValidationError("--format '" + form +
                                               "': must be json, csv or table");
            },
            "json (default); csv: a header, then a row per fight and slot with the\n"
            "share in percent, the DPS and the target added; table: columns for a\n"
            "terminal, aligned by display width, the target (대상) last")
        ->type_name("FORM")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    command->add_flag("--summary", options->summary,
                      "print each fight's line for the party chat instead");
    command->add_flag("--timeline", options->timeline,
                      "add to each JSON line the fight's damage over time:\n"
                      "\"timeline\":{\"bucket_seconds\":B,\"damage\":[[6 integers],...]}, one\n"
                      "list per B seconds from the start (B is 5, doubled while a fight\n"
                      "would need more than 120); JSON only");
    command->add_flag("--bom", options->bom,
                      "with --format csv: write a UTF-8 byte-order mark first, so that a\n"
                      "spreadsheet reads the text as UTF-8 (without it the bytes stay as they are)");
    // The timeline is a key of the JSON lines: the other forms have no place for it.
    command->parse_complete_callback([options] {
        // Checked once the command's options have all been read, so the order in which they were
        // typed makes no difference. --summary has to be tested by itself, since the format stays
        // at Json beside it.
        if (options->timeline && (options->summary || options->format != FightFormat::Json))
            throw CLI::ValidationError(
                "--timeline: only with the JSON form, not with --format csv or table or --summary");
        // The format starts as Json, so --bom without --format csv is refused as well.
        if (options->bom && (options->summary || options->format != FightFormat::Csv))
            throw CLI::ValidationError("--bom: only with --format csv");
    });
    AddWholeNumberOption(*command, "--idle-gap", options->idleGap, 0,
                         std::numeric_limits<std::int64_t>::max(), "SECONDS",
                         "the idle gap in whole seconds (default 20; 0: no idle end)");
    AddThreadsOption(*command, options->threads);
    AddRangeOptions(*command, options->range);
    AddFileArgument(*command, options->meter.file, "the chat log");
    // Nothing runs yet: RunCommandLine calls this only if the parse succeeded and named this
    // command.
    return {command, [options] { return RunFights(*options); }};
}

} // namespace tallowick::cli
