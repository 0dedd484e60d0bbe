#pragma once

#include "meter_window.h"

#include <array>
#include <set>
#include <string>
#include <vector>

namespace tallowick::cli {

// The meter's window for the terminal: rows and timers kept in plain
// containers, party names and the log path fixed by the command line.
class CCliWindow final : public IMeterWindow {
public:
    CCliWindow(std::array<std::u16string, 5> party, std::filesystem::path logPath);

    void AppendLogLine(std::u16string_view text) override;
    void RewriteDpsRow(int row, std::u16string_view text) override;
    void RewriteTotalsRow(int row, std::u16string_view text) override;
    void StartTimer(int id) override;
    void StopTimer(int id) override;
    void ReadPartyName(int member, std::u16string& name) const override;
    std::filesystem::path ReadLogPath() const override;
    void ShowError(std::u16string_view text, std::u16string_view caption) override;

    long long LogLineCount() const { return m_logLines; }
    const std::set<int>& RunningTimers() const { return m_timers; }
    const std::vector<std::u16string>& DpsRows() const { return m_dpsRows; }
    const std::vector<std::u16string>& TotalsRows() const { return m_totalsRows; }
    int ErrorCount() const { return m_errors; }

private:
    std::array<std::u16string, 5> m_party;
    std::filesystem::path m_logPath;
    std::vector<std::u16string> m_dpsRows;
    std::vector<std::u16string> m_totalsRows;
    std::set<int> m_timers;
    long long m_logLines = 0;
    int m_errors = 0;
};

} // namespace tallowick::cli
