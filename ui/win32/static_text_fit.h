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

// Gives each static text of `dialog` whose widest line is wider than its
// control a smaller size of the same font, so that every line keeps to one
// row and no row spills past the template's box. The controls keep their
// positions. The returned fonts must outlive the controls that use them.
std::vector<FontHandle> FitStaticTexts(HWND window, const DialogTemplate& dialog);

// The width in pixels of the widest line of `text` in `font`.
int WidestLine(HFONT font, std::wstring_view text);

} // namespace tallowick::ui
