#pragma once

#include <windows.h>

// Holding a control's drawing while it changes, and painting its scroll bars
// again afterwards only when they look different.
namespace tallowick::ui {

// Holds or resumes a control's drawing. The control keeps a flag of its own;
// the default handling of WM_SETREDRAW also takes away the window's visible
// bit, which keeps what the control does meanwhile off the screen, such as
// scrolling its pixels or refreshing its scroll bars. Not every control
// passes the message on (Wine's list box and list view do not), so both are
// asked. Holding drops what was waiting to be painted.
void HoldDrawing(HWND control, bool hold);

// What a window's scroll bars look like: the places of their parts and their
// states.
struct ScrollBarsDrawn {
    SCROLLBARINFO vertical{};
    SCROLLBARINFO horizontal{};
};
ScrollBarsDrawn ScrollBarsOf(HWND window);

// Has each scroll bar that no longer looks as in `before` painted again with
// the window's next paint.
void RepaintChangedScrollBars(HWND window, const ScrollBarsDrawn& before);

} // namespace tallowick::ui
