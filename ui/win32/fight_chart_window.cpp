#include "fight_chart_window.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace tallowick::ui {

namespace {

// The window's extra bytes: the chart it paints, and the font.
constexpr int kChartSlot = 0;
constexpr int kFontSlot = static_cast<int>(sizeof(LONG_PTR));

// Dialog units around a tick's text.
constexpr double kTextGap = 2;
constexpr double kTickLength = 2;
constexpr double kTextHeight = 8;
constexpr double kTimeTextWidth = 40;

const CFightChart* ChartOf(HWND window) {
    return reinterpret_cast<const CFightChart*>(GetWindowLongPtrW(window, kChartSlot));
}

std::wstring Wide(const std::u16string& text) { return std::wstring(text.begin(), text.end()); }

COLORREF ToColorRef(Rgb colour) { return RGB(colour.r, colour.g, colour.b); }

// Dialog units of the chart to the window's client pixels.
class CScale {
public:
    CScale(const CFightChart& chart, const RECT& client)
        : m_x(double(client.right) / chart.Width()), m_y(double(client.bottom) / chart.Height()) {}
    int X(double units) const { return static_cast<int>(std::lround(units * m_x)); }
    int Y(double units) const { return static_cast<int>(std::lround(units * m_y)); }
    POINT Point(double x, double y) const { return {X(x), Y(y)}; }
    double UnitX() const { return m_x; }

private:
    double m_x;
    double m_y;
};

void Line(HDC dc, POINT from, POINT to) {
    MoveToEx(dc, from.x, from.y, nullptr);
    LineTo(dc, to.x, to.y);
}

// Background, the DPS ticks' grid, the axes with their texts, then the
// lines over them; GDI clips it all to the part being repainted.
void Paint(HWND window, HDC dc, const RECT& dirty) {
    FillRect(dc, &dirty, GetSysColorBrush(COLOR_WINDOW));
    const CFightChart* chart = ChartOf(window);
    if (chart == nullptr || chart->Width() <= 0 || chart->Height() <= 0)
        return;
    RECT client{};
    GetClientRect(window, &client);
    const CScale scale(*chart, client);
    const ChartRect& plot = chart->Plot();

    const HPEN grid = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DLIGHT));
    const HPEN axis = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWTEXT));
    const HGDIOBJ oldPen = SelectObject(dc, grid);
    for (const ChartTick& tick : chart->DpsTicks())
        Line(dc, scale.Point(plot.left, tick.at), scale.Point(plot.right, tick.at));
    SelectObject(dc, axis);
    Line(dc, scale.Point(plot.left, plot.top), scale.Point(plot.left, plot.bottom));
    Line(dc, scale.Point(plot.left, plot.bottom), scale.Point(plot.right, plot.bottom));

    const auto font = reinterpret_cast<HFONT>(GetWindowLongPtrW(window, kFontSlot));
    const HGDIOBJ oldFont = font != nullptr ? SelectObject(dc, font) : nullptr;
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    // Texts and points outside the part being repainted are left out: the
    // running fight's chart repaints a strip at its right at each poll.
    const auto inDirty = [&](const RECT& box) {
        RECT common{};
        return IntersectRect(&common, &box, &dirty) != FALSE;
    };
    for (const ChartTick& tick : chart->DpsTicks()) {
        RECT box{0, scale.Y(tick.at - kTextHeight / 2), scale.X(plot.left - kTextGap),
                 scale.Y(tick.at + kTextHeight / 2)};
        if (!inDirty(box))
            continue;
        const std::wstring text = Wide(tick.text);
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box,
                  DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
    }
    for (const ChartTick& tick : chart->TimeTicks()) {
        Line(dc, scale.Point(tick.at, plot.bottom), scale.Point(tick.at, plot.bottom + kTickLength));
        RECT box{scale.X(tick.at - kTimeTextWidth / 2), scale.Y(plot.bottom + kTickLength),
                 scale.X(tick.at + kTimeTextWidth / 2),
                 scale.Y(plot.bottom + kTickLength + kTextHeight)};
        if (!inDirty(box))
            continue;
        const std::wstring text = Wide(tick.text);
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box,
                  DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
    }
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
    if (oldFont != nullptr)
        SelectObject(dc, oldFont);

    const int width = std::max(2, static_cast<int>(std::lround(scale.UnitX() * 0.5)));
    std::vector<POINT> points;
    for (const ChartLine& line : chart->Lines()) {
        // The points in the part's columns, and one beyond on each side for
        // the segments that cross its edges (the points go left to right).
        points.clear();
        const std::vector<ChartPoint>& all = line.points;
        for (std::size_t i = 0; i < all.size(); ++i) {
            const POINT point = scale.Point(all[i].x, all[i].y);
            const bool after = i + 1 < all.size() && scale.X(all[i + 1].x) >= dirty.left;
            if (point.x > dirty.right + 1) {
                points.push_back(point);
                break;
            }
            if (after || point.x >= dirty.left)
                points.push_back(point);
        }
        if (points.size() < 2)
            continue;
        const HPEN pen = CreatePen(PS_SOLID, width, ToColorRef(line.colour));
        SelectObject(dc, pen);
        Polyline(dc, points.data(), static_cast<int>(points.size()));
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
        SetWindowLongPtrW(window, kFontSlot, static_cast<LONG_PTR>(wParam));
        if (LOWORD(lParam) != 0)
            InvalidateRect(window, nullptr, FALSE);
        return 0;
    case WM_GETFONT:
        return GetWindowLongPtrW(window, kFontSlot);
    case WM_GETTEXTLENGTH:
        if (const CFightChart* chart = ChartOf(window))
            return static_cast<LRESULT>(chart->AccessibleText().size());
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_GETTEXT:
        if (const CFightChart* chart = ChartOf(window)) {
            auto* buffer = reinterpret_cast<wchar_t*>(lParam);
            if (buffer == nullptr || wParam == 0)
                return 0;
            const std::u16string text = chart->AccessibleText();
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
    if (GetClassInfoExW(instance, kFightChartClass, &windowClass))
        return true;
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = ChartProc;
    windowClass.cbWndExtra = 2 * static_cast<int>(sizeof(LONG_PTR));
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kFightChartClass;
    return RegisterClassExW(&windowClass) != 0;
}

void AttachFightChart(HWND window, const CFightChart* chart) {
    if (window == nullptr)
        return;
    SetWindowLongPtrW(window, kChartSlot, reinterpret_cast<LONG_PTR>(chart));
    if (chart != nullptr)
        FightChartChanged(window, {0, 0, double(chart->Width()), double(chart->Height())});
}

RECT FightChartPixels(HWND window, ChartRect changed) {
    const CFightChart* chart = window != nullptr ? ChartOf(window) : nullptr;
    if (chart == nullptr || chart->Width() <= 0 || chart->Height() <= 0 || changed.Empty())
        return {};
    RECT client{};
    GetClientRect(window, &client);
    const CScale scale(*chart, client);
    // A whole pixel around the part, so the rounding of its edges is covered.
    RECT part{scale.X(changed.left) - 1, scale.Y(changed.top) - 1, scale.X(changed.right) + 1,
              scale.Y(changed.bottom) + 1};
    IntersectRect(&part, &part, &client);
    return part;
}

void FightChartChanged(HWND window, ChartRect changed) {
    const RECT part = FightChartPixels(window, changed);
    if (!IsRectEmpty(&part))
        InvalidateRect(window, &part, FALSE);
}

} // namespace tallowick::ui
