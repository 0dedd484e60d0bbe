/*
 * Tests FindLogRange, which turns time bounds into a byte range of a log, and CLogFileSlice, which
 * reads only within such a range. A slow reference, RangeByDefinition, cuts all the lines before
 * the end point and applies the bounds literally. Written-out cases check both it and FindLogRange
 * against expected line numbers, and made-up logs then compare the two on large inputs. The files
 * live in memory and can give short reads, so results must not depend on how the bytes arrive.
 */
#include "log_line_splitter.h"
#include "log_range.h"
#include "log_stamp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace tallowick {
namespace {

// A file in memory, read at most `step` bytes at a time.
class CMemoryFile final : public ILogFile {
public:
    // The default step is larger than any file here, so reads are then limited only by the buffer
    // and the end of the file.
    explicit CMemoryFile(std::string bytes, std::size_t step = 1 << 30)
        : m_bytes(std::move(bytes)), m_step(step) {}
    std::int64_t Size() const override { return static_cast<std::int64_t>(m_bytes.size()); }
    std::int64_t ReadAt(std::int64_t offset, std::span<char> buffer) const override {
        if (offset >= Size())
            return 0;
        // The smallest of three limits wins. With a step of 7 a stamp of 19 bytes takes at least
        // three reads, so a caller that took a short read for the end of the file would miss it.
        const std::size_t n = std::min({buffer.size(), m_bytes.size() - static_cast<std::size_t>(offset), m_step});
        std::memcpy(buffer.data(), m_bytes.data() + offset, n);
        return static_cast<std::int64_t>(n);
    }

private:
    std::string m_bytes;
    std::size_t m_step;
};

// The " : " completes the text to the way a log line begins, so bounds and lines go through the
// same parser.
std::int64_t Stamp(const char* text) { return ReadLogStamp(std::string(text) + " : "); }

LogRangeBounds Since(const char* stamp) {
    LogRangeBounds bounds;
    bounds.since = Stamp(stamp);
    return bounds;
}
// Leaves `since` unset: the start is worked out later, from the last stamp before the end point
// and not from the current time.
LogRangeBounds Last(std::int64_t seconds) {
    LogRangeBounds bounds;
    bounds.lastSeconds = seconds;
    return bounds;
}
// Takes the bounds by value and returns them, so calls nest: Until(Since(a), b) sets both ends.
LogRangeBounds Until(LogRangeBounds bounds, const char* stamp) {
    bounds.until = Stamp(stamp);
    return bounds;
}
LogRangeBounds Until(const char* stamp) { return Until({}, stamp); }

// The range as its definition reads, over the lines that the splitter cuts
// from the bytes before the end point.
LogByteRange RangeByDefinition(const std::string& bytes, std::int64_t endPoint,
                               const LogRangeBounds& bounds) {
    // Byte offsets from the start of the file, `end` being just past the line end; `stamp` is
    // kUnknownTime for a line without one.
    struct Line {
        std::int64_t start, end, stamp;
    };
    std::vector<Line> lines;
    CLogLineSplitter splitter;
    // Nothing at or after the end point is looked at, so a stamp there can move neither end of the
    // range.
    const std::string_view all(bytes.data(), static_cast<std::size_t>(endPoint));
    splitter.Feed(all, [&](std::string_view line) {
        // The subtraction holds only while each line is a view into `all`. Feeding the bytes in
        // pieces would break it, as a line joined from two pieces could not point into one of
        // them.
        const std::int64_t start = line.data() - all.data();
        lines.push_back({start, start + static_cast<std::int64_t>(line.size()), ReadLogStamp(line)});
    });
    LogByteRange range{0, endPoint};
    // An explicit `since` wins over `lastSeconds`. Otherwise the last known stamp sets the start:
    // 10:00:00 with 3600 seconds gives 09:00:00. Without any stamp `since` stays empty and the
    // range starts at 0.
    std::optional<std::int64_t> since = bounds.since;
    if (!since && bounds.lastSeconds)
        for (auto line = lines.rbegin(); line != lines.rend() && !since; ++line)
            if (line->stamp != kUnknownTime)
                since = line->stamp - *bounds.lastSeconds;
    // Searches backwards, because stamps may step back: the last line before the start time
    // decides, not the first line after it. The comparison is strict, so a line stamped exactly at
    // the start time stays in. Beginning at the end of the earlier line also takes in untimed
    // lines and zero bytes that follow it.
    if (since)
        for (auto line = lines.rbegin(); line != lines.rend(); ++line)
            if (line->stamp != kUnknownTime && line->stamp < *since) {
                range.begin = line->end;
                break;
            }
    // Searches forwards from the chosen start for the first stamp past the bound; an equal stamp
    // stays in. Lines before range.begin are passed over, since one of them could otherwise put
    // the end before the beginning. Untimed lines ahead of the cut stay in, those after it fall
    // out.
    if (bounds.until)
        for (const Line& line : lines)
            if (line.start >= range.begin && line.stamp != kUnknownTime && line.stamp > *bounds.until) {
                range.end = line.start;
                break;
            }
    return range;
}

// ---- Cases written out: which lines a range holds ----

struct RangeCase {
    const char* name;
    // Pieces joined as they stand, each bringing its own line end. A piece may also hold zero
    // bytes or lack a line feed, so it need not be one line to the splitter.
    std::vector<std::string> lines;
    std::size_t endLine; // the end point: the start of this line (lines.size(): the end)
    LogRangeBounds bounds;
    std::size_t firstLine; // the range holds lines [firstLine, lastLine)
    std::size_t lastLine;
};

void PrintTo(const RangeCase& c, std::ostream* out) { *out << c.name; }

std::string At(const char* time, const char* text = "고블린에게 1의 대미지를 줬습니다.") {
    return std::string("2026.12.15 ") + time + " : " + text + "\r\n";
}

class LogRangeCases : public testing::TestWithParam<RangeCase> {};

TEST_P(LogRangeCases, HoldTheLinesTheBoundsSelect) {
    const RangeCase& c = GetParam();
    std::string bytes;
    std::vector<std::int64_t> starts;
    for (const std::string& line : c.lines) {
        starts.push_back(static_cast<std::int64_t>(bytes.size()));
        bytes += line;
    }
    // One more entry than there are lines, so that endLine and lastLine may equal lines.size() and
    // mean the end of the file.
    starts.push_back(static_cast<std::int64_t>(bytes.size()));
    // Read whole, and a few bytes at a time.
    for (const std::size_t step : {std::size_t{1} << 30, std::size_t{7}}) {
        const CMemoryFile file(bytes, step);
        LogByteRange range;
        ASSERT_TRUE(FindLogRange(file, starts[c.endLine], c.bounds, range));
        EXPECT_EQ(range, (LogByteRange{starts[c.firstLine], starts[c.lastLine]}));
        // Also holds the reference to the hand-written answer, so the random test below does not
        // rest on an unchecked definition.
        EXPECT_EQ(range, RangeByDefinition(bytes, starts[c.endLine], c.bounds));
    }
}

const std::string kUntimed = "고블린에게 1의 대미지를 줬습니다.\r\n";

INSTANTIATE_TEST_SUITE_P(
    Bounds, LogRangeCases,
    testing::Values(
        RangeCase{"NoBoundsTakeEverything", {At("10:00:00"), kUntimed, At("10:00:05")}, 3, {}, 0, 3},
        RangeCase{"SinceInOrder",
                  {At("10:00:00"), At("10:00:10"), At("10:00:20"), At("10:00:30")}, 4,
                  Since("2026.12.15 10:00:15"), 2, 4},
        RangeCase{"SinceAtAStampTakesThatLine",
                  {At("10:00:00"), At("10:00:10"), At("10:00:20")}, 3,
                  Since("2026.12.15 10:00:10"), 1, 3},
        // The stamp after 10:00:30 steps back below the start: the range
        // starts after it, though a later stamp came before.
        RangeCase{"StampStepsBackAcrossTheStart",
                  {At("10:00:00"), At("10:00:30"), At("10:00:10"), At("10:00:40")}, 4,
                  Since("2026.12.15 10:00:20"), 3, 4},
        // A step back that stays at or after the start does not cut.
        RangeCase{"StampStepsBackAfterTheStart",
                  {At("10:00:00"), At("10:00:30"), At("10:00:25"), At("10:00:40")}, 4,
                  Since("2026.12.15 10:00:20"), 1, 4},
        RangeCase{"UntimedLinesAfterTheLastEarlierLineAreIn",
                  {At("10:00:00"), kUntimed, kUntimed, At("10:00:30")}, 4,
                  Since("2026.12.15 10:00:20"), 1, 4},
        RangeCase{"UntimedLinesAtTheStartOfTheFile",
                  {kUntimed, "\r\n", kUntimed, At("10:00:30")}, 4,
                  Since("2026.12.15 10:00:20"), 0, 4},
        RangeCase{"SinceBeforeTheFirstStamp", {At("10:00:00"), At("10:00:30")}, 2,
                  Since("2026.12.14 10:00:00"), 0, 2},
        RangeCase{"SinceAfterTheLastStampKeepsTheUntimedTail",
                  {At("10:00:00"), At("10:00:30"), kUntimed}, 3,
                  Since("2026.12.16 10:00:00"), 2, 3},
        RangeCase{"EndPointInsideTheFile",
                  {At("10:00:00"), At("10:00:10"), At("10:00:20"), At("09:00:00")}, 3,
                  Since("2026.12.15 10:00:05"), 1, 3},
        RangeCase{"LastHoursFromTheLastStamp",
                  {At("08:00:00"), At("09:00:00"), At("09:30:00"), At("10:00:00"), kUntimed}, 5,
                  Last(3600), 1, 5},
        RangeCase{"LastHoursFromTheLastStampBeforeTheEndPoint",
                  {At("08:00:00"), At("09:00:00"), At("09:30:00"), At("12:00:00")}, 3,
                  Last(1800), 1, 3},
        // A clock set back by hours: the last hour of the latest clock only.
        RangeCase{"LastHoursAfterTheClockWentBack",
                  {At("20:00:00"), At("03:00:00"), At("04:30:00"), At("05:30:00")}, 4,
                  Last(3600), 2, 4},
        RangeCase{"LastHoursWithoutAnyStamp", {kUntimed, kUntimed}, 2, Last(3600), 0, 2},
        RangeCase{"UntilInOrder",
                  {At("10:00:00"), At("10:00:10"), At("10:00:20"), kUntimed}, 4,
                  Until("2026.12.15 10:00:10"), 0, 2},
        // The first later line ends the range, though an earlier one follows.
        RangeCase{"UntilStampStepsBack",
                  {At("10:00:00"), At("10:02:00"), At("10:01:00")}, 3,
                  Until("2026.12.15 10:01:30"), 0, 1},
        RangeCase{"UntilBeforeTheFirstStampKeepsTheUntimedStart",
                  {kUntimed, At("10:00:00"), At("10:00:10")}, 3,
                  Until("2026.12.14 10:00:00"), 0, 1},
        RangeCase{"UntilAfterTheLastStamp", {At("10:00:00"), At("10:00:10")}, 2,
                  Until("2026.12.16 10:00:00"), 0, 2},
        RangeCase{"SinceAndUntil",
                  {At("10:00:00"), At("10:00:10"), At("10:00:20"), At("10:00:30")}, 4,
                  Until(Since("2026.12.15 10:00:05"), "2026.12.15 10:00:20"), 1,
                  3},
        // Zero bytes end the text before them, which is no line: its stamp
        // decides nothing, and the line after the zeros is a line.
        RangeCase{"ZeroBytesCutALine",
                  {At("10:00:00"), std::string("2026.12.15 09:00:00 : cut", 25) + std::string(5, '\0'),
                   At("10:00:30")},
                  3, Since("2026.12.15 10:00:20"), 1, 3},
        RangeCase{"StampAfterZeroBytes",
                  {At("10:00:00"), std::string(3, '\0') + At("09:00:00"), At("10:00:30")}, 3,
                  Since("2026.12.15 09:30:00"), 2, 3},
        // A line longer than the splitter takes is skipped: no stamp of its.
        RangeCase{"OverLongLineDecidesNothing",
                  {At("10:00:00"), "2026.12.15 09:00:00 : " + std::string(1 << 20, 'x') + "\n",
                   At("10:00:30")},
                  3, Since("2026.12.15 09:30:00"), 0, 3},
        RangeCase{"Garbage", {"\xff\xfe garbage\n", std::string("\x01\x02\x03"), "2026.13.45 99:99:99 : x\n"}, 3,
                  Until(Last(3600), "2026.12.15 10:00:00"), 0, 3}),
    [](const testing::TestParamInfo<RangeCase>& c) { return std::string(c.param.name); });

// ---- Made-up logs against the definition ----

// Lines whose stamps walk forward, step back by up to two minutes at times
// (now and then by hours), with lines without a stamp, blank lines, zero
// runs and unfinished ends: large enough to cross many blocks.
std::string RandomLog(std::mt19937& random, std::vector<std::int64_t>& lineStarts) {
    std::string bytes;
    std::int64_t now = Stamp("2026.12.15 10:00:00");
    std::uniform_int_distribution<int> pick(0, 99);
    for (int i = 0; i < 6000; ++i) {
        // Taken before any zero bytes or "partial" are added, so each start lies right after a
        // line feed or at 0, and an end point drawn from these never cuts a line.
        lineStarts.push_back(static_cast<std::int64_t>(bytes.size()));
        // One draw from 0 to 99 settles the kind of line: 0 to 2 step back 20 to 119 seconds, 3
        // steps back one to five hours, and the rest move on 0 to 6 seconds, so neighbours can
        // share a stamp.
        const int kind = pick(random);
        if (kind < 3)
            now -= pick(random) + 20;
        else if (kind == 3)
            now -= 3600 * (1 + pick(random) % 5);
        else
            now += pick(random) % 7;
        if (kind == 4)
            bytes += std::string(static_cast<std::size_t>(1 + pick(random)), '\0');
        // Without a line feed this runs into the stamp written next, so the stamp no longer stands
        // at the start of its line.
        if (kind == 5)
            bytes += "partial";
        // Kinds below 90 get a stamp and up to 99 bytes of padding, which shifts where blocks cut
        // the lines. Kinds 90 to 94 get text without a stamp, and 95 to 99 stay blank.
        if (kind < 90)
            bytes += FormatLogStamp(now) + " : 뮤타에게 12,345의 대미지를 줬습니다." +
                     std::string(static_cast<std::size_t>(pick(random)), 'x');
        else if (kind < 95)
            bytes += "no stamp here";
        bytes += kind % 2 ? "\r\n" : "\n";
    }
    lineStarts.push_back(static_cast<std::int64_t>(bytes.size()));
    return bytes;
}

TEST(LogRange, MadeUpLogsGiveTheRangeOfTheDefinition) {
    // The fixed seed repeats the same logs on every run with one standard library; another library
    // may draw other numbers from its distribution.
    std::mt19937 random(38);
    for (int file = 0; file < 4; ++file) {
        std::vector<std::int64_t> starts;
        const std::string bytes = RandomLog(random, starts);
        const CMemoryFile log(bytes);
        std::uniform_int_distribution<std::size_t> line(0, starts.size() - 1);
        for (int round = 0; round < 40; ++round) {
            // The first round takes the whole file. Later ones may draw any line start, even 0,
            // which leaves no lines at all.
            const std::int64_t endPoint = round == 0 ? log.Size() : starts[line(random)];
            // Drawn from the whole file, so the bound may lie in lines past the end point, or come
            // from a line without a stamp. Both functions get the same value either way.
            const std::int64_t someStamp = ReadLogStamp(std::string_view(bytes).substr(
                static_cast<std::size_t>(starts[line(random)])));
            LogRangeBounds bounds;
            // The four kinds of bounds take turns. The `lastSeconds` values run from 60 to 2220
            // alone, and from 1800 to 23400 seconds together with `until`, so some reach back
            // across the clock steps of hours.
            switch (round % 4) {
            case 0: bounds.lastSeconds = 60 * (1 + round); break;
            case 1: bounds.since = someStamp; break;
            case 2: bounds.until = someStamp; break;
            default:
                bounds.lastSeconds = 600 * round;
                bounds.until = someStamp;
            }
            SCOPED_TRACE("file " + std::to_string(file) + " round " + std::to_string(round));
            LogByteRange range;
            ASSERT_TRUE(FindLogRange(log, endPoint, bounds, range));
            EXPECT_EQ(range, RangeByDefinition(bytes, endPoint, bounds));
        }
    }
}

// One byte past the end is enough: the call must report failure and not give a range for bytes
// that the file does not hold.
TEST(LogRange, FailsOnAFileShorterThanItsEndPoint) {
    const CMemoryFile file(At("10:00:00"));
    LogByteRange range;
    EXPECT_FALSE(FindLogRange(file, file.Size() + 1, Last(60), range));
}

struct SliceCase {
    const char* name;
    LogByteRange range;
    // Counted from the start of the range: offset 1 in the range {2, 6} is byte 3 of the file, so
    // two bytes asked give "34".
    std::int64_t offset;
    std::size_t asked;
    std::string expected;
};

void PrintTo(const SliceCase& c, std::ostream* out) { *out << c.name; }

class LogFileSliceCases : public testing::TestWithParam<SliceCase> {};

TEST_P(LogFileSliceCases, ReadsWithinItsRange) {
    const CMemoryFile file("0123456789");
    const CLogFileSlice slice(file, GetParam().range);
    std::string buffer(GetParam().asked, '?');
    const std::int64_t got = slice.ReadAt(GetParam().offset, buffer);
    // Only the bytes reported as read are compared; a negative result counts as none, since it
    // would turn into a huge length in substr.
    EXPECT_EQ(buffer.substr(0, static_cast<std::size_t>(std::max<std::int64_t>(got, 0))),
              GetParam().expected);
    // A range may reach past the file: {7, 20} over 10 bytes has the size 10 - 7 = 3, and a read
    // at offset 1 gives the last two bytes, "89".
    EXPECT_EQ(slice.Size(), std::min<std::int64_t>(GetParam().range.end, 10) - GetParam().range.begin);
}

INSTANTIATE_TEST_SUITE_P(
    Reads, LogFileSliceCases,
    testing::Values(SliceCase{"Whole", {2, 6}, 0, 10, "2345"},
                    SliceCase{"Middle", {2, 6}, 1, 2, "34"},
                    SliceCase{"PastTheEnd", {2, 6}, 4, 3, ""},
                    SliceCase{"FileShorterThanTheRange", {7, 20}, 1, 10, "89"}),
    [](const testing::TestParamInfo<SliceCase>& c) { return std::string(c.param.name); });

} // namespace
} // namespace tallowick
