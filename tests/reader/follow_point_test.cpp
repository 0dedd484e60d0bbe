/*
 * Tests the follow point of CLogTailReader, the byte offset that parts the lines already in a file
 * from those the polls hand on. It is -1 until a first poll sets it to the start of the line that
 * poll keeps. The tests poll an in-memory file, change its bytes between polls and look at the
 * offset again. One group checks where the first poll puts it, another what later polls, a restart
 * or a replaced file do to it.
 */
#include "log_line_splitter.h"
#include "log_tail_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace tallowick {
namespace {

using namespace std::string_literals;

class CGrowingFile final : public ILogFile {
public:
    std::string bytes;
    std::int64_t Size() const override { return static_cast<std::int64_t>(bytes.size()); }
    std::int64_t ReadAt(std::int64_t offset, std::span<char> buffer) const override {
        // Zero means the end of the file; a read that reaches past the end comes back short.
        if (offset >= Size())
            return 0;
        const std::size_t n = std::min(buffer.size(), bytes.size() - static_cast<std::size_t>(offset));
        std::memcpy(buffer.data(), bytes.data() + offset, n);
        return static_cast<std::int64_t>(n);
    }
};

// Cuts the bytes with the splitter, so zero bytes and line ends count here by the splitter's rules
// and not by a second set written for the test.
std::vector<std::string> NonBlankLines(std::string_view bytes) {
    std::vector<std::string> lines;
    CLogLineSplitter splitter;
    splitter.Feed(bytes, [&](std::string_view line) {
        if (!IsBlankLine(line))
            lines.emplace_back(line);
    });
    return lines;
}

struct FollowCase {
    const char* name;
    std::string before; // the file at the first poll
    std::string after;  // appended later
    // Byte offset expected after the first poll. In "a\nbb\nccc\n" the kept line "ccc" starts at 2
    // + 3 = 5; with only blank lines it is the end of the file.
    std::int64_t followPoint;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FollowCase. It prints the name in place of the raw bytes.
void PrintTo(const FollowCase& c, std::ostream* out) { *out << c.name; }

class FollowPointCases : public testing::TestWithParam<FollowCase> {};

// The lines before the follow point and the lines the polls hand on are the
// file's lines, each once.
TEST_P(FollowPointCases, SplitsTheFileIntoEarlierAndFollowedLines) {
    const FollowCase& c = GetParam();
    CGrowingFile file;
    file.bytes = c.before;
    CLogTailReader reader;
    EXPECT_EQ(reader.FollowPoint(), -1);
    CLogTailReader::RawLines lines, followed;
    reader.Poll(file, lines);
    // The next poll fills `lines` afresh, so this batch is saved first.
    followed = lines;
    EXPECT_EQ(reader.FollowPoint(), c.followPoint);
    file.bytes += c.after;
    reader.Poll(file, lines);
    followed.insert(followed.end(), lines.begin(), lines.end());
    EXPECT_EQ(reader.FollowPoint(), c.followPoint); // later polls leave it

    // For LastLineKept the first 5 bytes give "a" and "bb", and the polls give "ccc" and "d":
    // together the file's four lines. An offset too small would repeat a line, one too large would
    // lose one.
    std::vector<std::string> all =
        NonBlankLines(std::string_view(file.bytes).substr(0, static_cast<std::size_t>(c.followPoint)));
    all.insert(all.end(), followed.begin(), followed.end());
    EXPECT_EQ(all, NonBlankLines(file.bytes));
}

INSTANTIATE_TEST_SUITE_P(
    Files, FollowPointCases,
    testing::Values(FollowCase{"Empty", "", "a\n", 0},
                    FollowCase{"LastLineKept", "a\nbb\nccc\n", "d\n", 5},
                    FollowCase{"UnfinishedLastLine", "a\nbb\ncc", "c\nd\n", 2},
                    FollowCase{"BlankLinesAfterTheKeptLine", "a\nbb\n\r\n\n", "d\n", 2},
                    FollowCase{"LineAfterZeroBytes", "a\n\0\0bb\n"s, "d\n", 4},
                    FollowCase{"NoLineFeedYet", "abc", "def\ng\n", 0},
                    FollowCase{"OnlyBlankLines", "\n\r\n", "d\n", 3}),
    [](const testing::TestParamInfo<FollowCase>& c) { return std::string(c.param.name); });

struct LaterCase {
    const char* name;
    bool stopAndStart;    // a first poll again, as after Stop
    std::string written;  // what the file holds at the next poll
    std::int64_t followPoint;
};

void PrintTo(const LaterCase& c, std::ostream* out) { *out << c.name; }

class FollowPointLater : public testing::TestWithParam<LaterCase> {};

// The first poll keeps "bbbb" at offset 5. Growth leaves that alone, even when a restart makes the
// next poll hand on only "dddd" from offset 15. A file shorter than the 10 bytes read, or one
// whose earlier bytes changed, counts as a new start and gives 0.
TEST_P(FollowPointLater, StaysUnlessTheFileStartsAgain) {
    CGrowingFile file;
    file.bytes = "aaaa\nbbbb\n";
    CLogTailReader reader;
    CLogTailReader::RawLines lines;
    reader.Poll(file, lines);
    ASSERT_EQ(reader.FollowPoint(), 5);
    if (GetParam().stopAndStart)
        reader.MarkFirstPoll();
    file.bytes = GetParam().written;
    reader.Poll(file, lines);
    EXPECT_EQ(reader.FollowPoint(), GetParam().followPoint);
}

INSTANTIATE_TEST_SUITE_P(
    Polls, FollowPointLater,
    testing::Values(LaterCase{"Grown", false, "aaaa\nbbbb\ncccc\n", 5},
                    LaterCase{"StopAndStartAgain", true, "aaaa\nbbbb\ncccc\ndddd\n", 5},
                    LaterCase{"Truncated", false, "x\n", 0},
                    LaterCase{"ReplacedByALongerFile", false, "zzzz\nzzzz\nzzzz\n", 0}),
    [](const testing::TestParamInfo<LaterCase>& c) { return std::string(c.param.name); });

TEST(FollowPoint, NewFileForgetsIt) {
    CGrowingFile file;
    file.bytes = "a\nb\n";
    CLogTailReader reader;
    CLogTailReader::RawLines lines;
    reader.Poll(file, lines);
    ASSERT_EQ(reader.FollowPoint(), 2);
    // The offset belongs to the old file, so it goes at once and not only at the next poll.
    reader.StartNewFile();
    EXPECT_EQ(reader.FollowPoint(), -1);
}

} // namespace
} // namespace tallowick
