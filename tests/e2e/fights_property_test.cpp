// Fights on generated logs: their damage adds up to the totals the generator
// promises, and the byte path, the UTF-16 path and replay's classifying
// threads cut the same fights.
#include "cli_window.h"
#include "combat_meter.h"
#include "fight_report.h"
#include "log_file_lines.h"
#include "log_generator.h"
#include "log_line_splitter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tallowick::test {
namespace {

using Party = std::array<std::string, 5>;

// Every fight the meter cut, as JSON lines, the open one last.
class CFightLines {
public:
    // The handler captures this, so the object must stay where it is and outlive the meter's last
    // report. It has to exist before the first line is fed, or earlier fights are missing from the
    // text.
    explicit CFightLines(CCombatMeter& meter) : m_meter(meter) {
        meter.Fights().OnFightEnded(
            [this](const FightRecord& fight) { m_text += cli::CFightReport::Json(fight); });
    }
    // Flushing comes first, so that a fight it reports through the handler lands ahead of the open
    // one. Call this once per object: a second call would append the open fight again.
    std::string Finish() {
        m_meter.Fights().FlushUntimedFights();
        if (const auto open = m_meter.Fights().RunningFight())
            m_text += cli::CFightReport::Json(*open);
        return m_text;
    }

private:
    CCombatMeter& m_meter;
    std::string m_text;
};

// Each name gets a splitter of its own, so no decoding state passes from one to the next.
std::array<std::u16string, 5> Fields(const Party& party) {
    std::array<std::u16string, 5> fields;
    for (std::size_t i = 0; i < party.size(); ++i)
        fields[i] = CLogLineSplitter(TextEncoding::Utf8).DecodeLine(party[i]);
    return fields;
}

class FightsOnGeneratedLogs : public testing::TestWithParam<std::uint64_t> {};

TEST_P(FightsOnGeneratedLogs, AddUpToTheTotalsAlongEveryPath) {
    const Party party = {"카이렌", "뮤타", "", "전사킴", ""};
    cli::CLogGenerator generator(GetParam(), party);
    std::string log;
    for (int i = 0; i < 20'000; ++i)
        log += generator.NextLine();

    cli::CCliWindow textWindow(Fields(party), "generated.log");
    CCombatMeter byText(textWindow);
    CFightLines textFights(byText);
    CLogLineSplitter splitter;
    splitter.SplitCompleteLines(log, [&](std::u16string_view line) { byText.ProcessLogLine(line); });

    cli::CCliWindow rawWindow(Fields(party), "generated.log");
    CCombatMeter byBytes(rawWindow);
    CFightLines rawFights(byBytes);
    std::vector<std::string_view> lines;
    // Every line has to end in a line feed: without one, find gives npos, end wraps to 0 and the
    // loop starts over. For "a\nbc\n" the cuts are [0,2) and [2,5). The views point into log,
    // which must stay unchanged while they are in use.
    for (std::size_t at = 0; at < log.size();) {
        const std::size_t end = log.find('\n', at) + 1;
        lines.push_back(std::string_view(log).substr(at, end - at));
        at = end;
    }
    byBytes.ProcessRawLogLines(lines, TextEncoding::Cp949);

    const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("tallowick-fights-" + std::to_string(GetParam()) + ".log");
    // The temporary stream closes at the end of this statement, so the whole log is on disk before
    // it is read back. Binary mode keeps the line ends as generated.
    std::ofstream(file, std::ios::binary) << log;
    cli::CCliWindow threadWindow(Fields(party), file);
    CCombatMeter byThreads(threadWindow);
    CFightLines threadFights(byThreads);
    byThreads.BeginRawLines(TextEncoding::Cp949);
    long long count = 0;
    ASSERT_TRUE(cli::ForEachClassifiedLogFileLine(
        file, [&](CRawLineClassifier& classifier) { byThreads.SetUpLikeBatch(classifier); }, 3,
        [&](const ClassifiedLine& line) {
            byThreads.ApplyRawLineVerdict(line.bytes, line.verdict, line.amount, line.targets);
        },
        count, nullptr, 4096));
    byThreads.EndRawLines();
    std::filesystem::remove(file);

    const std::string fights = textFights.Finish();
    EXPECT_EQ(rawFights.Finish(), fights);
    EXPECT_EQ(threadFights.Finish(), fights);

    // The damage of every fight, kept or not, adds up to the totals.
    std::array<std::int64_t, kSlotCount> sums{};
    int fightCount = 0;
    // The key with its bracket is 10 characters long, which puts at on the first number. From
    // "120,0," stoll uses 3 characters, and used + 1 also steps over the comma, or over the
    // closing bracket after the last number.
    for (std::size_t at = 0; (at = fights.find("\"damage\":[", at)) != std::string::npos;
         ++fightCount) {
        at += 10;
        for (std::int64_t& sum : sums) {
            std::size_t used = 0;
            sum += std::stoll(fights.substr(at), &used);
            at += used + 1;
        }
    }
    // Keeps the comparisons from passing on a log that yields hardly any fights.
    EXPECT_GT(fightCount, 100);
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const auto s = static_cast<std::size_t>(slot);
        EXPECT_EQ(sums[s], generator.ExpectedTotals()[s]) << "slot " << slot;
        EXPECT_EQ(sums[s], byText.TotalDamage(slot)) << "slot " << slot;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, FightsOnGeneratedLogs, testing::Values(1u, 7u, 23u));

} // namespace
} // namespace tallowick::test
