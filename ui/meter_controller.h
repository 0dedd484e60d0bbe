#pragma once

#include "combat_meter.h"
#include "meter_controls.h"

#include <cstddef>
#include <span>
#include <string_view>

namespace tallowick::ui {

// The meter window's commands, written once for every toolkit: the run
// states of Start and Stop with the keyboard focus between them, the two
// caption toggles, the file choice, the opacity, the window's menu commands,
// and the combat meter that the window's timers drive. Each toolkit's
// CBrindlecastDlg binds its controls to IMeterControls and hands every event
// to the handler of the same name here.
class CMeterController {
  public:
    // One item of the window's menu: the system menu on Windows, the context
    // menu elsewhere. A toolkit adds every item of MenuItems(), in order,
    // after one separator; choosing one arrives as OnSysCommand(id).
    struct MenuItem {
        unsigned id;      // the command id, with the low four bits clear as system commands have
        int textResource; // the string table entry that holds the text on Windows, or 0
        std::u16string_view text;
        void (CMeterController::*command)();
    };
    static std::span<const MenuItem> MenuItems();

    // A system command's id carries the system's own flags in its low four bits.
    static constexpr unsigned kSysCommandMask = 0xFFF0;

    // The most log lines one tick of the poll hands to the window: a burst
    // of lines (a game that flushes its buffer, Start on a busy log) is shown
    // over several ticks, so that no tick holds the window for long and its
    // messages are answered meanwhile.
    static constexpr std::size_t kMaxLinesPerPoll = 1000;

    explicit CMeterController(IMeterControls& controls);

    // A tick of window timer `nIDEvent`: the poll or a combatant's clock.
    void OnTimer(int nIDEvent);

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

    IMeterControls& m_controls;
    CCombatMeter m_meter;
};

} // namespace tallowick::ui
