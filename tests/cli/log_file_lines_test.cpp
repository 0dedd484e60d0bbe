#include "log_file_lines.h"
#include "log_line_splitter.h"
#include "temp_log_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tallowick::test {
namespace {

using Lines = std::vector<std::u16string>;

Lines ReadAll(const std::filesystem::path& path, bool includeUnfinished) {
    Lines lines;
    const bool read = cli::ForEachLogFileLine(path, TextEncoding::Cp949, includeUnfinished,
                                              [&](std::u16string_view line) { lines.emplace_back(line); });
    EXPECT_TRUE(read);
    return lines;
}

// Whole files are read in blocks of a mebibyte: lines, characters and line
// ends that a block boundary cuts must come out as if nothing were cut.
TEST(ForEachLogFileLine, LinesCutByBlockBoundariesComeOutWhole) {
    constexpr std::size_t kBlock = 1 << 20;
    constexpr std::size_t kHalf = kBlock / 2;
    const std::string hangul = Cp949("고"); // two bytes
    std::string first = "a\r\n" + std::string(kHalf, 'p') + "\n";
    first += std::string(kBlock - first.size() - 1, 'x') + "\r"; // the CR ends the first block
    std::string second = "\n" + std::string(kHalf, 'q') + "\n";
    second += std::string(kBlock - second.size() - 1, 'y') + hangul + "\r\n"; // 고 cut by the second
    CTempLogFile file;
    file.Append(first + second + "tail");

    const Lines expected = {
        u"a\n",
        std::u16string(kHalf, u'p') + u"\n",
        std::u16string(kBlock - kHalf - 5, u'x') + u"\n",
        std::u16string(kHalf, u'q') + u"\n",
        std::u16string(kBlock - kHalf - 3, u'y') + u"고\n",
    };
    EXPECT_EQ(ReadAll(file.Path(), false), expected);
    Lines withTail = expected;
    withTail.push_back(u"tail");
    EXPECT_EQ(ReadAll(file.Path(), true), withTail);
}

// A line longer than the longest line the meter takes is skipped whole and
// counted; an unfinished last line that long is told apart, since its line
// feed may still come. The lines around them come out unharmed.
TEST(ForEachLogFileLine, OverLongLinesAreSkippedWholeAndCounted) {
    constexpr std::size_t kMax = CLogLineSplitter::kMaxLineBytes;
    CTempLogFile file;
    file.Append("a\n" + std::string(kMax, 'x') + "\nb\n" + std::string(kMax - 1, 'y') +
                "\n" + std::string(3 * kMax, 'z'));
    for (const bool includeUnfinished : {false, true}) {
        Lines lines;
        cli::LogFileReading reading;
        EXPECT_TRUE(cli::ForEachLogFileLine(
            file.Path(), TextEncoding::Cp949, includeUnfinished,
            [&](std::u16string_view line) { lines.emplace_back(line); }, &reading));
        EXPECT_EQ(lines, (Lines{u"a\n", u"b\n", std::u16string(kMax - 1, u'y') + u"\n"}));
        EXPECT_EQ(reading.skippedLines, 1);
        EXPECT_TRUE(reading.unfinishedTooLong);
    }
}

// Only a regular file is read: a folder or a device is refused at once, and
// the reason says so; a missing file gives the system's reason.
TEST(ForEachLogFileLine, RefusesWhatIsNotARegularFileAndSaysWhy) {
    CTempLogFile file;
#ifdef _WIN32
    const std::filesystem::path device = "NUL";
#else
    const std::filesystem::path device = "/dev/zero";
#endif
    for (const std::filesystem::path& path : {file.Folder(), device}) {
        SCOPED_TRACE(path.string());
        cli::LogFileReading reading;
        EXPECT_FALSE(cli::ForEachLogFileLine(path, TextEncoding::Cp949, true,
                                             [](std::u16string_view) {}, &reading));
        EXPECT_EQ(reading.failure, "not a regular file");
    }
    cli::LogFileReading reading;
    EXPECT_FALSE(cli::ForEachRawLogFileLine(file.Folder() / "missing.log", true,
                                            [](std::string_view) {}, &reading));
    EXPECT_NE(reading.failure, "");
    EXPECT_NE(reading.failure, "not a regular file");
}

TEST(ForEachLogFileLine, BlankLinesAreKept) {
    CTempLogFile file;
    file.Append("\r\na\n\n");
    EXPECT_EQ(ReadAll(file.Path(), false), (Lines{u"\n", u"a\n", u"\n"}));
}

} // namespace
} // namespace tallowick::test
