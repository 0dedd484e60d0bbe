/*
 * Centres a window over its owner, or in the primary monitor's work area when the owner is
 * missing, hidden or minimised.
 */
#include "window_placement.h"

namespace tallowick::ui {

void CentreOverOwner(HWND window) {
    RECT area{};
    const HWND owner = GetWindow(window, GW_OWNER);
    if (owner == nullptr || !IsWindowVisible(owner) || IsIconic(owner) ||
        !GetWindowRect(owner, &area))
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    RECT own{};
    GetWindowRect(window, &own);
    const int width = own.right - own.left;
    const int height = own.bottom - own.top;
    // An owner spanning 100 to 500 and a window 200 wide give 100 + (400 - 200) / 2 = 200.
    const int x = area.left + (area.right - area.left - width) / 2;
    const int y = area.top + (area.bottom - area.top - height) / 2;
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace tallowick::ui
