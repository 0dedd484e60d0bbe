#pragma once

#include "meter_window.h"

#include <optional>
#include <string>
#include <string_view>

namespace tallowick::ui {

// The meter window as its commands see it: what the combat meter uses of it
// (the timers among them), and the controls that the commands read and set.
// Each toolkit's CBrindlecastDlg implements it on its real controls; the
// tests implement it with plain fields.
class IMeterControls : public IMeterWindow {
  public:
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
    // The opacity slider's position, within its range of 40 to 100.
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
};

} // namespace tallowick::ui
