#include "command_line.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "system_dlls.h"
#include "utf_conversion.h"

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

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
    return tallowick::cli::RunCommandLine(argc, argv.data());
}

#else

int main(int argc, char** argv) { return tallowick::cli::RunCommandLine(argc, argv); }

#endif
