#include "log_file_lines.h"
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
    const std::string hangul = Cp949("고"); // two bytes
    std::string first = "a\r\n";
    first += std::string(kBlock - first.size() - 1, 'x') + "\r"; // the CR ends the first block
    std::string second = "\n" + std::string(kBlock - 2, 'y') + hangul + "\r\n"; // 고 cut by the second
    const std::string unfinished = "tail";
    CTempLogFile file;
    file.Append(first + second + unfinished);

    const Lines expected = {
        u"a\n",
        std::u16string(kBlock - 4, u'x') + u"\n",
        std::u16string(kBlock - 2, u'y') + u"고\n",
    };
    EXPECT_EQ(ReadAll(file.Path(), false), expected);
    Lines withTail = expected;
    withTail.push_back(u"tail");
    EXPECT_EQ(ReadAll(file.Path(), true), withTail);
}

TEST(ForEachLogFileLine, BlankLinesAreKept) {
    CTempLogFile file;
    file.Append("\r\na\n\n");
    EXPECT_EQ(ReadAll(file.Path(), false), (Lines{u"\n", u"a\n", u"\n"}));
}

} // namespace
} // namespace tallowick::test
