// The vector scan against a plain search, byte by byte: every match of every
// pattern, in order, on lines of every length around the block sizes, with
// and without the wider vectors.
#include "fragment_scan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace tallowick::test {
namespace {

// Every start of `pattern` in `line`, overlapping ones included.
std::vector<std::size_t> PlainMatches(std::string_view line, std::string_view pattern) {
    std::vector<std::size_t> starts;
    for (std::size_t at = line.find(pattern); at != std::string_view::npos;
         at = line.find(pattern, at + 1))
        starts.push_back(at);
    return starts;
}

class FragmentScan : public testing::TestWithParam<bool> {};

TEST_P(FragmentScan, FindsWhatAPlainSearchFinds) {
    // Patterns like the grammar's: an ASCII byte next to high bytes, one
    // pair shared by two patterns, one that repeats inside itself, and one
    // longer than eight bytes.
    const std::vector<std::string> patterns = {" : ",        "\xBF\xA1\xB0\xD4 ",
                                               "\xB0\xA1 ",  "\xC0\xCC ",
                                               "x\xB0\xA1 ", " \xB4\xEB\xB9\xCC\xC1\xF6\xB8\xA6 "};
    CFragmentScan scan(GetParam());
    std::vector<CBytePattern> kept;
    kept.reserve(patterns.size()); // the scan points at the patterns' bytes
    std::vector<std::size_t> index(patterns.size());
    for (std::size_t p = 0; p < patterns.size(); ++p) {
        kept.emplace_back(patterns[p]);
        ASSERT_TRUE(scan.Add(kept.back(), index[p])) << p;
    }

    // Lines drawn from the patterns' own bytes, so that pairs and near
    // misses crowd every block, at every length from 0 to a few blocks.
    const std::string alphabet = " :x\xBF\xA1\xB0\xD4\xC0\xCC\xB4\xEB\xB9\xC1\xF6\xB8\xA6"
                                 "a";
    std::mt19937 random(11);
    for (int round = 0; round < 40; ++round) {
        for (std::size_t length = 0; length <= 140; ++length) {
            std::string line;
            for (std::size_t i = 0; i < length; ++i) {
                if (random() % 4 == 0) {
                    line += patterns[random() % patterns.size()];
                    i = line.size() - 1;
                } else {
                    line += alphabet[random() % alphabet.size()];
                }
            }
            scan.Scan(line);
            for (std::size_t p = 0; p < patterns.size(); ++p)
                ASSERT_EQ(scan.Matches(index[p]), PlainMatches(line, patterns[p]))
                    << "pattern " << p << ", line of " << line.size() << " bytes";
        }
    }
}

TEST_P(FragmentScan, RefusesWhatCannotBeHooked) {
    CFragmentScan scan(GetParam());
    std::size_t index = 0;
    const CBytePattern noAscii("\xB0\xA1\xB0\xA1");
    const CBytePattern single(" ");
    const CBytePattern zero(std::string(" \0", 2));
    EXPECT_FALSE(scan.Add(noAscii, index));
    EXPECT_FALSE(scan.Add(single, index));
    EXPECT_FALSE(scan.Add(zero, index));
    const CBytePattern fine("a ");
    for (std::size_t p = 0; p < CFragmentScan::kMaxPatterns; ++p)
        EXPECT_TRUE(scan.Add(fine, index));
    EXPECT_FALSE(scan.Add(fine, index)); // one too many
}

INSTANTIATE_TEST_SUITE_P(Widths, FragmentScan, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& param) {
                             return param.param ? "WidestTheProcessorHas" : "SixteenPlaces";
                         });

} // namespace
} // namespace tallowick::test
