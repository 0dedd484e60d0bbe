#pragma once

#include "classified_log_reading.h"
#include "classifying_reader.h"
#include "log_range.h"
#include "combat_meter.h"
#include "text_decoder.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace tallowick::cli {

// What reading a whole log file tells besides its lines.
struct LogFileReading {
    // Lines longer than CLogLineSplitter::kMaxLineBytes, skipped whole.
    std::int64_t skippedLines = 0;
    // The file ends in an unfinished line (no line feed after it) already
    // longer than CLogLineSplitter::kMaxLineBytes: not read, and not counted
    // in skippedLines, since its line feed may still come.
    bool unfinishedTooLong = false;
    // Why the file could not be opened or read to its end ("not a regular
    // file", "No such file or directory", ...); empty when it was.
    std::string failure;
};

// The log files are opened through the core (CSharedLogFile), as the meter
// opens them: regular files only, never waiting, shared with the writing game.

// Reads a whole log file and calls `onLine` for each line in file order,
// decoded to UTF-16 and ending in its line feed; a carriage return right
// before the line feed is dropped. A last line without a line feed is passed
// (without one) only when `includeUnfinished` is set. A line longer than
// CLogLineSplitter::kMaxLineBytes is skipped whole and counted, so memory
// stays bounded whatever the file holds; a run of zero bytes ends a line
// (see CLogLineSplitter). Returns false when the file cannot be opened or
// read; `reading` (when given) tells why, and how many lines were skipped.
bool ForEachLogFileLine(const std::filesystem::path& path, TextEncoding encoding,
                        bool includeUnfinished,
                        const std::function<void(std::u16string_view line)>& onLine,
                        LogFileReading* reading = nullptr);

// The same lines as they stand in the file, undecoded: each with its line
// feed and the carriage return before it, if any.
bool ForEachRawLogFileLine(const std::filesystem::path& path, bool includeUnfinished,
                           const std::function<void(std::string_view line)>& onLine,
                           LogFileReading* reading = nullptr);

// The same raw lines, each classified: by classifiers that `setUp` sets up
// alike, on `threads` threads at once. Calls `onLine`, in file order, with
// each complete line that has any verdict (the others pass no test), and
// gives the number of complete lines in `lines`. The file is read in blocks
// of `blockSize` bytes (smaller ones are for tests; at most
// CLogLineSplitter::kMaxLineBytes).
// When `onUncounted` is given, it is called, in the same order, with each run
// of the complete lines that have no verdict, as where each starts in `bytes`
// (which runs on past the line: a line holds its line feed, and nothing
// after it is to be read).
using tallowick::kLogFileBlockSize;
using tallowick::UncountedLines;
bool ForEachClassifiedLogFileLine(const std::filesystem::path& path,
                                  const CClassifyingReader::SetUp& setUp, unsigned threads,
                                  const std::function<void(const ClassifiedLine& line)>& onLine,
                                  long long& lines, LogFileReading* reading = nullptr,
                                  std::size_t blockSize = kLogFileBlockSize,
                                  const UncountedLines& onUncounted = {});

// Hands every complete line of a whole log to `meter` as one batch (the
// party fields are fixed for the run): classified on `threads` threads by
// classifiers set up like the batch's own, applied in file order on this one.
// With `bounds`, only the lines of the range they select before the file's
// end (FindLogRange) are handed on, as if the file held only them.
bool ApplyWholeLogFile(CCombatMeter& meter, const std::filesystem::path& path,
                       TextEncoding encoding, unsigned threads, long long& lines,
                       LogFileReading* reading = nullptr, const LogRangeBounds& bounds = {});

} // namespace tallowick::cli
