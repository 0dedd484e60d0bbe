#include "cli_options.h"
#include "cli_window.h"
#include "combat_meter.h"
#include "commands.h"
#include "fight_report.h"
#include "file_paths.h"
#include "log_file_lines.h"
#include "meter_report.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <optional>
#include <thread>

namespace tallowick::cli {

namespace {

constexpr const char* kFightsUsage =
    "Usage: tallowick-cli fights [--party NAME]... [--encoding cp949|utf-8]\n"
    "                            [--format json|csv|table] [--summary]\n"
    "                            [--idle-gap SECONDS] [--threads N] FILE\n"
    "\n"
    "Cuts the complete lines of FILE into fights and prints each fight, in the\n"
    "log's own time (its lines' stamps). A fight begins at a damage line and ends\n"
    "at the next experience line (\"experience\"), or when a counted line comes more\n"
    "than the idle gap after its last damage line (\"idle\", at that damage line);\n"
    "one still going at the end of FILE is printed last as \"open\". The default\n"
    "form is one line of JSON per fight:\n"
    "  {\"fight\":1,\"start\":\"2026.12.15 12:00:00\",\"end\":\"2026.12.15 12:01:10\",\n"
    "   \"seconds\":70,\"ended_by\":\"experience\",\"names\":[6 names],\n"
    "   \"damage\":[...],\"active_ms\":[...],\"deaths\":[...]}\n"
    "Times are \"\" when FILE has no readable stamp.\n"
    "\n"
    "  --party NAME        fills party fields 1 to 5 in order (up to five times; \"\" leaves a field empty)\n"
    "  --encoding ENC      the log's encoding: cp949 (default) or utf-8\n"
    "  --format FORM       json (default); csv: a header, then a row per fight and\n"
    "                      slot with the share in percent and the DPS added; table:\n"
    "                      aligned columns for a terminal\n"
    "  --summary           print each fight's line for the party chat instead\n"
    "  --idle-gap SECONDS  the idle gap, a whole number of seconds (default 20;\n"
    "                      0: no idle end)\n"
    "  --threads N         classify the lines on N threads, 1 to 64 (default: one per\n"
    "                      processor, up to 4); the result is the same for any N\n"
    "  -h, --help          show this help\n";

constexpr unsigned kMaxThreads = 64;
constexpr unsigned kMaxDefaultThreads = 4;

struct FightsOptions {
    MeterOptions meter;
    FightFormat format = FightFormat::Json;
    std::int64_t idleGap = CFightRecorder::kDefaultIdleGapSeconds;
    unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxDefaultThreads);
};

// A whole decimal number from `min` to `max`, or nothing.
template <typename Number>
std::optional<Number> WholeNumber(const char* text, Number min, Number max) {
    const char* const end = text + std::strlen(text);
    Number n{};
    const auto parsed = std::from_chars(text, end, n);
    if (parsed.ec != std::errc() || parsed.ptr != end || n < min || n > max)
        return std::nullopt;
    return n;
}

// The command line of `fights`; the exit status when the command is done already.
std::optional<int> ParseFightsOptions(int argc, char** argv, FightsOptions& options) {
    bool summary = false;
    auto extra = [&](std::string_view option, const char* value) {
        if (option == "--summary") {
            summary = true;
            return 1;
        }
        if (!value)
            return 0;
        if (option == "--format") {
            const std::string_view form = value;
            if (form == "json")
                options.format = FightFormat::Json;
            else if (form == "csv")
                options.format = FightFormat::Csv;
            else if (form == "table")
                options.format = FightFormat::Table;
            else
                return 0;
            return 2;
        }
        if (option == "--idle-gap") {
            const auto gap = WholeNumber<std::int64_t>(value, 0, INT64_MAX);
            if (!gap)
                return 0;
            options.idleGap = *gap;
            return 2;
        }
        if (option == "--threads") {
            const auto n = WholeNumber<unsigned>(value, 1, kMaxThreads);
            if (!n)
                return 0;
            options.threads = *n;
            return 2;
        }
        return 0;
    };
    if (const auto done =
            ParseCommandLine("fights", kFightsUsage, argc, argv, options.meter, extra))
        return done;
    if (summary)
        options.format = FightFormat::Summary;
    return std::nullopt;
}

} // namespace

int RunFights(int argc, char** argv) {
    FightsOptions options;
    if (const auto done = ParseFightsOptions(argc, argv, options))
        return *done;

    CCliWindow window(options.meter.party, options.meter.file);
    CCombatMeter meter(window);
    CFightReport report(options.format);
    meter.Fights().SetIdleGap(options.idleGap);
    meter.Fights().OnFightEnded([&](const FightRecord& fight) { report.Print(fight); });
    // As replay: one batch for the whole file, classified on all threads and
    // applied here in file order.
    meter.BeginRawLines(options.meter.encoding);
    long long lines = 0;
    std::int64_t skipped = 0;
    const bool read = ForEachClassifiedLogFileLine(
        options.meter.file,
        [&](CRawLineClassifier& classifier) { meter.SetUpLikeBatch(classifier); },
        options.threads,
        [&](const ClassifiedLine& line) {
            meter.ApplyRawLineVerdict(line.bytes, line.verdict, line.amount);
        },
        lines, &skipped);
    meter.EndRawLines();
    if (!read) {
        std::fprintf(stderr, "tallowick-cli fights: cannot read %s: %s\n",
                     PathToUtf8(options.meter.file).c_str(), std::strerror(errno));
        return kExitUsage;
    }
    meter.Fights().FlushUntimedFights();
    if (const auto open = meter.Fights().RunningFight())
        report.Print(*open);
    std::fflush(stdout);
    ReportSkippedLines("fights", skipped);
    return kExitOk;
}

} // namespace tallowick::cli
