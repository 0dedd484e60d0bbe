#pragma once

#include "meter_window.h"

#include <array>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tallowick::test {

// A window made of plain containers, recording what the core does to it.
class CFakeMeterWindow final : public IMeterWindow {
public:
    CFakeMeterWindow();

    void AppendLogLine(const CLogLineText& line) override { log.emplace_back(line.Text()); }
    void RewriteDpsRow(int row, std::u16string_view text) override;
    void RewriteTotalsRow(int row, std::u16string_view text) override;
    void StartTimer(int id) override;
    void StopTimer(int id) override;
    void ReadPartyName(int member, std::u16string& name) const override;
    std::filesystem::path ReadLogPath() const override { return logPath; }
    void ShowError(std::u16string_view text, std::u16string_view caption) override {
        errors.emplace_back(text, caption);
    }
    // Watches only when told it can (canWatch), as a toolkit that watches files.
    bool WatchLogFile(const std::filesystem::path& path) override;
    void StopWatchingLogFile() override { watched.clear(); }

    bool IsRunning(int id) const {
        const auto it = running.find(id);
        return it != running.end() && it->second;
    }

    std::array<std::u16string, 5> party;
    std::filesystem::path logPath;
    std::vector<std::u16string> log;
    std::vector<std::u16string> dpsRows;
    std::vector<std::u16string> totalsRows;
    std::map<int, bool> running;
    std::map<int, int> timerStarts;                 // how often each timer was started
    std::vector<int> stopOrder;                     // every StopTimer call, in order
    mutable int partyReads = 0;                     // ReadPartyName calls
    std::vector<std::pair<std::u16string, std::u16string>> errors; // text, caption
    bool canWatch = false;
    int watchesAsked = 0;          // WatchLogFile calls
    std::filesystem::path watched; // empty while nothing is watched
    std::function<void()> onWatch; // runs as a watch takes hold
};

} // namespace tallowick::test
