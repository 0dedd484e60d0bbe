#include "cli_options.h"
#include "commands.h"
#include "file_paths.h"
#include "log_generator.h"
#include "stop_signal.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

namespace tallowick::cli {

namespace {

constexpr const char* kGenerateUsage =
    "Usage: tallowick-cli generate [--seed N] [--lines N] [--rate L] [--seconds S]\n"
    "                              [--party NAME]... [--append] [--totals] FILE\n"
    "\n"
    "Writes a made-up game chat log to FILE ('-' for standard output) in code page 949\n"
    "with CR LF line ends: the player's and party members' damage, damage taken,\n"
    "experience, deaths and chat. The same seed and party always give the same log.\n"
    "\n"
    "  --seed N          seed of the made-up log (default 1)\n"
    "  --lines N         number of lines (default 1000, or rate x seconds)\n"
    "  --rate L          write L lines per second, as a running game does, instead of at once;\n"
    "                    without --lines or --seconds it goes on until interrupted\n"
    "  --seconds S       with --rate: write for S seconds\n"
    "  --party NAME      names party members 1 to 5 in order (up to five times)\n"
    "  --encoding ENC    cp949 (default) or utf-8\n"
    "  --append          add to FILE instead of replacing it\n"
    "  --totals          at the end print the damage the meter must count, as JSON:\n"
    "                    {\"totals\":[6 integers],\"lines\":N} (to standard error with FILE '-')\n"
    "  -h, --help        show this help\n";

struct GenerateOptions {
    std::uint64_t seed = 1;
    long long lines = -1; // -1: not given
    double rate = 0;      // lines per second; 0: all at once
    double seconds = 0;
    bool append = false;
    bool totals = false;
};

bool ParseNumber(const char* text, double& value) {
    char* end = nullptr;
    value = std::strtod(text, &end);
    return end != text && *end == '\0' && value >= 0;
}

int ParseGenerateOption(std::string_view option, const char* value, GenerateOptions& options) {
    if (option == "--append") {
        options.append = true;
        return 1;
    }
    if (option == "--totals") {
        options.totals = true;
        return 1;
    }
    double number = 0;
    if (!value || !ParseNumber(value, number))
        return 0;
    if (option == "--seed")
        options.seed = std::strtoull(value, nullptr, 10);
    else if (option == "--lines")
        options.lines = static_cast<long long>(number);
    else if (option == "--rate")
        options.rate = number;
    else if (option == "--seconds")
        options.seconds = number;
    else
        return 0;
    return 2;
}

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
    while ((count < 0 || written < count) && !StopRequested()) {
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        long long due = static_cast<long long>(elapsed * rate) + 1;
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

} // namespace

int RunGenerate(int argc, char** argv) {
    MeterOptions meterOptions;
    GenerateOptions options;
    auto extra = [&](std::string_view option, const char* value) {
        return ParseGenerateOption(option, value, options);
    };
    if (auto error = ParseMeterOptions(argc, argv, meterOptions, extra))
        return UsageError("generate", *error, kGenerateUsage);
    if (meterOptions.help) {
        std::fputs(kGenerateUsage, stdout);
        return kExitOk;
    }
    if (options.seconds > 0 && options.rate <= 0)
        return UsageError("generate", "--seconds needs --rate", kGenerateUsage);

    long long count = options.lines;
    if (count < 0 && options.rate > 0)
        count = options.seconds > 0 ? static_cast<long long>(options.rate * options.seconds) : -1;
    else if (count < 0)
        count = 1000;

    std::array<std::string, 5> party;
    for (std::size_t i = 0; i < party.size(); ++i)
        party[i] = ToUtf8(meterOptions.party[i]);
    CLogGenerator generator(options.seed, party, meterOptions.encoding);

    const bool toStdout = meterOptions.file == "-";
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
        InstallStopHandlers();
        written = WriteAtRate(out, generator, count, options.rate);
    } else {
        for (long long i = 0; i < count && written; ++i) {
            const std::string& line = generator.NextLine();
            written = std::fwrite(line.data(), 1, line.size(), out) == line.size();
        }
    }
    written = std::fflush(out) == 0 && written;
    if (!written) {
        std::fprintf(stderr, "tallowick-cli generate: cannot write %s\n",
                     PathToUtf8(meterOptions.file).c_str());
        return kExitFailure;
    }
    if (options.totals)
        PrintTotals(toStdout ? stderr : stdout, generator);
    return kExitOk;
}

} // namespace tallowick::cli
