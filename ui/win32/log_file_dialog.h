#pragma once

#include "log_file_choice.h"

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tallowick::ui {

// Asks the user for a chat log to follow: the confirmed file's full path, or
// nothing when the user cancelled. The window calls it through this type so
// that tests can answer in the dialog's place.
using LogFileDialog = std::function<std::optional<std::wstring>(HWND owner)>;

// The open-file dialog: open mode, an existing file in an existing folder,
// in the game's folder, the filter as NulSeparatedFilter gives it
// (log_file_choice.h), the new style, owned by `owner`.
std::optional<std::wstring> ShowLogFileDialog(HWND owner);

} // namespace tallowick::ui
