// The companion on logs that are broken or hostile: whatever the file is,
// every command ends (a run that does not end within the limit is killed and
// fails), says what happened, and keeps its output formats. How much memory
// and time such runs take is measured by bench/bench_bad_inputs.sh.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr const char* kZeroJson =
    "{\"totals\":[0,0,0,0,0,0],\"elapsed_ms\":[0,0,0,0,0,0],\"log_lines\":0,\"lines\":0}\n";
constexpr int kKilled = 137; // what `timeout -s KILL` gives a run that did not end

std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// How the log of a case is made, in the case's own folder.
enum class Log {
    Missing,        // no file at all
    Folder,         // a directory
    Unreadable,     // mode 000
    Empty,          // zero bytes
    InvalidBytes,   // lines of bytes that are no code page 949
    Noise,          // a mebibyte of random bytes
    TenMbLine,      // a complete line of 10 MB between two short ones
    FiftyMbTail,    // a short line, then an unfinished line of 50 MB
    TenMbOfCr,      // 10 MB of carriage returns and no line feed: one unfinished line
    SparseTwoGb,    // a short line, then 2 GiB of zeros without a line feed
    Fifo,           // a named pipe that nobody writes
    CharDevice,     // /dev/zero
    DeletedWhileFollowed,
};

struct BadInput {
    const char* name;
    Log log;
    const char* command; // with LOG for the path; run by sh
    int status;
    const char* out;     // the whole standard output, or nullptr when not checked
    const char* err;     // expected in standard error ("" when it must be empty)
};

std::ostream& operator<<(std::ostream& out, const BadInput& c) { return out << c.name; }

class CliBadInput : public testing::TestWithParam<BadInput> {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("tallowick-bad-input-" + std::to_string(::getpid()) + "-" + GetParam().name);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Makes the case's log; gives its path.
    std::string MakeLog(Log log) {
        const fs::path path = dir / "chat.log";
        const auto write = [&](const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; };
        switch (log) {
        case Log::Missing:
            break;
        case Log::Folder:
            fs::create_directory(path);
            break;
        case Log::Unreadable:
            write("a\n");
            fs::permissions(path, fs::perms::none);
            break;
        case Log::Empty:
            write("");
            break;
        case Log::InvalidBytes:
            write("\x80\xFF\xC8\n\xB0\r\n\xFE\xFE\xFE\n");
            break;
        case Log::Noise: {
            std::mt19937 random(9);
            std::string bytes(1 << 20, '\0');
            for (char& c : bytes)
                c = static_cast<char>(random());
            write(bytes);
            break;
        }
        case Log::TenMbLine:
            write("a\n" + std::string(10'000'000, 'x') + "\nb\n");
            break;
        case Log::FiftyMbTail:
            write("a\n" + std::string(50'000'000, 'x'));
            break;
        case Log::TenMbOfCr:
            write(std::string(10'000'000, '\r'));
            break;
        case Log::SparseTwoGb:
            write("a\n");
            fs::resize_file(path, 2ull << 30);
            break;
        case Log::Fifo:
            EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
            break;
        case Log::CharDevice:
            return "/dev/zero";
        case Log::DeletedWhileFollowed:
            write("a\n");
            break;
        }
        return path.string();
    }

    fs::path dir;
};

TEST_P(CliBadInput, EndsAndSaysWhatHappened) {
    const BadInput& c = GetParam();
    if (c.log == Log::Unreadable && ::geteuid() == 0)
        GTEST_SKIP() << "root reads a file of mode 000, so it cannot be made unreadable this way";
    const std::string log = MakeLog(c.log);
    std::string command = c.command;
    for (std::size_t at; (at = command.find("LOG")) != std::string::npos;)
        command.replace(at, 3, "'" + log + "'");
    for (std::size_t at; (at = command.find("CLI")) != std::string::npos;)
        command.replace(at, 3, std::string("timeout -s KILL 60 '") + TALLOWICK_CLI + "'");
    const std::string shell = "sh -c \"" + command + "\" >'" + (dir / "out").string() + "' 2>'" +
                              (dir / "err").string() + "'";
    const int raw = std::system(shell.c_str());
    const int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    const std::string out = Slurp(dir / "out");
    const std::string err = Slurp(dir / "err");

    ASSERT_NE(status, kKilled) << "the run did not end";
    EXPECT_EQ(status, c.status) << err;
    if (c.out) {
        EXPECT_EQ(out, c.out);
    }
    if (*c.err == '\0') {
        EXPECT_EQ(err, "");
    } else {
        EXPECT_NE(err.find(c.err), std::string::npos) << err;
        // One message, said once: an unfinished line is no skipped line too.
        int messages = 0;
        for (std::size_t at = 0; at < err.size(); at = err.find('\n', at) + 1) {
            messages += err.compare(at, 13, "tallowick-cli") == 0 ? 1 : 0;
            if (err.find('\n', at) == std::string::npos)
                break;
        }
        EXPECT_EQ(messages, 1) << err;
    }
}

// The window's message, and after it the reason.
constexpr const char* kCannotOpenMissing =
    "파일을 읽을 수 없습니다. (파일 읽기 에러): No such file or directory";
constexpr const char* kCannotOpenNotRegular =
    "파일을 읽을 수 없습니다. (파일 읽기 에러): not a regular file";
constexpr const char* kNotRegular = ": not a regular file";
constexpr const char* kSkippedOne = "skipped 1 line longer than 1048576 bytes";
constexpr const char* kUnfinishedTooLong =
    "the file ends in an unfinished line (no line feed yet) longer than 1048576 bytes; it was "
    "not read";

INSTANTIATE_TEST_SUITE_P(
    Logs, CliBadInput,
    testing::Values(
        BadInput{"MissingReplay", Log::Missing, "CLI replay LOG", 2, "",
                 "chat.log: No such file or directory"},
        BadInput{"MissingFollowWithoutSeconds", Log::Missing, "CLI follow LOG", 2, "",
                 kCannotOpenMissing},
        BadInput{"FolderClassify", Log::Folder, "CLI classify LOG", 2, "", kNotRegular},
        BadInput{"FolderFollow", Log::Folder, "CLI follow LOG", 2, "", kCannotOpenNotRegular},
        BadInput{"UnreadableReplay", Log::Unreadable, "CLI replay LOG", 2, "", "Permission denied"},
        BadInput{"UnreadableFollow", Log::Unreadable, "CLI follow LOG", 2, "",
                 "파일을 읽을 수 없습니다. (파일 읽기 에러): Permission denied"},
        BadInput{"EmptyReplay", Log::Empty, "CLI replay LOG", 0, kZeroJson, ""},
        BadInput{"EmptyClassify", Log::Empty, "CLI classify LOG", 0, "", ""},
        BadInput{"EmptyFollow", Log::Empty, "CLI follow --seconds 0.3 LOG", 0, kZeroJson, ""},
        BadInput{"InvalidBytesClassify", Log::InvalidBytes, "CLI classify LOG", 0,
                 "0\t0\t0\t0\t-\n0\t0\t0\t0\t-\n0\t0\t0\t0\t-\n", ""},
        BadInput{"InvalidBytesReplay", Log::InvalidBytes, "CLI replay LOG", 0,
                 "{\"totals\":[0,0,0,0,0,0],\"elapsed_ms\":[0,0,0,0,0,0],\"log_lines\":0,\"lines\":3}\n", ""},
        BadInput{"NoiseReplay", Log::Noise, "CLI replay LOG", 0, nullptr, ""},
        BadInput{"NoiseFollow", Log::Noise, "CLI follow --seconds 0.3 LOG", 0, nullptr, ""},
        BadInput{"TenMbLineReplay", Log::TenMbLine, "CLI replay LOG", 0,
                 "{\"totals\":[0,0,0,0,0,0],\"elapsed_ms\":[0,0,0,0,0,0],\"log_lines\":0,\"lines\":2}\n",
                 kSkippedOne},
        BadInput{"TenMbLineClassify", Log::TenMbLine, "CLI classify LOG", 0,
                 "0\t0\t0\t0\t-\n0\t0\t0\t0\t-\n", kSkippedOne},
        // An unfinished last line is no skipped line: its line feed may still come.
        BadInput{"FiftyMbTailClassify", Log::FiftyMbTail, "CLI classify LOG", 0, "0\t0\t0\t0\t-\n",
                 kUnfinishedTooLong},
        // follow scans at most 16 MB a poll: the polls that reach the line's
        // end need more than half a second in a sanitizer build on a busy machine.
        BadInput{"FiftyMbTailFollow", Log::FiftyMbTail, "CLI follow --seconds 2 LOG", 0, kZeroJson,
                 kUnfinishedTooLong},
        BadInput{"TenMbOfCrFights", Log::TenMbOfCr, "CLI fights LOG", 0, "", kUnfinishedTooLong},
        BadInput{"TenMbOfCrReplay", Log::TenMbOfCr, "CLI replay LOG", 0, kZeroJson,
                 kUnfinishedTooLong},
        // replay and classify read all 2 GiB, which takes seconds: the
        // benchmark runs them; follow reads a bounded amount per poll.
        // Zeros are no line: nothing is skipped, nothing is said.
        BadInput{"SparseTwoGbFollow", Log::SparseTwoGb, "CLI follow --seconds 0.5 LOG", 0, kZeroJson,
                 ""},
        BadInput{"FifoFollow", Log::Fifo, "CLI follow LOG", 2, "", kCannotOpenNotRegular},
        BadInput{"FifoReplay", Log::Fifo, "CLI replay LOG", 2, "", kNotRegular},
        BadInput{"CharDeviceFollow", Log::CharDevice, "CLI follow LOG", 2, "", kCannotOpenNotRegular},
        BadInput{"CharDeviceClassify", Log::CharDevice, "CLI classify LOG", 2, "", kNotRegular},
        BadInput{"CharDeviceReplay", Log::CharDevice, "CLI replay LOG", 2, "", kNotRegular},
        // Deleted after the first poll: reported once, the clocks kept, and
        // the run still ends with its JSON line and status 2.
        BadInput{"DeletedWhileFollowed", Log::DeletedWhileFollowed,
                 "(sleep 1; rm LOG) & CLI follow --seconds 2 LOG; status=\\$?; wait; exit \\$status",
                 2, "{\"totals\":[0,0,0,0,0,0],\"elapsed_ms\":[0,0,0,0,0,0],\"log_lines\":0,\"lines\":1}\n",
                 kCannotOpenMissing},
        // generate cannot promise totals for a name that breaks its lines.
        BadInput{"GenerateNameWithTargetMarker", Log::Empty, "CLI generate --party 가에게 --totals LOG", 2,
                 "", "would break its lines"},
        // Ctrl-C ends a follow that has no time limit, with its result.
        BadInput{"InterruptedFollow", Log::Empty,
                 "CLI follow LOG & pid=\\$!; sleep 1; kill -INT \\$pid; wait \\$pid", 0, kZeroJson, ""}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
