#include "cli_options.h"
#include "commands.h"
#include "usage_formatter.h"
#include "utf_conversion.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "system_dlls.h"
#endif

namespace {

// Runs the command line, given in UTF-8 on every platform.
int Run(int argc, char** argv) {
    using namespace tallowick::cli;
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
                                AddGenerateCommand(app)};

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

} // namespace

#ifdef _WIN32

namespace {

// On a console, UTF-8 shows as Korean only in code page 65001, and follow's
// live rows need escape sequences understood. The console gets its own
// settings back when the companion ends.
HANDLE g_console = INVALID_HANDLE_VALUE;
UINT g_consoleCodePage = 0;
DWORD g_consoleMode = 0;

void RestoreConsole() {
    SetConsoleOutputCP(g_consoleCodePage);
    SetConsoleMode(g_console, g_consoleMode);
}

void PrepareConsole() {
    g_console = GetStdHandle(STD_OUTPUT_HANDLE);
    if (!GetConsoleMode(g_console, &g_consoleMode))
        return; // not a console: the bytes go out as they are
    g_consoleCodePage = GetConsoleOutputCP();
    SetConsoleOutputCP(CP_UTF8);
    SetConsoleMode(g_console, g_consoleMode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
    std::atexit(RestoreConsole);
}

} // namespace

// Windows hands over the command line in UTF-16 (main's narrow argv would be
// in the ANSI code page, which may not hold Korean at all); inside, the
// companion works in UTF-8 as on Linux.
int wmain(int argc, wchar_t** wideArgv) {
    tallowick::platform::LoadDllsFromSystemFolderOnly(); // before anything loads a DLL
    // Text mode would turn every LF into CR LF: the output is read by other
    // programs and is the same bytes on every platform.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    PrepareConsole();

    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i) {
        const std::wstring_view arg = wideArgv[i];
        args.push_back(tallowick::ToUtf8(std::u16string(arg.begin(), arg.end())));
    }
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    return Run(argc, argv.data());
}

#else

int main(int argc, char** argv) { return Run(argc, argv); }

#endif
