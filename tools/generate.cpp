/*
 * Registers the generate subcommand, which writes made-up log lines to a file or to standard
 * output. RunGenerate settles the number of lines, checks the party names, and only then opens the
 * output, so a usage error leaves an existing file untouched. The lines come one by one from a
 * single CLogGenerator, written either in one go or by WriteAtRate against the clock. The same
 * generator adds up the expected damage as it goes, so the totals are printed after the last line.
 */
#include "cli_options.h"
#include "commands.h"
#include "file_paths.h"
#include "log_generator.h"
#include "stop_signal.h"
#include "utf_conversion.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <thread>

namespace tallowick::cli {

namespace {

// The fastest --rate: far more lines a second than any game writes, and
// small enough that rate x seconds stays a count of lines.
constexpr double kMaxRate = 1'000'000;

struct GenerateOptions {
    MeterOptions meter;
    std::uint64_t seed = 1;
    std::int64_t lines = -1; // -1: not given
    double rate = 0;         // lines per second; 0: all at once
    double seconds = 0;
    bool append = false;
    bool totals = false;
    bool criticalHits = false;
};

// Slot 0 is the player and 1 to 5 are the party members. The casts make the arguments match %lld
// on platforms where std::int64_t is not long long.
void PrintTotals(std::FILE* to, const CLogGenerator& generator) {
    const auto& totals = generator.ExpectedTotals();
    std::fprintf(to, "{\"totals\":[%lld,%lld,%lld,%lld,%lld,%lld],\"lines\":%lld}\n",
                 static_cast<long long>(totals[0]), static_cast<long long>(totals[1]),
                 static_cast<long long>(totals[2]), static_cast<long long>(totals[3]),
                 static_cast<long long>(totals[4]), static_cast<long long>(totals[5]),
                 static_cast<long long>(generator.LineCount()));
}

// Writes `count` lines (-1: without end) at `rate` lines per second, in
// slices of 100 ms, flushing after each so that a reader sees them.
bool WriteAtRate(std::FILE* out, CLogGenerator& generator, long long count, double rate) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    long long written = 0;
    // A stop request is looked at between slices only, so the lines of a slice are written whole.
    // Being stopped counts as success: false is returned only when a write or a flush fails.
    while ((count < 0 || written < count) && !StopRequested()) {
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        // The number due is worked out from the start time, not slice by slice, so a sleep that
        // runs long is made up in the next slice. The added 1 lets the first line out at once: at
        // 50 lines per second, 1 line is due at 0 s, 6 at 0.1 s and 11 at 0.2 s.
        long long due = static_cast<long long>(elapsed * rate) + 1;
        // Keeps the last slice from overshooting: with a count of 3, the 6 lines due at 0.1 s
        // become 3.
        if (count >= 0 && due > count)
            due = count;
        for (; written < due; ++written) {
            const std::string& line = generator.NextLine();
            if (std::fwrite(line.data(), 1, line.size(), out) != line.size())
                return false;
        }
        if (std::fflush(out) != 0)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

int RunGenerate(const CLI::App& command, const GenerateOptions& options) {
    const MeterOptions& meterOptions = options.meter;
    if (options.seconds > 0 && options.rate <= 0)
        return UsageError(command, "--seconds needs --rate");

    // A given --lines wins over --seconds. Otherwise rate times seconds is cut to a whole number,
    // so 50 lines per second for 2.5 seconds give 125 lines. A rate alone leaves -1, which
    // WriteAtRate takes as no end, and with neither the count is 1000.
    long long count = options.lines;
    if (count < 0 && options.rate > 0)
        count = options.seconds > 0 ? static_cast<long long>(options.rate * options.seconds) : -1;
    else if (count < 0)
        count = 1000;

    std::array<std::string, 5> party;
    for (std::size_t i = 0; i < party.size(); ++i) {
        party[i] = ToUtf8(meterOptions.party[i]);
        // The generator's constructor does not test the names itself, so they have to pass here
        // first.
        if (!CLogGenerator::CanModel(party[i]))
            return UsageError(command,
                              "a party name with a line end or \"에게\" would break its lines");
    }
    CLogGenerator generator(options.seed, party, meterOptions.encoding);
    generator.SetCriticalHits(options.criticalHits);

    const bool toStdout = meterOptions.file == "-";
    // Holds only a file opened here; for standard output it stays null, so stdout is not closed.
    // Binary mode keeps Windows from turning the line feed of each CR LF into another CR LF.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(
        toStdout ? nullptr : OpenFile(meterOptions.file, options.append ? "ab" : "wb"),
        [](std::FILE* f) { return f ? std::fclose(f) : 0; });
    std::FILE* out = toStdout ? stdout : file.get();
    if (!out) {
        std::fprintf(stderr, "tallowick-cli generate: cannot write %s: %s\n",
                     PathToUtf8(meterOptions.file).c_str(), std::strerror(errno));
        return kExitUsage;
    }

    bool written = true;
    if (options.rate > 0) {
        // Needed only on this path, since WriteAtRate is what asks for the stop request.
        InstallStopHandlers();
        written = WriteAtRate(out, generator, count, options.rate);
    } else {
        // The count cannot be -1 here, because that value is chosen only when a rate is given.
        for (long long i = 0; i < count && written; ++i) {
            const std::string& line = generator.NextLine();
            written = std::fwrite(line.data(), 1, line.size(), out) == line.size();
        }
    }
    // Output is buffered, so a full disk may show only at this flush. The flush stands first in
    // the condition so that it runs even after a failed write.
    written = std::fflush(out) == 0 && written;
    if (!written) {
        std::fprintf(stderr, "tallowick-cli generate: cannot write %s\n",
                     PathToUtf8(meterOptions.file).c_str());
        return kExitFailure;
    }
    // When the log itself goes to standard output, the totals go to standard error and stay out of
    // it.
    if (options.totals)
        PrintTotals(toStdout ? stderr : stdout, generator);
    return kExitOk;
}

} // namespace

Command AddGenerateCommand(CLI::App& main) {
    // Shared with the returned callback, because the options are filled in by parsing, after this
    // function has returned.
    auto options = std::make_shared<GenerateOptions>();
    CLI::App* command =
        main.add_subcommand("generate", "write a realistic chat log, at once or at a chosen rate");
    command->footer(
        "Writes a made-up game chat log to FILE ('-' for standard output) in code page 949\n"
        "with CR LF line ends: the player's and party members' damage, damage taken,\n"
        "experience, deaths and chat. The same seed and party always give the same log.");
    AddWholeNumberOption(*command, "--seed", options->seed, 0,
                         std::numeric_limits<std::uint64_t>::max(), "N",
                         "seed of the made-up log (default 1)");
    // The lowest number accepted is 0, which leaves -1 free to mean that the option was not given.
    AddWholeNumberOption(*command, "--lines", options->lines, 0,
                         std::numeric_limits<std::int64_t>::max(), "N",
                         "number of lines (default 1000, or rate x seconds)");
    AddNumberOption(*command, "--rate", options->rate, {0, kMaxRate, true}, "L",
                    "write L lines per second, as a running game does, instead of at once;\n"
                    "without --lines or --seconds it goes on until interrupted; L up to\n"
                    "1000000");
    AddNumberOption(*command, "--seconds", options->seconds, {0, kMaxSeconds}, "S",
                    "with --rate: write for S seconds, up to 604800 (a week)");
    AddPartyOption(*command, options->meter.party,
                   "names party members 1 to 5 in order (up to five times)");
    AddEncodingOption(*command, options->meter.encoding, "cp949 (default) or utf-8");
    command->add_flag("--append", options->append, "add to FILE instead of replacing it");
    command->add_flag("--critical-hits", options->criticalHits,
                      "make a third of the party's damage lines critical hits (\"치명타! \"\n"
                      "before the target, \" 주고 … 효과가 발동했습니다.\" after the amount) and\n"
                      "follow each experience line with one to three loot lines");
    command->add_flag("--totals", options->totals,
                      "at the end print the damage the meter must count, as JSON:\n"
                      "{\"totals\":[6 integers],\"lines\":N} (to standard error with FILE '-')");
    AddFileArgument(*command, options->meter.file, "the log to write, '-' for standard output");
    // The plain command pointer stays valid as long as the main app, which owns its subcommands.
    return {command, [options, command] { return RunGenerate(*command, *options); }};
}

} // namespace tallowick::cli
