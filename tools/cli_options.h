#pragma once

#include "text_decoder.h"

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tallowick::cli {

// What every command that tallies takes: party names, the log's encoding and
// the log file itself.
struct MeterOptions {
    std::array<std::u16string, 5> party; // fields 1 to 5; those not given stay empty
    int partyGiven = 0;
    TextEncoding encoding = TextEncoding::Cp949;
    std::filesystem::path file; // from the UTF-8 argument
    bool help = false;
};

// Called for an option the common parser does not know, with the next
// argument (or nullptr). Returns how many arguments it used: 1 for a flag,
// 2 for an option with a value, 0 when the option is unknown or lacks its value.
using ExtraOption = std::function<int(std::string_view option, const char* value)>;

// Parses argv[1..], UTF-8 on every platform; returns an error message for bad usage.
std::optional<std::string> ParseMeterOptions(int argc, char** argv, MeterOptions& options,
                                              const ExtraOption& extra = {});

// UTF-8 for the terminal, from the meter's UTF-16 texts.
std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view text);

// Parses the command line of `command`. Gives the exit status when the
// command is already done: bad usage (the message and `usage` on stderr) or
// --help (`usage` on stdout).
std::optional<int> ParseCommandLine(std::string_view command, std::string_view usage, int argc,
                                    char** argv, MeterOptions& options,
                                    const ExtraOption& extra = {});

// Prints "tallowick-cli COMMAND: MESSAGE" and the usage to stderr; returns kExitUsage.
int UsageError(std::string_view command, std::string_view message, std::string_view usage);

} // namespace tallowick::cli
