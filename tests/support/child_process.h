#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tallowick::test {

struct ProcessResult {
    int status = -1; // the exit status; -1 when it did not start or did not exit by itself
    std::string out;
    std::string err;
};

// Runs `program` with `args` (UTF-8) as they are, without a shell, and waits
// for it. What it writes to standard output and standard error is caught in
// files in `scratch`, then returned. CreateProcessW on Windows, posix_spawn
// elsewhere.
ProcessResult RunProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                         const std::filesystem::path& scratch);

} // namespace tallowick::test
