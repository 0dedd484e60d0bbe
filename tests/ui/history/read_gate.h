#pragma once

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <system_error>

namespace tallowick::ui {

// Holds a read of earlier fights after its first block (its request's
// afterBlock calls Pass) until the test lets it go on with Open.
struct ReadGate {
    std::mutex mutex;
    std::condition_variable changed;
    bool reached = false;
    bool open = false;

    void Pass() {
        std::unique_lock lock(mutex);
        reached = true;
        changed.notify_all();
        changed.wait(lock, [&] { return open; });
    }
    void WaitUntilReached() {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return reached; });
    }
    void Open() {
        const std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
};

// Puts another, longer log in the place of `log` while a read holds it
// open; the error where the system will not replace a file that is open for
// reading (Windows).
inline std::error_code ReplaceLogWhileRead(const std::filesystem::path& log,
                                           const std::string& bytes) {
    const std::filesystem::path other = log.parent_path() / "other.log";
    std::ofstream(other, std::ios::binary) << "x" << bytes << bytes;
    std::error_code error;
    std::filesystem::rename(other, log, error);
    return error;
}

} // namespace tallowick::ui
