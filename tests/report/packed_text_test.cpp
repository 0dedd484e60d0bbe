#include "packed_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace tallowick::report {
namespace {

std::string RandomBytes(std::size_t size) {
    std::mt19937 random(7);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random() & 0xFF);
    return bytes;
}

struct PackCase {
    const char* name;
    std::string text;
};

class PackedText : public ::testing::TestWithParam<PackCase> {};

TEST_P(PackedText, UnpacksToTheSameBytes) {
    const std::string& text = GetParam().text;
    const std::string packed = PackText(text);
    // Plain base64: nothing in it can end or change the element it is in.
    EXPECT_EQ(packed.find_first_not_of(
                  "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);
    EXPECT_EQ(packed.size() % 4, 0u);
    EXPECT_EQ(UnpackText(packed), text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PackedText,
    ::testing::Values(PackCase{"empty", ""}, PackCase{"one_byte", "a"},
                      PackCase{"two_bytes", "ab"}, PackCase{"korean", "전투 #12 고블린 3:16 | 나"},
                      PackCase{"separated", std::string("<tr>\0<td>\0", 10)},
                      // More than one piece in and out, and what does not shrink.
                      PackCase{"random_megabyte", RandomBytes(1 << 20)},
                      PackCase{"repeated", std::string(3'000'000, 'x')}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(PackedText, SameTextSameBytes) {
    EXPECT_EQ(PackText("고블린 고블린 고블린"), PackText("고블린 고블린 고블린"));
    // zlib's header, then a known stream: the bytes every platform writes.
    EXPECT_EQ(PackText("abc"), "eAFLTEoGAAJNASc="); // 78 01: the fastest level
}

TEST(PackedText, TextInPiecesPacksAsWhole) {
    const std::string text = RandomBytes(300'000) + std::string(200'000, 'x') + "끝";
    std::string packed = "prefix:";
    CTextPacker packer(packed);
    std::size_t at = 0;
    for (const std::size_t piece : {0, 1, 7, 70'000, 150'000}) {
        packer.Append(std::string_view(text).substr(at, piece));
        at += piece;
    }
    packer.Append(std::string_view(text).substr(at));
    packer.Finish();
    EXPECT_EQ(packed, "prefix:" + PackText(text));
}

TEST(PackedText, RefusesWhatIsNotAWholeStream) {
    const std::string packed = PackText(std::string(1000, 'y') + "end");
    EXPECT_FALSE(UnpackText("not base64!"));
    EXPECT_FALSE(UnpackText("abc"));      // not whole groups of four
    EXPECT_FALSE(UnpackText("AAAAAAAA")); // base64, but no zlib stream
    EXPECT_FALSE(UnpackText(packed.substr(0, packed.size() - 8))); // cut short
    // "abc"'s stream with a byte after its end.
    EXPECT_EQ(UnpackText("eJxLTEoGAAJNASc="), "abc");
    EXPECT_FALSE(UnpackText("eJxLTEoGAAJNAScA"));
}

} // namespace
} // namespace tallowick::report
