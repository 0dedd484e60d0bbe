/*
 * Checks WriteFileAtomically through what it leaves on disk: the target's bytes, the names in its
 * folder, and the returned string, which is empty on success and holds the reason on failure. Each
 * test works in the folder of its own CTempLogFile and, where it compares the whole listing, first
 * removes the log file there. Failure tests put an obstacle in the way and then check that what
 * stood before is still there. The tests that need POSIX limits or permission bits are built only
 * outside Windows.
 */
#include "atomic_file.h"
#include "temp_log_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#endif

namespace tallowick::test {
namespace {

namespace fs = std::filesystem;

// The names in a folder, sorted: a write leaves no temporary file behind.
std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
    {
        // Going through UTF-8 gives the same bytes on every platform, so Korean names can be
        // compared with the literals in the cases.
        const std::u8string name = entry.path().filename().u8string();
        names.emplace_back(name.begin(), name.end());
    }
    std::sort(names.begin(), names.end());
    return names;
}

struct WriteCase {
    const char* name;
    const char* fileName; // UTF-8
    bool existing;        // a file with "old contents" is there first
    std::string bytes;
};

class AtomicWrite : public testing::TestWithParam<WriteCase> {};

TEST_P(AtomicWrite, GivesTheFileExactlyTheBytesAndLeavesNothingElse) {
    const WriteCase& c = GetParam();
    CTempLogFile scratch; // its folder; the log file itself is not used
    fs::remove(scratch.Path());
    // The cast to char8_t makes the path constructor read the name as UTF-8; plain char would be
    // taken in the native narrow encoding on Windows.
    const fs::path path =
        scratch.Folder() / fs::path(reinterpret_cast<const char8_t*>(c.fileName));
    if (c.existing) {
        ASSERT_EQ(WriteFileAtomically(path, "old contents"), "");
    }
    EXPECT_EQ(WriteFileAtomically(path, c.bytes), "");
    std::string read;
    {
        // Binary mode keeps "\r\n" from being translated on Windows, which would hide a changed
        // byte.
        std::ifstream in(path, std::ios::binary);
        read.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    EXPECT_EQ(read, c.bytes);
    EXPECT_EQ(Names(scratch.Folder()), std::vector<std::string>{c.fileName});
}

// The length 8 in the binary case counts the literal's closing zero too, so the file must hold two
// zero bytes. A write that treated the contents as a C string would stop after "a\r\nb".
INSTANTIATE_TEST_SUITE_P(
    Files, AtomicWrite,
    testing::Values(
        WriteCase{"NewFile", "tallowick.ini", false, "[meter]\nopacity = 178\n"},
        WriteCase{"ReplacesAFile", "tallowick.ini", true, "[meter]\nopacity = 255\n"},
        WriteCase{"EmptiesAFile", "tallowick.ini", true, ""},
        WriteCase{"KoreanName", "\xEC\x84\xA4\xEC\xA0\x95.ini", true, "\xEC\x84\xA4\n"}, // 설정.ini
        WriteCase{"BinaryBytesAndCarriageReturns", "report.html", false,
                  std::string("a\r\nb\0c\xFF", 8)},
        WriteCase{"LargerThanABlock", "report.html", true, std::string(3 << 20, 'x')}),
    [](const testing::TestParamInfo<WriteCase>& each) { return std::string(each.param.name); });

TEST(AtomicWriteFailure, AMissingFolderGivesItsReasonAndCreatesNothing) {
    CTempLogFile scratch;
    const fs::path path = scratch.Folder() / "missing" / "tallowick.ini";
    EXPECT_NE(WriteFileAtomically(path, "x"), "");
    EXPECT_FALSE(fs::exists(scratch.Folder() / "missing"));
}

TEST(AtomicWriteFailure, AFolderInTheFilesPlaceStaysAndNoTemporaryFileIsLeft) {
    CTempLogFile scratch;
    fs::remove(scratch.Path());
    const fs::path path = scratch.Folder() / "tallowick.ini";
    fs::create_directory(path);
    EXPECT_NE(WriteFileAtomically(path, "x"), "");
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_EQ(Names(scratch.Folder()), std::vector<std::string>{"tallowick.ini"});
}

#ifndef _WIN32

// The file size limit makes the write fail midway, as a full disk would
// (it holds for root too, who could write into a read-only folder).
TEST(AtomicWriteFailure, AWriteThatFailsMidwayLeavesThePreviousFileWhole) {
    CTempLogFile scratch;
    fs::remove(scratch.Path());
    const fs::path path = scratch.Folder() / "tallowick.ini";
    ASSERT_EQ(WriteFileAtomically(path, "previous contents\n"), "");

    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    // Going over the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
    // write return an error instead.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    // Only the soft limit drops, so the old value can be set again without privileges. The 65536
    // bytes written below exceed 4096.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string reason = WriteFileAtomically(path, std::string(64 * 1024, 'n'));
    // The limit holds for the whole process, so it is lifted before anything else writes a file.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(reason, "File too large");
    std::ifstream in(path, std::ios::binary);
    const std::string read{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(read, "previous contents\n");
    EXPECT_EQ(Names(scratch.Folder()), std::vector<std::string>{"tallowick.ini"});
}

TEST(AtomicWrite, AReplacedFileKeepsItsPermissions) {
    CTempLogFile scratch;
    fs::remove(scratch.Path());
    const fs::path path = scratch.Folder() / "tallowick.ini";
    ASSERT_EQ(WriteFileAtomically(path, "a"), "");
    // Mode 0640 differs from the usual 0644 of a new file and the 0600 of mkstemp, so it survives
    // only if the write carries it over.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_EQ(WriteFileAtomically(path, "b"), "");
    EXPECT_EQ(fs::status(path).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

#endif

} // namespace
} // namespace tallowick::test
