#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace tallowick::ui {

// The system's save dialog (GetSaveFileNameW of the comdlg32 in the system
// folder) for a report page, offering `suggestedName`; asks before replacing
// a file. The path chosen, or nothing when cancelled.
std::optional<std::wstring> ShowReportSaveDialog(HWND owner, const std::wstring& suggestedName);

} // namespace tallowick::ui
