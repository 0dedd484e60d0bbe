// Reading a file a block ahead on a second thread: every byte once and in
// order, whatever the block size, an error told from the end of the file,
// and a caller that stops early leaves nothing hanging.
#include "block_read_ahead.h"
#include "file_paths.h"
#include "temp_log_file.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <memory>
#include <string>

namespace tallowick::test {
namespace {

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

File Open(const std::filesystem::path& path) {
    return {cli::OpenFile(path, "rb"), &std::fclose};
}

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
    const File open = Open(file.Path());
    ASSERT_TRUE(open);

    cli::CBlockReadAhead blocks(open.get(), c.blockSize);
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
    const File open = Open(file.Path());
    ASSERT_TRUE(open);
    {
        cli::CBlockReadAhead blocks(open.get(), 10);
        EXPECT_EQ(blocks.Next(), "xxxxxxxxxx");
    } // must return, with the reader thread waiting for a block back
}

#ifndef _WIN32
TEST(BlockReadAheadStops, AtAReadErrorAndSaysSo) {
    // A folder opens as a stream on Linux, but reading it fails.
    const File open = Open(std::filesystem::temp_directory_path());
    ASSERT_TRUE(open);
    cli::CBlockReadAhead blocks(open.get(), 64);
    EXPECT_TRUE(blocks.Next().empty());
    EXPECT_TRUE(blocks.Failed());
}
#endif

} // namespace
} // namespace tallowick::test
