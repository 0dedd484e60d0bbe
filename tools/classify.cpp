#include "cli_options.h"
#include "commands.h"
#include "file_paths.h"
#include "log_file_lines.h"
#include "meter_report.h"
#include "raw_line_classifier.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace tallowick::cli {

namespace {

constexpr const char* kClassifyUsage =
    "Usage: tallowick-cli classify [--party NAME]... [--encoding cp949|utf-8] FILE\n"
    "\n"
    "Prints one row per line of FILE, five tab-separated columns:\n"
    "  own damage (0/1), party damage member (0-5), experience (0/1),\n"
    "  death (0 none, 1 the player, 2-6 members 1-5), amount (or - when no damage test passed)\n"
    "\n"
    "  --party NAME      fills party fields 1 to 5 in order (up to five times; \"\" leaves a field empty)\n"
    "  --encoding ENC    the log's encoding: cp949 (default) or utf-8\n"
    "  -h, --help        show this help\n";

} // namespace

int RunClassify(int argc, char** argv) {
    MeterOptions options;
    if (const auto done = ParseCommandLine("classify", kClassifyUsage, argc, argv, options))
        return *done;

    // The party fields are fixed for the run: one set-up for every line.
    grammar::PartyNames names;
    for (std::size_t m = 0; m < names.size(); ++m)
        names[m] = options.party[m].empty() ? std::u16string(grammar::kEmptyPartyName)
                                            : options.party[m];
    CRawLineClassifier classifier;
    classifier.SetUp(options.encoding, names);
    std::string row;
    std::int64_t skipped = 0;
    const bool read = ForEachRawLogFileLine(options.file, true, [&](std::string_view line) {
        const grammar::LineVerdict verdict = classifier.Classify(line);
        row = std::to_string(verdict.ownDamage) + '\t' + std::to_string(verdict.partyMember) + '\t' +
              std::to_string(verdict.experience) + '\t' + std::to_string(verdict.death) + '\t';
        row += verdict.ownDamage || verdict.partyMember != 0
                   ? std::to_string(classifier.ParseDamageAmount())
                   : "-";
        row += '\n';
        std::fwrite(row.data(), 1, row.size(), stdout);
    }, &skipped);
    if (!read) {
        std::fprintf(stderr, "tallowick-cli classify: cannot read %s: %s\n",
                     PathToUtf8(options.file).c_str(), std::strerror(errno));
        return kExitUsage;
    }
    std::fflush(stdout);
    ReportSkippedLines("classify", skipped);
    return kExitOk;
}

} // namespace tallowick::cli
