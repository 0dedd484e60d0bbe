#pragma once

#include <windows.h>

#include <string_view>

namespace tallowick::ui {

// Puts `text` on the clipboard as CF_UNICODETEXT, with `owner` as the
// clipboard's owner; false when the clipboard could not be had.
bool PutTextOnClipboard(HWND owner, std::u16string_view text);

} // namespace tallowick::ui
