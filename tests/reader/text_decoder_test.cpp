#include "text_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#ifndef _WIN32
#include <iconv.h>
#endif

namespace tallowick::test {
namespace {

struct DecodeCase {
    const char* name;
    std::string bytes;
    std::u16string text;
};

std::ostream& operator<<(std::ostream& out, const DecodeCase& c) { return out << c.name; }

class TextDecoderCp949 : public testing::TestWithParam<DecodeCase> {};

TEST_P(TextDecoderCp949, Decodes) {
    CTextDecoder decoder;
    std::u16string out = u"kept ";
    decoder.Decode(GetParam().bytes, out);
    EXPECT_EQ(out, u"kept " + GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, TextDecoderCp949,
    testing::Values(DecodeCase{"Ascii", "12:00 : a,b\r\n", u"12:00 : a,b\r\n"},
                    DecodeCase{"Hangul", "\xB0\xED\xBA\xED\xB8\xB0", u"고블린"},
                    DecodeCase{"ExtendedHangul", "\x81\x41", u"갂"},
                    DecodeCase{"Symbol", "\xA1\xA1", u"\u3000"},
                    DecodeCase{"LoneHighBytes", "\x80x\xFF", u"\uFFFDx\uFFFD"},
                    DecodeCase{"LeadByteBeforeAscii", "\xB0\x0A\xB0 ", u"\uFFFD\n\uFFFD "},
                    DecodeCase{"LeadByteAtTheEnd", "a\xB0", u"a\uFFFD"},
                    DecodeCase{"NoLeadByteThenAPair", "\x80\xB0\xED", u"\uFFFD고"},
                    DecodeCase{"Empty", "", u""}),
    [](const auto& param) { return std::string(param.param.name); });

#ifndef _WIN32
// The decoder keeps the converter's answers; each must be what the converter
// itself gives for the same bytes, for every lead byte and every byte after it,
// whether the decoder asked for the pair alone (while decoding) or for the
// whole table at once (a row of pairs in one run of the converter).
TEST(TextDecoderCp949, EveryPairDecodesAsTheConverterDecodesIt) {
    iconv_t converter = iconv_open("UTF-16LE", "CP949");
    ASSERT_NE(converter, reinterpret_cast<iconv_t>(-1));
    CTextDecoder decoder;
    CTextDecoder wholeTable;
    const std::vector<char16_t>& table = wholeTable.Cp949PairUnits();
    for (int lead = 0x80; lead <= 0xFF; ++lead) {
        for (int trail = 0x00; trail <= 0xFF; ++trail) {
            char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            char16_t unit = 0;
            char* in = pair;
            std::size_t inLeft = 2;
            char* to = reinterpret_cast<char*>(&unit);
            std::size_t toLeft = sizeof unit;
            iconv(converter, nullptr, nullptr, nullptr, nullptr);
            const bool onePair = iconv(converter, &in, &inLeft, &to, &toLeft) == 0 && inLeft == 0 &&
                                 toLeft == 0;

            const char16_t inTable = table[(lead - 0x80) * 256 + trail];
            ASSERT_EQ(inTable, onePair && unit != 0 ? unit : CTextDecoder::kNoPair)
                << std::hex << lead << ' ' << trail;

            std::u16string out;
            decoder.Decode(std::string_view(pair, 2), out);
            if (onePair) {
                ASSERT_EQ(out, std::u16string(1, unit)) << std::hex << lead << ' ' << trail;
            } else {
                // Not one character: the lead byte stands alone, and the
                // next byte is read on its own.
                const char16_t alone = trail < 0x80 ? static_cast<char16_t>(trail) : u'\uFFFD';
                ASSERT_EQ(out, (std::u16string{u'\uFFFD', alone})) << std::hex << lead << ' ' << trail;
            }
        }
    }
    iconv_close(converter);
}
#endif

// Every byte that starts no valid sequence is one U+FFFD, on every platform
// (Windows' converter alone would put one for a whole broken sequence).
TEST(TextDecoderUtf8, DecodesWithOneReplacementPerInvalidByte) {
    const std::pair<std::string, std::u16string> cases[] = {
        {"\xEA\xB0\x80 \xFF", u"가 \uFFFD"},
        {"\xE2\x82" "A", u"\uFFFD\uFFFDA"},        // a sequence cut short
        {"a\xF0\x9F\x98", u"a\uFFFD\uFFFD\uFFFD"}, // cut short at the end
        {"\xC0\xAF\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"}, // overlong; a surrogate
        {"\xF0\x9F\x98\x80", u"\U0001F600"},
    };
    for (const auto& [bytes, text] : cases) {
        CTextDecoder decoder(TextEncoding::Utf8);
        std::u16string out;
        decoder.Decode(bytes, out);
        EXPECT_EQ(out, text) << testing::PrintToString(bytes);
    }
}

} // namespace
} // namespace tallowick::test
