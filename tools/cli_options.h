#pragma once

#include "text_decoder.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace CLI {
class App;
class Option;
} // namespace CLI

namespace tallowick::cli {

// What every command that tallies takes: party names, the log's encoding and
// the log file itself.
struct MeterOptions {
    std::array<std::u16string, 5> party; // fields 1 to 5; those not given stay empty
    TextEncoding encoding = TextEncoding::Cp949;
    std::filesystem::path file; // from the UTF-8 argument
};

// The options that several commands share, each added to a command's
// CLI::App. A value that does not fit ends the parse with a CLI::ParseError
// that names the option, the value and the reason.

inline constexpr const char* kPartyDescription =
    "fills party fields 1 to 5 in order (up to five times; \"\" leaves a field empty)";
inline constexpr const char* kEncodingDescription = "the log's encoding: cp949 (default) or utf-8";

// The longest run that --seconds asks for: a week. A longer one is surely a
// slip, and would never end.
inline constexpr double kMaxSeconds = 7 * 24 * 3600;

// --party NAME, up to five times, filling `party` in order; "" leaves a field
// empty. A name must be valid UTF-8.
CLI::Option* AddPartyOption(CLI::App& app, std::array<std::u16string, 5>& party,
                            const std::string& description = kPartyDescription);
// --encoding cp949|utf-8 (utf8 too). With `cp949Only`, utf-8 is refused.
CLI::Option* AddEncodingOption(CLI::App& app, TextEncoding& encoding,
                               const std::string& description = kEncodingDescription,
                               bool cp949Only = false);
// The FILE argument, required, in UTF-8 on every platform.
CLI::Option* AddFileArgument(CLI::App& app, std::filesystem::path& file,
                             const std::string& description);

// An option with a whole decimal number from `least` to `most`.
CLI::Option* AddWholeNumberOption(CLI::App& app, const std::string& name, std::int64_t& value,
                                  std::int64_t least, std::int64_t most,
                                  const std::string& valueName, const std::string& description);
CLI::Option* AddWholeNumberOption(CLI::App& app, const std::string& name, std::uint64_t& value,
                                  std::uint64_t least, std::uint64_t most,
                                  const std::string& valueName, const std::string& description);
// --threads N for the commands that classify a whole log on several
// threads (1 to 64); `threads` starts at one per processor, up to four.
std::uint64_t DefaultClassifyingThreads();
CLI::Option* AddThreadsOption(CLI::App& app, std::uint64_t& threads);
// An option with a decimal number (a fraction or an exponent allowed) within
// `least` to `most`; with `leastExcluded`, above `least`.
struct NumberRange {
    double least = 0;
    double most = 0;
    bool leastExcluded = false;
};
CLI::Option* AddNumberOption(CLI::App& app, const std::string& name, double& value,
                             NumberRange range, const std::string& valueName,
                             const std::string& description);

// Prints "tallowick-cli COMMAND: MESSAGE" and the command's help to stderr;
// returns kExitUsage.
int UsageError(const CLI::App& command, std::string_view message);

} // namespace tallowick::cli
