/*
 * Runs the meter's line classifier over a whole log and prints its verdicts as tab-separated rows.
 * AddClassifyCommand ties the options to one MeterOptions object, and RunClassify later reads it,
 * sets the classifier up once and feeds it each raw line. Rows are written as lines arrive, so
 * those before a read failure are already out when the error is reported.
 */
#include "cli_options.h"
#include "commands.h"
#include "file_paths.h"
#include "log_file_lines.h"
#include "meter_report.h"
#include "raw_line_classifier.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>
#include <string>

namespace tallowick::cli {

namespace {

int RunClassify(const MeterOptions& options) {
    // The party fields are fixed for the run: one set-up for every line.
    grammar::PartyNames names;
    for (std::size_t m = 0; m < names.size(); ++m)
        names[m] = options.party[m].empty() ? std::u16string(grammar::kEmptyPartyName)
                                            : options.party[m];
    CRawLineClassifier classifier;
    classifier.SetUp(options.encoding, names);
    std::string row;
    LogFileReading reading;
    const bool read = ForEachRawLogFileLine(options.file, true, [&](std::string_view line) {
        const grammar::LineVerdict verdict = classifier.Classify(line);
        row = std::to_string(verdict.ownDamage) + '\t' + std::to_string(verdict.partyMember) + '\t' +
              std::to_string(verdict.experience) + '\t' + std::to_string(verdict.death) + '\t';
        // ParseDamageAmount takes no line: it works on the one last given to Classify, so the
        // order matters. The player's own hit for 250 and nothing else gives 1, 0, 0, 0, 250.
        row += verdict.ownDamage || verdict.partyMember != 0
                   ? std::to_string(classifier.ParseDamageAmount())
                   : "-";
        row += '\n';
        std::fwrite(row.data(), 1, row.size(), stdout);
    }, &reading);
    if (!read) {
        std::fprintf(stderr, "tallowick-cli classify: cannot read %s: %s\n",
                     PathToUtf8(options.file).c_str(), reading.failure.c_str());
        return kExitUsage;
    }
    std::fflush(stdout);
    ReportSkippedLines("classify", reading.skippedLines, reading.unfinishedTooLong);
    return kExitOk;
}

} // namespace

Command AddClassifyCommand(CLI::App& main) {
    auto options = std::make_shared<MeterOptions>();
    CLI::App* command =
        main.add_subcommand("classify", "print what the meter makes of each line of a log");
    command->footer("Prints one row per line of FILE, five tab-separated columns:\n"
                    "  own damage (0/1), party damage member (0-5), experience (0/1),\n"
                    "  death (0 none, 1 the player, 2-6 members 1-5), amount (or - when no damage "
                    "test passed)");
    AddPartyOption(*command, options->party);
    AddEncodingOption(*command, options->encoding);
    AddFileArgument(*command, options->file, "the chat log");
    // The option callbacks hold plain references into *options and run after this function
    // returns; the shared pointer copied here keeps the object alive for them.
    return {command, [options] { return RunClassify(*options); }};
}

} // namespace tallowick::cli
