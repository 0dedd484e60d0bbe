// The companion's classify and replay commands, run as a user runs them:
// their output formats are read by other programs and must stay as they are.
#include "text_encoder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

std::string Slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string Quote(const std::string& arg) {
    std::string out = "'";
    for (char c : arg)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

class Cli : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("tallowick-cli-test-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    Result Run(const std::vector<std::string>& args) {
        std::string command = Quote(TALLOWICK_CLI);
        for (const std::string& arg : args)
            command += " " + Quote(arg);
        command += " >" + Quote((dir / "out").string()) + " 2>" + Quote((dir / "err").string());
        const int raw = std::system(command.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(dir / "out"), Slurp(dir / "err")};
    }

    // Writes UTF-8 text to a log file in code page 949, as the game does.
    std::string WriteCp949(const std::string& utf8) {
        std::string bytes;
        tallowick::cli::CTextEncoder().Encode(utf8, bytes);
        return WriteRaw(bytes);
    }
    std::string WriteRaw(const std::string& bytes) {
        const std::filesystem::path path = dir / "chat.log";
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    std::filesystem::path dir;
};

const std::string kLog =
    "2026.12.15 20:13:05 : 고블린에게 1,234,567의 대미지를 줬습니다.\r\n"
    "2026.12.15 20:13:06 : 전사킴이 고블린에게 2,345의 대미지를 주고 넘어뜨렸습니다.\r\n"
    "2026.12.15 20:13:07 : 궁수가 사망했습니다.\r\n"
    "\r\n"
    "2026.12.15 20:13:08 : [파티] 전사킴: 가자!\r\n"
    "2026.12.15 20:13:09 : 12,345만큼의 경험치를 얻었습니다.\r\n"
    "2026.12.15 20:13:10 : 사망했습니다.\r\n"
    "2026.12.15 20:13:11 : 고블린에게 999의 대미지를";

TEST_F(Cli, ClassifyPrintsFiveColumnsForEveryLine) {
    const Result r = Run({"classify", "--party", "전사킴", "--party", "", "--party", "궁수",
                          WriteCp949(kLog)});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "1\t0\t0\t0\t1234567\n"
                     "0\t1\t0\t0\t2345\n"
                     "0\t0\t0\t4\t-\n"
                     "0\t0\t0\t0\t-\n"
                     "0\t0\t0\t0\t-\n"
                     "0\t0\t1\t0\t-\n"
                     "0\t0\t0\t1\t-\n"
                     "0\t0\t0\t0\t-\n");
}

TEST_F(Cli, ClassifyReadsUtf8WhenAsked) {
    const Result r = Run({"classify", "--encoding", "utf-8", WriteRaw(kLog)});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "1\t0\t0\t0\t1234567");
}

TEST_F(Cli, ReplayPrintsTheFinalStateAsOneJsonLine) {
    const Result r = Run({"replay", "--party", "전사킴", "--party", "", "--party", "궁수",
                          WriteCp949(kLog)});
    EXPECT_EQ(r.status, 0) << r.err;
    // Seven complete lines (the blank one included); the unfinished last one is not tallied.
    EXPECT_EQ(r.out, "{\"totals\":[1234567,2345,0,0,0,0],\"elapsed_ms\":[0,0,0,0,0,0],"
                     "\"log_lines\":5,\"lines\":7}\n");
}

TEST_F(Cli, ReplayRowsShowWhatTheWindowWould) {
    const Result r = Run({"replay", "--rows", "--party", "전사킴", WriteCp949(kLog)});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\n0.0초\n나의 DPS: 0\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n나의 총 데미지: 1234567\n전사킴의 총 데미지: 2345\n파티원2의 총 데미지: 0\n"),
              std::string::npos)
        << r.out;
}

struct BadUse {
    const char* name;
    std::vector<std::string> args;
    const char* message; // expected in stderr
};

class CliBadUse : public Cli, public ::testing::WithParamInterface<BadUse> {};

TEST_P(CliBadUse, ExitsWithStatusTwoAndSaysWhy) {
    const BadUse& c = GetParam();
    std::vector<std::string> args = c.args;
    for (std::string& arg : args) {
        if (arg == "LOG")
            arg = WriteRaw("2026.12.15 20:13:05 : 안녕\n");
    }
    const Result r = Run(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliBadUse,
    ::testing::Values(
        BadUse{"MissingFile", {"replay", "/nonexistent/chat.log"}, "cannot read /nonexistent/chat.log"},
        BadUse{"MissingFileClassify", {"classify", "/nonexistent/chat.log"}, "cannot read"},
        BadUse{"Directory", {"replay", "/"}, "cannot read /"},
        BadUse{"NoFile", {"replay"}, "no FILE given"},
        BadUse{"UnknownOption", {"classify", "--fast", "LOG"}, "unknown option"},
        BadUse{"RowsIsNotForClassify", {"classify", "--rows", "LOG"}, "unknown option"},
        BadUse{"SixPartyNames",
               {"replay", "--party", "a", "--party", "b", "--party", "c", "--party", "d",
                "--party", "e", "--party", "f", "LOG"},
               "at most five"},
        BadUse{"PartyWithoutName", {"replay", "LOG", "--party"}, "--party needs a name"},
        BadUse{"UnknownEncoding", {"replay", "--encoding", "latin1", "LOG"}, "unknown encoding"},
        BadUse{"UnknownCommand", {"tally", "LOG"}, "unknown command"},
        BadUse{"NoCommand", {}, "Usage: tallowick-cli COMMAND"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(Cli, HelpGoesToStandardOutput) {
    for (const char* command : {"classify", "replay"}) {
        const Result r = Run({command, "--help"});
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.out.find(std::string("Usage: tallowick-cli ") + command), std::string::npos);
    }
    EXPECT_NE(Run({"--help"}).out.find("Commands:"), std::string::npos);
}

} // namespace
