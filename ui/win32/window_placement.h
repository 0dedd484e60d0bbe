#pragma once

#include <windows.h>

namespace tallowick::ui {

// Moves `window` so that its centre is its owner's centre, or the centre of
// the work area when it has no visible owner.
void CentreOverOwner(HWND window);

} // namespace tallowick::ui
