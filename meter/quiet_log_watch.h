#pragma once

#include <filesystem>

namespace tallowick {

class IMeterWindow;

// Spares the polls of a quiet log file their one question to the file
// system (CLogTailReader asks the file's stamp at every poll), when the
// window can watch the file for changes instead. On a machine beside a game
// that question is most of what a waiting meter costs.
//
// After kQuietPolls polls in a row found the file as the poll before left
// it, the meter asks the window to watch it (IMeterWindow::WatchLogFile).
// While the window watches, a poll asks the file only
//  - the first time after the watch began, so that a line written just
//    before the watch took hold is read as ever;
//  - when the log path field names another file;
//  - once every kCheckEveryPolls polls, in case the watch misses a change
//    (a file system that reports none).
// A change that the window reports, a check that finds one, Stop, another
// file and an error end the watch: a growing log is polled at every poll, as
// without a watch, and the window is not woken by each of the game's writes.
class CQuietLogWatch {
public:
    // A second of polls that found nothing new.
    static constexpr int kQuietPolls = 10;
    // While watched, the file is still asked once a second.
    static constexpr int kCheckEveryPolls = 10;

    explicit CQuietLogWatch(IMeterWindow& window) : m_window(window) {}

    // Whether this poll asks the file at `path`; false spares it.
    bool PollAsksFile(const std::filesystem::path& path);
    // After a poll that asked the file: `unchanged` when it found the file as
    // the poll before left it, read to its end.
    void AfterPoll(const std::filesystem::path& path, bool unchanged);
    // Ends the watch, if any; the next poll asks the file. Also what the
    // window's report of a change does.
    void End();

    bool IsWatching() const { return m_watching; }

private:
    IMeterWindow& m_window;
    bool m_watching = false;
    std::filesystem::path m_path; // the file watched
    int m_quietPolls = 0;         // polls in a row that found the file unchanged
    int m_sparedPolls = 0;        // polls spared since the file was last asked
};

} // namespace tallowick
