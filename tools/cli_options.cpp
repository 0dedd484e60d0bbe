/*
 * Defines the options that subcommands share and turns their text into checked values. CLI11 hands
 * the callbacks plain strings, so parsing, range checks and wording are decided here. Results go
 * through references into the caller's variables, which must therefore outlive the parse. A bad
 * value leaves through Refuse as a CLI::ValidationError, while UsageError is for a command that
 * prints its complaint and help itself.
 */
#include "cli_options.h"

#include "commands.h"
#include "file_paths.h"
#include "utf_conversion.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

namespace tallowick::cli {

namespace {

// The value as the user gave it, for a message: bytes that are not UTF-8
// are shown as \xNN, so that the message itself stays UTF-8.
std::string Shown(std::string_view value) {
    // Once a value is not valid UTF-8, each of its bytes from 0x80 up is escaped, even those that
    // belong to a well-formed character. The bytes 41 FF are shown as 'A\xFF'.
    if (IsValidUtf8(value))
        return "'" + std::string(value) + "'";
    std::string shown = "'";
    for (const char c : value) {
        // Plain char may be signed; without the cast a high byte would be negative and pass the
        // test below as ASCII.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            shown += c;
            continue;
        }
        // Room for the backslash, the x, two hex digits and the terminating null.
        char escaped[5];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
        shown += escaped;
    }
    return shown + "'";
}

// Never returns, so code after a call can rely on the check having passed. A thread count of 0
// gives: --threads '0': must be 1 to 64.
[[noreturn]] void Refuse(const std::string& option, std::string_view value,
                         const std::string& why) {
    throw CLI::ValidationError(option + " " + Shown(value) + ": " + why);
}

// Whether `text` is a minus sign and digits alone.
bool IsNegativeWholeNumber(std::string_view text) {
    // The size test keeps a lone minus sign out: "-5" passes, "-" and "-5x" do not.
    return text.size() > 1 && text.front() == '-' &&
           text.find_first_not_of("0123456789", 1) == std::string_view::npos;
}

// The number that the whole of `text` spells in decimal, within least..most.
template <typename Whole>
Whole ParseWholeNumber(const std::string& option, const std::string& text, Whole least,
                       Whole most) {
    const auto outOfRange = [&] {
        Refuse(option, text, "must be " + std::to_string(least) + " to " + std::to_string(most));
    };
    Whole value = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // Text such as "12x" parses as 12 but stops before the end. A number too large for the type
    // still has all its digits consumed, so it gets past this test and is reported as out of range
    // below.
    if (error == std::errc::invalid_argument || stop != end) {
        // from_chars reads no sign into an unsigned number.
        if (std::is_unsigned_v<Whole> && IsNegativeWholeNumber(text))
            outOfRange();
        Refuse(option, text, "not a whole number");
    }
    // On overflow from_chars leaves value at 0, so the error code must be tested as well: with a
    // least of 0, the range check alone would accept the number as 0.
    if (error == std::errc::result_out_of_range || value < least || value > most)
        outOfRange();
    return value;
}

// A bound as a user writes it: 604800, 0.5.
std::string Decimal(double value) {
    char text[32];
    // With %g alone, a whole bound of 1000000 would read 1e+06.
    std::snprintf(text, sizeof text, value == std::floor(value) ? "%.0f" : "%g", value);
    return text;
}

double ParseNumber(const std::string& option, const std::string& text, NumberRange range) {
    double value = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars accepts "nan", which is turned away here. It also accepts "inf", which goes on to
    // the range check and fails against a finite upper bound.
    if (stop != end || error == std::errc::invalid_argument || std::isnan(value))
        Refuse(option, text, "not a number");
    const bool aboveLeast = range.leastExcluded ? value > range.least : value >= range.least;
    // The error code is needed here too: "1e999" leaves value at 0, which a range starting at 0
    // would let through.
    if (error == std::errc::result_out_of_range || !aboveLeast || value > range.most) {
        Refuse(option, text,
               range.leastExcluded
                   ? "must be more than " + Decimal(range.least) + " and at most " +
                         Decimal(range.most)
                   : "must be " + Decimal(range.least) + " to " + Decimal(range.most));
    }
    return value;
}

template <typename Whole>
CLI::Option* AddWhole(CLI::App& app, const std::string& name, Whole& value, Whole least, Whole most,
                      const std::string& valueName, const std::string& description) {
    // The callback runs during the parse, after this function has returned, so it copies the name
    // and bounds and refers only to the caller's variable. With TakeLast a repeated option is no
    // error: --threads 2 --threads 8 gives 8.
    return app
        .add_option_function<std::string>(
            name,
            [&value, name, least, most](const std::string& text) {
                value = ParseWholeNumber(name, text, least, most);
            },
            description)
        ->type_name(valueName)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

} // namespace

CLI::Option* AddPartyOption(CLI::App& app, std::array<std::u16string, 5>& party,
                            const std::string& description) {
    return app
        .add_option_function<std::vector<std::string>>(
            "--party",
            [&party](const std::vector<std::string>& names) {
                // The names of all --party options arrive together, in order, so the second one
                // fills party[1]. The count is checked before the loop, which would otherwise
                // write past the fifth field. Fields without a name keep what they held.
                if (names.size() > party.size())
                    throw CLI::ValidationError("--party can be given at most five times");
                for (std::size_t m = 0; m < names.size(); ++m) {
                    // The log's decoding gives U+FFFD for every byte that is
                    // no character: a name holding it would match those bytes.
                    // A name that is not UTF-8 would become U+FFFD, and on
                    // Windows the command line already has.
                    if (!IsValidUtf8(names[m]))
                        Refuse("--party", names[m], "not valid UTF-8");
                    party[m] = FromUtf8(names[m]);
                    if (party[m].find(u'\uFFFD') != std::u16string::npos)
                        Refuse("--party", names[m],
                               "U+FFFD stands for undecodable bytes, not a name");
                }
            },
            description)
        ->type_name("NAME")
        // One name per --party: the next argument is the next option or FILE.
        ->allow_extra_args(false);
}

CLI::Option* AddEncodingOption(CLI::App& app, TextEncoding& encoding,
                               const std::string& description, bool cp949Only) {
    return app
        .add_option_function<std::string>(
            "--encoding",
            [&encoding, cp949Only](const std::string& name) {
                // The order of the branches matters: the cp949Only test must come before the plain
                // UTF-8 one, or a command limited to code page 949 would accept UTF-8. Names are
                // compared exactly, so "CP949" is unknown.
                if (name == "cp949")
                    encoding = TextEncoding::Cp949;
                else if (cp949Only && (name == "utf-8" || name == "utf8"))
                    Refuse("--encoding", name, "this command reads code page 949 only");
                else if (name == "utf-8" || name == "utf8")
                    encoding = TextEncoding::Utf8;
                else
                    Refuse("--encoding", name, "unknown encoding (cp949 or utf-8)");
            },
            description)
        ->type_name("ENC")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

CLI::Option* AddFileArgument(CLI::App& app, std::filesystem::path& file,
                             const std::string& description) {
    // The text is converted as UTF-8 explicitly, because a path built straight from a narrow
    // string on Windows is read in the ANSI code page. Whether the file exists is not checked at
    // this point.
    return app
        .add_option_function<std::string>(
            "FILE", [&file](const std::string& utf8) { file = PathFromUtf8(utf8); }, description)
        ->required();
}

CLI::Option* AddWholeNumberOption(CLI::App& app, const std::string& name, std::int64_t& value,
                                  std::int64_t least, std::int64_t most,
                                  const std::string& valueName, const std::string& description) {
    return AddWhole(app, name, value, least, most, valueName, description);
}

CLI::Option* AddWholeNumberOption(CLI::App& app, const std::string& name, std::uint64_t& value,
                                  std::uint64_t least, std::uint64_t most,
                                  const std::string& valueName, const std::string& description) {
    return AddWhole(app, name, value, least, most, valueName, description);
}

// The file is read by one thread at a time and the verdicts applied by one:
// a few classifying threads keep up with both.
std::uint64_t DefaultClassifyingThreads() {
    constexpr unsigned kMaxDefaultThreads = 4;
    // hardware_concurrency may return 0 when the count is unknown; the clamp makes that 1. Two
    // processors give 2 threads, sixteen give 4.
    return std::clamp(std::thread::hardware_concurrency(), 1u, kMaxDefaultThreads);
}

CLI::Option* AddThreadsOption(CLI::App& app, std::uint64_t& threads) {
    constexpr std::uint64_t kMaxThreads = 64;
    // Without --threads the variable is left alone, so the caller must put the default in it
    // before parsing.
    return AddWholeNumberOption(app, "--threads", threads, 1, kMaxThreads, "N",
                                "classify the lines on N threads, 1 to 64 (default: one per\n"
                                "processor, up to 4); the result is the same for any N");
}

CLI::Option* AddNumberOption(CLI::App& app, const std::string& name, double& value,
                             NumberRange range, const std::string& valueName,
                             const std::string& description) {
    return app
        .add_option_function<std::string>(
            name,
            [&value, name, range](const std::string& text) {
                value = ParseNumber(name, text, range);
            },
            description)
        ->type_name(valueName)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

int UsageError(const CLI::App& command, std::string_view message) {
    // The main app has no parent and goes by its own name; a subcommand is shown as, for example,
    // "tallowick-cli classify".
    const std::string name =
        command.get_parent() ? "tallowick-cli " + command.get_name() : command.get_name();
    // A string_view need not end in a null, so its length is passed as the precision, which printf
    // takes as an int.
    std::fprintf(stderr, "%s: %.*s\n\n%s", name.c_str(), static_cast<int>(message.size()),
                 message.data(), command.help().c_str());
    return kExitUsage;
}

} // namespace tallowick::cli
