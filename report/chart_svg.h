#pragma once

#include "fight_chart.h"

#include <string>

// A fight's DPS over time as SVG, stroked from the history window's chart
// model as it is: the same polylines in the slot colours, the same ticks
// and texts, in the chart control's dialog units (the SVG's user units).
namespace tallowick::report {

// The size of the history window's chart control, in dialog units.
int ChartWidth();
int ChartHeight();

// Appends an <svg> element of the chart: its accessible name as <title>,
// its description as <desc>, the axes, each tick's text, and one
// <polyline class="line"> per line of the model.
void AppendChartSvg(std::string& out, const ui::CFightChart& chart);

// A coordinate in tenths, "12.3"; "12" when whole; "-" in front when
// negative. Integers only, so every platform writes the same digits.
void AppendTenths(std::string& out, double value);

} // namespace tallowick::report
