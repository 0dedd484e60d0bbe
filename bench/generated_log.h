#pragma once

#include "log_generator.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <string>

// The earlier part of the window benchmarks' log for --earlier-read: the
// realistic made-up log as `tallowick-cli generate --seed 1` writes it for
// the five members below. Shared by the Qt and the Win32 benchmark.
namespace tallowick::bench {

// The party of the generated log, members 1 to 5, in UTF-8.
inline constexpr std::array<const char*, 5> kGeneratedParty = {"카이렌", "뮤타", "라이", "검은달",
                                                               "엘리오스"};

// Appends `count` lines of the generated log to the file at `path`.
inline bool AppendGenerated(const std::filesystem::path& path, long count) {
    std::array<std::string, 5> party;
    for (std::size_t i = 0; i < party.size(); ++i)
        party[i] = kGeneratedParty[i];
    cli::CLogGenerator generator(1, party);
    std::ofstream file(path, std::ios::binary | std::ios::app);
    for (long n = 0; n < count && file; ++n)
        file << generator.NextLine();
    return static_cast<bool>(file);
}

} // namespace tallowick::bench
