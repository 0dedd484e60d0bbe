#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The texts of the readout rows. Numbers are written the same in every
// locale: digits, a minus sign and a full stop as the decimal point.
namespace tallowick::rows {

// The rows the window shows before anything was tallied: twelve of the DPS
// list (slot s's time at row 2s, its DPS at row 2s + 1) and six of the totals list.
const std::array<std::u16string_view, 12>& InitialDpsRows();
const std::array<std::u16string_view, 6>& InitialTotalsRows();

// "파티원1" to "파티원5": the name of a totals row whose party field is empty.
std::u16string_view FallbackName(int member);

// "나의 총 데미지: %d" for slot 0, "%s의 총 데미지: %d" for the others.
void FormatTotals(int slot, std::u16string_view name, std::int64_t total, std::u16string& out);
// "%.1f초" with the elapsed seconds.
void FormatTime(std::int64_t elapsedMs, std::u16string& out);
// "나의 DPS: %.3f" for slot 0, "%s의 DPS: %.3f" for the others.
void FormatDps(int slot, std::u16string_view name, double dps, std::u16string& out);

} // namespace tallowick::rows
