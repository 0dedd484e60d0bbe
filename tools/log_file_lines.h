#pragma once

#include "text_decoder.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

namespace tallowick::cli {

// Reads a whole log file and calls `onLine` for each line in file order,
// decoded to UTF-16 and ending in its line feed; a carriage return right
// before the line feed is dropped. A last line without a line feed is passed
// (without one) only when `includeUnfinished` is set. A line longer than
// CLogLineSplitter::kMaxLineBytes is skipped whole and counted in
// `skippedLines` (when given), so memory stays bounded whatever the file
// holds. Returns false, with errno telling why, when the file cannot be
// opened or read.
bool ForEachLogFileLine(const std::filesystem::path& path, TextEncoding encoding,
                        bool includeUnfinished,
                        const std::function<void(std::u16string_view line)>& onLine,
                        std::int64_t* skippedLines = nullptr);

// The same lines as they stand in the file, undecoded: each with its line
// feed and the carriage return before it, if any.
bool ForEachRawLogFileLine(const std::filesystem::path& path, bool includeUnfinished,
                           const std::function<void(std::string_view line)>& onLine,
                           std::int64_t* skippedLines = nullptr);

} // namespace tallowick::cli
