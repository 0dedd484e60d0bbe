#pragma once

#include "log_range.h"

namespace CLI {
class App;
} // namespace CLI

namespace tallowick::cli {

// --last HOURS, --since STAMP and --until STAMP: the part of a log, in its
// own time, that a command reads (stamps as the log writes them,
// "YYYY.MM.DD HH:MM:SS"). --last and --since exclude each other.
void AddRangeOptions(CLI::App& app, LogRangeBounds& bounds);

} // namespace tallowick::cli
