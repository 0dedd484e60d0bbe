// UTF-8 and UTF-16 through the platform's converter, as the companion uses
// them for its command line and its output.
#include "utf_conversion.h"

#include <gtest/gtest.h>

#include <string>

namespace tallowick::test {
namespace {

struct Utf {
    const char* what;
    std::u16string utf16;
    std::string utf8;
};

class UtfConversion : public testing::TestWithParam<Utf> {};

TEST_P(UtfConversion, GoesBothWays) {
    const Utf& c = GetParam();
    EXPECT_EQ(ToUtf8(c.utf16), c.utf8);
    EXPECT_EQ(FromUtf8(c.utf8), c.utf16);
    EXPECT_TRUE(IsValidUtf8(c.utf8));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, UtfConversion,
    testing::Values(Utf{"Empty", u"", ""}, Utf{"Ascii", u"a b\n", "a b\n"},
                    Utf{"Hangul", u"전사킴", "\xEC\xA0\x84\xEC\x82\xAC\xED\x82\xB4"},
                    // One character beyond the 16-bit plane: a surrogate pair.
                    Utf{"SurrogatePair", u"\U0001F600x", "\xF0\x9F\x98\x80x"},
                    Utf{"ZeroUnit", std::u16string(1, u'\0'), std::string(1, '\0')}),
    [](const auto& param) { return std::string(param.param.what); });

TEST(UtfConversion, LoneSurrogateBecomesReplacementCharacter) {
    EXPECT_EQ(ToUtf8(u"a\xD800"
                     u"b"),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(ToUtf8(std::u16string(1, u'\xDC00')), "\xEF\xBF\xBD");
}

// Bytes that no UTF-8 sequence starts with, or that cut one short.
TEST(UtfConversion, InvalidUtf8IsToldAndEachBadByteReplaced) {
    for (const std::string bad : {"\xFF", "a\x80", "\xC0\x80", "\xE2\x82", "\xED\xA0\x80" "b"}) {
        EXPECT_FALSE(IsValidUtf8(bad)) << testing::PrintToString(bad);
        EXPECT_NE(FromUtf8(bad).find(u'\uFFFD'), std::u16string::npos);
    }
    EXPECT_EQ(FromUtf8("\xFF"
                       "a"),
              u"\uFFFD"
              u"a");
}

} // namespace
} // namespace tallowick::test
