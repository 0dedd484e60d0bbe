#pragma once

#include "classifying_reader.h"
#include "combat_meter.h"
#include "log_file.h"
#include "text_decoder.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

namespace tallowick {

// What reading an open log through CClassifyingReader tells besides its lines.
struct ClassifiedReading {
    long long lines = 0;    // complete lines read
    std::int64_t bytes = 0; // bytes read so far
    // Lines longer than CLogLineSplitter::kMaxLineBytes, skipped whole.
    std::int64_t skippedLines = 0;
    // The file ends in an unfinished line already longer than that limit:
    // not read, and not counted in skippedLines, since its line feed may come.
    bool unfinishedTooLong = false;
    bool failed = false;  // a read failed
    bool stopped = false; // goOn asked to stop before the end
};

// The file is read in blocks of this size (smaller ones are for tests; at
// most CLogLineSplitter::kMaxLineBytes).
inline constexpr std::size_t kLogFileBlockSize = 1 << 20;

// Called after each block with what was read so far; false stops the reading.
using ReadingGoesOn = std::function<bool(const ClassifiedReading& reading)>;

// Called, in file order among the lines with a verdict, with each run of the
// complete lines that have none, as where each starts in `bytes` (which runs
// on past the line: a line holds its line feed, and nothing after it is to be
// read).
using UncountedLines =
    std::function<void(std::string_view bytes, std::span<const std::uint32_t> starts)>;

// Every complete line of `file`, from its start to its end, classified by
// classifiers that `setUp` sets up alike, on `threads` threads at once.
// Calls `onLine`, in file order, with each complete line that has any
// verdict (the others pass no test), and `onUncounted` (when given) with the
// lines between. Returns false when a read failed.
bool ForEachClassifiedLine(const ILogFile& file, const CClassifyingReader::SetUp& setUp,
                           unsigned threads,
                           const std::function<void(const ClassifiedLine& line)>& onLine,
                           ClassifiedReading& reading, const ReadingGoesOn& goOn = {},
                           std::size_t blockSize = kLogFileBlockSize,
                           const UncountedLines& onUncounted = {});

// Hands every complete line of `file` to `meter` as one batch (the party
// fields are fixed for the run): classified on `threads` threads by
// classifiers set up like the batch's own, applied in file order on this one.
// The lines without a verdict go to the meter too while it records fights,
// since a stamp of theirs can close the running fight.
bool ApplyLogFileLines(CCombatMeter& meter, const ILogFile& file, TextEncoding encoding,
                       unsigned threads, ClassifiedReading& reading, const ReadingGoesOn& goOn = {},
                       std::size_t blockSize = kLogFileBlockSize);

} // namespace tallowick
