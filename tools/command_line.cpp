#include "command_line.h"

#include "cli_options.h"
#include "commands.h"
#include "usage_formatter.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tallowick::cli {

int RunCommandLine(int argc, char** argv) {
    CLI::App app("Companion of the Tallowick damage meter: checks and replays a game chat log.",
                 "tallowick-cli");
    // The subcommands take the help flag and the layout from here.
    app.formatter(std::make_shared<CUsageFormatter>());
    app.set_help_flag("-h,--help", "show this help");
    app.footer("Run 'tallowick-cli COMMAND --help' for a command's options.");
    app.require_subcommand(1);
    // On Windows CLI11 would take "/name" for an option; options are "--name"
    // everywhere, and a FILE may well start with a slash.
    app.allow_windows_style_options(false);
    const Command commands[] = {AddClassifyCommand(app), AddReplayCommand(app),
                                AddFollowCommand(app), AddFightsCommand(app),
                                AddReportCommand(app), AddGenerateCommand(app)};

    if (argc < 2) {
        std::fputs(app.help().c_str(), stderr);
        return kExitUsage;
    }
    const std::string_view name = argv[1];
    if (name == "help") {
        std::fputs(app.help().c_str(), stdout);
        return kExitOk;
    }
    const bool known = std::any_of(std::begin(commands), std::end(commands),
                                   [&](const Command& c) { return c.app->get_name() == name; });
    if (!known && !name.starts_with('-'))
        return UsageError(app, "unknown command '" + std::string(name) + "'");

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        // The help of the command given, or the main one.
        std::fputs(app.help().c_str(), stdout);
        return kExitOk;
    } catch (const CLI::ParseError& error) {
        const std::vector<CLI::App*> given = app.get_subcommands();
        return UsageError(given.empty() ? app : *given.front(), error.what());
    }
    for (const Command& command : commands)
        if (command.app->parsed())
            return command.run();
    return kExitUsage; // not reached: the parse requires one command
}

} // namespace tallowick::cli
