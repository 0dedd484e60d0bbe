#pragma once

#include "text_decoder.h"

#include <filesystem>
#include <functional>
#include <string_view>

namespace tallowick::cli {

// Reads a whole log file and calls `onLine` for each line in file order,
// decoded to UTF-16 and ending in its line feed; a carriage return right
// before the line feed is dropped. A last line without a line feed is passed
// (without one) only when `includeUnfinished` is set. Returns false, with
// errno telling why, when the file cannot be opened or read.
bool ForEachLogFileLine(const std::filesystem::path& path, TextEncoding encoding,
                        bool includeUnfinished,
                        const std::function<void(std::u16string_view line)>& onLine);

// The same lines as they stand in the file, undecoded: each with its line
// feed and the carriage return before it, if any.
bool ForEachRawLogFileLine(const std::filesystem::path& path, bool includeUnfinished,
                           const std::function<void(std::string_view line)>& onLine);

} // namespace tallowick::cli
