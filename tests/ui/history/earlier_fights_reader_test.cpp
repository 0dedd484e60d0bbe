/*
 * Checks that CEarlierFightsReader, which reads a log in the background, finds the same fights as
 * a CCombatMeter fed the same bytes. FightsOf gives the expected fights and ReadToTheEnd collects
 * the reader's by polling; both sides are compared as JSON lines. The first suite varies the log,
 * its range, the thread count and the block size. The second holds a read after its first block
 * and interrupts it there. The last tests let the queue of waiting fights overflow and ask for a
 * file that does not exist.
 */
#include "cli_window.h"
#include "combat_meter.h"
#include "earlier_fights_reader.h"
#include "fight_report.h"
#include "log_file_lines.h"
#include "log_generator.h"
#include "shared_log_file.h"
#include "read_gate.h"
#include "temp_log_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace tallowick::ui {
namespace {

using test::CTempLogFile;
using test::Cp949;

// The first two names are also those given to the log generator and used in the hand-written hits,
// so the meter and the reader must both know them.
const std::array<std::u16string, kPartySize> kParty = {u"카이렌", u"뮤타", u"", u"", u""};

// The fights of a read, as the companion's JSON lines.
std::vector<std::string> AsJson(const std::vector<FightRecord>& fights) {
    std::vector<std::string> lines;
    for (const FightRecord& fight : fights)
        lines.push_back(cli::CFightReport::Json(fight));
    return lines;
}

// What `fights` prints for a file that holds `bytes` alone; the fight still
// open at its end is the one the read ends as a Stop would.
std::vector<std::string> FightsOf(const std::string& bytes) {
    CTempLogFile file;
    file.Append(bytes);
    cli::CCliWindow window(kParty, file.Path());
    CCombatMeter meter(window);
    std::vector<FightRecord> fights;
    // Set before the file is applied, as the fights ended during that call are collected here.
    meter.Fights().OnFightEnded([&](const FightRecord& fight) { fights.push_back(fight); });
    long long lines = 0;
    EXPECT_TRUE(cli::ApplyWholeLogFile(meter, file.Path(), TextEncoding::Cp949, 1, lines));
    // Comes before the running fight is added, so that a fight this hands to the callback is
    // listed ahead of it.
    meter.Fights().FlushUntimedFights();
    if (std::optional<FightRecord> open = meter.Fights().RunningFight()) {
        open->endedBy = FightEnd::Stop;
        fights.push_back(*open);
    }
    return AsJson(fights);
}

std::vector<FightRecord> ReadToTheEnd(CEarlierFightsReader& reader, EarlierReadState& state) {
    std::vector<FightRecord> fights;
    while (reader.Reading()) {
        reader.TakeFights(fights);
        std::this_thread::sleep_for(std::chrono::milliseconds(1)); // a window's beat, shortened
    }
    // Fights may be queued between the last take in the loop and the end of the read; without this
    // second take they would be lost. The state is read only once the read is over.
    reader.TakeFights(fights);
    state = reader.Progress().state;
    return fights;
}

// A log line as the game's file holds it: in CP949, ended by CR LF. The date is fixed, so a case
// varies only the time of day, and Since uses the same date.
std::string At(const char* time, const std::string& text) {
    return Cp949(std::string("2026.12.15 ") + time + " : " + text) + "\r\n";
}
// A name is passed with its particle and a blank, as in "카이렌이 ". Without one the line names nobody
// as the attacker.
std::string Hit(const char* time, const char* who = "") {
    return At(time, std::string(who) + "고블린에게 1,000의 대미지를 줬습니다.");
}
std::string Experience(const char* time) { return At(time, "50만큼의 경험치를 얻었습니다."); }

// Gives in one string what GeneratedLines gives line by line, from a generator built with the same
// arguments.
std::string Generated(int lines) {
    cli::CLogGenerator generator(38, {"카이렌", "뮤타", "", "", ""});
    std::string bytes;
    for (int i = 0; i < lines; ++i)
        bytes += generator.NextLine();
    return bytes;
}

struct EqualityCase {
    const char* name;
    std::vector<std::string> lines;
    std::size_t followLine; // the end point: the start of this line (lines.size(): the file's end)
    LogRangeBounds bounds;
};

// GoogleTest finds this overload by the argument's type and prints the case's name instead of the
// bytes of the object.
void PrintTo(const EqualityCase& c, std::ostream* out) { *out << c.name; }

class EarlierFightsEqualFights : public testing::TestWithParam<EqualityCase> {};

TEST_P(EarlierFightsEqualFights, OnTheSameBytes) {
    const EqualityCase& c = GetParam();
    CTempLogFile file;
    std::string bytes;
    std::int64_t endPoint = 0;
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
        // The end point is the byte offset of a line's start, the sum of the lengths before it.
        // With followLine 3 the first three lines lie before it and the rest must not be read.
        if (i == c.followLine)
            endPoint = static_cast<std::int64_t>(bytes.size());
        bytes += c.lines[i];
    }
    // The loop never gets to followLine when it equals the number of lines, so the file's end is
    // set here.
    if (c.followLine >= c.lines.size())
        endPoint = static_cast<std::int64_t>(bytes.size());
    file.Append(bytes);
    LogByteRange range;
    {
        const CSharedLogFile open(file.Path());
        ASSERT_TRUE(FindLogRange(open, endPoint, c.bounds, range));
    }
    // The expected fights come from a file that holds the range alone. Lines before the range
    // therefore cannot affect them, even when the range starts inside a fight.
    const std::vector<std::string> expected = FightsOf(bytes.substr(
        static_cast<std::size_t>(range.begin), static_cast<std::size_t>(range.Size())));
    // The outcome must not depend on how the work is divided. A Hit line is 61 bytes in CP949, or
    // 70 with "카이렌이 " in it, so a 64-byte block cannot be counted on to hold a whole line.
    for (const unsigned threads : {1u, 3u}) {
        for (const std::size_t blockSize : {std::size_t{64}, kLogFileBlockSize}) {
            SCOPED_TRACE("threads " + std::to_string(threads) + ", block " + std::to_string(blockSize));
            CEarlierFightsReader reader;
            EarlierFightsRequest request;
            request.path = file.Path();
            // A range up to the file's end is requested without an end point, so the reader has to
            // find that end by itself.
            request.endPoint = c.followLine >= c.lines.size() ? std::nullopt
                                                               : std::optional<std::int64_t>(endPoint);
            request.bounds = c.bounds;
            request.party = kParty;
            request.threads = threads;
            request.blockSize = blockSize;
            reader.Start(request);
            EarlierReadState state{};
            const std::vector<FightRecord> fights = ReadToTheEnd(reader, state);
            EXPECT_EQ(state, EarlierReadState::Done);
            EXPECT_EQ(AsJson(fights), expected);
            // Progress counts the fights that were already taken, and its bytes are those of the
            // range, not of the whole file.
            EXPECT_EQ(reader.Progress().fights, fights.size());
            EXPECT_EQ(reader.Progress().bytesRead, range.Size());
            EXPECT_EQ(reader.Progress().rangeBytes, range.Size());
        }
    }
}

LogRangeBounds Since(const char* time) {
    LogRangeBounds bounds;
    bounds.since = ReadLogStamp(std::string("2026.12.15 ") + time + " : ");
    return bounds;
}
// The bound is in seconds: LastHours(6) asks for 21600.
LogRangeBounds LastHours(int hours) {
    LogRangeBounds bounds;
    bounds.lastSeconds = hours * 3600;
    return bounds;
}

std::vector<std::string> GeneratedLines(int count) {
    cli::CLogGenerator generator(38, {"카이렌", "뮤타", "", "", ""});
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i)
        lines.push_back(generator.NextLine());
    return lines;
}

INSTANTIATE_TEST_SUITE_P(
    Logs, EarlierFightsEqualFights,
    testing::Values(
        // The fight going on where following began ends there.
        EqualityCase{"FightStraddlesTheFollowPoint",
                     {Hit("10:00:00"), Hit("10:00:05", "카이렌이 "), Hit("10:00:09"),
                      Hit("10:00:10"), Experience("10:00:12")},
                     3, {}},
        EqualityCase{"RangeStartsInsideAFight",
                     {Hit("10:00:00"), Hit("10:00:05"), Hit("10:00:10"), Experience("10:00:12"),
                      Hit("10:01:00"), Experience("10:01:02")},
                     6, Since("10:00:04")},
        // 10:00:30 steps back to 10:00:03, before the start: the range begins after it.
        EqualityCase{"StampStepsBackAcrossTheStart",
                     {Hit("10:00:00"), Hit("10:00:30"), Hit("10:00:03"), Hit("10:00:40"),
                      Experience("10:00:45")},
                     5, Since("10:00:20")},
        EqualityCase{"UntimedLinesAtTheStart",
                     {Cp949("고블린에게 500의 대미지를 줬습니다.\r\n"), "\r\n",
                      Cp949("카이렌이 고블린에게 7의 대미지를 줬습니다.\r\n"), Hit("10:00:10"),
                      Experience("10:00:12"), Hit("10:00:30")},
                     6, LastHours(1)},
        EqualityCase{"Garbage",
                     {"\xff\xfe\x01garbage\n", std::string("\0\0\0", 3), "2026.99.99 : x\r\n", "\xb0"},
                     4, LastHours(6)},
        EqualityCase{"GeneratedWholeFile", GeneratedLines(3000), 3000, {}},
        EqualityCase{"GeneratedLastHourBeforeTheFollowPoint", GeneratedLines(3000), 2500, LastHours(1)}),
    [](const testing::TestParamInfo<EqualityCase>& c) { return std::string(c.param.name); });

// ---- Ends other than the end point ----

enum class Interruption { Cancel, ReplaceFile, ShortenFile };

struct EndCase {
    const char* name;
    Interruption interruption;
    EarlierReadState state;
};

void PrintTo(const EndCase& c, std::ostream* out) { *out << c.name; }

class EarlierReadEnds : public testing::TestWithParam<EndCase> {};

// The read stops after the first block, with the fights cut so far: the
// first fights of the whole read, each once.
TEST_P(EarlierReadEnds, KeepingTheFightsCutSoFar) {
    const EndCase& c = GetParam();
    CTempLogFile file;
    const std::string bytes = Generated(3000);
    file.Append(bytes);
    const std::vector<std::string> whole = FightsOf(bytes);
    // With too few fights, a read stopped after its first block might already have them all, and
    // the check for fewer fights below would mean nothing.
    ASSERT_GT(whole.size(), 10u);

    // Declared outside the reader's block because the reader's callback refers to it: the reader
    // is destroyed first.
    ReadGate gate;
    std::vector<FightRecord> fights;
    EarlierReadState state{};
    {
        CEarlierFightsReader reader;
        EarlierFightsRequest request;
        request.path = file.Path();
        request.party = kParty;
        request.blockSize = 16 * 1024; // a few fights a block
        request.afterBlock = [&gate, first = true]() mutable {
            // std::exchange gives true on the first call and false afterwards, so the read is held
            // after its first block and runs freely through the later ones.
            if (std::exchange(first, false))
                gate.Pass();
        };
        reader.Start(request);
        // The read is known to be held from here on, so the interruption falls at the same point
        // in each run instead of racing with the reader.
        gate.WaitUntilReached();
        switch (c.interruption) {
        case Interruption::Cancel:
            reader.Cancel();
            break;
        case Interruption::ReplaceFile: {
            // The new file holds the same bytes, so neither its size nor its content tells it from
            // the old one. If replacing fails, the gate has to be opened before the skip, or the
            // held read would never end and ReadToTheEnd would loop forever.
            if (const std::error_code error = ReplaceLogWhileRead(file.Path(), bytes)) {
                gate.Open();
                ReadToTheEnd(reader, state);
                GTEST_SKIP() << "the log cannot be replaced while it is read: " << error.message();
            }
            break;
        }
        case Interruption::ShortenFile:
            file.Rewrite(bytes.substr(0, bytes.size() / 2));
            break;
        }
        gate.Open();
        fights = ReadToTheEnd(reader, state);
    }
    EXPECT_EQ(state, c.state);
    const std::vector<std::string> read = AsJson(fights);
    // Shows that the read stopped early and keeps the iterator below within the whole list. The
    // comparison then finds any fight that is missing, doubled or out of order.
    ASSERT_LT(read.size(), whole.size());
    EXPECT_EQ(read, std::vector<std::string>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(read.size())));
}

INSTANTIATE_TEST_SUITE_P(
    Ends, EarlierReadEnds,
    testing::Values(EndCase{"Cancel", Interruption::Cancel, EarlierReadState::Cancelled},
                    EndCase{"ReplaceFile", Interruption::ReplaceFile, EarlierReadState::FileChanged},
                    EndCase{"ShortenFile", Interruption::ShortenFile, EarlierReadState::FileChanged}),
    [](const testing::TestParamInfo<EndCase>& c) { return std::string(c.param.name); });

// A read that cuts more fights than the history keeps, before the window
// takes any: its queue keeps the newest, and the oldest were let go on the
// read's own thread.
TEST(EarlierFightsReader, QueueKeepsTheNewestTheHistoryCanShow) {
    // Fifty more than the queue holds, so the fifty oldest have to go.
    const std::size_t cut = CEarlierFightsReader::kMaxWaitingFights + 50;
    std::string bytes;
    for (std::size_t f = 0; f < cut; ++f) {
        const auto two = [](std::size_t n) { return std::string(n < 10 ? "0" : "") + std::to_string(n); };
        // Fights start two seconds apart: number 31 is at 62 seconds, written 00:01:02. The hour
        // stays valid up to 43200 fights, a full day. Each pair of lines below is one complete
        // fight.
        const std::string time = two(f * 2 / 3600) + ":" + two(f * 2 / 60 % 60) + ":" + two(f * 2 % 60);
        bytes += Hit(time.c_str()) + Experience(time.c_str());
    }
    CTempLogFile file;
    file.Append(bytes);
    CEarlierFightsReader reader;
    EarlierFightsRequest request;
    request.path = file.Path();
    request.party = kParty;
    reader.Start(request);
    // Unlike ReadToTheEnd, this takes nothing while the read runs, so the queue fills up.
    while (reader.Reading())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The count includes the fights that were dropped from the queue.
    EXPECT_EQ(reader.Progress().fights, cut);
    EXPECT_EQ(reader.WaitingFights(), CEarlierFightsReader::kMaxWaitingFights);
    std::vector<FightRecord> fights;
    // Takes part of the queue, then the rest into the same vector. The comparison with the tail of
    // the full list below also proves that the two takes join in order, oldest first.
    reader.TakeFights(fights, 10);
    EXPECT_EQ(reader.WaitingFights(), CEarlierFightsReader::kMaxWaitingFights - 10);
    reader.TakeFights(fights);
    EXPECT_EQ(reader.WaitingFights(), 0u);
    const std::vector<std::string> all = FightsOf(bytes);
    ASSERT_EQ(all.size(), cut);
    EXPECT_EQ(AsJson(fights), std::vector<std::string>(all.end() - static_cast<std::ptrdiff_t>(
                                                                  fights.size()),
                                                      all.end()));
    EXPECT_EQ(fights.size(), CEarlierFightsReader::kMaxWaitingFights);
}

TEST(EarlierFightsReader, MissingFileCannotBeRead) {
    CEarlierFightsReader reader;
    EarlierFightsRequest request;
    request.path = "/nonexistent/folder/chat.log";
    reader.Start(request);
    EarlierReadState state{};
    // The read has to end by itself even though it never had a file; if Reading stayed true, this
    // would not return. The state and a failure text tell the caller what happened.
    EXPECT_TRUE(ReadToTheEnd(reader, state).empty());
    EXPECT_EQ(state, EarlierReadState::CannotRead);
    EXPECT_FALSE(reader.Progress().failure.empty());
}

} // namespace
} // namespace tallowick::ui
