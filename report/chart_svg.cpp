/*
 * Writes a chart model as SVG text by appending to one string. AppendChartSvg takes the plot
 * rectangle, ticks and line points from the model in their own coordinates, and passes positions
 * through AppendTenths and texts through the HTML escaping functions. ChartWidth and ChartHeight
 * look in the history window's template instead, while the viewBox takes its size from the model.
 */
#include "chart_svg.h"

#include "history_template.h"
#include "html_text.h"
#include "resource_ids.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace tallowick::report {

namespace {

// Searches the template on each call and falls back to a default rectangle when the chart control
// is not in it.
ui::DlgRect ChartRect() {
    for (const ui::ControlTemplate& control : ui::HistoryTemplate().controls)
        if (control.id == ui::IDC_FIGHT_CHART)
            return control.rect;
    return {};
}

void AppendColour(std::string& out, ui::Rgb colour) {
    // Room for '#', six hex digits and the terminating null; the masks keep each channel to two
    // digits.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.r & 0xFF, colour.g & 0xFF,
                  colour.b & 0xFF);
    out += text;
}

} // namespace

int ChartWidth() { return ChartRect().cx; }
int ChartHeight() { return ChartRect().cy; }

void AppendTenths(std::string& out, double value) {
    // llround has no defined result for NaN or infinity, so these become 0; the clamp below keeps
    // finite values within its range.
    if (!std::isfinite(value))
        value = 0;
    constexpr double kLimit = 1e15; // far beyond any coordinate of a chart
    // The sign is decided after rounding to whole tenths: 12.34 gives 123 and "12.3", while -0.04
    // gives 0 and so "0" without a minus.
    const long long tenths = std::llround(std::fmax(-kLimit, std::fmin(kLimit, value)) * 10);
    const unsigned long long magnitude =
        tenths < 0 ? 0ULL - static_cast<unsigned long long>(tenths)
                   : static_cast<unsigned long long>(tenths);
    if (tenths < 0)
        out += '-';
    out += std::to_string(magnitude / 10);
    if (magnitude % 10 != 0) {
        out += '.';
        out += static_cast<char>('0' + magnitude % 10);
    }
}

void AppendChartSvg(std::string& out, const ui::CFightChart& chart) {
    const ui::ChartRect& plot = chart.Plot();
    out += "<svg class=\"chart\" viewBox=\"0 0 ";
    out += std::to_string(chart.Width());
    out += ' ';
    out += std::to_string(chart.Height());
    out += "\" role=\"img\" aria-label=\"";
    AppendHtmlAttribute(out, chart.AccessibleText());
    out += "\"><title>";
    AppendHtmlText(out, chart.AccessibleName());
    out += "</title><desc>";
    AppendHtmlText(out, chart.AccessibleDescription());
    // One open path draws both axes: from the plot's top left corner down to the bottom, then
    // right along it.
    out += "</desc><path class=\"axis\" d=\"M";
    AppendTenths(out, plot.left);
    out += ',';
    AppendTenths(out, plot.top);
    out += 'V';
    AppendTenths(out, plot.bottom);
    out += 'H';
    AppendTenths(out, plot.right);
    out += "\"/>";
    // The DPS ticks' texts right-aligned left of the axis, the time ticks'
    // texts centred under it, as the window's painters draw them.
    for (const ui::ChartTick& tick : chart.DpsTicks()) {
        out += "<text class=\"y\" x=\"";
        AppendTenths(out, plot.left - 3);
        out += "\" y=\"";
        // SVG's y grows downwards, so the text's anchor lies 3 units below its tick.
        AppendTenths(out, tick.at + 3);
        out += "\">";
        AppendHtmlText(out, tick.text);
        out += "</text>";
    }
    for (const ui::ChartTick& tick : chart.TimeTicks()) {
        out += "<text class=\"x\" x=\"";
        AppendTenths(out, tick.at);
        out += "\" y=\"";
        AppendTenths(out, plot.bottom + 9);
        out += "\">";
        AppendHtmlText(out, tick.text);
        out += "</text>";
    }
    for (const ui::ChartLine& line : chart.Lines()) {
        out += "<polyline class=\"line\" stroke=\"";
        AppendColour(out, line.colour);
        out += "\" points=\"";
        bool first = true;
        for (const ui::ChartPoint& point : line.points) {
            if (!first)
                out += ' ';
            first = false;
            AppendTenths(out, point.x);
            out += ',';
            AppendTenths(out, point.y);
        }
        out += "\"/>";
    }
    out += "</svg>";
}

} // namespace tallowick::report
