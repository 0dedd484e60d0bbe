#pragma once

#include "combat_meter.h"
#include "meter_controls.h"

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tallowick::ui {

// The meter window's behaviour, written once for every toolkit: its
// start-up, the run states of Start and Stop with the keyboard focus between
// them, the two caption toggles, the file choice, the opacity, the window's
// menu commands, and the combat meter that the window's timers drive. It is
// the meter's window: it decides the event log's row texts, rewrites a
// readout row only when its text changes, and keeps which of the timers 1 to
// 7 run, on the one beat of the window. Each toolkit's CBrindlecastDlg binds
// its controls to IMeterControls and hands every event to the handler of the
// same name here.
class CMeterController final : public IMeterWindow {
  public:
    // One item of the window's menu: the system menu on Windows, the context
    // menu elsewhere. A toolkit adds every item of MenuItems(), in order,
    // after one separator; choosing one arrives as OnSysCommand(id).
    struct MenuItem {
        unsigned id;      // the command id, with the low four bits clear as system commands have
        int textResource; // the string table entry that holds the text on Windows, or 0
        std::u16string_view text;
        void (CMeterController::*command)();
        Shortcut shortcut = {}; // runs it from any control of the window
    };
    static std::span<const MenuItem> MenuItems();

    // What a toolkit puts in its menu, in order: a separator, or an item
    // with its text and its shortcut's text ("" when it has none).
    struct MenuEntry {
        bool separator = false;
        unsigned id = 0;
        std::u16string text;
        std::u16string shortcut;
        bool operator==(const MenuEntry&) const = default;
    };
    // Where the entries go: after the items a menu has already (the system
    // menu), or into a menu of their own (a context menu).
    enum class MenuPlace { AfterOtherItems, OwnMenu };
    // The entries of MenuItems(): one separator first when they follow other
    // items; an item whose text is in the string table takes it from there
    // through `loadString` (which gives "" for a missing entry); an item
    // whose text is empty is left out, and so is the separator when no item
    // remains.
    static std::vector<MenuEntry> MenuEntries(
        MenuPlace place, const std::function<std::u16string(int resource)>& loadString);
    // Adds those entries to the window's menu through its controls, at start-up.
    void AppendMenuItems(MenuPlace place,
                         const std::function<std::u16string(int resource)>& loadString);
    // The menu item whose shortcut a key press is (a letter 'A' to 'Z' with
    // the modifiers held), if any. Alt with it makes none: that is the menu bar's.
    static std::optional<unsigned> CommandForKey(char key, bool ctrl, bool shift, bool alt);

    // A system command's id carries the system's own flags in its low four bits.
    static constexpr unsigned kSysCommandMask = 0xFFF0;

    // The most log lines one tick of the poll hands to the window: a burst
    // of lines (a game that flushes its buffer, Start on a busy log) is shown
    // over several ticks, so that no tick holds the window for long and its
    // messages are answered meanwhile.
    static constexpr std::size_t kMaxLinesPerPoll = 1000;

    explicit CMeterController(IMeterControls& controls);
    CMeterController(const CMeterController&) = delete;
    CMeterController& operator=(const CMeterController&) = delete;

    // What an event log row shows of a log line: the line without the line
    // feed that ended it in the file. A row is one line of text; the line
    // feed would be drawn as a blank or a box, and read out by assistive
    // technology.
    static std::u16string_view EventLogRow(std::u16string_view line);

    // The window's start-up, before it is first shown: the initial alpha,
    // the opacity slider's scale, the readout lists' first rows.
    void OnInitDialog();
    // The window is gone, and its beat with it: no timer runs.
    void OnWindowDestroyed();

    // A tick of the window's beat: runs, in id order, the timers that were on
    // when it began. A clock that the poll starts ticks first at the next
    // beat, 100 ms later, as a timer of its own would; a timer stopped
    // earlier in the beat is skipped.
    void OnBeat();
    // The work of timer `nIDEvent`: the poll or a combatant's clock.
    void OnTimer(int nIDEvent);
    bool IsTimerRunning(int id) const;

    // The window as the combat meter uses it.
    void AppendLogLine(const CLogLineText& line) override;
    void BeginLogLines() override;
    void EndLogLines() override;
    void RewriteDpsRow(int row, std::u16string_view text) override;
    void RewriteTotalsRow(int row, std::u16string_view text) override;
    void StartTimer(int id) override;
    void StopTimer(int id) override;
    void ReadPartyName(int member, std::u16string& name) const override;
    std::filesystem::path ReadLogPath() const override;
    void ShowError(std::u16string_view text, std::u16string_view caption) override;
    bool WatchLogFile(const std::filesystem::path& path) override;
    void StopWatchingLogFile() override;
    // The watched log file changed: the next poll reads it.
    void OnLogFileChanged();

    void OnFindFile();
    void OnStart();
    void OnStop();
    void OnTopmostToggle();
    void OnPartyLockToggle();
    // The opacity slider moved (by mouse, key or program) or let go of the
    // mouse: the window's alpha follows the slider's position.
    void ApplyOpacity();
    // Runs the menu item whose id the masked command is; false for any other
    // command, which the window's default handling takes.
    bool OnSysCommand(unsigned nID);
    void OnAbout();
    // Opens the fight history window (the menu item, or Ctrl+H).
    void OnHistory();
    // Copies the summary of the running fight, or of the last one when none
    // runs, to the clipboard (the menu item, or Ctrl+Shift+C); before the
    // first fight the clipboard keeps what it holds.
    void OnCopyLastFight();

    CCombatMeter& Meter() { return m_meter; }
    const CCombatMeter& Meter() const { return m_meter; }

  private:
    void HandOverRunButton(int disable, int enable);
    template <std::size_t N>
    void RewriteReadout(Readout list, std::array<std::u16string, N>& shown, int row,
                        std::u16string_view text);

    IMeterControls& m_controls;

    // Timer id n runs when m_timerOn[n - 1] does; the beat runs while any does.
    static constexpr int kTimerCount = TIMER_CLOCK_BASE + kSlotCount - 1;
    std::array<bool, kTimerCount> m_timerOn{};
    bool m_beat = false;

    // The texts the readout rows show.
    std::array<std::u16string, 2 * kSlotCount> m_dpsShown;
    std::array<std::u16string, kSlotCount> m_totalsShown;

    // The rows of the poll's lines so far, one after another in one text,
    // handed to the event log at the poll's end; the storage is kept.
    bool m_bLogBatch = false;
    std::u16string m_batchText;
    std::vector<std::size_t> m_batchEnds; // where each row ends in m_batchText
    std::vector<std::u16string_view> m_batchRows;

    CCombatMeter m_meter; // last: it is the window's from its construction on
};

} // namespace tallowick::ui
