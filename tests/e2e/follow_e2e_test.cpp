#include "child_process.h"
#include "file_paths.h"
#include "log_generator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

namespace tallowick::test {
namespace {

using namespace std::chrono_literals;

// The follow command in a process of its own, its output in files in `folder`.
CChildProcess StartFollow(const std::filesystem::path& log, const std::filesystem::path& folder,
                          const std::vector<std::string>& party,
                          const std::vector<std::string>& options = {}) {
    std::vector<std::string> args = {"follow"};
    args.insert(args.end(), options.begin(), options.end());
    for (const std::string& name : party) {
        args.push_back("--party");
        args.push_back(name);
    }
    args.push_back(cli::PathToUtf8(log));
    return CChildProcess(cli::PathFromUtf8(TALLOWICK_CLI), args, folder / "follow.json",
                         folder / "follow.err");
}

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
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            out += ',';
        out += std::to_string(values[i]);
    }
    return out + "]";
}

// Removes the test's folder. On Windows a file stays in use for a while
// after its process exits, until the child's console host has gone too:
// under Wine on a display that took ten to twenty seconds.
void RemoveFolder(const std::filesystem::path& folder) {
    std::error_code error;
    for (int attempt = 0; attempt < 600; ++attempt) {
        std::filesystem::remove_all(folder, error);
        if (!error)
            return;
        std::this_thread::sleep_for(100ms);
    }
    ADD_FAILURE() << "cannot remove " << folder << ": " << error.message();
}

TEST(FollowEndToEnd, TotalsEqualTheDamageWrittenThroughCutsAndATruncation) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("tallowick-e2e-" + std::to_string(std::random_device()()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path log = folder / "Chat.log";

    const std::array<std::string, 5> party = {"카이렌", "뮤타", "라이", "", ""};
    cli::CLogGenerator generator(2024, party);
    // The first poll hands on only the last line already there: this one.
    std::ofstream(log, std::ios::binary) << "2024.06.01 11:59:59 : [일반] 시작합니다\r\n";

    CChildProcess follow = StartFollow(log, folder, {party[0], party[1], party[2]});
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
    // Stopped as a user does, it still prints its final state.
    EXPECT_EQ(follow.StopAndWait(), 0);

    std::stringstream json;
    // A temporary stream, closed at once: Windows removes no file that is open.
    json << std::ifstream(folder / "follow.json").rdbuf();
    EXPECT_EQ(Field(json.str(), "totals"), JsonArray(generator.ExpectedTotals())) << json.str();
    EXPECT_EQ(Field(json.str(), "lines"), std::to_string(generator.LineCount() + 1)) << json.str();
    RemoveFolder(folder);
}

// follow --fights prints, as they end, the fights that the fights command
// finds in the finished log, then the open one, then the final line.
TEST(FollowEndToEnd, FightsAsTheyEndAreThoseOfTheWholeLog) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("tallowick-e2e-fights-" + std::to_string(std::random_device()()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path log = folder / "Chat.log";

    const std::array<std::string, 5> party = {"카이렌", "뮤타", "", "", ""};
    cli::CLogGenerator generator(77, party);
    std::ofstream(log, std::ios::binary) << "2024.06.01 11:59:59 : [일반] 시작합니다\r\n";
    CChildProcess follow = StartFollow(log, folder, {party[0], party[1]}, {"--fights"});
    ASSERT_TRUE(follow.Started());
    std::this_thread::sleep_for(1s);
    std::mt19937 random(3);
    WriteInRandomPieces(log, Lines(generator, 1500), random);
    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(follow.StopAndWait(), 0);

    std::stringstream followed;
    followed << std::ifstream(folder / "follow.json").rdbuf();
    const ProcessResult whole =
        RunProcess(cli::PathFromUtf8(TALLOWICK_CLI),
                   {"fights", "--party", party[0], "--party", party[1], cli::PathToUtf8(log)},
                   folder);
    ASSERT_EQ(whole.status, 0) << whole.err;
    const std::string out = followed.str();
    const std::size_t finalLine = out.rfind("{\"totals\"");
    ASSERT_NE(finalLine, std::string::npos) << out;
    EXPECT_EQ(out.substr(0, finalLine), whole.out);
    EXPECT_NE(whole.out.find("\"ended_by\":\"experience\""), std::string::npos);
    EXPECT_EQ(Field(out.substr(finalLine), "totals"), JsonArray(generator.ExpectedTotals()));
    RemoveFolder(folder);
}

} // namespace
} // namespace tallowick::test
