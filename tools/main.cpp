#include "cli_options.h"
#include "commands.h"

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

constexpr const char* kUsage =
    "Usage: tallowick-cli COMMAND [OPTIONS] FILE\n"
    "\n"
    "Companion of the Tallowick damage meter: checks and replays a game chat log.\n"
    "\n"
    "Commands:\n"
    "  classify   print what the meter makes of each line of a log\n"
    "  replay     tally a whole log and print the final totals as JSON\n"
    "  follow     follow a log that the game is writing, as the meter window does\n"
    "  fights     cut a whole log into fights and print each fight's figures\n"
    "  generate   write a realistic chat log, at once or at a chosen rate\n"
    "\n"
    "Run 'tallowick-cli COMMAND --help' for a command's options.\n";

// Runs the command line, given in UTF-8 on every platform.
int Run(int argc, char** argv) {
    using namespace tallowick::cli;
    if (argc < 2) {
        std::fputs(kUsage, stderr);
        return kExitUsage;
    }
    const std::string_view command = argv[1];
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(kUsage, stdout);
        return kExitOk;
    }
    // Each command sees its own name as argv[0].
    if (command == "classify")
        return RunClassify(argc - 1, argv + 1);
    if (command == "replay")
        return RunReplay(argc - 1, argv + 1);
    if (command == "follow")
        return RunFollow(argc - 1, argv + 1);
    if (command == "fights")
        return RunFights(argc - 1, argv + 1);
    if (command == "generate")
        return RunGenerate(argc - 1, argv + 1);
    std::fprintf(stderr, "tallowick-cli: unknown command '%s'\n\n%s", argv[1], kUsage);
    return kExitUsage;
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
        args.push_back(tallowick::cli::ToUtf8(std::u16string(arg.begin(), arg.end())));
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
