#pragma once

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

// The filter in the notation the window is written with: description and
// patterns alternate, separated by "|", and "||" ends the list.
inline constexpr std::wstring_view kLogFileFilter =
    L"Log Files(*.LOG, *.txt) | *.LOG;*.TXT | All Files(*.*)|*.*||";

// Where the dialog opens: the game's own folder.
inline constexpr wchar_t kInitialLogFolder[] = L"C:\\Program Files (x86)\\PlayNC\\AION_KOR\\";

// The filter as GetOpenFileNameW takes it: each description and pattern list
// ends with a NUL, and an empty one ends the list. Descriptions are kept as
// written; the blanks around a pattern list are dropped, since a blank would
// become part of the last pattern.
std::wstring NulSeparatedFilter(std::wstring_view filter);

// The open-file dialog: open mode, an existing file in an existing folder,
// the filter above, the new style, owned by `owner`.
std::optional<std::wstring> ShowLogFileDialog(HWND owner);

} // namespace tallowick::ui
