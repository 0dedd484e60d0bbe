#pragma once

#include "dialog_template.h"

#include <windows.h>

#include <memory>
#include <type_traits>
#include <vector>

namespace tallowick::ui {

struct FontDeleter {
    void operator()(HFONT font) const { DeleteObject(font); }
};
using FontHandle = std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter>;

// Gives each static text of `dialog` that does not fit its control, once
// wrapped at the control's width, the largest smaller size of the same font
// with which it does, so that no row is cut off at the box's bottom or
// right edge. The controls keep their positions. The returned fonts must
// outlive the controls that use them.
std::vector<FontHandle> FitStaticTexts(HWND window, const DialogTemplate& dialog);

// The size `text` takes in `font` when wrapped at `width` pixels as a static
// text control wraps it.
SIZE WrappedTextSize(HFONT font, std::wstring_view text, int width);

} // namespace tallowick::ui
