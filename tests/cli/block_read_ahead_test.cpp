// Reading a file a block ahead on a second thread: every byte once and in
// order, whatever the block size, an error told from the end of the file,
// and a caller that stops early leaves nothing hanging.
#include "block_read_ahead.h"
#include "shared_log_file.h"
#include "temp_log_file.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace tallowick::test {
namespace {

// A file whose every read fails.
class CUnreadableFile final : public ILogFile {
public:
    std::int64_t Size() const override { return 64; }
    std::int64_t ReadAt(std::int64_t, std::span<char>) const override { return -1; }
};

struct ReadCase {
    const char* what;
    std::size_t fileSize;
    std::size_t blockSize;
};

class BlockReadAhead : public testing::TestWithParam<ReadCase> {};

TEST_P(BlockReadAhead, GivesEveryByteOnceInOrder) {
    const ReadCase c = GetParam();
    std::string contents;
    for (std::size_t i = 0; i < c.fileSize; ++i)
        contents += static_cast<char>('a' + i * 7 % 26);
    CTempLogFile file;
    file.Append(contents);
    const CSharedLogFile open(file.Path());
    ASSERT_TRUE(open.IsOpen());

    cli::CBlockReadAhead blocks(open, c.blockSize);
    std::string read;
    for (std::string_view block; !(block = blocks.Next()).empty();) {
        EXPECT_LE(block.size(), c.blockSize);
        read += block;
    }
    EXPECT_EQ(read, contents);
    EXPECT_FALSE(blocks.Failed());
    EXPECT_TRUE(blocks.Next().empty()); // the end stays the end
}

INSTANTIATE_TEST_SUITE_P(Sizes, BlockReadAhead,
                         testing::Values(ReadCase{"empty", 0, 16},
                                         ReadCase{"one short block", 5, 16},
                                         ReadCase{"exactly one block", 16, 16},
                                         ReadCase{"many blocks and a short one", 1000, 7},
                                         ReadCase{"blocks of one byte", 100, 1}),
                         [](const testing::TestParamInfo<ReadCase>& param) {
                             std::string name = param.param.what;
                             for (char& ch : name)
                                 ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

TEST(BlockReadAheadStops, WhenTheCallerLeavesAfterTheFirstBlock) {
    CTempLogFile file;
    file.Append(std::string(100000, 'x'));
    const CSharedLogFile open(file.Path());
    ASSERT_TRUE(open.IsOpen());
    {
        cli::CBlockReadAhead blocks(open, 10);
        EXPECT_EQ(blocks.Next(), "xxxxxxxxxx");
    } // must return, with the reader thread waiting for a block back
}

TEST(BlockReadAheadStops, AtAReadErrorAndSaysSo) {
    const CUnreadableFile unreadable;
    cli::CBlockReadAhead blocks(unreadable, 64);
    EXPECT_TRUE(blocks.Next().empty());
    EXPECT_TRUE(blocks.Failed());
}

} // namespace
} // namespace tallowick::test
