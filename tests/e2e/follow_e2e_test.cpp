#include "log_generator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#ifndef _WIN32
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace tallowick::test {
namespace {

#ifndef _WIN32

using namespace std::chrono_literals;

// The follow command in a process of its own, its output in a file.
class CFollowProcess {
public:
    CFollowProcess(const std::filesystem::path& log, const std::filesystem::path& output,
                   const std::vector<std::string>& party) {
        std::vector<std::string> args = {TALLOWICK_CLI, "follow"};
        for (const std::string& name : party) {
            args.push_back("--party");
            args.push_back(name);
        }
        args.push_back(log.string());
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        m_started = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~CFollowProcess() {
        if (m_started && m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }

    bool Started() const { return m_started; }
    // Asks it to finish as Ctrl-C would; gives its exit status.
    int Stop() {
        kill(m_pid, SIGTERM);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t m_pid = -1;
    bool m_started = false;
};

// Writes lines as a game does, but in pieces of random size, so that the
// reader meets lines and two-byte characters cut at every kind of place.
void WriteInRandomPieces(const std::filesystem::path& log, std::string_view bytes,
                         std::mt19937& random) {
    std::ofstream out(log, std::ios::binary | std::ios::app);
    std::uniform_int_distribution<std::size_t> size(1, 3000);
    std::uniform_int_distribution<int> pauseMs(0, 15);
    while (!bytes.empty()) {
        const std::size_t piece = std::min(size(random), bytes.size());
        out.write(bytes.data(), static_cast<std::streamsize>(piece));
        out.flush();
        bytes.remove_prefix(piece);
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs(random)));
    }
}

std::string Lines(cli::CLogGenerator& generator, int count) {
    std::string bytes;
    for (int i = 0; i < count; ++i)
        bytes += generator.NextLine();
    return bytes;
}

std::string Field(const std::string& json, const std::string& name) {
    const std::size_t at = json.find("\"" + name + "\":");
    if (at == std::string::npos)
        return {};
    const std::size_t start = at + name.size() + 3;
    const std::size_t end = json[start] == '[' ? json.find(']', start) + 1 : json.find_first_of(",}", start);
    return json.substr(start, end - start);
}

std::string JsonArray(const std::array<std::int64_t, 6>& values) {
    std::string out = "[";
    for (std::size_t i = 0; i < values.size(); ++i)
        out += (i ? "," : "") + std::to_string(values[i]);
    return out + "]";
}

TEST(FollowEndToEnd, TotalsEqualTheDamageWrittenThroughCutsAndATruncation) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tallowick-e2e-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path log = folder / "Chat.log";
    const std::filesystem::path output = folder / "follow.json";

    const std::array<std::string, 5> party = {"카이렌", "뮤타", "라이", "", ""};
    cli::CLogGenerator generator(2024, party);
    // The first poll hands on only the last line already there: this one.
    std::ofstream(log, std::ios::binary) << "2024.06.01 11:59:59 : [일반] 시작합니다\r\n";

    CFollowProcess follow(log, output, {party[0], party[1], party[2]});
    ASSERT_TRUE(follow.Started());
    std::this_thread::sleep_for(1s); // its first poll is done by then

    std::mt19937 random(7);
    WriteInRandomPieces(log, Lines(generator, 2500), random);
    std::this_thread::sleep_for(1500ms); // the reader has caught up
    // The game starts a new log, which stays shorter than the old one: only
    // noticing the truncation lets the reader see these lines.
    std::filesystem::resize_file(log, 0);
    WriteInRandomPieces(log, Lines(generator, 1500), random);
    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(follow.Stop(), 0);

    std::ifstream in(output);
    std::stringstream json;
    json << in.rdbuf();
    EXPECT_EQ(Field(json.str(), "totals"), JsonArray(generator.ExpectedTotals())) << json.str();
    EXPECT_EQ(Field(json.str(), "lines"), std::to_string(generator.LineCount() + 1)) << json.str();
    std::filesystem::remove_all(folder);
}

#else

TEST(FollowEndToEnd, TotalsEqualTheDamageWrittenThroughCutsAndATruncation) {
    GTEST_SKIP() << "runs the follow command through POSIX process calls";
}

#endif

} // namespace
} // namespace tallowick::test
