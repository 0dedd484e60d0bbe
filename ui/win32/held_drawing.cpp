/*
 * Suspends a control's drawing around a batch of changes, and compares snapshots of its scroll
 * bars so that unchanged ones need no repaint. A caller takes ScrollBarsOf before holding, makes
 * its changes, resumes, and then hands the snapshot to RepaintChangedScrollBars.
 */
#include "held_drawing.h"

#include <algorithm>
#include <iterator>

namespace tallowick::ui {

namespace {

SCROLLBARINFO BarOf(HWND window, LONG which) {
    SCROLLBARINFO bar{};
    bar.cbSize = sizeof(bar);
    // A bar that cannot be queried counts as invisible.
    if (!GetScrollBarInfo(window, which, &bar))
        bar.rgstate[0] = STATE_SYSTEM_UNAVAILABLE | STATE_SYSTEM_INVISIBLE;
    return bar;
}

// rcScrollBar is in screen coordinates, so a bar that moved with its window also counts as
// changed.
bool SameDrawing(const SCROLLBARINFO& a, const SCROLLBARINFO& b) {
    return EqualRect(&a.rcScrollBar, &b.rcScrollBar) && a.dxyLineButton == b.dxyLineButton &&
           a.xyThumbTop == b.xyThumbTop && a.xyThumbBottom == b.xyThumbBottom &&
           std::equal(std::begin(a.rgstate), std::end(a.rgstate), std::begin(b.rgstate));
}

// The bar lies in the window's frame: a rectangle over it, in client
// coordinates, with RDW_FRAME, marks that part of the frame alone.
void RepaintBar(HWND window, const SCROLLBARINFO& bar) {
    RECT rect = bar.rcScrollBar;
    // Two points are mapped as one rectangle from screen to client coordinates; a vertical bar on
    // the right then lies beyond the client's right edge.
    MapWindowPoints(HWND_DESKTOP, window, reinterpret_cast<POINT*>(&rect), 2);
    RedrawWindow(window, &rect, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_NOERASE | RDW_NOCHILDREN);
}

} // namespace

void HoldDrawing(HWND control, bool hold) {
    if (hold) {
        DefWindowProcW(control, WM_SETREDRAW, FALSE, 0);
        SendMessageW(control, WM_SETREDRAW, FALSE, 0);
    } else {
        // The reverse of the order for holding: the control's own flag returns while the window
        // still lacks its visible bit, so anything it draws in reply stays off the screen.
        SendMessageW(control, WM_SETREDRAW, TRUE, 0);
        DefWindowProcW(control, WM_SETREDRAW, TRUE, 0);
    }
}

ScrollBarsDrawn ScrollBarsOf(HWND window) {
    return {BarOf(window, OBJID_VSCROLL), BarOf(window, OBJID_HSCROLL)};
}

void RepaintChangedScrollBars(HWND window, const ScrollBarsDrawn& before) {
    // Call this after drawing has resumed, because a window without its visible bit cannot be
    // marked for painting.
    const ScrollBarsDrawn now = ScrollBarsOf(window);
    if (!SameDrawing(before.vertical, now.vertical))
        RepaintBar(window, now.vertical);
    if (!SameDrawing(before.horizontal, now.horizontal))
        RepaintBar(window, now.horizontal);
}

} // namespace tallowick::ui
