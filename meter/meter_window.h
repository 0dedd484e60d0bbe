#pragma once

#include "log_line_text.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace tallowick {

// Timer ids of the meter window. Every timer ticks every kTimerPeriodMs.
inline constexpr int TIMER_POLL = 1;       // follows the chat log
inline constexpr int TIMER_CLOCK_BASE = 2; // + slot: that combatant's activity clock
inline constexpr int kTimerPeriodMs = 100;

inline constexpr int kSlotCount = 6; // slot 0 is the player, 1 to 5 the party members
inline constexpr int kPartySize = 5;

// Everything the combat-log core needs of the window that shows it. The Qt
// window implements it for real; the command-line companion and the tests
// implement it with plain containers.
class IMeterWindow {
public:
    virtual ~IMeterWindow() = default;

    // Adds a row at the end of the event log and makes it the selected row.
    // The line's text is decoded only if the window asks for it.
    virtual void AppendLogLine(const CLogLineText& line) = 0;
    // The lines of one poll come between BeginLogLines and EndLogLines. The
    // window may hold its drawing and its selection meanwhile, so that a poll
    // that appends many rows scrolls and repaints once: when EndLogLines
    // returns, every row appended shows, in order, with the last one
    // selected, as if each had been appended on its own.
    virtual void BeginLogLines() {}
    virtual void EndLogLines() {}
    // Replaces the text of one row of the DPS list (12 rows) or of the totals list (6 rows).
    virtual void RewriteDpsRow(int row, std::u16string_view text) = 0;
    virtual void RewriteTotalsRow(int row, std::u16string_view text) = 0;
    // Starts timer `id` with a period of kTimerPeriodMs; a running one is
    // restarted, never doubled. Stopping a timer that does not run does nothing.
    virtual void StartTimer(int id) = 0;
    virtual void StopTimer(int id) = 0;
    // Current text of party name field `member` (1 to 5), exactly as typed.
    // Written into `name` so that the hot path can reuse its storage.
    virtual void ReadPartyName(int member, std::u16string& name) const = 0;
    // Current text of the log path field.
    virtual std::filesystem::path ReadLogPath() const = 0;
    // A message box with one OK button; returns when the user has closed it.
    virtual void ShowError(std::u16string_view text, std::u16string_view caption) = 0;
    // While the log is quiet the meter may ask the window to watch the file
    // at `path` and to call CCombatMeter::NoteLogFileChanged when it changes,
    // so that the polls meanwhile need not ask the file (CQuietLogWatch).
    // False: the window does not watch (the default); every poll asks.
    virtual bool WatchLogFile(const std::filesystem::path& /*path*/) { return false; }
    // Ends the watch: no NoteLogFileChanged follows until the next one.
    virtual void StopWatchingLogFile() {}
};

} // namespace tallowick
