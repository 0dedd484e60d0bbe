// The companion's commands, run as a user runs them: their output formats
// are read by other programs and must be the same bytes on every platform.
#include "child_process.h"
#include "file_paths.h"
#include "text_encoder.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <process.h>
// Windows' C runtime declares the function as _getpid in process.h, so this alias lets SetUp use
// one spelling on both platforms.
#define getpid _getpid
#else
#include <unistd.h>
#endif

namespace {

using tallowick::cli::PathFromUtf8;
using tallowick::cli::PathToUtf8;
using tallowick::test::ProcessResult;

// Turns the UTF-8 text of the test's literals into the bytes of a log file, through a
// default-constructed CTextEncoder. Only real text goes through here: cases that need broken
// input, such as a lone \xB0, append those bytes outside the call, because they are not UTF-8 and
// could not be encoded as themselves.
std::string Cp949(const std::string& utf8) {
    std::string bytes;
    tallowick::CTextEncoder().Encode(utf8, bytes);
    return bytes;
}

// Gives each test a folder of its own and the means to write a log there and run the companion on
// it. GoogleTest makes a new fixture object for each test, so nothing carries over between tests
// except what would be left on disk, and SetUp and TearDown clear that.
class Cli : public ::testing::Test {
protected:
    // Builds the folder's name from the running test, then makes the folder empty. It has to
    // finish before the test body, since Run and WriteRaw both use dir.
    void SetUp() override {
        // GoogleTest gives a null pointer here when no test is running; SetUp is part of a running
        // test, so the pointer can be used without a check.
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(test->test_suite_name()) + "-" + test->name();
        // Names of parameterized tests hold slashes, which a path would read as nested folders,
        // and TearDown would then remove only the innermost one. For example, Cases/CliSameBytes
        // and OnEveryPlatform/FightsAsCsv become Cases-CliSameBytes-OnEveryPlatform-FightsAsCsv, a
        // single folder name.
        for (char& c : name)
            if (c == '/')
                c = '-';
        // The test's name keeps the tests apart from each other, and the process id keeps apart
        // two runs of the same test at the same time, as when a build runs them in parallel.
        dir = std::filesystem::temp_directory_path() /
              ("tallowick-cli-test-" + std::to_string(getpid()) + "-" + name);
        // A run that was killed leaves its folder behind, and the system may hand out the same
        // process id again. Removing a folder that does not exist is no error, so the usual first
        // run passes through here too.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    // GoogleTest calls this even after a failed ASSERT has left the test body early, so the folder
    // goes away in that case as well. To look at a failing test's files, this line has to be
    // disabled for the time being.
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Runs the companion to its end and gives its exit status and what it wrote to each of its two
    // output streams. The arguments are UTF-8 and leave out the program's own name; a test that
    // passes a file must have written it before.
    ProcessResult Run(const std::vector<std::string>& args) {
        // TALLOWICK_CLI is a macro that the build has to define as the companion's path, in UTF-8.
        return tallowick::test::RunProcess(PathFromUtf8(TALLOWICK_CLI), args, dir);
    }

    // Writes UTF-8 text to a log file in code page 949, as the game does.
    std::string WriteCp949(const std::string& utf8) { return WriteRaw(Cp949(utf8)); }
    // Writes the bytes to `name` in `folder` (UTF-8, made as needed) below
    // the test's folder; gives the file's path in UTF-8, as a user types it.
    std::string WriteRaw(const std::string& bytes, const std::string& folder = "",
                         const std::string& name = "chat.log") {
        // An empty folder adds no level: the file then lies in dir itself. The names go through
        // PathFromUtf8 because a path built straight from a std::string is read in the system's
        // own code page on Windows, which would garble the Korean names.
        const std::filesystem::path path = dir / PathFromUtf8(folder) / PathFromUtf8(name);
        std::filesystem::create_directories(path.parent_path());
        // Binary mode keeps Windows from writing every line feed as CR LF, which would change the
        // bytes under test. The stream is a temporary, so it is flushed and closed at the end of
        // this statement and the companion finds the complete file. A second call with the same
        // folder and name replaces the first file.
        std::ofstream(path, std::ios::binary) << bytes;
        return PathToUtf8(path);
    }

    // Set by SetUp and valid until TearDown; every log that a test writes lies below it.
    std::filesystem::path dir;
};

// Eight lines, of which the last has no line end and stops in the middle of its sentence. In
// order: the player's damage, a party member's damage, a party member's death, a blank line, party
// chat, experience, the player's death, and the unfinished damage line. Cases rely on that order
// and on the missing end: FightsAsJsonLines appends the rest of the last sentence, which makes its
// 999 damage count. The text is UTF-8, so a case that needs code page 949 encodes it first.
const std::string kLog =
    "2026.12.15 20:13:05 : 고블린에게 1,234,567의 대미지를 줬습니다.\r\n"
    "2026.12.15 20:13:06 : 전사킴이 고블린에게 2,345의 대미지를 주고 넘어뜨렸습니다.\r\n"
    "2026.12.15 20:13:07 : 궁수가 사망했습니다.\r\n"
    "\r\n"
    "2026.12.15 20:13:08 : [파티] 전사킴: 가자!\r\n"
    "2026.12.15 20:13:09 : 12,345만큼의 경험치를 얻었습니다.\r\n"
    "2026.12.15 20:13:10 : 사망했습니다.\r\n"
    "2026.12.15 20:13:11 : 고블린에게 999의 대미지를";

// Writes kLog without encoding it, so the file holds UTF-8 bytes and the option alone makes its
// Korean text readable to the companion.
TEST_F(Cli, ClassifyReadsUtf8WhenAsked) {
    const ProcessResult r = Run({"classify", "--encoding", "utf-8", WriteRaw(kLog)});
    EXPECT_EQ(r.status, 0) << r.err;
    // Only the first row is compared, cut before its line feed. The amount shows that the Korean
    // sentence was recognised, and it comes without the commas of the log's 1,234,567.
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "1\t0\t0\t0\t1234567");
}

// What the companion prints for these inputs is compared byte for byte, so
// the same cases pass on Linux and on Windows only when both print the same.
struct SameBytes {
    // Becomes part of the test's name, so it must be unique within the table and hold only
    // letters, digits and underscores.
    const char* name;
    std::string log;               // the file's bytes
    std::vector<std::string> args; // "LOG" stands for the file's path
    std::string out;               // everything expected on standard output
    std::string folder = "";       // below the test's folder
    // The defaults of this member and the one before let a case leave both out; they match the
    // defaults of WriteRaw, to which the test passes both each time.
    std::string file = "chat.log";
};

// GoogleTest prints a parameter through this operator when a case fails; without it the message
// would show the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const SameBytes& c) { return out << c.name; }

class CliSameBytes : public Cli, public ::testing::WithParamInterface<SameBytes> {};

// Runs one case and compares everything it printed. The comparison covers line ends too, so a
// standard output that turned a line feed into CR LF would fail each case that prints a line.
TEST_P(CliSameBytes, OnEveryPlatform) {
    const SameBytes& c = GetParam();
    // The parameter is constant and shared, so the placeholder is replaced in a copy.
    std::vector<std::string> args = c.args;
    // The file is written at the moment the placeholder is met, and its path takes the
    // placeholder's place. A party name spelled LOG would be replaced as well, so no case may use
    // one.
    for (std::string& arg : args)
        if (arg == "LOG")
            arg = WriteRaw(c.log, c.folder, c.file);
    const ProcessResult r = Run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.out);
    // Success has to be silent: a warning on standard error fails the case even when the output is
    // right.
    EXPECT_EQ(r.err, "");
}

// Has no line end, so that each case can add the one it tests, or none for a line the game is
// still writing.
const std::string kDamage = "2026.12.15 20:13:05 : 고블린에게 1,000의 대미지를 줬습니다.";
// One second after kDamage, so the two together make a fight of one second. Its 20 damage against
// the 1,000 gives the shares that several cases expect: 1000 / 1020 is 98.0 percent and 20 / 1020
// is 2.0 percent.
const std::string kPartyDamage =
    "2026.12.15 20:13:06 : 전사킴이 고블린에게 20의 대미지를 줬습니다.";

// A classify row holds the player's damage, the party slot that dealt damage, experience, who
// died, and the amount or a dash. With the names 전사킴, an empty one and 궁수, the slots are 1, 2 and
// 3; a death is written as slot plus one, so 궁수 gives 4 and the player 1. In fights, active_ms
// runs from a slot's first damage to the fight's end: in FightsAsJsonLines the fight ends at
// 20:13:09, so damage from 20:13:05 gives 4000 and from 20:13:06 gives 3000.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliSameBytes,
    ::testing::Values(
        SameBytes{"KoreanFolderAndSpaceInFileName",
                  Cp949(kLog),
                  {"replay", "--party", "전사킴", "--party", "", "--party", "궁수", "LOG"},
                  "{\"totals\":[1234567,2345,0,0,0,0],\"elapsed_ms\":[0,0,0,0,0,0],"
                  // Seven complete lines (the blank one included); the
                  // unfinished last one is not tallied.
                  "\"log_lines\":5,\"lines\":7}\n",
                  "전투 기록/오늘",
                  "Chat 01.log"},
        SameBytes{"KoreanPartyNamesInClassify",
                  Cp949(kLog),
                  {"classify", "--party", "전사킴", "--party", "", "--party", "궁수", "LOG"},
                  "1\t0\t0\t0\t1234567\n"
                  "0\t1\t0\t0\t2345\n"
                  "0\t0\t0\t4\t-\n"
                  "0\t0\t0\t0\t-\n"
                  "0\t0\t0\t0\t-\n"
                  "0\t0\t1\t0\t-\n"
                  "0\t0\t0\t1\t-\n"
                  "0\t0\t0\t0\t-\n"},
        SameBytes{"KoreanPartyNamesInRows",
                  Cp949(kDamage + "\r\n" + kPartyDamage + "\r\n"),
                  {"replay", "--rows", "--party", "전사킴", "LOG"},
                  "{\"totals\":[1000,20,0,0,0,0],\"elapsed_ms\":[0,0,0,0,0,0],"
                  "\"log_lines\":2,\"lines\":2}\n"
                  "0.0초\n나의 DPS: 0\n0.0초\n파티원1의 DPS: 0\n0.0초\n파티원2의 DPS: 0\n"
                  "0.0초\n파티원3의 DPS: 0\n0.0초\n파티원4의 DPS: 0\n0.0초\n파티원5의 DPS: 0\n"
                  "나의 총 데미지: 1000\n전사킴의 총 데미지: 20\n파티원2의 총 데미지: 0\n"
                  "파티원3의 총 데미지: 0\n파티원4의 총 데미지: 0\n파티원5의 총 데미지: 0\n"},
        // 0x80 and 0xFF are no characters of code page 949, and 0xB0 starts
        // a pair that the next byte does not finish: each is U+FFFD alone, and
        // the bytes after them are read as they are.
        SameBytes{"InvalidAndLoneHighBytes",
                  Cp949("2026.12.15 20:13:05 : ") + "\x80\xFF" +
                      Cp949("고블린에게 1,000의 대미지를 줬습니다.\r\n") +
                      Cp949(kPartyDamage) + "\xB0\r\n" +
                      Cp949("2026.12.15 20:13:07 : 고블린에게 ") + "\xB0" + "7" +
                      Cp949("의 대미지를 줬습니다.\r\n") +
                      Cp949("2026.12.15 20:13:08 : 사망했습니다.") + "\xB0\r\n",
                  {"classify", "--party", "전사킴", "LOG"},
                  "1\t0\t0\t0\t1000\n"
                  "0\t1\t0\t0\t20\n"
                  "1\t0\t0\t0\t0\n"
                  "0\t0\t0\t1\t-\n"},
        // Line ends as written on either platform, a CR inside a line, and a
        // last line that the game has not finished yet.
        SameBytes{"LineEndsAndAnUnfinishedLastLine",
                  Cp949(kDamage + "\r\n" + kDamage + "\n" + "2026.12.15 20:13:09 : a\rb\r\n\r\n" +
                        kDamage),
                  {"classify", "LOG"},
                  "1\t0\t0\t0\t1000\n"
                  "1\t0\t0\t0\t1000\n"
                  "0\t0\t0\t0\t-\n"
                  "0\t0\t0\t0\t-\n"
                  "1\t0\t0\t0\t1000\n"},
        // A writer that kept its offset over a truncation leaves a hole of
        // zeros longer than the longest line: the line after it still counts.
        SameBytes{"LineAfterAHoleOfZerosInReplay",
                  Cp949(kDamage + "\r\n") + std::string(2'200'000, '\0') + Cp949(kDamage + "\r\n"),
                  {"replay", "--threads", "2", "LOG"},
                  "{\"totals\":[2000,0,0,0,0,0],\"elapsed_ms\":[0,0,0,0,0,0],"
                  "\"log_lines\":2,\"lines\":2}\n"},
        SameBytes{"LineAfterAHoleOfZerosInClassify",
                  Cp949(kDamage + "\r\n") + "half" + std::string(2'200'000, '\0') +
                      Cp949(kDamage + "\r\n"),
                  {"classify", "LOG"},
                  "1\t0\t0\t0\t1000\n"
                  "1\t0\t0\t0\t1000\n"},
        SameBytes{"UnfinishedLastLineIsNotTallied",
                  Cp949(kDamage + "\r\n" + kDamage),
                  {"replay", "LOG"},
                  "{\"totals\":[1000,0,0,0,0,0],\"elapsed_ms\":[0,0,0,0,0,0],"
                  "\"log_lines\":1,\"lines\":1}\n"},
        // The experience line ends fight 1; the player's death after it
        // belongs to no fight; the last line opens fight 2, still going.
        SameBytes{"FightsAsJsonLines",
                  Cp949(kLog + " 줬습니다.\r\n"),
                  {"fights", "--party", "전사킴", "--party", "", "--party", "궁수", "LOG"},
                  "{\"fight\":1,\"start\":\"2026.12.15 20:13:05\",\"end\":\"2026.12.15 20:13:09\","
                  "\"seconds\":4,\"ended_by\":\"experience\","
                  "\"names\":[\"나\",\"전사킴\",\"\",\"궁수\",\"\",\"\"],"
                  "\"damage\":[1234567,2345,0,0,0,0],\"active_ms\":[4000,3000,0,0,0,0],"
                  "\"deaths\":[0,0,0,1,0,0],\"target\":\"고블린\"}\n"
                  // A fight within one second lasts one.
                  "{\"fight\":2,\"start\":\"2026.12.15 20:13:11\",\"end\":\"2026.12.15 20:13:11\","
                  "\"seconds\":1,\"ended_by\":\"open\","
                  "\"names\":[\"나\",\"전사킴\",\"\",\"궁수\",\"\",\"\"],"
                  "\"damage\":[999,0,0,0,0,0],\"active_ms\":[1000,0,0,0,0,0],"
                  "\"deaths\":[0,0,0,0,0,0],\"target\":\"고블린\"}\n"},
        // A loot line past the idle gap ends the fight, which is not left open;
        // the chat line 61 s back finds none to end.
        SameBytes{"FightEndedByALootLinePastTheIdleGap",
                  Cp949(kDamage + "\r\n" + "2026.12.15 20:13:20 : 빛나는 결정을 획득했습니다.\r\n" +
                        "2026.12.15 20:13:26 : 빛나는 결정을 획득했습니다.\r\n" +
                        "2026.12.15 20:12:20 : [일반] 누구: 안녕\r\n"),
                  {"fights", "LOG"},
                  "{\"fight\":1,\"start\":\"2026.12.15 20:13:05\",\"end\":\"2026.12.15 20:13:05\","
                  "\"seconds\":1,\"ended_by\":\"idle\",\"names\":[\"나\",\"\",\"\",\"\",\"\",\"\"],"
                  "\"damage\":[1000,0,0,0,0,0],\"active_ms\":[1000,0,0,0,0,0],"
                  "\"deaths\":[0,0,0,0,0,0],\"target\":\"고블린\"}\n"},
        // The target as JSON text: quotes and control characters escaped.
        SameBytes{"FightTargetInJson",
                  Cp949("2026.12.15 20:13:05 :  \"큰\" 곰\t에게 5의 대미지를 줬습니다.\r\n"),
                  {"fights", "LOG"},
                  "{\"fight\":1,\"start\":\"2026.12.15 20:13:05\",\"end\":\"2026.12.15 20:13:05\","
                  "\"seconds\":1,\"ended_by\":\"open\",\"names\":[\"나\",\"\",\"\",\"\",\"\",\"\"],"
                  "\"damage\":[5,0,0,0,0,0],\"active_ms\":[1000,0,0,0,0,0],"
                  "\"deaths\":[0,0,0,0,0,0],\"target\":\"\\\"큰\\\" 곰\\u0009\"}\n"},
        // --timeline adds the damage over time after the target: the idle
        // fight's last damage is 12 s in, so it has buckets to 10 s; the open
        // one has a bucket of its own.
        SameBytes{"FightsWithTimeline",
                  Cp949(kDamage + "\r\n" + "2026.12.15 20:13:11 : " +
                        "전사킴이 고블린에게 20의 대미지를 줬습니다.\r\n" +
                        "2026.12.15 20:13:17 : 고블린에게 3의 대미지를 줬습니다.\r\n" +
                        "2026.12.15 20:14:00 : 늑대에게 5의 대미지를 줬습니다.\r\n"),
                  {"fights", "--timeline", "--format", "json", "--party", "전사킴", "LOG"},
                  "{\"fight\":1,\"start\":\"2026.12.15 20:13:05\",\"end\":\"2026.12.15 20:13:17\","
                  "\"seconds\":12,\"ended_by\":\"idle\",\"names\":[\"나\",\"전사킴\",\"\",\"\",\"\",\"\"],"
                  "\"damage\":[1003,20,0,0,0,0],\"active_ms\":[12000,6000,0,0,0,0],"
                  "\"deaths\":[0,0,0,0,0,0],\"target\":\"고블린\","
                  "\"timeline\":{\"bucket_seconds\":5,\"damage\":[[1000,0,0,0,0,0],[0,20,0,0,0,0],"
                  "[3,0,0,0,0,0]]}}\n"
                  "{\"fight\":2,\"start\":\"2026.12.15 20:14:00\",\"end\":\"2026.12.15 20:14:00\","
                  "\"seconds\":1,\"ended_by\":\"open\",\"names\":[\"나\",\"전사킴\",\"\",\"\",\"\",\"\"],"
                  "\"damage\":[5,0,0,0,0,0],\"active_ms\":[1000,0,0,0,0,0],"
                  "\"deaths\":[0,0,0,0,0,0],\"target\":\"늑대\","
                  "\"timeline\":{\"bucket_seconds\":5,\"damage\":[[5,0,0,0,0,0]]}}\n"},
        SameBytes{"FightsAsCsv",
                  Cp949(kDamage + "\r\n" + kPartyDamage + "\r\n"),
                  {"fights", "--format", "csv", "--party", "전사킴", "--party", "a,\"b\"", "LOG"},
                  "fight,start,end,seconds,ended_by,slot,name,damage,active_ms,deaths,"
                  "share_percent,dps,target\n"
                  "1,2026.12.15 20:13:05,2026.12.15 20:13:06,1,open,0,나,1000,1000,0,98.0,1000.0,고블린\n"
                  "1,2026.12.15 20:13:05,2026.12.15 20:13:06,1,open,1,전사킴,20,1000,0,2.0,20.0,고블린\n"
                  "1,2026.12.15 20:13:05,2026.12.15 20:13:06,1,open,2,\"a,\"\"b\"\"\",0,0,0,0.0,0.0,고블린\n"
                  "1,2026.12.15 20:13:05,2026.12.15 20:13:06,1,open,3,,0,0,0,0.0,0.0,고블린\n"
                  "1,2026.12.15 20:13:05,2026.12.15 20:13:06,1,open,4,,0,0,0,0.0,0.0,고블린\n"
                  "1,2026.12.15 20:13:05,2026.12.15 20:13:06,1,open,5,,0,0,0,0.0,0.0,고블린\n"},
        // A byte-order mark first, then the same bytes as without it.
        SameBytes{"FightsAsCsvWithByteOrderMark",
                  Cp949(kDamage + "\r\n"),
                  {"fights", "--format", "csv", "--bom", "LOG"},
                  "\xEF\xBB\xBF"
                  "fight,start,end,seconds,ended_by,slot,name,damage,active_ms,deaths,"
                  "share_percent,dps,target\n"
                  "1,2026.12.15 20:13:05,2026.12.15 20:13:05,1,open,0,나,1000,1000,0,100.0,1000.0,고블린\n"
                  "1,2026.12.15 20:13:05,2026.12.15 20:13:05,1,open,1,,0,0,0,0.0,0.0,고블린\n"
                  "1,2026.12.15 20:13:05,2026.12.15 20:13:05,1,open,2,,0,0,0,0.0,0.0,고블린\n"
                  "1,2026.12.15 20:13:05,2026.12.15 20:13:05,1,open,3,,0,0,0,0.0,0.0,고블린\n"
                  "1,2026.12.15 20:13:05,2026.12.15 20:13:05,1,open,4,,0,0,0,0.0,0.0,고블린\n"
                  "1,2026.12.15 20:13:05,2026.12.15 20:13:05,1,open,5,,0,0,0,0.0,0.0,고블린\n"},
        SameBytes{"FightTargetInCsvQuoted",
                  Cp949("2026.12.15 20:13:05 : 곰, \"큰\"에게 5의 대미지를 줬습니다.\r\n"),
                  {"fights", "--format", "csv", "LOG"},
                  "fight,start,end,seconds,ended_by,slot,name,damage,active_ms,deaths,"
                  "share_percent,dps,target\n"
                  "1,2026.12.15 20:13:05,2026.12.15 20:13:05,1,open,0,나,5,1000,0,100.0,5.0,\"곰, \"\"큰\"\"\"\n"
                  "1,2026.12.15 20:13:05,2026.12.15 20:13:05,1,open,1,,0,0,0,0.0,0.0,\"곰, \"\"큰\"\"\"\n"
                  "1,2026.12.15 20:13:05,2026.12.15 20:13:05,1,open,2,,0,0,0,0.0,0.0,\"곰, \"\"큰\"\"\"\n"
                  "1,2026.12.15 20:13:05,2026.12.15 20:13:05,1,open,3,,0,0,0,0.0,0.0,\"곰, \"\"큰\"\"\"\n"
                  "1,2026.12.15 20:13:05,2026.12.15 20:13:05,1,open,4,,0,0,0,0.0,0.0,\"곰, \"\"큰\"\"\"\n"
                  "1,2026.12.15 20:13:05,2026.12.15 20:13:05,1,open,5,,0,0,0,0.0,0.0,\"곰, \"\"큰\"\"\"\n"},
        // Hangul takes two columns of a terminal: the names are padded by
        // width; the fight's target comes last, on its first row.
        SameBytes{"FightsAsTable",
                  Cp949(kDamage + "\r\n" + kPartyDamage + "\r\n"),
                  {"fights", "--format", "table", "--party", "전사킴", "LOG"},
                  "fight   start                end                  seconds  ended_by    name     "
                  "                    damage   share  active_s              dps  deaths  대상\n"
                  "1       2026.12.15 20:13:05  2026.12.15 20:13:06        1  open        나       "
                  "                     1,000   98.0%         1          1,000.0       0  고블린\n"
                  "                                                                       전사킴   "
                  "                        20    2.0%         1             20.0       0\n"},
        // Display widths: ten Hangul syllables fill the name column; wide
        // CJK and full-width forms count two columns, narrow ones one.
        SameBytes{"FightsAsTablePaddedByDisplayWidth",
                  Cp949("2026.12.15 20:13:05 : 가나다라마바사아자차이 큰 곰에게 15,000,001의 대미지를 "
                        "줬습니다.\r\n"
                        "2026.12.15 20:13:06 : 漢字ＡＢ이 큰 곰에게 7의 대미지를 줬습니다.\r\n"
                        "2026.12.15 20:13:06 : abc이 큰 곰에게 1,234,567의 대미지를 줬습니다.\r\n"),
                  {"fights", "--format", "table", "--party", "가나다라마바사아자차", "--party",
                   "漢字ＡＢ", "--party", "abc", "LOG"},
                  "fight   start                end                  seconds  ended_by    name     "
                  "                    damage   share  active_s              dps  deaths  대상\n"
                  "1       2026.12.15 20:13:05  2026.12.15 20:13:06        1  open        나       "
                  "                         0    0.0%         0              0.0       0  큰 곰\n"
                  "                                                                       가나다라마바사아자차"
                  "     15,000,001   92.4%         1     15,000,001.0       0\n"
                  "                                                                       漢字ＡＢ "
                  "                         7    0.0%         1              7.0       0\n"
                  "                                                                       abc      "
                  "                 1,234,567    7.6%         1      1,234,567.0       0\n"},
        // A fight the log gave no times: no length and no DPS in the table
        // and the summary; the CSV keeps its figures.
        SameBytes{"UntimedFightAsTable",
                  Cp949("고블린에게 5의 대미지를 줬습니다.\r\n"),
                  {"fights", "--format", "table", "LOG"},
                  "fight   start                end                  seconds  ended_by    name     "
                  "                    damage   share  active_s              dps  deaths  대상\n"
                  "1       -                    -                      --:--  open        나       "
                  "                         5  100.0%         0                -       0  고블린\n"},
        SameBytes{"UntimedFightAsPartyChatLine",
                  Cp949("고블린에게 5의 대미지를 줬습니다.\r\n"),
                  {"fights", "--summary", "LOG"},
                  "전투 #1 고블린 --:-- | 나 5 100%\n"},
        SameBytes{"UntimedFightAsCsv",
                  Cp949("고블린에게 5의 대미지를 줬습니다.\r\n"),
                  {"fights", "--format", "csv", "LOG"},
                  "fight,start,end,seconds,ended_by,slot,name,damage,active_ms,deaths,"
                  "share_percent,dps,target\n"
                  "1,,,0,open,0,나,5,0,0,100.0,0.0,고블린\n"
                  "1,,,0,open,1,,0,0,0,0.0,0.0,고블린\n"
                  "1,,,0,open,2,,0,0,0,0.0,0.0,고블린\n"
                  "1,,,0,open,3,,0,0,0,0.0,0.0,고블린\n"
                  "1,,,0,open,4,,0,0,0,0.0,0.0,고블린\n"
                  "1,,,0,open,5,,0,0,0,0.0,0.0,고블린\n"},
        SameBytes{"FightsAsPartyChatLines",
                  Cp949(kDamage + "\r\n" + kPartyDamage + "\r\n"),
                  {"fights", "--summary", "--idle-gap", "0", "--party", "전사킴", "LOG"},
                  "전투 #1 고블린 0:01 | 나 1,000 98% DPS 1,000 | 전사킴 20 2% DPS 20\n"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Lets two commands check each other: generate states the totals of the log it wrote, and replay
// has to find the same totals by reading that log. The folder's name also takes Korean text
// through the command line and the file system for both writing and reading.
TEST_F(Cli, GenerateWritesIntoAKoreanFolderWhatReplayTallies) {
    std::filesystem::create_directories(dir / PathFromUtf8("전투 기록"));
    const std::string log = PathToUtf8(dir / PathFromUtf8("전투 기록") / "Chat.log");
    // The fixed seed makes a failure repeatable. The party name has to be the same here and in the
    // replay below, because replay credits damage to a slot by the name it is given.
    const ProcessResult generated =
        Run({"generate", "--seed", "3", "--lines", "400", "--party", "전사킴", "--totals", log});
    // Stops the test here on failure, since what follows would only compare the output of a
    // command that did not work.
    ASSERT_EQ(generated.status, 0) << generated.err;
    const ProcessResult replayed = Run({"replay", "--party", "전사킴", log});
    ASSERT_EQ(replayed.status, 0) << replayed.err;
    // {"totals":[...],"lines":400} against {"totals":[...],"elapsed_ms":...}
    const std::string totals = generated.out.substr(0, generated.out.find(']') + 1);
    // The two outputs share only their beginning; after the closing bracket of the totals come
    // different keys. So the text up to and including that bracket is taken from generate and
    // compared with as many characters of replay's output.
    EXPECT_EQ(replayed.out.substr(0, totals.size()), totals) << generated.out << replayed.out;
    EXPECT_NE(totals.find("[0,0"), 0u);
    // The lines are classified on several threads; their number changes nothing.
    for (const char* threads : {"1", "3"}) {
        const ProcessResult r = Run({"replay", "--threads", threads, "--party", "전사킴", log});
        EXPECT_EQ(r.status, 0) << r.err;
        // Compares the complete output with that of the run that left the number of threads to the
        // companion, so the line counts have to agree as well as the totals.
        EXPECT_EQ(r.out, replayed.out) << threads;
    }
}

// The fights' damage adds up to replay's totals, for any number of threads.
TEST_F(Cli, FightsAddUpToReplaysTotals) {
    // Reads the per-fight damage out of the printed JSON, adds it up slot by slot, and rebuilds
    // from the sums the text with which replay's output must begin. Damage that fell between two
    // fights, or was counted in both, would show as a difference.
    const std::string log = PathToUtf8(dir / "Chat.log");
    ASSERT_EQ(Run({"generate", "--seed", "9", "--lines", "3000", "--party", "전사킴", "--party",
                   "궁수", log})
                  .status,
              0);
    const ProcessResult replayed = Run({"replay", "--party", "전사킴", "--party", "궁수", log});
    // The names come in the same order as for replay, so index s means the same player in both
    // outputs. The run must stay without --timeline, which adds a second damage key with nested
    // arrays that the number reading below cannot take.
    const ProcessResult fights = Run({"fights", "--party", "전사킴", "--party", "궁수", log});
    ASSERT_EQ(fights.status, 0) << fights.err;
    // One sum for the player, then one for each of the five party slots, in the order in which the
    // output lists them; the braces start them all at zero.
    std::array<long long, 6> sums{};
    int count = 0;
    // Each turn finds the next damage array from where the previous one was left, so every fight
    // is visited once, and the loop ends when no further key is found.
    for (std::size_t at = 0; (at = fights.out.find("\"damage\":[", at)) != std::string::npos;
         ++count) {
        // The key with its quotes, colon and opening bracket is 10 characters long, so this moves
        // to the first digit of the first number.
        at += 10;
        for (long long& sum : sums) {
            std::size_t used = 0;
            // stoll stops at the first character that is no digit and reports how many it used. If
            // the format changed so that no number stood here, it would throw, and GoogleTest
            // would report the test as failed.
            sum += std::stoll(fights.out.substr(at), &used);
            // Steps over the number and the character after it. For 1000,20 the first number uses
            // 4 characters, so the position moves by 5 and stands on the 2 of 20. After the sixth
            // number the character skipped is the closing bracket.
            at += used + 1;
        }
    }
    // Keeps the sums from agreeing for lack of data: the generated log has to break into more than
    // ten fights, so that the addition really runs across fights.
    EXPECT_GT(count, 10);
    std::string totals = "{\"totals\":[";
    for (std::size_t s = 0; s < sums.size(); ++s)
        totals.append(s ? "," : "").append(std::to_string(sums[s]));
    // The closing bracket is part of the comparison, hence the one extra character. Without it a
    // last total of 12 would also match an output in which it is 123.
    EXPECT_EQ(replayed.out.substr(0, totals.size() + 1), totals + ']');
    for (const char* threads : {"1", "3"}) {
        const ProcessResult r =
            Run({"fights", "--threads", threads, "--party", "전사킴", "--party", "궁수", log});
        // Fights are cut from the lines in file order, so the whole text, with its numbering and
        // times, has to stay the same for one thread and for three.
        EXPECT_EQ(r.out, fights.out) << threads;
    }
}

// A range of the log prints the fights of a file that holds only the
// range's lines, in fights and in the report's data: the lines from
// 20:13:09 on, after a stamp stepping back.
struct RangeUse {
    // Serves as the test's name in the list, so it is limited to letters, digits and underscores.
    const char* name;
    // Placed after the party name and before the file; the run on the shortened file goes without
    // them.
    std::vector<std::string> options;
    std::size_t firstLine; // the range holds lines [firstLine, lastLine) of kRangeLog
    // The line at this index is no longer in the range; 7, the number of lines in kRangeLog, means
    // up to the end of the file.
    std::size_t lastLine;
};

std::ostream& operator<<(std::ostream& out, const RangeUse& c) { return out << c.name; }

const std::vector<std::string> kRangeLog = {
    "2026.12.15 20:00:00 : 고블린에게 100의 대미지를 줬습니다.\r\n",
    "2026.12.15 20:00:05 : 12만큼의 경험치를 얻었습니다.\r\n",
    "2026.12.15 20:30:00 : 고블린에게 200의 대미지를 줬습니다.\r\n",
    "2026.12.15 20:29:30 : 전사킴이 고블린에게 300의 대미지를 줬습니다.\r\n",
    "고블린에게 400의 대미지를 줬습니다.\r\n",
    "2026.12.15 20:30:20 : 12만큼의 경험치를 얻었습니다.\r\n",
    "2026.12.15 21:10:00 : 오크에게 500의 대미지를 줬습니다.\r\n",
};

class CliRange : public Cli, public ::testing::WithParamInterface<RangeUse> {};

// Needs no expected text: the companion is run on the whole log with the range options and on a
// file cut to the range without them, and both must print the same. What remains to be right by
// hand are the two indices of each case.
TEST_P(CliRange, PrintsTheFightsOfTheRangeAlone) {
    std::string whole, part;
    for (std::size_t i = 0; i < kRangeLog.size(); ++i) {
        whole += kRangeLog[i];
        // Builds both files in one pass, keeping the order of the lines in each.
        if (i >= GetParam().firstLine && i < GetParam().lastLine)
            part += kRangeLog[i];
    }
    const std::string wholeLog = WriteCp949(whole);
    // Needs a name other than the default, or it would overwrite the whole log written just
    // before.
    const std::string partLog = WriteRaw(Cp949(part), "", "part.log");
    // The report's fights are its data element's lines (its header names the log).
    const auto reportData = [](const std::string& page) {
        // Ends with the bracket that closes the tag, so the data begins right after this text.
        const std::string open = "id=\"fight-data\">";
        const std::size_t from = page.find(open);
        // Gives the text between the tag and the next closing script tag. The marker is 16
        // characters long: found at 100 with the closing tag at 500, it gives 500 - 100 - 16 = 384
        // characters from position 116 on. A page without the marker gives an empty string, which
        // the check for emptiness below turns into a failure.
        return from == std::string::npos
                   ? std::string()
                   : page.substr(from + open.size(), page.find("</script>", from) - from - open.size());
    };
    // Both commands take the same range options, so each case is run through both and they cannot
    // drift apart in where a range begins or ends.
    for (const std::string command : {"fights", "report"}) {
        std::vector<std::string> args = {command, "--party", "전사킴"};
        args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
        args.push_back(wholeLog);
        const ProcessResult ranged = Run(args);
        ASSERT_EQ(ranged.status, 0) << command << ranged.err;
        const ProcessResult alone = Run({command, "--party", "전사킴", partLog});
        if (command == "report") {
            EXPECT_EQ(reportData(ranged.out), reportData(alone.out));
            // Two pages that both lack the data would compare as equal; this makes such a case
            // fail.
            EXPECT_FALSE(reportData(ranged.out).empty());
        } else {
            EXPECT_EQ(ranged.out, alone.out);
            // Guards the comparison before it in the same way: two runs that print nothing would
            // agree.
            EXPECT_FALSE(ranged.out.empty());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, CliRange,
    ::testing::Values(RangeUse{"LastHour", {"--last", "1"}, 2, 7},
                      RangeUse{"LastHalfHour", {"--last", "0.5"}, 6, 7},
                      // 20:29:30 steps back before 20:29:45: the range starts after it.
                      RangeUse{"SinceAcrossAStepBack", {"--since", "2026.12.15 20:29:45"}, 4, 7},
                      RangeUse{"SinceBeforeTheFirstStamp", {"--since", "2026.12.14 00:00:00"}, 0, 7},
                      RangeUse{"Until", {"--until", "2026.12.15 20:29:59"}, 0, 2},
                      RangeUse{"SinceAndUntil",
                               {"--since", "2026.12.15 20:00:01", "--until", "2026.12.15 21:00:00"},
                               1, 6}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// One command line that the companion has to refuse, with the words that tell the user why.
struct BadUse {
    const char* name;
    std::vector<std::string> args;
    // Only a part of the message, so that the wording around it may change without breaking the
    // case.
    const char* message; // expected in stderr
    bool runsHere = true; // false for a case that this platform's command line cannot carry
};

// Whether the companion takes its command line as bytes (UTF-8), as on Linux.
#ifdef _WIN32
constexpr bool kUtf8CommandLine = false;
#else
// Elsewhere than on Windows a program gets its arguments as the bytes its caller passed, so a case
// can hand over a byte such as 0xFF that is not UTF-8.
constexpr bool kUtf8CommandLine = true;
#endif

class CliBadUse : public Cli, public ::testing::WithParamInterface<BadUse> {};

// Checks the three things a calling script relies on: a status that tells wrong use from success,
// the reason on standard error, and nothing on standard output that could be taken for a result.
TEST_P(CliBadUse, ExitsWithStatusTwoAndSaysWhy) {
    const BadUse& c = GetParam();
    // Leaves the test body at once and reports the case as skipped, so the test list still shows
    // that it did not run on this platform.
    if (!c.runsHere)
        GTEST_SKIP() << "a case of the UTF-8 command line";
    std::vector<std::string> args = c.args;
    for (std::string& arg : args) {
        // The file exists and can be read, so a case that names it is refused for its arguments
        // and not for a missing file. What the line says does not matter here, which is why it is
        // written without encoding it.
        if (arg == "LOG")
            arg = WriteRaw("2026.12.15 20:13:05 : 안녕\n");
    }
    const ProcessResult r = Run(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // The arguments have to be checked before the first result is printed; a command that printed
    // and then failed would be caught here.
    EXPECT_TRUE(r.out.empty()) << r.out;
}

// Several cases sit right at a limit: 65 threads is one more than allowed, and the seed
// 18446744073709551616 is 2 to the power of 64, one more than 64 bits hold. Others separate two
// kinds of error: 1e18 seconds is a number but beyond 604800, the seconds of a week, while nan is
// not accepted as a number at all. For a whole number, 1e3 is refused for its form, not for its
// size. When an option's range or message changes, its text here has to change too.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliBadUse,
    ::testing::Values(
        BadUse{"MissingFile",
               {"replay", "/nonexistent/chat.log"},
               "cannot read /nonexistent/chat.log"},
        BadUse{"MissingFileClassify", {"classify", "/nonexistent/chat.log"}, "cannot read"},
        BadUse{"Directory", {"replay", "/"}, "cannot read /"},
        BadUse{"NoFile", {"replay"}, "FILE is required"},
        BadUse{"TwoFiles", {"replay", "LOG", "LOG"}, "not expected"},
        BadUse{"UnknownOption", {"classify", "--fast", "LOG"}, "not expected: --fast"},
        BadUse{"RowsIsNotForClassify", {"classify", "--rows", "LOG"}, "not expected: --rows"},
        BadUse{"SixPartyNames",
               {"replay", "--party", "a", "--party", "b", "--party", "c", "--party", "d", "--party",
                "e", "--party", "f", "LOG"},
               "at most five"},
        BadUse{"PartyWithoutName", {"replay", "LOG", "--party"}, "--party: "},
        // U+FFFD stands for every byte that the log's decoding cannot read.
        BadUse{"PartyWithReplacementCharacter",
               {"replay", "--party", "전사\uFFFD", "LOG"},
               "U+FFFD stands for undecodable bytes"},
        // On Windows the command line comes in UTF-16, where such a name
        // arrives as U+FFFD (the case above).
        BadUse{"PartyNotUtf8",
               {"replay", "--party", "\xFF", "LOG"},
               "--party '\\xFF': not valid UTF-8",
               kUtf8CommandLine},
        BadUse{"UnknownEncoding",
               {"replay", "--encoding", "latin1", "LOG"},
               "--encoding 'latin1': unknown encoding"},
        BadUse{"FollowReadsCp949Only",
               {"follow", "--encoding", "utf-8", "LOG"},
               "--encoding 'utf-8': this command reads code page 949 only"},
        // Typed values are read whole, and a value out of range is named
        // with the range.
        BadUse{"NoThreads", {"replay", "--threads", "0", "LOG"}, "--threads '0': must be 1 to 64"},
        BadUse{"TooManyThreads",
               {"replay", "--threads", "65", "LOG"},
               "--threads '65': must be 1 to 64"},
        BadUse{"ThreadsNotANumber",
               {"replay", "--threads", "2x", "LOG"},
               "--threads '2x': not a whole number"},
        BadUse{"ThreadsWithoutNumber", {"replay", "LOG", "--threads"}, "--threads: "},
        BadUse{"SeedWithExponent",
               {"generate", "--seed", "1e3", "LOG"},
               "--seed '1e3': not a whole number"},
        BadUse{"SeedBeyond64Bits",
               {"generate", "--seed", "18446744073709551616", "LOG"},
               "--seed '18446744073709551616': must be 0 to 18446744073709551615"},
        BadUse{"NegativeSeed", {"generate", "--seed", "-1", "LOG"}, "--seed '-1': must be 0 to"},
        BadUse{"FractionOfLines",
               {"generate", "--lines", "2.5", "LOG"},
               "--lines '2.5': not a whole number"},
        BadUse{"NegativeLines", {"generate", "--lines", "-1", "LOG"}, "--lines '-1': must be 0 to"},
        BadUse{"NegativeSeconds",
               {"follow", "--seconds", "-1", "LOG"},
               "--seconds '-1': must be 0 to 604800"},
        BadUse{"SecondsBeyondAWeek",
               {"follow", "--seconds", "1e18", "LOG"},
               "--seconds '1e18': must be 0 to 604800"},
        BadUse{"SecondsNotANumber",
               {"follow", "--seconds", "nan", "LOG"},
               "--seconds 'nan': not a number"},
        BadUse{"ZeroRate",
               {"generate", "--rate", "0", "--seconds", "1", "LOG"},
               "--rate '0': must be more than 0 and at most 1000000"},
        BadUse{
            "SecondsWithoutRate", {"generate", "--seconds", "1", "LOG"}, "--seconds needs --rate"},
        // The timeline is a key of the JSON lines, in no other form.
        BadUse{"TimelineWithCsv",
               {"fights", "--timeline", "--format", "csv", "LOG"},
               "--timeline: only with the JSON form"},
        BadUse{"TimelineWithTable",
               {"fights", "--format", "table", "--timeline", "LOG"},
               "--timeline: only with the JSON form"},
        BadUse{"TimelineWithSummary",
               {"fights", "--summary", "--timeline", "LOG"},
               "--timeline: only with the JSON form"},
        BadUse{"ByteOrderMarkWithJson",
               {"fights", "--bom", "LOG"},
               "--bom: only with --format csv"},
        BadUse{"ByteOrderMarkWithSummary",
               {"fights", "--format", "csv", "--summary", "--bom", "LOG"},
               "--bom: only with --format csv"},
        BadUse{"UnknownFightsFormat",
               {"fights", "--format", "xml", "LOG"},
               "--format 'xml': must be json, csv or table"},
        BadUse{"NegativeIdleGap", {"fights", "--idle-gap", "-1", "LOG"}, "--idle-gap '-1': must be 0 to"},
        BadUse{"FractionalIdleGap",
               {"fights", "--idle-gap", "2.5", "LOG"},
               "--idle-gap '2.5': not a whole number"},
        BadUse{"FightsIsNotForReplay", {"replay", "--fights", "LOG"}, "not expected: --fights"},
        BadUse{"SinceNotAStamp",
               {"fights", "--since", "2026-12-15 20:00:00", "LOG"},
               "--since '2026-12-15 20:00:00': not a time stamp as the log writes it"},
        BadUse{"UntilNoSuchDay",
               {"fights", "--until", "2026.02.30 20:00:00", "LOG"},
               "--until '2026.02.30 20:00:00': not a time stamp"},
        BadUse{"LastNotMoreThanZero", {"fights", "--last", "0", "LOG"}, "--last '0': must be"},
        BadUse{"LastAndSince",
               {"fights", "--last", "1", "--since", "2026.12.15 20:00:00", "LOG"},
               "excludes"},
        BadUse{"UnknownCommand", {"tally", "LOG"}, "unknown command 'tally'"},
        BadUse{"NoCommand", {}, "Usage: tallowick-cli COMMAND"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Help that was asked for is a result, not an error: it comes with status 0 on standard output,
// where it can be piped, and leaves standard error empty. Wrong use, by contrast, gets status 2
// and writes to standard error.
TEST_F(Cli, HelpGoesToStandardOutput) {
    for (const char* command : {"classify", "replay", "follow", "fights", "generate"}) {
        for (const char* help : {"--help", "-h"}) {
            const ProcessResult r = Run({command, help});
            EXPECT_EQ(r.status, 0) << command << r.err;
            // Searching backwards from position 0 can match only at the very start, so this tests
            // that the output begins with the usage line of the command asked about, not of
            // another one.
            EXPECT_EQ(r.out.rfind(std::string("Usage: tallowick-cli ") + command, 0), 0u) << r.out;
            EXPECT_EQ(r.err, "");
        }
    }
    // Without a command the option describes the companion as a whole, so the list of commands is
    // looked for anywhere in the text.
    EXPECT_NE(Run({"--help"}).out.find("Commands:"), std::string::npos);
}

} // namespace
