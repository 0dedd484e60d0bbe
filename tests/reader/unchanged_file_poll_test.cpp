// A later poll of a file that the previous poll read to its end, and that has
// not changed since, must not open it; any change must make the poll open it
// and do what it always did. The kernel reports every open of the log through
// inotify, so the tests see which polls opened it.
#include "log_tail_reader.h"
#include "temp_log_file.h"

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace tallowick::test {
namespace {

namespace fs = std::filesystem;
using RawLines = CLogTailReader::RawLines;
using PollResult = CLogTailReader::PollResult;

// Counts the opens of one file, by any process. The file's folder is
// watched, so that a file put in the file's place is watched too. An open
// that fails is not reported.
class COpenCounter {
public:
    explicit COpenCounter(const fs::path& file)
        : m_name(file.filename().string()), m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (m_fd >= 0 && inotify_add_watch(m_fd, file.parent_path().c_str(), IN_OPEN) < 0) {
            close(m_fd);
            m_fd = -1;
        }
    }
    ~COpenCounter() {
        if (m_fd >= 0)
            close(m_fd);
    }
    COpenCounter(const COpenCounter&) = delete;
    COpenCounter& operator=(const COpenCounter&) = delete;

    bool Watching() const { return m_fd >= 0; }

    // The opens of the file since the previous call.
    int Opens() {
        int opens = 0;
        alignas(inotify_event) std::array<char, 4096> buffer;
        for (;;) {
            const ssize_t got = read(m_fd, buffer.data(), buffer.size());
            if (got <= 0)
                return opens;
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
                if (event->len > 0 && m_name == event->name)
                    ++opens;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    std::string m_name;
    int m_fd;
};

// What happens between a poll that read the whole log and the next poll.
struct Change {
    std::string name;
    std::function<void(const CTempLogFile&, CLogTailReader&)> make;
    bool opens;        // whether the next poll opens the file
    RawLines handedOn; // what it hands on
    PollResult result = PollResult::Read;
    bool rootReadsAnyway = false; // root opens a file whatever its mode
};

std::ostream& operator<<(std::ostream& out, const Change& change) { return out << change.name; }

std::vector<Change> Changes() {
    const auto nothing = [](const CTempLogFile&, CLogTailReader&) {};
    return {
        {"Nothing", nothing, false, {}},
        {"LineAppended", [](const CTempLogFile& file, CLogTailReader&) { file.Append("c\n"); },
         true, {"c\n"}},
        {"UnfinishedLineAppended",
         [](const CTempLogFile& file, CLogTailReader&) { file.Append("c"); }, true, {}},
        {"Truncated", [](const CTempLogFile& file, CLogTailReader&) { file.Rewrite("x\n"); },
         true, {"x\n"}},
        // Nothing new to read, as before: the replacement is told by its
        // bytes once it grows past the read position.
        {"ReplacedByAFileOfTheSameSize",
         [](const CTempLogFile& file, CLogTailReader&) {
             const fs::path other = file.Folder() / "other.log";
             std::ofstream(other, std::ios::binary) << "x\ny\n";
             fs::rename(other, file.Path());
         },
         true, {}},
        {"Touched",
         [](const CTempLogFile& file, CLogTailReader&) {
             fs::last_write_time(file.Path(),
                                 fs::last_write_time(file.Path()) - std::chrono::hours(1));
         },
         true, {}},
        {"MadeReadOnly",
         [](const CTempLogFile& file, CLogTailReader&) {
             fs::permissions(file.Path(), fs::perms::owner_read);
         },
         true, {}},
        // The open fails (and is not reported): only the result tells that
        // the poll tried it.
        {"ReadPermissionRemoved",
         [](const CTempLogFile& file, CLogTailReader&) {
             fs::permissions(file.Path(), fs::perms::none);
         },
         false, {}, PollResult::CannotOpen, true},
        {"Removed", [](const CTempLogFile& file, CLogTailReader&) { fs::remove(file.Path()); },
         false, {}, PollResult::CannotOpen},
        // A folder opens, and is closed again as no log.
        {"ReplacedByAFolder",
         [](const CTempLogFile& file, CLogTailReader&) {
             fs::remove(file.Path());
             fs::create_directory(file.Path());
         },
         true, {}, PollResult::CannotOpen},
        // A first poll always reads (here it finds no new line, as before).
        {"Stop", [](const CTempLogFile&, CLogTailReader& reader) { reader.MarkFirstPoll(); },
         true, {}},
        {"NewFileChosen",
         [](const CTempLogFile&, CLogTailReader& reader) { reader.StartNewFile(); }, true,
         {"b\n"}},
    };
}

class UnchangedFilePoll : public testing::TestWithParam<Change> {};

TEST_P(UnchangedFilePoll, OpensTheFileOnlyAfterAChange) {
    const Change& change = GetParam();
    if (change.rootReadsAnyway && geteuid() == 0)
        GTEST_SKIP() << "root reads a file of mode 000, so it cannot be made unreadable this way";
    CTempLogFile file;
    file.Append("a\nb\n");
    COpenCounter counter(file.Path());
    ASSERT_TRUE(counter.Watching());
    CLogTailReader reader;
    RawLines lines;
    ASSERT_EQ(reader.Poll(file.Path(), lines), PollResult::Read);
    ASSERT_EQ(lines, RawLines{"b\n"});
    ASSERT_EQ(counter.Opens(), 1);
    // Read to its end and unchanged: not opened.
    ASSERT_EQ(reader.Poll(file.Path(), lines), PollResult::Read);
    EXPECT_EQ(lines, RawLines{});
    EXPECT_EQ(counter.Opens(), 0);

    change.make(file, reader);
    counter.Opens(); // the change's own opens
    const int opens = change.opens ? 1 : 0;
    lines = {"stale"};
    EXPECT_EQ(reader.Poll(file.Path(), lines), change.result);
    EXPECT_EQ(lines, change.handedOn);
    EXPECT_EQ(counter.Opens(), opens);

    // The file as that poll left it is not opened again; one that could not
    // be opened is tried again.
    lines = {"stale"};
    EXPECT_EQ(reader.Poll(file.Path(), lines), change.result);
    EXPECT_EQ(lines, RawLines{});
    EXPECT_EQ(counter.Opens(), change.result == PollResult::Read ? 0 : opens);
}

INSTANTIATE_TEST_SUITE_P(Changes, UnchangedFilePoll, testing::ValuesIn(Changes()),
                         [](const auto& param) { return param.param.name; });

// A file with bytes past the read position is opened and read, whether the
// first poll left them (an unfinished last line) or not.
TEST(UnchangedFilePollUnread, FileIsOpenedUntilItIsReadToItsEnd) {
    CTempLogFile file;
    file.Append("a\nhalf");
    COpenCounter counter(file.Path());
    ASSERT_TRUE(counter.Watching());
    CLogTailReader reader;
    RawLines lines;
    reader.Poll(file.Path(), lines);
    EXPECT_EQ(lines, RawLines{"a\n"});
    EXPECT_EQ(counter.Opens(), 1);

    reader.Poll(file.Path(), lines); // reads the unfinished line's bytes
    EXPECT_EQ(lines, RawLines{});
    EXPECT_EQ(counter.Opens(), 1);
    reader.Poll(file.Path(), lines);
    EXPECT_EQ(counter.Opens(), 0);

    file.Append(" done\n");
    counter.Opens();
    reader.Poll(file.Path(), lines);
    EXPECT_EQ(lines, RawLines{"half done\n"});
    EXPECT_EQ(counter.Opens(), 1);
}

} // namespace
} // namespace tallowick::test
