#pragma once

// Where a window opens beside another, in screen pixels, without a toolkit.
namespace tallowick::ui {

struct ScreenRect {
    int left = 0;
    int top = 0;
    int right = 0; // exclusive
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const ScreenRect&) const = default;
};

struct ScreenPoint {
    int x = 0;
    int y = 0;
    bool operator==(const ScreenPoint&) const = default;
};

// The top left corner for a window of `width` x `height` (its frame) beside
// `owner` (the owner's frame) within `workArea` (the work area of the
// owner's screen): against the owner's right edge when the window fits there,
// else against its left edge when it fits there, else against the side of
// the work area with more room; its top level with the owner's, moved down or
// up as little as keeps it inside the work area. A window larger than the
// work area keeps its top left corner inside.
ScreenPoint PlaceBeside(const ScreenRect& owner, int width, int height, const ScreenRect& workArea);

} // namespace tallowick::ui
