/*
 * Records what the meter does to its window, so that tests can compare row texts, timer starts and
 * stops and watch requests afterwards. No timer fires here; a test calls the meter's OnTimer
 * itself.
 */
#include "fake_meter_window.h"

#include "readout_rows.h"

namespace tallowick::test {

CFakeMeterWindow::CFakeMeterWindow()
    : dpsRows(rows::InitialDpsRows().begin(), rows::InitialDpsRows().end()),
      totalsRows(rows::InitialTotalsRows().begin(), rows::InitialTotalsRows().end()) {}

void CFakeMeterWindow::RewriteDpsRow(int row, std::u16string_view text) {
    dpsRows.at(static_cast<std::size_t>(row)) = text;
}

void CFakeMeterWindow::RewriteTotalsRow(int row, std::u16string_view text) {
    totalsRows.at(static_cast<std::size_t>(row)) = text;
}

void CFakeMeterWindow::StartTimer(int id) {
    ++timerStarts[id];
    running[id] = true;
}

void CFakeMeterWindow::StopTimer(int id) {
    stopOrder.push_back(id);
    running[id] = false;
}

void CFakeMeterWindow::ReadPartyName(int member, std::u16string& name) const {
    ++partyReads;
    // Members count from 1; at() throws for a number outside 1 to 5.
    name = party.at(static_cast<std::size_t>(member - 1));
}

bool CFakeMeterWindow::WatchLogFile(const std::filesystem::path& path) {
    ++watchesAsked;
    if (!canWatch)
        return false;
    watched = path;
    // Runs after `watched` is set, so the callback already finds the watch in place.
    if (onWatch)
        onWatch();
    return true;
}

} // namespace tallowick::test
