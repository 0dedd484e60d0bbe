#pragma once

#include <condition_variable>
#include <mutex>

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

} // namespace tallowick::ui
