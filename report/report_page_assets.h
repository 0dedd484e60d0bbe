#pragma once

#include <string_view>

// The style and the script inside every report page.
namespace tallowick::report {

// The history window's look: its font, grey headers and share bars, in a
// layout that reads on a phone and prints without the controls.
extern const std::string_view kReportStyle;

// Sorting by a column title, the target filter, opening a fight from its
// row, the copy buttons, and opening every fight before printing. The page
// reads whole without it.
extern const std::string_view kReportScript;

} // namespace tallowick::report
