#pragma once

#include "fight_chart.h"

#include <windows.h>

namespace tallowick::ui {

// A colour of the chart or the share bars as GDI takes it.
inline COLORREF ToColorRef(Rgb colour) { return RGB(colour.r, colour.g, colour.b); }

// The chart control (ControlKind::Chart) on the Win32 API: a window class of
// its own that paints a CFightChart with GDI where its layout
// (fight_chart_layout) puts it in the window's client pixels, in the font
// the dialog gives it (WM_SETFONT). Its window text is the chart's accessible
// name and description in one text, which is what assistive technology reads
// as the name of such a window: the window answers WM_GETTEXT from the chart
// as it is, so a poll that changes the chart sets no text (under Wine each
// SetWindowText is a call to the server).
inline constexpr wchar_t kFightChartClass[] = L"TallowickFightChart";

// Registers the class once per process, before a dialog with a chart is
// created; false when the system refused.
bool RegisterFightChartClass();

// The chart a window paints; it outlives the window's use of it.
void AttachFightChart(HWND window, const CFightChart* chart);
// The part of the window's client area to repaint when the chart changed
// within `changed` (the layout's); empty without a chart.
RECT FightChartPixels(HWND window, ChartRect changed);
// The chart changed within `changed`: that part is invalidated.
void FightChartChanged(HWND window, ChartRect changed);

} // namespace tallowick::ui
