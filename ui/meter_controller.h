#pragma once

#include "combat_meter.h"
#include "meter_controls.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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
    // A key chord that runs a menu item from any control of the window: Ctrl
    // with a letter, and Shift when `shift`.
    struct Shortcut {
        char key = 0; // 'A' to 'Z'; 0: the item has none
        bool shift = false;
        std::u16string_view text; // as menus show it, "Ctrl+H"
    };
    struct MenuItem {
        unsigned id;      // the command id, with the low four bits clear as system commands have
        int textResource; // the string table entry that holds the text on Windows, or 0
        std::u16string_view text;
        void (CMeterController::*command)();
        Shortcut shortcut = {};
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
