#include "beside_placement.h"

#include <algorithm>

namespace tallowick::ui {

namespace {

// The nearest start to `wanted` that keeps a length `size` inside [low, high),
// the low end when it cannot fit.
int Inside(int wanted, int size, int low, int high) {
    return std::max(low, std::min(wanted, high - size));
}

} // namespace

ScreenPoint PlaceBeside(const ScreenRect& owner, int width, int height, const ScreenRect& workArea) {
    int x = 0;
    if (owner.right + width <= workArea.right)
        x = owner.right;
    else if (owner.left - width >= workArea.left)
        x = owner.left - width;
    else if (workArea.right - owner.right >= owner.left - workArea.left)
        x = workArea.right - width;
    else
        x = workArea.left;
    x = Inside(x, width, workArea.left, workArea.right);
    const int y = Inside(owner.top, height, workArea.top, workArea.bottom);
    return {x, y};
}

} // namespace tallowick::ui
