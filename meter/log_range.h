#pragma once

#include "log_file.h"

#include <cstdint>
#include <optional>

// The part of a chat log that lies in a span of the log's own time. The
// lines are those that CLogLineSplitter cuts (a line ends in its line feed;
// a run of zero bytes ends the text before it, which is no line; a line
// longer than its limit is skipped), and a line's stamp is ReadLogStamp of
// its first bytes; lines without a readable stamp never decide where a
// range starts or ends.
namespace tallowick {

// Which lines before the end point to take; all of them when nothing is set.
struct LogRangeBounds {
    // Starts the range at the earliest line from which every readable stamp
    // up to the end point is at or after this time: scanning back from the
    // end point, the line after the last line stamped earlier.
    std::optional<std::int64_t> since;
    // The same with `since` the last readable stamp before the end point
    // minus this many seconds (a log whose clock went back so gives the last
    // span of its latest clock). Ignored when `since` is set.
    std::optional<std::int64_t> lastSeconds;
    // Ends the range before the first line, from its start on, whose
    // readable stamp is later than this time.
    std::optional<std::int64_t> until;

    bool operator==(const LogRangeBounds&) const = default;
};

// Bytes [begin, end) of a log file; both ends lie at the start of a line
// (or at the end point), so the range cut alone gives exactly its lines.
struct LogByteRange {
    std::int64_t begin = 0;
    std::int64_t end = 0;

    std::int64_t Size() const { return end - begin; }
    bool operator==(const LogByteRange&) const = default;
};

// Finds the range of `file` that `bounds` select before `endPoint` (the
// start of a line, or the file's end). The start is found by reading back
// from the end point in blocks, so the cost follows the range, not the
// file; `until` reads the range forward once more, its stamps only. False
// when a read fails or the file holds fewer than `endPoint` bytes.
bool FindLogRange(const ILogFile& file, std::int64_t endPoint, const LogRangeBounds& bounds,
                  LogByteRange& range);

// A byte range of an open file seen as a file of its own: offset 0 is the
// range's first byte, and the file ends at the range's end (or earlier, when
// the file underneath is shorter).
class CLogFileSlice final : public ILogFile {
public:
    // `file` must outlive the slice.
    CLogFileSlice(const ILogFile& file, LogByteRange range) : m_file(file), m_range(range) {}

    std::int64_t Size() const override;
    std::int64_t ReadAt(std::int64_t offset, std::span<char> buffer) const override;

private:
    const ILogFile& m_file;
    LogByteRange m_range;
};

} // namespace tallowick
