/*
 * Implements the chart control's window class, which draws a CFightChart with GDI. The window
 * keeps no chart data of its own: its extra bytes hold a pointer to the chart and a font handle,
 * which ChartProc and its helpers look up when a message needs them. Once a chart is attached,
 * whoever changes it calls FightChartChanged, which has the layout turn the changed area into
 * pixels and invalidates them; WM_PAINT then draws from the chart's state at that moment. The
 * layout is rebuilt from the current client size each time, so no cached geometry can go stale.
 */
#include "fight_chart_window.h"

#include "fight_chart_layout.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace tallowick::ui {

namespace {

// The window's extra bytes: the chart it paints, and the font.
constexpr int kChartSlot = 0;
// Slots are byte offsets, so the font follows directly after the chart pointer; cbWndExtra in
// RegisterFightChartClass must cover both.
constexpr int kFontSlot = static_cast<int>(sizeof(LONG_PTR));

// Null until a chart is attached, because the system zeroes a new window's extra bytes; callers
// must check.
const CFightChart* ChartOf(HWND window) {
    return reinterpret_cast<const CFightChart*>(GetWindowLongPtrW(window, kChartSlot));
}

// Rounds to the nearest pixel, halves away from zero: 10.4 gives 10 and 10.5 gives 11. Points and
// boxes both go through here, so equal coordinates land on the same pixel.
int Pixel(double at) { return static_cast<int>(std::lround(at)); }

POINT ToPoint(PixelPoint point) { return {Pixel(point.x), Pixel(point.y)}; }

RECT ToRect(const PixelBox& box) {
    return {Pixel(box.left), Pixel(box.top), Pixel(box.right), Pixel(box.bottom)};
}

// The chart in the window's client pixels; needs a chart.
CFightChartLayout LayoutOf(HWND window, const CFightChart& chart) {
    RECT client{};
    GetClientRect(window, &client);
    // A client rectangle starts at 0,0, so its right and bottom are the width and height.
    return CFightChartLayout(chart, client.right, client.bottom);
}

void Line(HDC dc, const PixelSegment& line) {
    const POINT from = ToPoint(line.from);
    const POINT to = ToPoint(line.to);
    MoveToEx(dc, from.x, from.y, nullptr);
    LineTo(dc, to.x, to.y);
}

void Label(HDC dc, const ChartLabel& label, UINT format) {
    const std::wstring text(label.text.begin(), label.text.end());
    RECT box = ToRect(label.box);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box,
              format | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
}

// Background, the DPS ticks' grid, the axes with their texts, then the
// lines over them, all where the layout puts them; GDI clips it all to the
// part being repainted.
void Paint(HWND window, HDC dc, const RECT& dirty) {
    // This comes before the check for a chart: WM_ERASEBKGND paints nothing, so a window without a
    // chart gets its background only here.
    FillRect(dc, &dirty, GetSysColorBrush(COLOR_WINDOW));
    const CFightChart* chart = ChartOf(window);
    if (chart == nullptr)
        return;
    const CFightChartLayout layout = LayoutOf(window, *chart);
    if (layout.Empty())
        return;
    const PixelRect part{dirty.left, dirty.top, dirty.right, dirty.bottom};

    const HPEN grid = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DLIGHT));
    const HPEN axis = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWTEXT));
    // The pen that came with the DC is kept, to be selected again at the end: a pen must not be
    // deleted while a DC still has it selected.
    const HGDIOBJ oldPen = SelectObject(dc, grid);
    for (const PixelSegment& line : layout.GridLines())
        Line(dc, line);
    SelectObject(dc, axis);
    for (const PixelSegment& line : layout.AxisLines())
        Line(dc, line);

    const auto font = reinterpret_cast<HFONT>(GetWindowLongPtrW(window, kFontSlot));
    // Without a WM_SETFONT so far, the DC's own font is used and there is nothing to restore.
    const HGDIOBJ oldFont = font != nullptr ? SelectObject(dc, font) : nullptr;
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    for (const ChartLabel& label : layout.DpsLabels(part))
        Label(dc, label, DT_RIGHT | DT_VCENTER);
    for (const ChartLabel& label : layout.TimeLabels(part))
        Label(dc, label, DT_CENTER | DT_TOP);
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
    if (oldFont != nullptr)
        SelectObject(dc, oldFont);

    // One buffer serves all the lines; clear() keeps its capacity, so later lines rarely allocate.
    std::vector<POINT> points;
    for (const ChartLine& line : chart->Lines()) {
        points.clear();
        for (const PixelPoint& point : layout.LinePoints(line, part))
            points.push_back(ToPoint(point));
        // A line with no points for this part is skipped before a pen is created for it.
        if (points.empty())
            continue;
        const HPEN pen = CreatePen(PS_SOLID, layout.LineWidth(), ToColorRef(line.colour));
        SelectObject(dc, pen);
        Polyline(dc, points.data(), static_cast<int>(points.size()));
        // Selecting the axis pen releases the line's own pen from the DC, so that it can be
        // deleted at once instead of piling up line by line.
        SelectObject(dc, axis);
        DeleteObject(pen);
    }
    SelectObject(dc, oldPen);
    DeleteObject(grid);
    DeleteObject(axis);
}

LRESULT CALLBACK ChartProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        const HDC dc = BeginPaint(window, &paint);
        if (dc != nullptr)
            Paint(window, dc, paint.rcPaint);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1; // WM_PAINT fills what it paints
    case WM_SETFONT:
        // Only the handle is stored: the font belongs to the sender and must last as long as the
        // window uses it.
        SetWindowLongPtrW(window, kFontSlot, static_cast<LONG_PTR>(wParam));
        // The low word of lParam is the sender's request to redraw at once.
        if (LOWORD(lParam) != 0)
            InvalidateRect(window, nullptr, FALSE);
        return 0;
    case WM_GETFONT:
        return GetWindowLongPtrW(window, kFontSlot);
    case WM_GETTEXTLENGTH:
        // The length leaves out the terminator. Without a chart, DefWindowProcW answers with the
        // window's ordinary text.
        if (const CFightChart* chart = ChartOf(window))
            return static_cast<LRESULT>(chart->AccessibleText().size());
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_GETTEXT:
        if (const CFightChart* chart = ChartOf(window)) {
            auto* buffer = reinterpret_cast<wchar_t*>(lParam);
            if (buffer == nullptr || wParam == 0)
                return 0;
            const std::u16string text = chart->AccessibleText();
            // wParam counts the terminator, so a buffer of 10 receives at most 9 units and the
            // null. The zero case has returned above, which keeps the subtraction from wrapping.
            const std::size_t length = std::min(text.size(), static_cast<std::size_t>(wParam) - 1);
            std::copy_n(text.begin(), length, buffer);
            buffer[length] = L'\0';
            return static_cast<LRESULT>(length);
        }
        return DefWindowProcW(window, message, wParam, lParam);
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace

bool RegisterFightChartClass() {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    // Finding the class means an earlier call registered it, so repeated calls are harmless and
    // return true.
    if (GetClassInfoExW(instance, kFightChartClass, &windowClass))
        return true;
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = ChartProc;
    // Room for the chart and font slots.
    windowClass.cbWndExtra = 2 * static_cast<int>(sizeof(LONG_PTR));
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kFightChartClass;
    return RegisterClassExW(&windowClass) != 0;
}

// Stores the pointer without taking ownership. Passing null detaches the chart, and the window is
// then not repainted by this call.
void AttachFightChart(HWND window, const CFightChart* chart) {
    if (window == nullptr)
        return;
    // Must precede FightChartChanged, which finds the chart through this slot.
    SetWindowLongPtrW(window, kChartSlot, reinterpret_cast<LONG_PTR>(chart));
    if (chart != nullptr)
        FightChartChanged(window, {0, 0, double(chart->Width()), double(chart->Height())});
}

// Converts from the chart's own coordinates to client pixels at the window's present size; a null
// window also gives an empty rectangle.
RECT FightChartPixels(HWND window, ChartRect changed) {
    const CFightChart* chart = window != nullptr ? ChartOf(window) : nullptr;
    if (chart == nullptr)
        return {};
    const PixelRect part = LayoutOf(window, *chart).RepaintRect(changed);
    return {part.left, part.top, part.right, part.bottom};
}

void FightChartChanged(HWND window, ChartRect changed) {
    const RECT part = FightChartPixels(window, changed);
    // FALSE leaves out the erase, since Paint fills the background of the part it repaints.
    if (!IsRectEmpty(&part))
        InvalidateRect(window, &part, FALSE);
}

} // namespace tallowick::ui
