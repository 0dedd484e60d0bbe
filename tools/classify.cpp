#include "cli_options.h"
#include "cli_window.h"
#include "combat_meter.h"
#include "commands.h"
#include "file_paths.h"
#include "log_file_lines.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace tallowick::cli {

namespace {

constexpr const char* kClassifyUsage =
    "Usage: tallowick-cli classify [--party NAME]... [--encoding cp949|utf-8] FILE\n"
    "\n"
    "Prints one row per line of FILE, five tab-separated columns:\n"
    "  own damage (0/1), party damage member (0-5), experience (0/1),\n"
    "  death (0 none, 1 the player, 2-6 members 1-5), amount (or - when no damage test passed)\n"
    "\n"
    "  --party NAME      fills party fields 1 to 5 in order (up to five times; \"\" leaves a field empty)\n"
    "  --encoding ENC    the log's encoding: cp949 (default) or utf-8\n"
    "  -h, --help        show this help\n";

} // namespace

int RunClassify(int argc, char** argv) {
    MeterOptions options;
    if (const auto done = ParseCommandLine("classify", kClassifyUsage, argc, argv, options))
        return *done;

    CCliWindow window(options.party, options.file);
    CCombatMeter meter(window);
    std::string row;
    const bool read = ForEachLogFileLine(
        options.file, options.encoding, true, [&](std::u16string_view line) {
            const bool own = meter.IsOwnDamageLine(line);
            const int member = meter.FindPartyDamageSlot(line);
            const bool experience = meter.IsExperienceLine(line);
            const int death = meter.FindDeathSlot(line);
            row = std::to_string(own) + '\t' + std::to_string(member) + '\t' +
                  std::to_string(experience) + '\t' + std::to_string(death) + '\t';
            row += own || member != 0 ? std::to_string(meter.ParseDamageAmount(line)) : "-";
            row += '\n';
            std::fwrite(row.data(), 1, row.size(), stdout);
        });
    if (!read) {
        std::fprintf(stderr, "tallowick-cli classify: cannot read %s: %s\n",
                     PathToUtf8(options.file).c_str(), std::strerror(errno));
        return kExitUsage;
    }
    return kExitOk;
}

} // namespace tallowick::cli
