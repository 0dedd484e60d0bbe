#pragma once

#include "cli_window.h"
#include "combat_meter.h"

namespace tallowick::cli {

// The final state as one line of JSON:
// {"totals":[6 integers],"elapsed_ms":[6 integers],"log_lines":N,"lines":M}
void PrintFinalState(const CCombatMeter& meter, const CCliWindow& window, long long linesHanded);
// The readout rows as the window shows them: the DPS list, then the totals list.
void PrintRows(const CCliWindow& window);
// Tells on standard error how many over-long lines `command` skipped, if
// any, and whether the file ends in an unfinished line too long to read;
// standard output stays as it is.
void ReportSkippedLines(const char* command, long long skipped, bool unfinishedTooLong);

} // namespace tallowick::cli
