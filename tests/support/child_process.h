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

// A program started as RunProcess starts it (on Windows with a console of its
// own, without a window), left running until it is asked to stop. Ended by
// force if it still runs when this is destroyed.
class CChildProcess {
public:
    // Standard output and standard error go to the files `out` and `err`.
    CChildProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                  const std::filesystem::path& out, const std::filesystem::path& err);
    ~CChildProcess();
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;

    bool Started() const;
    // Asks it to stop as a user's Ctrl-C does (SIGINT on POSIX systems, a
    // Ctrl-C event on its console on Windows) and waits up to `seconds` for
    // it to exit. Gives its exit status; -1 when it did not exit by itself in
    // time (it is then ended by force).
    int StopAndWait(int seconds = 10);

private:
#ifdef _WIN32
    void* m_process = nullptr;
    unsigned long m_id = 0;
#else
    int m_pid = -1;
#endif
};

} // namespace tallowick::test
