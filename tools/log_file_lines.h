#pragma once

#include "classifying_reader.h"
#include "text_decoder.h"

#include <cstddef>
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

// The same raw lines, each classified: by classifiers that `setUp` sets up
// alike, on `threads` threads at once. Calls `onLine`, in file order, with
// each complete line that has any verdict (the others pass no test), and
// gives the number of complete lines in `lines`. The file is read in blocks
// of `blockSize` bytes (smaller ones are for tests; at most
// CLogLineSplitter::kMaxLineBytes).
inline constexpr std::size_t kLogFileBlockSize = 1 << 20;
bool ForEachClassifiedLogFileLine(const std::filesystem::path& path,
                                  const CClassifyingReader::SetUp& setUp, unsigned threads,
                                  const std::function<void(const ClassifiedLine& line)>& onLine,
                                  long long& lines, std::int64_t* skippedLines = nullptr,
                                  std::size_t blockSize = kLogFileBlockSize);

} // namespace tallowick::cli
