#include "log_file_lines.h"

#include "block_read_ahead.h"
#include "log_line_splitter.h"
#include "shared_log_file.h"

#include <algorithm>

namespace tallowick::cli {

namespace {

constexpr const char* kReadFailed = "a read failed";

// Opens a log file to read it whole, as the meter opens it; false, with
// the reason in `reading`, when that fails.
bool Open(const CSharedLogFile& file, LogFileReading* reading) {
    if (!file.IsOpen() && reading)
        reading->failure = file.FailureReason();
    return file.IsOpen();
}

} // namespace

bool ForEachLogFileLine(const std::filesystem::path& path, TextEncoding encoding,
                        bool includeUnfinished,
                        const std::function<void(std::u16string_view line)>& onLine,
                        LogFileReading* reading) {
    CLogLineSplitter decoder(encoding);
    return ForEachRawLogFileLine(
        path, includeUnfinished, [&](std::string_view line) { onLine(decoder.DecodeLine(line)); },
        reading);
}

bool ForEachRawLogFileLine(const std::filesystem::path& path, bool includeUnfinished,
                           const std::function<void(std::string_view line)>& onLine,
                           LogFileReading* reading) {
    const CSharedLogFile file(path);
    if (!Open(file, reading))
        return false;
    // Blocks are cut into lines where they lie; only a line that runs past
    // the end of a block is carried over into the next, and only up to the
    // longest line: a longer one is skipped.
    CLogLineSplitter splitter;
    bool failed = false;
    {
        CBlockReadAhead blocks(file, kLogFileBlockSize);
        for (std::string_view block; !(block = blocks.Next()).empty();)
            splitter.Feed(block, onLine);
        failed = blocks.Failed();
    }
    if (!failed && includeUnfinished && !splitter.Unfinished().empty())
        onLine(splitter.Unfinished());
    if (reading) {
        reading->unfinishedTooLong = splitter.SkippingLongLine();
        reading->skippedLines = splitter.SkippedLines() - (reading->unfinishedTooLong ? 1 : 0);
        if (failed)
            reading->failure = kReadFailed;
    }
    return !failed;
}

// What the core's reading of an open file tells, as the companion reports it.
static void Report(const ClassifiedReading& read, LogFileReading* reading) {
    if (!reading)
        return;
    reading->unfinishedTooLong = read.unfinishedTooLong;
    reading->skippedLines = read.skippedLines;
    if (read.failed)
        reading->failure = kReadFailed;
}

bool ForEachClassifiedLogFileLine(const std::filesystem::path& path,
                                  const CClassifyingReader::SetUp& setUp, unsigned threads,
                                  const std::function<void(const ClassifiedLine& line)>& onLine,
                                  long long& lines, LogFileReading* reading,
                                  std::size_t blockSize, const UncountedLines& onUncounted) {
    lines = 0;
    const CSharedLogFile file(path);
    if (!Open(file, reading))
        return false;
    ClassifiedReading read;
    ForEachClassifiedLine(file, setUp, threads, onLine, read, {}, blockSize, onUncounted);
    lines = read.lines;
    Report(read, reading);
    return !read.failed;
}

bool ApplyWholeLogFile(CCombatMeter& meter, const std::filesystem::path& path,
                       TextEncoding encoding, unsigned threads, long long& lines,
                       LogFileReading* reading, const LogRangeBounds& bounds) {
    lines = 0;
    const CSharedLogFile file(path);
    if (!Open(file, reading))
        return false;
    LogByteRange range;
    if (!FindLogRange(file, file.Size(), bounds, range)) {
        if (reading)
            reading->failure = kReadFailed;
        return false;
    }
    const CLogFileSlice slice(file, range);
    ClassifiedReading read;
    ApplyLogFileLines(meter, slice, encoding, threads, read);
    lines = read.lines;
    Report(read, reading);
    return !read.failed;
}

} // namespace tallowick::cli
