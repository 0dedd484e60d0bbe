#include "log_file.h"
#include "log_tail_reader.h"
#include "temp_log_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <span>
#include <string>
#include <vector>

namespace tallowick::test {
namespace {

using RawLines = CLogTailReader::RawLines;
using Lines = std::vector<std::u16string>;

// The lines as the meter decodes those it shows.
Lines Decoded(const RawLines& raw) {
    CLogLineSplitter decoder;
    Lines lines;
    for (const std::string& line : raw)
        lines.emplace_back(decoder.DecodeLine(line));
    return lines;
}

// What happens to the file (or the reader) before a poll.
enum class Action {
    Append,  // the game appends `bytes`
    Rewrite, // the file is truncated and `bytes` written in its place
    NewFile, // a file is chosen anew; it holds `bytes`
};

struct Step {
    Action action;
    std::string bytes;
    Lines handedOn;         // what the poll after the action must give back
    bool afterStop = false; // Stop and Start before the action: the poll is a first poll
};

struct Scenario {
    std::string name;
    std::vector<Step> steps;
};

std::ostream& operator<<(std::ostream& out, const Scenario& scenario) { return out << scenario.name; }

std::string Repeat(char c, std::size_t count) { return std::string(count, c); }
std::u16string Repeat16(char16_t c, std::size_t count) { return std::u16string(count, c); }

std::vector<Scenario> Scenarios() {
    constexpr std::size_t kMax = CLogLineSplitter::kMaxLineBytes;
    const std::string hit = Cp949("고블린에게 1,234의 대미지를 줬습니다.");
    const std::u16string hit16 = u"고블린에게 1,234의 대미지를 줬습니다.\n";
    return {
        {"FirstPollHandsOnOnlyTheLastLine",
         {{Action::Append, "a\nb\nc\n", {u"c\n"}}, {Action::Append, "", {}}}},
        {"FirstPollOfAnEmptyFileHandsOnNothing",
         {{Action::Append, "", {}}, {Action::Append, "a\n", {u"a\n"}}}},
        {"FirstPollSkipsAnUnfinishedLastLine",
         {{Action::Append, "a\nb\nhalf", {u"b\n"}}, {Action::Append, " done\n", {u"half done\n"}}}},
        {"FirstPollWithoutACompleteLine",
         {{Action::Append, "half", {}}, {Action::Append, "\nb\n", {u"half\n", u"b\n"}}}},
        {"FirstPollLooksPastBlankLastLines",
         {{Action::Append, "a\nb\n\r\n\n", {u"b\n"}}, {Action::Append, "c\n", {u"c\n"}}}},
        {"FirstPollOfBlankLinesOnly",
         {{Action::Append, "\n\r\n\n", {}}, {Action::Append, "a\n", {u"a\n"}}}},
        {"LaterPollsHandOnEveryNewLineOnceInOrder",
         {{Action::Append, "a\n", {u"a\n"}},
          {Action::Append, "b\nc\n", {u"b\n", u"c\n"}},
          {Action::Append, "", {}},
          {Action::Append, "d\n", {u"d\n"}}}},
        {"UnfinishedLineIsHandedOnWholeOnceCompleted",
         {{Action::Append, "a\n", {u"a\n"}},
          {Action::Append, "b\nha", {u"b\n"}},
          {Action::Append, "l", {}},
          {Action::Append, "f\r", {}},
          {Action::Append, "\nc", {u"half\n"}},
          {Action::Append, "\n", {u"c\n"}}}},
        {"BlankLastLineKeepsTheLineBeforeIt",
         {{Action::Append, "a\n", {u"a\n"}}, {Action::Append, "b\r\n\r\n", {u"b\n"}}}},
        {"CarriageReturnIsDroppedOnlyBeforeALineFeed",
         {{Action::Append, "a\r\n", {u"a\n"}}, {Action::Append, "b\rc\r\r\n", {u"b\rc\r\n"}}}},
        {"LongLinesAreNeverCut",
         {{Action::Append, "a\n", {u"a\n"}},
          {Action::Append, Repeat('x', 500) + "\n" + Repeat('y', 100'000) + "\r\n",
           {Repeat16(u'x', 500) + u"\n", Repeat16(u'y', 100'000) + u"\n"}}}},
        {"FirstPollReadsALongLastLineWhole",
         {{Action::Append, "a\n" + Repeat('z', 200'000) + "\n", {Repeat16(u'z', 200'000) + u"\n"}}}},
        {"HangulIsDecoded", {{Action::Append, hit + "\r\n", {hit16}}}},
        {"InvalidBytesBecomeReplacementCharacters",
         {{Action::Append, "a\n", {u"a\n"}},
          {Action::Append, "\x80x\xFF\n\xB0\r\n" + hit.substr(0, 1) + "\n",
           {u"\uFFFDx\uFFFD\n", u"\uFFFD\n", u"\uFFFD\n"}}}},
        {"StopAndStartOnAnUnchangedFileHandsOnNothing",
         {{Action::Append, "a\nb\n", {u"b\n"}},
          {Action::Append, "", {}, true},
          {Action::Append, "c\nd\n", {u"c\n", u"d\n"}}}},
        {"LinesWrittenWhileStoppedGiveOnlyTheLastOne",
         {{Action::Append, "a\n", {u"a\n"}},
          {Action::Append, "b\nc\n", {u"c\n"}, true},
          {Action::Append, "d\n", {u"d\n"}}}},
        {"TruncatedFileIsFollowedFromItsStart",
         {{Action::Append, "first\nsecond\n", {u"second\n"}},
          {Action::Rewrite, "x\ny\n", {u"x\n", u"y\n"}},
          {Action::Append, "z\n", {u"z\n"}}}},
        {"FileTruncatedToNothingThenGrowing",
         {{Action::Append, "abc\n", {u"abc\n"}},
          {Action::Rewrite, "", {}},
          {Action::Append, "x\nhalf", {u"x\n"}},
          {Action::Append, "\n", {u"half\n"}}}},
        {"ReplacementThatGrewPastTheOldPositionIsReadFromItsStart",
         {{Action::Append, "old line\n", {u"old line\n"}},
          {Action::Rewrite, "new line one\nnew two\n", {u"new line one\n", u"new two\n"}}}},
        {"ReplacementOfTheSameSizeIsSeenOnceItGrows",
         {{Action::Append, "aa\n", {u"aa\n"}},
          {Action::Rewrite, "bb\n", {}},
          {Action::Append, "cc\n", {u"bb\n", u"cc\n"}}}},
        {"TruncationDuringAStopGivesTheNewLastLine",
         {{Action::Append, "aaaaaa\nbbbbbb\n", {u"bbbbbb\n"}},
          {Action::Rewrite, "c\nd\n", {u"d\n"}, true}}},
        {"NewFileIsReadFromItsStart",
         {{Action::Append, "a\nb\n", {u"b\n"}},
          {Action::NewFile, "x\ny\nzzzzzz\n", {u"zzzzzz\n"}},
          {Action::Append, "w\n", {u"w\n"}}}},
        {"LineOfTheLongestLengthIsHandedOn",
         {{Action::Append, "a\n", {u"a\n"}},
          {Action::Append, Repeat('x', kMax - 2) + "\r\n", {Repeat16(u'x', kMax - 2) + u"\n"}}}},
        {"OverLongLineIsSkippedWhole",
         {{Action::Append, "a\n", {u"a\n"}},
          {Action::Append, Repeat('x', kMax - 1) + "\r\nb\n", {u"b\n"}}}},
        {"OverLongUnfinishedLineIsSkippedAcrossPolls",
         {{Action::Append, "a\n", {u"a\n"}},
          {Action::Append, Repeat('x', kMax - 10), {}},
          {Action::Append, Repeat('x', 100), {}},
          {Action::Append, "tail\nb", {}},
          {Action::Append, "\n", {u"b\n"}}}},
        {"FirstPollSkipsAnOverLongLastLine",
         {{Action::Append, "a\n" + Repeat('x', kMax + 5) + "\n", {}},
          {Action::Append, "b\n", {u"b\n"}}}},
        {"FirstPollJoinsTheUnfinishedPartKeptBeforeStop",
         {{Action::Append, "a\n", {u"a\n"}},
          {Action::Append, "ha", {}},
          {Action::Append, "lf\n", {u"half\n"}, true}}},
        {"NewShorterFileIsReadFromItsStart",
         {{Action::Append, "a long first line\nanother long line\n", {u"another long line\n"}},
          {Action::NewFile, "q\n", {u"q\n"}}}},
        // A run of zero bytes ends the text before it, which is dropped; the
        // line after it starts at its own first byte, time stamp and all.
        {"WriterThatKeptItsOffsetOverATruncationLeavesAHole",
         {{Action::Append, "first\nsecond\n", {u"second\n"}},
          {Action::Rewrite, Repeat('\0', kMax + 100) + hit + "\r\n", {hit16}},
          {Action::Append, "c\n", {u"c\n"}}}},
        {"RunOfZerosEndsTheLineBeforeIt",
         {{Action::Append, "a\n", {u"a\n"}},
          {Action::Append, "half" + Repeat('\0', 10) + "b\n", {u"b\n"}}}},
        {"ZerosArrivingBetweenPollsEndTheUnfinishedLine",
         {{Action::Append, "a\n", {u"a\n"}},
          {Action::Append, "half", {}},
          {Action::Append, Repeat('\0', 4), {}},
          {Action::Append, "b\n", {u"b\n"}}}},
        {"ZerosEndAnOverLongLineThatIsBeingSkipped",
         {{Action::Append, "a\n", {u"a\n"}},
          {Action::Append, Repeat('x', kMax + 10), {}},
          {Action::Append, Repeat('\0', 3) + "b\n", {u"b\n"}}}},
        {"FirstPollTakesTheLineAfterZeros",
         {{Action::Append, "a\n" + Repeat('\0', 5) + "b\n", {u"b\n"}}}},
        {"FirstPollLooksPastZerosAndABlankLine",
         {{Action::Append, "a\nhalf" + Repeat('\0', 3) + "\r\n", {u"a\n"}}}},
        {"FirstPollLooksPastZerosAfterAnOverLongLine",
         {{Action::Append, "a\n" + Repeat('x', kMax + 10) + Repeat('\0', 3) + "\r\n", {u"a\n"}},
          {Action::Append, "b\n", {u"b\n"}}}},
    };
}

class LogTailReaderScenario : public testing::TestWithParam<Scenario> {};

TEST_P(LogTailReaderScenario, HandsOnEachCompleteLineOnce) {
    CTempLogFile file;
    CLogTailReader reader;
    RawLines lines;
    int stepNumber = 0;
    for (const Step& step : GetParam().steps) {
        SCOPED_TRACE("step " + std::to_string(++stepNumber));
        if (step.afterStop)
            reader.MarkFirstPoll();
        switch (step.action) {
        case Action::Append:
            file.Append(step.bytes);
            break;
        case Action::Rewrite:
            file.Rewrite(step.bytes);
            break;
        case Action::NewFile:
            file.Rewrite(step.bytes);
            reader.StartNewFile();
            break;
        }
        const bool firstPoll = reader.LastBatch() == -1;
        ASSERT_EQ(reader.Poll(file.Path(), lines), CLogTailReader::PollResult::Read);
        EXPECT_EQ(Decoded(lines), step.handedOn);
        EXPECT_EQ(reader.LastBatch(), static_cast<int>(lines.size()));
        // A later poll reads to the end of the file; a first poll stops just
        // past the last complete line, and the next poll reads on from there.
        const std::string contents = file.Contents();
        const std::size_t lastLf = contents.rfind('\n');
        if (firstPoll)
            EXPECT_EQ(reader.ReadPos(),
                      lastLf == std::string::npos ? 0 : static_cast<std::int64_t>(lastLf) + 1);
        else
            EXPECT_EQ(reader.ReadPos(), static_cast<std::int64_t>(contents.size()));
    }
}

INSTANTIATE_TEST_SUITE_P(Polls, LogTailReaderScenario, testing::ValuesIn(Scenarios()),
                         [](const auto& param) { return param.param.name; });

// The game writes a line in two parts, cut at any byte: between the two
// bytes of a Hangul character, or between the carriage return and the line
// feed. The reader must give the line back once, whole.
TEST(LogTailReaderCutLine, LineWrittenInTwoPartsIsHandedOnOnceWhole) {
    const std::string line = Cp949("2024.06.01 12:00:00 : 카이렌이 고블린에게 1,234의 대미지를 줬습니다.\r\n");
    const std::u16string expected = u"2024.06.01 12:00:00 : 카이렌이 고블린에게 1,234의 대미지를 줬습니다.\n";
    for (std::size_t cut = 0; cut <= line.size(); ++cut) {
        SCOPED_TRACE("cut after byte " + std::to_string(cut));
        CTempLogFile file;
        file.Append("before\n");
        CLogTailReader reader;
        RawLines lines;
        ASSERT_EQ(reader.Poll(file.Path(), lines), CLogTailReader::PollResult::Read);

        RawLines handedOn;
        file.Append(line.substr(0, cut));
        reader.Poll(file.Path(), lines);
        handedOn.insert(handedOn.end(), lines.begin(), lines.end());
        file.Append(line.substr(cut));
        reader.Poll(file.Path(), lines);
        handedOn.insert(handedOn.end(), lines.begin(), lines.end());
        EXPECT_EQ(Decoded(handedOn), Lines{expected});
    }
}

// A burst far larger than one poll takes (a replaced log of gigabytes, say)
// is handed on over several polls, every line once and in order.
TEST(LogTailReaderBurst, HugeBurstIsHandedOnInPartsWithoutLosingALine) {
    CTempLogFile file;
    CLogTailReader reader;
    RawLines lines;
    reader.Poll(file.Path(), lines);

    const std::size_t count = 3 * CLogTailReader::kMaxBytesPerPoll / 16;
    std::string burst;
    for (std::size_t i = 0; i < count; ++i)
        burst += "line " + std::to_string(i) + "\r\n";
    file.Append(burst);

    std::size_t next = 0;
    int polls = 0;
    do {
        reader.Poll(file.Path(), lines);
        ++polls;
        for (const std::string& line : lines) {
            ASSERT_LT(next, count);
            ASSERT_EQ(line, "line " + std::to_string(next++) + "\r\n");
        }
    } while (!lines.empty());
    EXPECT_EQ(next, count);
    EXPECT_GT(polls, 2); // the burst did not come in one poll
}

// Lines are handed on as the game wrote them, line end and invalid bytes
// included: decoding them is left to the meter.
TEST(LogTailReaderRawBytes, LinesAreHandedOnAsWritten) {
    CTempLogFile file;
    file.Append("a\n");
    CLogTailReader reader;
    RawLines lines;
    reader.Poll(file.Path(), lines);
    const std::string hangul = Cp949("카이렌");
    file.Append("b\r\n\x80x\rc\n" + hangul + "\r\r\n");
    reader.Poll(file.Path(), lines);
    EXPECT_EQ(lines, (RawLines{"b\r\n", "\x80x\rc\n", hangul + "\r\r\n"}));
}

// A file that cannot be opened changes nothing, and reading goes on where it
// stood once the file is back.
enum class Unopenable { Missing, Folder };

class LogTailReaderCannotOpen : public testing::TestWithParam<Unopenable> {};

TEST_P(LogTailReaderCannotOpen, ChangesNothing) {
    CTempLogFile file;
    file.Append("a\nb\n");
    CLogTailReader reader;
    RawLines lines;
    reader.Poll(file.Path(), lines);
    const std::int64_t readPos = reader.ReadPos();

    const std::filesystem::path moved = file.Folder() / "moved.log";
    std::filesystem::rename(file.Path(), moved);
    if (GetParam() == Unopenable::Folder)
        std::filesystem::create_directory(file.Path());
    lines = {"stale"};
    EXPECT_EQ(reader.Poll(file.Path(), lines), CLogTailReader::PollResult::CannotOpen);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(reader.ReadPos(), readPos);
    EXPECT_EQ(reader.LastBatch(), 1);

    std::filesystem::remove(file.Path());
    std::filesystem::rename(moved, file.Path());
    file.Append("c\n");
    EXPECT_EQ(reader.Poll(file.Path(), lines), CLogTailReader::PollResult::Read);
    EXPECT_EQ(Decoded(lines), Lines{u"c\n"});
}

INSTANTIATE_TEST_SUITE_P(Files, LogTailReaderCannotOpen,
                         testing::Values(Unopenable::Missing, Unopenable::Folder));

TEST(LogTailReaderCannotOpen, FirstPollStaysAFirstPollUntilTheFileOpens) {
    CTempLogFile file;
    const std::filesystem::path missing = file.Folder() / "later.log";
    CLogTailReader reader;
    RawLines lines;
    EXPECT_EQ(reader.Poll(missing, lines), CLogTailReader::PollResult::CannotOpen);
    EXPECT_EQ(reader.LastBatch(), -1);

    file.Append("a\nb\n");
    std::filesystem::rename(file.Path(), missing);
    EXPECT_EQ(reader.Poll(missing, lines), CLogTailReader::PollResult::Read);
    EXPECT_EQ(Decoded(lines), Lines{u"b\n"});
}

// The path is used whole, however deep the folder.
TEST(LogTailReaderPath, LongPathIsUsedWhole) {
    CTempLogFile file;
    std::filesystem::path deep = file.Folder();
    for (int i = 0; i < 6; ++i)
        deep /= "a-folder-with-a-rather-long-name-" + std::to_string(i);
    std::filesystem::create_directories(deep);
    const std::filesystem::path path = deep / "Chat.log";
    ASSERT_GT(path.native().size(), 200u);
    std::filesystem::rename(file.Path(), path);
    std::ofstream(path, std::ios::binary) << "one\ntwo\n";

    CLogTailReader reader;
    RawLines lines;
    EXPECT_EQ(reader.Poll(path, lines), CLogTailReader::PollResult::Read);
    EXPECT_EQ(Decoded(lines), Lines{u"two\n"});
}

} // namespace
} // namespace tallowick::test

namespace tallowick::test {
namespace {

// Zeros without a line feed (a file padded after a crash): no poll reads
// more than its share, none keeps the zeros, and the line written after
// them comes out once the reader has caught up. The zeros are no line, so
// nothing is counted as skipped.
TEST(LogTailReaderZeros, EachPollReadsABoundedPartAndTheNextLineComesOut) {
    constexpr std::int64_t kZeros = 5 * CLogTailReader::kMaxScanPerPoll / 2;
    for (const bool firstPollSeesZeros : {false, true}) {
        SCOPED_TRACE(firstPollSeesZeros ? "zeros before the first poll" : "zeros between polls");
        CTempLogFile file;
        file.Append("a\n");
        CLogTailReader reader;
        RawLines lines;
        if (!firstPollSeesZeros)
            reader.Poll(file.Path(), lines);
        std::filesystem::resize_file(file.Path(), 2 + kZeros);
        if (firstPollSeesZeros) {
            // The last line lies further back than a poll looks: the first
            // poll gives nothing rather than reading back without bound.
            reader.Poll(file.Path(), lines);
            EXPECT_EQ(Decoded(lines), Lines{});
        }
        file.Append("\nb\n");

        RawLines handedOn;
        std::int64_t before = reader.ReadPos();
        for (int poll = 0; poll < 100 && reader.ReadPos() < 2 + kZeros + 3; ++poll) {
            reader.Poll(file.Path(), lines);
            handedOn.insert(handedOn.end(), lines.begin(), lines.end());
            EXPECT_LE(reader.ReadPos() - before,
                      CLogTailReader::kMaxScanPerPoll + static_cast<std::int64_t>(CLogTailReader::kBlockSize));
            before = reader.ReadPos();
        }
        EXPECT_EQ(Decoded(handedOn), Lines{u"b\n"});
        EXPECT_EQ(reader.SkippedLines(), 0);
    }
}

} // namespace
} // namespace tallowick::test

namespace tallowick::test {
namespace {

// A file in memory whose reads give one byte each, and of which the n-th
// read fails.
class COneByteFile final : public ILogFile {
public:
    std::int64_t Size() const override { return static_cast<std::int64_t>(bytes.size()); }
    std::int64_t ReadAt(std::int64_t offset, std::span<char> buffer) const override {
        if (offset < 0)
            ADD_FAILURE() << "read before the start of the file";
        if (failAtRead >= 0 && failAtRead-- == 0)
            return -1;
        if (offset < 0 || static_cast<std::size_t>(offset) >= bytes.size() || buffer.empty())
            return 0;
        buffer[0] = bytes[static_cast<std::size_t>(offset)];
        return 1;
    }
    std::string bytes;
    mutable int failAtRead = -1;
};

// A read that fails while the poll is still checking the bytes before the
// read position must leave that position where it was: every line once.
TEST(LogTailReaderFailedRead, FailureAtAnyReadHandsOnEveryLineOnce) {
    for (int failAt = 0; failAt < 60; ++failAt) {
        SCOPED_TRACE("read " + std::to_string(failAt) + " fails");
        COneByteFile file;
        file.bytes = "first line\nsecond line\n";
        CLogTailReader reader;
        RawLines lines;
        reader.Poll(file, lines);
        file.bytes += "third line\nfourth";

        RawLines handedOn;
        file.failAtRead = failAt;
        reader.Poll(file, lines);
        handedOn.insert(handedOn.end(), lines.begin(), lines.end());
        file.failAtRead = -1;
        file.bytes += "\n";
        reader.Poll(file, lines);
        handedOn.insert(handedOn.end(), lines.begin(), lines.end());
        EXPECT_EQ(Decoded(handedOn), (Lines{u"third line\n", u"fourth\n"}));
    }
}

} // namespace
} // namespace tallowick::test
