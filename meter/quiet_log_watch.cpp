#include "quiet_log_watch.h"

#include "meter_window.h"

namespace tallowick {

bool CQuietLogWatch::PollAsksFile(const std::filesystem::path& path) {
    if (!m_watching)
        return true;
    if (path.native() != m_path.native()) {
        End();
        return true;
    }
    if (++m_sparedPolls >= kCheckEveryPolls) {
        m_sparedPolls = 0;
        return true;
    }
    return false;
}

void CQuietLogWatch::AfterPoll(const std::filesystem::path& path, bool unchanged) {
    if (!unchanged) {
        End();
        return;
    }
    if (m_watching || ++m_quietPolls < kQuietPolls)
        return;
    m_quietPolls = 0;
    if (!m_window.WatchLogFile(path))
        return; // asked again a second later: the file may be watchable by then
    m_watching = true;
    m_path = path;
    m_sparedPolls = kCheckEveryPolls - 1; // the watch's first poll asks the file
}

void CQuietLogWatch::End() {
    m_quietPolls = 0;
    if (!m_watching)
        return;
    m_watching = false;
    m_window.StopWatchingLogFile();
}

} // namespace tallowick
