#include "log_file_lines.h"

#include "block_read_ahead.h"
#include "classifying_reader.h"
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

bool ForEachClassifiedLogFileLine(const std::filesystem::path& path,
                                  const CClassifyingReader::SetUp& setUp, unsigned threads,
                                  const std::function<void(const ClassifiedLine& line)>& onLine,
                                  long long& lines, LogFileReading* reading,
                                  std::size_t blockSize, const UncountedLines& onUncounted) {
    lines = 0;
    const CSharedLogFile file(path);
    if (!Open(file, reading))
        return false;
    // A whole line within a block is never too long: only the lines that
    // block boundaries cut go through the splitter, and are classified here.
    static_assert(kLogFileBlockSize <= CLogLineSplitter::kMaxLineBytes);
    blockSize = std::clamp<std::size_t>(blockSize, 1, CLogLineSplitter::kMaxLineBytes);
    CLogLineSplitter splitter;
    CRawLineClassifier classifier;
    setUp(classifier);
    ClassifiedLine found;
    auto classifyHere = [&](std::string_view line) {
        ++lines;
        if (ClassifyRawLine(classifier, line, found)) {
            onLine(found);
        } else if (onUncounted) {
            const std::uint32_t start = 0;
            onUncounted(line, std::span(&start, 1));
        }
    };
    auto noLine = [](std::string_view) {};
    bool failed = false;
    {
        CClassifyingReader blocks(file, blockSize, setUp, threads);
        while (const CClassifyingReader::Block* block = blocks.Next()) {
            if (block->firstLineEnd == std::string_view::npos) {
                splitter.Feed(block->bytes, noLine); // the carried line goes on (or is too long)
                continue;
            }
            splitter.Feed(block->bytes.substr(0, block->firstLineEnd), classifyHere);
            const std::span<const std::uint32_t> uncounted(block->uncounted);
            std::size_t done = 0; // uncounted lines handed on
            auto handUncounted = [&](std::size_t upTo) {
                if (onUncounted && upTo > done)
                    onUncounted(block->bytes, uncounted.subspan(done, upTo - done));
                done = upTo;
            };
            for (std::size_t i = 0; i < block->found.size(); ++i) {
                handUncounted(block->uncountedBefore[i]);
                onLine(block->found[i]);
            }
            handUncounted(uncounted.size());
            lines += static_cast<long long>(block->lines);
            splitter.Feed(block->bytes.substr(block->lastLineEnd), noLine);
        }
        failed = blocks.Failed();
    }
    if (reading) {
        reading->unfinishedTooLong = splitter.SkippingLongLine();
        reading->skippedLines = splitter.SkippedLines() - (reading->unfinishedTooLong ? 1 : 0);
        if (failed)
            reading->failure = kReadFailed;
    }
    return !failed;
}

bool ApplyWholeLogFile(CCombatMeter& meter, const std::filesystem::path& path,
                       TextEncoding encoding, unsigned threads, long long& lines,
                       LogFileReading* reading) {
    meter.BeginRawLines(encoding);
    const bool read = ForEachClassifiedLogFileLine(
        path, [&](CRawLineClassifier& classifier) { meter.SetUpLikeBatch(classifier); }, threads,
        [&](const ClassifiedLine& line) {
            meter.ApplyRawLineVerdict(line.bytes, line.verdict, line.amount, line.targets);
        },
        lines, reading, kLogFileBlockSize,
        !meter.IsRecordingFights()
            ? UncountedLines()
            : [&](std::string_view bytes, std::span<const std::uint32_t> starts) {
                  // Read only while they can end a fight, and then only their stamps.
                  for (const std::uint32_t start : starts) {
                      if (!meter.UncountedLinesMayEndAFight())
                          return;
                      meter.ApplyUncountedLine(bytes.substr(start));
                  }
              });
    meter.EndRawLines();
    return read;
}

} // namespace tallowick::cli
