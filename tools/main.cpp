#include "commands.h"

#include <cstdio>
#include <cstring>
#include <string_view>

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
    "  generate   write a realistic chat log, at once or at a chosen rate\n"
    "\n"
    "Run 'tallowick-cli COMMAND --help' for a command's options.\n";

} // namespace

int main(int argc, char** argv) {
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
    if (command == "generate")
        return RunGenerate(argc - 1, argv + 1);
    std::fprintf(stderr, "tallowick-cli: unknown command '%s'\n\n%s", argv[1], kUsage);
    return kExitUsage;
}
