#pragma once

#include <functional>

namespace CLI {
class App;
} // namespace CLI

// The companion's subcommands. Each Add...Command registers its subcommand
// and that subcommand's options on the main CLI::App; main.cpp only puts
// them together, parses the command line and runs the one it names.
namespace tallowick::cli {

struct Command {
    CLI::App* app = nullptr; // the subcommand, owned by the main CLI::App
    // Does the command's work with the options as parsed; gives the process
    // exit status: 0 done, 2 bad usage or unreadable input.
    std::function<int()> run;
};

Command AddClassifyCommand(CLI::App& main);
Command AddReplayCommand(CLI::App& main);
Command AddFollowCommand(CLI::App& main);
Command AddFightsCommand(CLI::App& main);
Command AddReportCommand(CLI::App& main);
Command AddGenerateCommand(CLI::App& main);

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

} // namespace tallowick::cli
