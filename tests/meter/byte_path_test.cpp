// The grammar on raw code page 949 bytes against decoding plus the UTF-16
// grammar, line by line: a table of edge cases, seeded adversarial lines,
// and the meter's batch entry against ProcessLogLine.
#include "byte_path_check.h"
#include "combat_meter.h"
#include "fake_meter_window.h"
#include "text_encoder.h"
#include "utf_conversion.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace tallowick::test {
namespace {

// The encoder is local to the function so that it exists when kStamp below is initialised at
// start-up, and it is then shared by later calls. Bytes that are not valid text, such as a lone
// lead byte, are joined on outside this call.
std::string Cp949(std::string_view utf8) {
    static CTextEncoder encoder(TextEncoding::Cp949);
    std::string out;
    encoder.Encode(utf8, out);
    return out;
}

// Fills the fields from the first one on. Those not given stay empty, so Names({}) is a party of
// empty fields. The index is not checked, so the list must not hold more names than there are
// fields.
grammar::PartyNames Names(std::initializer_list<std::string_view> utf8) {
    grammar::PartyNames names;
    std::size_t m = 0;
    for (const std::string_view name : utf8)
        names[m++] = FromUtf8(name);
    return names;
}

const std::string kStamp = Cp949("2026.12.15 20:13:05 : ");

// A case holds no expected verdict: the decoded line supplies that. What is stated here is only
// which route the names should lead to.
struct EdgeCase {
    const char* what;
    std::string bytes;
    grammar::PartyNames names;
    bool bytePath; // whether the names let the byte path run
};

// The first three names each end the one before, so a line with the first also holds the other
// two, and the order of the fields decides who is credited. The fourth field is empty on purpose,
// and the fifth is plain ASCII, where one byte is one character.
std::vector<EdgeCase> EdgeCases() {
    const grammar::PartyNames party = Names({"전사킴", "사킴", "킴", "", "Ab"});
    // Most damage cases share this sentence and differ in what stands before it. A lead byte
    // placed directly in front can pair with its first byte and shift the character borders, so
    // bytes that look like a match need not be one in the text.
    const std::string damage = Cp949("고블린에게 1,234의 대미지를 줬습니다.");
    return {
        {"own damage, CR LF", kStamp + damage + "\r\n", party, true},
        {"own damage, unfinished last line", kStamp + damage, party, true},
        {"member by 이", kStamp + Cp949("전사킴이 ") + damage + "\n", party, true},
        {"the tail of a name credits the shorter name's field only after the longer one",
         kStamp + Cp949("용사킴이 ") + damage + "\n", party, true},
        {"member by 가", kStamp + Cp949("Ab가 ") + damage + "\n", party, true},
        {"a lone lead byte before the target marker", kStamp + "\xB0" + damage + "\n", party, true},
        {"a lone lead byte swallowing the target marker's first byte",
         kStamp + Cp949("고블린") + "\xB0" + Cp949("에게 5의 대미지를 줬습니다.\n"), party, true},
        {"a two-byte character with an ASCII trail before NoneCharater",
         kStamp + "\x81" + Cp949("NoneCharater이 ") + damage + "\n", Names({}), true},
        {"NoneCharater after a space", kStamp + Cp949("NoneCharater이 ") + damage + "\n", Names({}),
         true},
        {"a two-byte character with an ASCII trail before a name",
         kStamp + "\x81" + Cp949("Ab가 ") + damage + "\n", party, true},
        {"a name cut off by a lead byte glued to its first byte",
         kStamp + "\xC7" + Cp949("전사킴이 ") + damage + "\n", party, true},
        {"subject particle as the 19th and 20th unit",
         kStamp + Cp949("가나다라마바사아자차카타파하가나다라이 ") + damage + "\n", party, true},
        {"subject particle as the 20th unit, its space outside",
         kStamp + Cp949("가나다라마바사아자차카타파하가나다라마이 ") + damage + "\n", party, true},
        {"amount with two separators", kStamp + Cp949("고블린에게 1,234,567의 대미지를 주고 넘어뜨렸습니다.\n"),
         party, true},
        {"a later 의 ends the amount", kStamp + Cp949("고블린에게 12의 대미지를 주고 나의 3의 힘\n"), party, true},
        {"damage text only before the target marker",
         kStamp + Cp949(" 대미지를 줬습니다. 고블린에게 5의\n"), party, true},
        {"no separator", Cp949("고블린에게 7의 대미지를 줬습니다.\n"), party, true},
        {"death opening the message", kStamp + Cp949("사망했습니다. 그리고\n"), party, true},
        {"death window without a separator", Cp949("ab사망했습니다.\n"), party, true},
        {"death without the full stop", kStamp + Cp949("사망했습니다\n"), party, true},
        {"death by an attack", kStamp + Cp949("전사킴이 고블린의 공격을 받아 사망했습니다.\n"), party, true},
        {"member's death by 이", kStamp + Cp949("사킴이 사망했습니다.\n"), party, true},
        {"member's death by 가 with a one-unit name: the cut lands after the space",
         kStamp + Cp949("킴가 사망했습니다.\n"), Names({"킴"}), true},
        {"member's death by 가: death text inside the cut",
         kStamp + Cp949("사망했습니다.킴가 \n"), Names({"킴"}), true},
        {"a lone lead byte glued to the death text",
         kStamp + Cp949("전사킴이 ") + "\xB1" + Cp949("사망했습니다.\n"), party, true},
        {"a critical hit's mark before the target",
         kStamp + Cp949("치명타! 발록 수호자에게 6,329의 대미지를 주고 기절 효과가 발동했습니다.\n"), party,
         true},
        {"a member's critical hit",
         kStamp + Cp949("전사킴이 치명타!  고블린 에게 9의 대미지를 줬습니다.\n"), party, true},
        {"a critical hit's mark glued to the target",
         kStamp + Cp949("치명타!고블린에게 9의 대미지를 줬습니다.\n"), party, true},
        {"a target that is only the mark", kStamp + Cp949(" 치명타! 에게 9의 대미지를 줬습니다.\n"),
         party, true},
        {"the mark cut by a lone lead byte",
         kStamp + Cp949("치명") + "\xC5" + Cp949("! 고블린에게 9의 대미지를 줬습니다.\n"), party, true},
        {"experience", kStamp + Cp949("1,500만큼의 경험치를 얻었습니다.\r\n"), party, true},
        {"a lone lead byte glued to the experience text",
         kStamp + "\xC0" + Cp949("만큼의 경험치를 얻었습니다.\n"), party, true},
        {"a name with a character code page 949 lacks never matches",
         kStamp + Cp949("전사?이 ") + damage + "\n", Names({"전사\xF0\x9F\x98\x80"}), true},
        {"a name with U+FFFD falls back to decoding",
         kStamp + "\xFF" + Cp949("이 ") + damage + "\n", Names({"\xEF\xBF\xBD"}), false},
        {"invalid bytes everywhere", kStamp + "\x80\xFF\xC8" + damage + "\xFE\n", party, true},
        {"a blank line", "\r\n", party, true},
        {"an empty unfinished line", "", party, true},
    };
}

TEST(BytePath, AgreesWithDecodingOnEdgeCases) {
    for (const EdgeCase& c : EdgeCases()) {
        CBytePathCheck check(c.names);
        // Checked apart from the comparison because names that force decoding would leave both
        // routes decoding, and agreement would then say little about the grammar on bytes.
        EXPECT_EQ(check.UsesBytePath(), c.bytePath) << c.what;
        EXPECT_EQ(check.Compare(c.bytes), "") << c.what;
    }
}

// Lines glued together from pieces that make byte matches fall inside
// characters: lone lead bytes, two-byte characters whose trail is an ASCII
// letter, names that end other names, amounts with separators, line ends.
class CAdversarialLines {
public:
    // The same seed gives the same lines again, so the party set and line number in a failure
    // message are enough to find the line.
    explicit CAdversarialLines(unsigned seed) : m_random(seed) {
        // Some pieces only make sense joined: " 대미지를 " followed by "주고" spells the same text as
        // the whole piece " 대미지를 주고", and "Ab" and "NoneCharater" contain "b" and "oneCharater" as
        // their tails.
        for (const char* text :
             {" : ", "에게 ", " 대미지를 줬습니다.", " 대미지를 주고", " 대미지를 ", "의", "이 ", "가 ",
              "만큼의 경험치를 얻었습니다.", "사망했습니다.", "의 공격을 받아 사망했습니다.", "전사킴",
              "사킴", "킴", "Ab", "b", "NoneCharater", "oneCharater", "1,234", "12,345,678", ",", " ",
              "고블린", "습니다.", "주고", "-", "+", "치명타!", "치명타! "})
            m_pieces.push_back(Cp949(text));
    }

    std::string Next() {
        // One line in four goes without the stamp, and so without a separator unless a " : " piece
        // is drawn. With zero pieces as well, the line is empty or just a line end.
        std::string line = Pick(4) == 0 ? std::string() : kStamp;
        const std::size_t pieces = Pick(12);
        for (std::size_t i = 0; i < pieces; ++i) {
            switch (Pick(6)) {
            case 0: // a lone lead byte
                // Gives 0x81 to 0xFE. Whatever comes next, be it a piece or the line end, may be
                // taken as the second half of this character.
                line += static_cast<char>(0x81 + Pick(0x7E));
                break;
            case 1: // a two-byte character whose trail is an ASCII letter
                // The lead runs from 0x81 to 0xC5. If the trail is 'A' and the next piece is "b",
                // the bytes spell the name Ab although the text holds no letter A there.
                line += static_cast<char>(0x81 + Pick(0x45));
                line += static_cast<char>(Pick(2) ? 'A' + Pick(26) : 'a' + Pick(26));
                break;
            case 2: // any byte but a line feed
                // The ranges are 0x80 to 0xFF and 0x20 to 0x7F. Neither contains 0x0A, which keeps
                // the result a single line whose only line feed can be the last byte.
                line += static_cast<char>(Pick(2) ? 0x80 + Pick(0x80) : 0x20 + Pick(0x60));
                break;
            // Three of the six draws land here, so about half the steps add real grammar text and
            // lines still match often enough to test more than rejection.
            default:
                line += m_pieces[Pick(m_pieces.size())];
            }
        }
        switch (Pick(4)) {
        case 0:
            return line + "\r\n";
        case 1:
            return line; // an unfinished last line
        default:
            return line + "\n";
        }
    }

private:
    // n must not be 0. A plain remainder is used on the raw generator output, so the lines do not
    // depend on how a standard library builds its distributions.
    std::size_t Pick(std::size_t n) { return m_random() % n; }

    // Every Pick advances this one state, so adding or removing a draw, or a piece, changes the
    // lines that follow for a given seed.
    std::mt19937 m_random;
    std::vector<std::string> m_pieces;
};

TEST(BytePath, AgreesWithDecodingOnAdversarialLines) {
    // The sets vary order and overlap. In the first "Ab" stands before its tail "b", in the last
    // after it. In the third the empty second field reads as NoneCharater, which ends in the third
    // field's name, so one line can fit both.
    const std::vector<grammar::PartyNames> parties = {
        Names({"전사킴", "사킴", "킴", "Ab", "b"}), Names({}), Names({"킴", "", "oneCharater"}),
        Names({"b", "Ab"})};
    for (std::size_t p = 0; p < parties.size(); ++p) {
        CBytePathCheck check(parties[p]);
        ASSERT_TRUE(check.UsesBytePath());
        // Seeds 17 to 20, one for each set, so the sets do not all see the same lines.
        CAdversarialLines lines(static_cast<unsigned>(17 + p));
        int failures = 0;
        // Stops a set after five failures, since one wrong rule tends to fail a great many of the
        // 40,000 lines; the next set still runs.
        for (int i = 0; i < 40000 && failures < 5; ++i) {
            const std::string differences = check.Compare(lines.Next());
            if (!differences.empty()) {
                ADD_FAILURE() << "party set " << p << ", line " << i << ": " << differences;
                ++failures;
            }
        }
    }
}

// The meter's batch entry has the effects of ProcessLogLine on each decoded
// line; only the totals rows are written once per batch, as the last line
// left them.
TEST(BytePath, BatchOfRawLinesMatchesProcessLogLine) {
    // Damage by the player and by two members is interleaved with experience, a death and ordinary
    // chat, so the batch has to carry several totals across lines that do not touch them.
    const std::vector<std::string> lines = {
        kStamp + Cp949("고블린에게 1,234의 대미지를 줬습니다.\r\n"),
        kStamp + Cp949("전사킴이 고블린에게 10의 대미지를 줬습니다.\r\n"),
        kStamp + Cp949("나무에게 5의 대미지를 주고 넘어뜨렸습니다.\r\n"),
        kStamp + Cp949("300만큼의 경험치를 얻었습니다.\r\n"),
        kStamp + Cp949("Ab가 고블린에게 7의 대미지를 줬습니다.\r\n"),
        kStamp + Cp949("Ab가 사망했습니다.\r\n"),
        kStamp + Cp949("[일반] 누구: 안녕\r\n"),
        kStamp + Cp949("전사킴이 고블린에게 20의 대미지를 줬습니다.\r\n"),
    };
    // Each meter gets a window of its own, since the windows record the effects that are compared
    // below.
    CFakeMeterWindow decoded, raw, elsewhere;
    decoded.party = raw.party = elsewhere.party = {u"전사킴", u"", u"Ab", u"", u""};
    CCombatMeter byLine(decoded), byBatch(raw), byVerdict(elsewhere);
    CLogLineSplitter splitter;
    for (const std::string& line : lines)
        byLine.ProcessLogLine(splitter.DecodeLine(line));
    // The views point into lines, which must stay alive and unchanged until the batch call
    // returns.
    std::vector<std::string_view> views(lines.begin(), lines.end());
    byBatch.ProcessRawLogLines(views, TextEncoding::Cp949);
    // Classified by a classifier of its own, as another thread does it, and
    // only the verdicts handed to the meter.
    byVerdict.BeginRawLines(TextEncoding::Cp949);
    CRawLineClassifier classifier;
    // The classifier takes its set-up from the meter after BeginRawLines and before its first
    // Classify.
    byVerdict.SetUpLikeBatch(classifier);
    for (const std::string& line : lines) {
        const grammar::LineVerdict verdict = classifier.Classify(line);
        // The amount and the target ranges are asked for by verdict alone, without the line, so
        // they have to be fetched before the next Classify.
        byVerdict.ApplyRawLineVerdict(line, verdict, classifier.AmountFor(verdict),
                                      classifier.TargetRangesFor(verdict));
    }
    // The batch has to be closed before the windows are compared, because the totals rows are
    // written once per batch.
    byVerdict.EndRawLines();

    // The window fed line by line is the yardstick for both others.
    for (const CFakeMeterWindow* window : {&raw, &elsewhere}) {
        EXPECT_EQ(window->log, decoded.log);
        EXPECT_EQ(window->totalsRows, decoded.totalsRows);
        EXPECT_EQ(window->running, decoded.running);
        EXPECT_EQ(window->timerStarts, decoded.timerStarts);
    }
    for (int slot = 0; slot < kSlotCount; ++slot) {
        EXPECT_EQ(byBatch.TotalDamage(slot), byLine.TotalDamage(slot)) << slot;
        EXPECT_EQ(byBatch.IsClockOn(slot), byLine.IsClockOn(slot)) << slot;
        EXPECT_EQ(byVerdict.TotalDamage(slot), byLine.TotalDamage(slot)) << slot;
    }
    // Fixed texts as well, because the meters could agree and still all be wrong. The player has
    // 1234 + 5 = 1239 and the first member 10 + 20 = 30; the 300 experience is in neither.
    EXPECT_EQ(raw.totalsRows[0], u"나의 총 데미지: 1239");
    EXPECT_EQ(raw.totalsRows[1], u"전사킴의 총 데미지: 30");
    EXPECT_EQ(raw.totalsRows[3], u"Ab의 총 데미지: 7");

    // A line outside a batch is a batch of its own: its row is written at once.
    byBatch.ProcessRawLogLine(kStamp + Cp949("고블린에게 1의 대미지를 줬습니다.\n"));
    // The earlier batch's total carries on: 1239 + 1 = 1240.
    EXPECT_EQ(raw.totalsRows[0], u"나의 총 데미지: 1240");
}

// A UTF-8 log goes through decoding and gives the same as ProcessLogLine.
TEST(BytePath, Utf8LogGoesThroughDecoding) {
    const std::string line = "2026.12.15 20:13:05 : 전사킴이 고블린에게 1,500의 대미지를 줬습니다.\n";
    CFakeMeterWindow window;
    window.party = {u"전사킴", u"", u"", u"", u""};
    CCombatMeter meter(window);
    const std::string_view views[] = {line};
    meter.ProcessRawLogLines(views, TextEncoding::Utf8);
    EXPECT_EQ(meter.TotalDamage(1), 1500);
    // Asserted rather than expected, since the next line reads the first entry. That entry keeps
    // the line feed.
    ASSERT_EQ(window.log.size(), 1u);
    EXPECT_EQ(window.log[0], FromUtf8(line));
}

} // namespace
} // namespace tallowick::test
