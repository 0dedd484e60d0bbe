// Classifying a log file's lines on several threads: the same lines, in the
// same order, with the same verdicts and amounts as one classifier taking
// the file line by line, the lines without a verdict handed on between them, whatever the block size and the number of threads;
// over-long lines skipped and counted as the line reader does; a read error
// told from the end; a caller that stops early leaves nothing hanging.
#include "classifying_reader.h"
#include "log_file_lines.h"
#include "log_generator.h"
#include "log_line_splitter.h"
#include "shared_log_file.h"
#include "temp_log_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <span>
#include <string>
#include <vector>

namespace tallowick::test {
namespace {

const grammar::PartyNames kNames = {u"카이렌", u"뮤타", std::u16string(grammar::kEmptyPartyName),
                                    u"라이", std::u16string(grammar::kEmptyPartyName)};

void SetUpClassifier(CRawLineClassifier& classifier) {
    classifier.SetUp(TextEncoding::Cp949, kNames);
}

struct Found {
    std::string bytes;
    grammar::LineVerdict verdict;
    std::int64_t amount = 0;
    TargetRanges targets;
    bool operator==(const Found&) const = default;
};

struct Reading {
    std::vector<Found> found;
    long long lines = 0;
    std::int64_t skipped = 0;
    bool unfinishedTooLong = false;
    bool operator==(const Reading&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Reading& r) {
    return out << r.found.size() << " lines found of " << r.lines << ", " << r.skipped
               << " skipped";
}

// One classifier, line by line, as the other commands read a file.
Reading ReadLineByLine(const std::filesystem::path& path) {
    CRawLineClassifier classifier;
    SetUpClassifier(classifier);
    Reading r;
    cli::LogFileReading reading;
    EXPECT_TRUE(cli::ForEachRawLogFileLine(path, false, [&](std::string_view line) {
        ++r.lines;
        const grammar::LineVerdict verdict = classifier.Classify(line);
        if (verdict != grammar::LineVerdict{})
            r.found.push_back({std::string(line), verdict, classifier.AmountFor(verdict),
                               classifier.TargetRangesFor(verdict)});
        else
            r.found.push_back({std::string(line), verdict, 0, {}});
    }, &reading));
    r.skipped = reading.skippedLines;
    r.unfinishedTooLong = reading.unfinishedTooLong;
    return r;
}

Reading ReadClassified(const std::filesystem::path& path, unsigned threads,
                       std::size_t blockSize = cli::kLogFileBlockSize) {
    Reading r;
    cli::LogFileReading reading;
    EXPECT_TRUE(cli::ForEachClassifiedLogFileLine(
        path, SetUpClassifier, threads,
        [&](const ClassifiedLine& line) {
            r.found.push_back({std::string(line.bytes), line.verdict, line.amount, line.targets});
        },
        r.lines, &reading, blockSize,
        [&](std::string_view bytes, std::span<const std::uint32_t> starts) {
            for (const std::uint32_t start : starts) {
                const std::string_view rest = bytes.substr(start);
                r.found.push_back({std::string(rest.substr(0, rest.find('\n') + 1)), {}, 0, {}});
            }
        }));
    r.skipped = reading.skippedLines;
    r.unfinishedTooLong = reading.unfinishedTooLong;
    return r;
}

std::string GeneratedLines(int count) {
    cli::CLogGenerator generator(7, {"카이렌", "뮤타", "", "라이", ""});
    std::string lines;
    for (int i = 0; i < count; ++i)
        lines += generator.NextLine();
    return lines;
}

struct FileCase {
    const char* name;
    std::string contents;
};

void PrintTo(const FileCase& c, std::ostream* out) { *out << c.name; }

class ClassifiedLogLines : public testing::TestWithParam<FileCase> {};

TEST_P(ClassifiedLogLines, AgreeWithOneClassifierLineByLine) {
    CTempLogFile file;
    file.Append(GetParam().contents);
    const Reading expected = ReadLineByLine(file.Path());
    for (const std::size_t blockSize : {1u, 2u, 5u, 64u, 1000u, 1u << 20}) {
        for (const unsigned threads : {1u, 2u, 4u}) {
            SCOPED_TRACE("block " + std::to_string(blockSize) + ", threads " +
                         std::to_string(threads));
            EXPECT_EQ(ReadClassified(file.Path(), threads, blockSize), expected);
        }
    }
}

const std::string kDamage = Cp949("2026.12.15 20:13:05 : 카이렌이 고블린에게 1,234의 대미지를 줬습니다.");

INSTANTIATE_TEST_SUITE_P(
    Files, ClassifiedLogLines,
    testing::Values(
        FileCase{"Empty", ""},
        FileCase{"NoLineFeed", kDamage},
        FileCase{"OneLine", kDamage + "\n"},
        // Blank lines, both line ends, a CR inside a line, and a last line
        // that is not finished: it is not classified.
        FileCase{"LineEndsAndBlankLines",
                 "\n\r\n" + kDamage + "\r\n" + kDamage + "\n\n" + Cp949("a\rb\r\n") + kDamage},
        FileCase{"GeneratedLog", GeneratedLines(150)}),
    [](const testing::TestParamInfo<FileCase>& param) { return std::string(param.param.name); });

TEST(ClassifiedLogLinesOverLong, AreSkippedAndCountedAsByTheLineReader) {
    constexpr std::size_t kMax = CLogLineSplitter::kMaxLineBytes;
    CTempLogFile file;
    file.Append(kDamage + "\n" + std::string(kMax, 'x') + "\n" + kDamage + "\r\n" +
                std::string(kMax - 1, 'y') + "\n" + kDamage + "\n" + std::string(kMax + 5, 'z'));
    const Reading expected = ReadLineByLine(file.Path());
    EXPECT_EQ(expected.found.size(), 4u); // the y line passes no test
    EXPECT_EQ(expected.skipped, 1); // the x line
    EXPECT_TRUE(expected.unfinishedTooLong); // the z line, whose line feed may still come
    for (const unsigned threads : {1u, 2u})
        EXPECT_EQ(ReadClassified(file.Path(), threads), expected) << threads;
}

TEST(ClassifyingReaderStops, WhenTheCallerLeavesAfterTheFirstBlock) {
    CTempLogFile file;
    file.Append(GeneratedLines(2000));
    for (const unsigned threads : {1u, 2u, 3u}) {
        const CSharedLogFile open(file.Path());
        ASSERT_TRUE(open.IsOpen());
        CClassifyingReader blocks(open, 100, SetUpClassifier, threads);
        const CClassifyingReader::Block* first = blocks.Next();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->bytes.size(), 100u);
    } // must return, with the threads waiting for blocks back
}

// A file whose reads fail after the first `goodReads`.
class CFailingFile final : public ILogFile {
public:
    explicit CFailingFile(int goodReads) : m_goodReads(goodReads) {}
    std::int64_t Size() const override { return 1 << 20; }
    std::int64_t ReadAt(std::int64_t, std::span<char> buffer) const override {
        if (m_goodReads-- <= 0)
            return -1;
        std::fill(buffer.begin(), buffer.end(), '\n');
        return static_cast<std::int64_t>(buffer.size());
    }

private:
    mutable std::atomic<int> m_goodReads;
};

TEST(ClassifyingReaderStops, AtAReadErrorAndSaysSo) {
    for (const int goodReads : {0, 3}) {
        const CFailingFile failing(goodReads);
        CClassifyingReader blocks(failing, 64, SetUpClassifier, 2);
        int handed = 0;
        while (blocks.Next())
            ++handed;
        EXPECT_EQ(handed, goodReads);
        EXPECT_TRUE(blocks.Failed());
    }
}

} // namespace
} // namespace tallowick::test
