/*
 * Prints what a command ends up with once a log has been read. The meter's totals and times and
 * the window's rows go to standard output, while the notes on over-long lines go to standard
 * error, so that a program reading the output meets results only. The functions keep no state of
 * their own and read the meter and window through const references.
 */
#include "meter_report.h"

#include "log_line_splitter.h"
#include "utf_conversion.h"

#include <cstdio>
#include <string>

namespace tallowick::cli {

namespace {

// Calls `field` once for each slot from 0 up and joins the integers with commas: 5, 0 and 7 would
// give [5,0,7]. Integers need no quoting or escaping in JSON.
template <typename Field>
std::string JsonArray(Field field) {
    std::string out = "[";
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (slot)
            out += ',';
        out += std::to_string(field(slot));
    }
    return out + ']';
}

} // namespace

void PrintFinalState(const CCombatMeter& meter, const CCliWindow& window, long long linesHanded) {
    const std::string totals = JsonArray([&](int s) { return meter.TotalDamage(s); });
    const std::string elapsed = JsonArray([&](int s) { return meter.ElapsedMs(s); });
    // The two counts have different sources: log_lines is the window's own count, lines the one
    // the caller passes in.
    std::printf("{\"totals\":%s,\"elapsed_ms\":%s,\"log_lines\":%lld,\"lines\":%lld}\n",
                totals.c_str(), elapsed.c_str(), window.LogLineCount(), linesHanded);
}

void PrintRows(const CCliWindow& window) {
    for (const std::u16string& row : window.DpsRows())
        std::printf("%s\n", ToUtf8(row).c_str());
    for (const std::u16string& row : window.TotalsRows())
        std::printf("%s\n", ToUtf8(row).c_str());
}

void ReportSkippedLines(const char* command, long long skipped, bool unfinishedTooLong) {
    if (skipped > 0)
        std::fprintf(stderr, "tallowick-cli %s: skipped %lld line%s longer than %zu bytes\n",
                     command, skipped, skipped == 1 ? "" : "s", CLogLineSplitter::kMaxLineBytes);
    if (unfinishedTooLong)
        std::fprintf(stderr,
                     "tallowick-cli %s: the file ends in an unfinished line (no line feed yet) "
                     "longer than %zu bytes; it was not read\n",
                     command, CLogLineSplitter::kMaxLineBytes);
}

} // namespace tallowick::cli
