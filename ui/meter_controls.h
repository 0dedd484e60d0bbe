#pragma once

#include "meter_commands.h"

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tallowick::ui {

// The two readout lists: the DPS list (slot s's time at row 2s, its DPS at
// row 2s + 1) and the totals list (slot s's total at row s).
enum class Readout { Dps, Totals };

// The meter window's controls as CMeterController drives them. Each
// toolkit's CBrindlecastDlg implements it on its real controls; the tests
// implement it with plain fields. What the window decides (the rows' texts,
// which timers run, when a readout row changes) is the controller's: a
// control only shows what it is given.
class IMeterControls {
  public:
    virtual ~IMeterControls() = default;

    // ---- What the combat meter reads of the window ----
    // Current text of party name field `member`, exactly as typed, written
    // into `name` so that the hot path can reuse its storage. Asked only for
    // the fields there are, 1 to kPartySize.
    virtual void ReadPartyName(int member, std::u16string& name) const = 0;
    // Current text of the log path field.
    virtual std::filesystem::path ReadLogPath() const = 0;
    // A message box with one OK button; returns when the user has closed it.
    virtual void ShowError(std::u16string_view text, std::u16string_view caption) = 0;
    // Watches the quiet log file at `path`: a change to it (a write, a
    // touch, its removal) goes to CMeterController::OnLogFileChanged, once,
    // after which the watch may end. False when the toolkit does not watch
    // files (the default), or cannot watch this one.
    virtual bool WatchLogFile(const std::filesystem::path& /*path*/) { return false; }
    virtual void StopWatchingLogFile() {}

    // ---- The lists ----
    // Adds the rows at the end of the event log, in order, and selects the
    // last one, which scrolls it into view. The list may repaint once for
    // all of them; when this returns every row shows.
    virtual void AppendLogRows(std::span<const std::u16string_view> rows) = 0;
    // Adds a row at the end of a readout list (its first rows, at start-up).
    virtual void AddReadoutRow(Readout list, std::u16string_view text) = 0;
    // Gives a readout row new text in place, repainting only that row. Only
    // called with a text that differs from the one the row shows.
    virtual void RewriteReadoutRow(Readout list, int row, std::u16string_view text) = 0;

    // ---- The beat ----
    // Starts or stops the window's one timer, every kTimerPeriodMs, on which
    // timers 1 to 7 tick: each of its ticks goes to CMeterController::OnBeat.
    // Called only to change its state.
    virtual void RunBeat(bool run) = 0;

    // ---- The controls the commands use ----
    // Push buttons by control id: Start, Stop and the two toggles.
    virtual void EnableButton(int id, bool enable) = 0;
    virtual bool ButtonHasFocus(int id) const = 0;
    virtual void FocusButton(int id) = 0;
    virtual std::u16string ButtonCaption(int id) const = 0;
    virtual void SetButtonCaption(int id, std::u16string_view caption) = 0;
    // The five party name fields, in order 1 to 5.
    virtual void EnablePartyFields(bool enable) = 0;
    // Shows a chosen file's full path in the log path field.
    virtual void SetLogPath(std::u16string_view path) = 0;
    // The opacity slider's range, first position, ticks and steps, set up
    // without telling the commands that it moved.
    virtual void SetUpOpacitySlider(const SliderScale& scale) = 0;
    // The opacity slider's position, within its range.
    virtual int OpacityPosition() const = 0;
    // The window's constant alpha, 0 (clear) to 255 (opaque).
    virtual void SetAlpha(int alpha) = 0;
    // Moves the window into or out of the topmost band, in place and at its size.
    virtual void SetTopmost(bool topmost) = 0;
    // The open-file dialog, modal over the window: the confirmed file's full
    // path, or nothing when the user cancelled.
    virtual std::optional<std::u16string> RunLogFileDialog() = 0;
    // The About box, modal over the window; returns when it is closed.
    virtual void ShowAboutBox() = 0;
    // The fight history window, modeless beside the window: opens it with the
    // newest fight selected, or brings it forward when it is open.
    virtual void OpenHistory() = 0;
    // Brings the history window's lists up to date with the meter's fights;
    // nothing while it is closed.
    virtual void RefreshHistory() = 0;
    // Puts a text on the clipboard as Unicode text.
    virtual void PutOnClipboard(std::u16string_view text) = 0;

    // ---- The window's menu ----
    // Adds to the end of the window's menu (CMeterController::AppendMenuItems
    // gives its entries in order): a separator; or an item whose choice
    // arrives as OnSysCommand(id), showing its shortcut's text ("Ctrl+H"; ""
    // for none) beside it. The shortcut runs the item from any control of
    // the window, whether through the menu or the window's own key handling.
    virtual void AddMenuSeparator() = 0;
    virtual void AddMenuItem(unsigned id, std::u16string_view text, std::u16string_view shortcut) = 0;
};

} // namespace tallowick::ui
