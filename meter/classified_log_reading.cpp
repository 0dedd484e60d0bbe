/*
 * Merges two sources of classified lines into one stream in file order: the whole lines from the
 * reader's threads, and the lines that block boundaries cut, which are joined and classified on
 * the calling thread. Each block is handled as first line end, inner lines, then unfinished tail,
 * which keeps the splitter's carried bytes contiguous. The callbacks run on the calling thread, so
 * the meter needs no lock.
 */
#include "classified_log_reading.h"

#include "log_line_splitter.h"

#include <algorithm>

namespace tallowick {

bool ForEachClassifiedLine(const ILogFile& file, const CClassifyingReader::SetUp& setUp,
                           unsigned threads,
                           const std::function<void(const ClassifiedLine& line)>& onLine,
                           ClassifiedReading& reading, const ReadingGoesOn& goOn,
                           std::size_t blockSize, const UncountedLines& onUncounted) {
    reading = {};
    // A whole line within a block is never too long: only the lines that
    // block boundaries cut go through the splitter, and are classified here.
    static_assert(kLogFileBlockSize <= CLogLineSplitter::kMaxLineBytes);
    blockSize = std::clamp<std::size_t>(blockSize, 1, CLogLineSplitter::kMaxLineBytes);
    CLogLineSplitter splitter;
    CRawLineClassifier classifier;
    setUp(classifier);
    ClassifiedLine found;
    auto classifyHere = [&](std::string_view line) {
        ++reading.lines;
        if (ClassifyRawLine(classifier, line, found)) {
            onLine(found);
        } else if (onUncounted) {
            const std::uint32_t start = 0;
            onUncounted(line, std::span(&start, 1));
        }
    };
    auto noLine = [](std::string_view) {};
    {
        CClassifyingReader blocks(file, blockSize, setUp, threads);
        while (const CClassifyingReader::Block* block = blocks.Next()) {
            reading.bytes += static_cast<std::int64_t>(block->bytes.size());
            if (block->firstLineEnd == std::string_view::npos) {
                splitter.Feed(block->bytes, noLine); // the carried line goes on (or is too long)
            } else {
                // With 8-byte blocks, ab\ncd\nefgh\n is read as ab\ncd\nef and gh\n: the splitter
                // completes ab\n here, a worker has classified cd\n, and the tail ef waits in the
                // splitter for gh\n.
                splitter.Feed(block->bytes.substr(0, block->firstLineEnd), classifyHere);
                const std::span<const std::uint32_t> uncounted(block->uncounted);
                std::size_t done = 0; // uncounted lines handed on
                auto handUncounted = [&](std::size_t upTo) {
                    if (onUncounted && upTo > done)
                        onUncounted(block->bytes, uncounted.subspan(done, upTo - done));
                    done = upTo;
                };
                // With uncountedBefore {2, 2} and three uncounted lines, the calls are a run of
                // two, both found lines, then a run of one.
                for (std::size_t i = 0; i < block->found.size(); ++i) {
                    handUncounted(block->uncountedBefore[i]);
                    onLine(block->found[i]);
                }
                handUncounted(uncounted.size());
                reading.lines += static_cast<long long>(block->lines);
                splitter.Feed(block->bytes.substr(block->lastLineEnd), noLine);
            }
            if (goOn && !goOn(reading)) {
                reading.stopped = true;
                break;
            }
        }
        // After a stop, an error met by the threads reading ahead concerns blocks that were not
        // handed over, so it is not reported.
        reading.failed = !reading.stopped && blocks.Failed();
    }
    reading.unfinishedTooLong = !reading.stopped && splitter.SkippingLongLine();
    reading.skippedLines = splitter.SkippedLines() - (reading.unfinishedTooLong ? 1 : 0);
    return !reading.failed;
}

bool ApplyLogFileLines(CCombatMeter& meter, const ILogFile& file, TextEncoding encoding,
                       unsigned threads, ClassifiedReading& reading, const ReadingGoesOn& goOn,
                       std::size_t blockSize) {
    // Must precede the reading: the classifiers copy this batch's set-up, and outside a batch each
    // verdict would open and close a batch of its own.
    meter.BeginRawLines(encoding);
    const bool read = ForEachClassifiedLine(
        file, [&](CRawLineClassifier& classifier) { meter.SetUpLikeBatch(classifier); }, threads,
        [&](const ClassifiedLine& line) {
            meter.ApplyRawLineVerdict(line.bytes, line.verdict, line.amount, line.targets);
        },
        reading, goOn, blockSize,
        !meter.IsRecordingFights()
            ? UncountedLines()
            : [&](std::string_view bytes, std::span<const std::uint32_t> starts) {
                  // Read only while they can end a fight, and then only their stamps.
                  for (const std::uint32_t start : starts) {
                      // Asked again for each line, since one stamp may close the fight and leave
                      // the rest of the run without effect.
                      if (!meter.UncountedLinesMayEndAFight())
                          return;
                      meter.ApplyUncountedLine(bytes.substr(start));
                  }
              });
    // Runs after a failed or stopped reading too, so the totals of the lines already applied reach
    // their rows.
    meter.EndRawLines();
    return read;
}

} // namespace tallowick
