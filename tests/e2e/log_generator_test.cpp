#include "cli_window.h"
#include "combat_meter.h"
#include "log_generator.h"
#include "log_line_splitter.h"

#include <gtest/gtest.h>

#include <string>

namespace tallowick::test {
namespace {

using Party = std::array<std::string, 5>;

std::string Generate(std::uint64_t seed, const Party& party, int lines) {
    cli::CLogGenerator generator(seed, party);
    std::string log;
    for (int i = 0; i < lines; ++i)
        log += generator.NextLine();
    return log;
}

TEST(LogGenerator, SameSeedGivesTheSameLog) {
    const Party party = {"카이렌", "뮤타", "", "", ""};
    EXPECT_EQ(Generate(5, party, 300), Generate(5, party, 300));
    EXPECT_NE(Generate(5, party, 300), Generate(6, party, 300));
}

struct PartyCase {
    const char* name;
    Party party;
    int shadowedSlot = -1; // a member who never gets damage: an earlier name ends theirs
    bool criticalHits = false;
};

std::ostream& operator<<(std::ostream& out, const PartyCase& c) { return out << c.name; }

class LogGeneratorTotals : public testing::TestWithParam<PartyCase> {};

// The totals the generator promises are what the meter counts for its log.
TEST_P(LogGeneratorTotals, AreWhatTheMeterCounts) {
    const Party& party = GetParam().party;
    cli::CLogGenerator generator(11, party);
    generator.SetCriticalHits(GetParam().criticalHits);
    std::array<std::u16string, 5> fields;
    for (std::size_t i = 0; i < party.size(); ++i) {
        CLogLineSplitter utf8(TextEncoding::Utf8);
        fields[i] = utf8.DecodeLine(party[i]);
    }
    cli::CCliWindow window(fields, "generated.log");
    CCombatMeter meter(window);
    CLogLineSplitter splitter;
    for (int i = 0; i < 20'000; ++i)
        splitter.SplitCompleteLines(generator.NextLine(),
                                    [&](std::u16string_view line) { meter.ProcessLogLine(line); });

    for (int slot = 0; slot < kSlotCount; ++slot) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        const std::int64_t expected = generator.ExpectedTotals()[static_cast<std::size_t>(slot)];
        EXPECT_EQ(meter.TotalDamage(slot), expected);
        const bool member = (slot == 0 || !party[static_cast<std::size_t>(slot - 1)].empty()) &&
                            slot != GetParam().shadowedSlot;
        EXPECT_EQ(expected > 0, member);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Parties, LogGeneratorTotals,
    testing::Values(PartyCase{"Alone", {"", "", "", "", ""}},
                    PartyCase{"BothParticles", {"카이렌", "뮤타", "", "", ""}},
                    // "달" ends "검은달", "린" ends "고블린": such characters must not
                    // appear, or the meter would credit the member with their damage.
                    PartyCase{"NamesEndingOtherNames", {"달", "", "린", "빛의전사", "Kim"}},
                    // A subject of 19 units or more leaves its particle outside the
                    // subject window: the line is the player's damage as well.
                    PartyCase{"LongNames",
                              {"가나다라마바사아자차카타파하가나다라마", "", "",
                               "AbcdefghijklmnopqrsT", "짧은"}},
                    // A member whose name ends another member's takes that one's damage.
                    PartyCase{"NameEndingAnotherMember", {"수", "궁수", "", "", ""}, 2},
                    PartyCase{"CriticalHits", {"카이렌", "뮤타", "", "", ""}, -1, true}),
    [](const auto& param) { return std::string(param.param.name); });

// With critical hits, a third of the party's damage lines open with the
// mark and end with the effect set off, and loot follows each experience line.
TEST(LogGenerator, CriticalHitsAndLootAfterExperience) {
    const Party party = {"카이렌", "", "", "", ""};
    cli::CLogGenerator generator(3, party, TextEncoding::Utf8);
    generator.SetCriticalHits(true);
    int damage = 0, critical = 0, experience = 0;
    bool lootDue = false;
    for (int i = 0; i < 30'000; ++i) {
        const std::string line = generator.NextLine();
        const std::string message = line.substr(line.find(" : ") + 3);
        if (lootDue) {
            const bool loot = message.find("획득했습니다.\r\n") != std::string::npos ||
                              message.find("키나 1,250을 얻었습니다.\r\n") != std::string::npos ||
                              message.find("달성했습니다.\r\n") != std::string::npos;
            EXPECT_TRUE(loot) << message;
        }
        lootDue = message.find("경험치를 얻었습니다.") != std::string::npos;
        experience += lootDue ? 1 : 0;
        const std::size_t target = message.find("에게 ");
        if (target == std::string::npos)
            continue;
        const std::string subject = message.substr(0, target);
        const bool byTheParty = subject.rfind("카이렌이 ", 0) == 0 ||
                                (subject.find("이 ") == std::string::npos &&
                                 subject.find("가 ") == std::string::npos);
        if (!byTheParty)
            continue;
        ++damage;
        if (message.find("치명타! ") != std::string::npos) {
            ++critical;
            EXPECT_NE(message.find("의 대미지를 주고 "), std::string::npos) << message;
            EXPECT_NE(message.find(" 효과가 발동했습니다.\r\n"), std::string::npos) << message;
        }
    }
    EXPECT_GT(experience, 100);
    EXPECT_NEAR(static_cast<double>(critical) / damage, 1.0 / 3, 0.03);
}

TEST(LogGenerator, AmountsHaveSeparatorsBetweenGroupsOfThree) {
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {123456, "123,456"}, {1234567, "1,234,567"}};
    for (const auto& [amount, text] : cases)
        EXPECT_EQ(cli::WithSeparators(amount), text) << amount;
}

TEST(LogGenerator, ParticleFollowsTheFinalSyllable) {
    const std::pair<const char*, const char*> cases[] = {
        {"카이렌", "이"}, {"뮤타", "가"}, {"달", "이"}, {"Kim", "가"}, {"", "가"}};
    for (const auto& [name, particle] : cases)
        EXPECT_STREQ(cli::SubjectParticle(name), particle) << name;
}

} // namespace
} // namespace tallowick::test
