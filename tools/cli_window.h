#pragma once

#include "meter_window.h"

#include <array>
#include <string>
#include <vector>

namespace tallowick::cli {

// The meter's window for the terminal: rows and timers kept in plain
// containers, party names and the log path fixed by the command line.
class CCliWindow final : public IMeterWindow {
public:
    CCliWindow(std::array<std::u16string, 5> party, std::filesystem::path logPath);

    void AppendLogLine(const CLogLineText& line) override;
    void RewriteDpsRow(int row, std::u16string_view text) override;
    void RewriteTotalsRow(int row, std::u16string_view text) override;
    void StartTimer(int id) override;
    void StopTimer(int id) override;
    void ReadPartyName(int member, std::u16string& name) const override;
    std::filesystem::path ReadLogPath() const override;
    void ShowError(std::u16string_view text, std::u16string_view caption) override;

    long long LogLineCount() const { return m_logLines; }
    // Timer ids run from 0 to kTimerIds - 1 (TIMER_POLL and the clocks).
    static constexpr int kTimerIds = TIMER_CLOCK_BASE + kSlotCount;
    using TimerFlags = std::array<bool, kTimerIds>;
    // Which timers run, by id: a flag each, as the meter starts and stops
    // them on nearly every damage line.
    const TimerFlags& RunningTimers() const { return m_timers; }
    const std::vector<std::u16string>& DpsRows() const { return m_dpsRows; }
    const std::vector<std::u16string>& TotalsRows() const { return m_totalsRows; }
    int ErrorCount() const { return m_errors; }

private:
    std::array<std::u16string, 5> m_party;
    std::filesystem::path m_logPath;
    std::vector<std::u16string> m_dpsRows;
    std::vector<std::u16string> m_totalsRows;
    TimerFlags m_timers{};
    long long m_logLines = 0;
    int m_errors = 0;
};

} // namespace tallowick::cli
