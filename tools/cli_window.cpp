#include "cli_window.h"

#include "file_paths.h"
#include "readout_rows.h"
#include "shared_log_file.h"
#include "utf_conversion.h"

#include <cstdio>

namespace tallowick::cli {

CCliWindow::CCliWindow(std::array<std::u16string, 5> party, std::filesystem::path logPath)
    : m_party(std::move(party)), m_logPath(std::move(logPath)),
      m_dpsRows(rows::InitialDpsRows().begin(), rows::InitialDpsRows().end()),
      m_totalsRows(rows::InitialTotalsRows().begin(), rows::InitialTotalsRows().end()) {}

// The companion shows no event log, only counts its rows: the lines are never decoded.
void CCliWindow::AppendLogLine(const CLogLineText&) { ++m_logLines; }

void CCliWindow::RewriteDpsRow(int row, std::u16string_view text) {
    m_dpsRows.at(static_cast<std::size_t>(row)) = text;
}

void CCliWindow::RewriteTotalsRow(int row, std::u16string_view text) {
    m_totalsRows.at(static_cast<std::size_t>(row)) = text;
}

void CCliWindow::StartTimer(int id) { m_timers.at(static_cast<std::size_t>(id)) = true; }
void CCliWindow::StopTimer(int id) { m_timers.at(static_cast<std::size_t>(id)) = false; }

void CCliWindow::ReadPartyName(int member, std::u16string& name) const {
    name = m_party.at(static_cast<std::size_t>(member - 1));
}

std::filesystem::path CCliWindow::ReadLogPath() const { return m_logPath; }

void CCliWindow::ShowError(std::u16string_view text, std::u16string_view caption) {
    ++m_errors;
    // The window's message says only that the log cannot be read (the one
    // failure the meter shows); the terminal also says why, as an open of
    // the path tells it now.
    const CSharedLogFile file(m_logPath);
    const std::string reason = file.IsOpen() ? "" : ": " + file.FailureReason();
    std::fprintf(stderr, "tallowick-cli: %s: %s (%s)%s\n", PathToUtf8(m_logPath).c_str(),
                 ToUtf8(text).c_str(), ToUtf8(caption).c_str(), reason.c_str());
}

} // namespace tallowick::cli
