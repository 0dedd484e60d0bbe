// The settings file: values that survive a save and a read whatever they
// hold, damaged files that still give every value they can, and the keys of
// another version kept through a save.
#include "settings_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

using namespace tallowick::ui;

namespace {

// Goes through the setting escaper, not a bare conversion: a folder path with backslashes has to
// stand in the file as a value does, or the parser would refuse it for an unknown escape and never
// get to look at the folder.
std::string Utf8(std::u16string_view text) { return EscapeSettingValue(text); }

// ---- Round trips ----

struct RoundTripCase {
    const char* name;
    // Changes only the fields the case is about; the others stay at their defaults and are
    // compared too.
    std::function<void(MeterSettings&)> set;
};

const RoundTripCase kRoundTrips[] = {
    {"defaults", [](MeterSettings&) {}},
    {"korean_names",
     [](MeterSettings& s) {
         // The empty third name must keep its place, so that the fourth and fifth do not move up.
         s.partyNames = {u"검은숲의달", u"가나다", u"", u"라마바사", u"아자차카타파하"};
     }},
    {"names_with_syntax",
     [](MeterSettings& s) {
         // Names that look like the file's own syntax: a separator, two comment marks, a section
         // header and several equals signs. Each must come back as text.
         s.partyNames = {u"a = b", u"#주석아님", u"; not a comment", u"[meter]", u"x=1=2"};
     }},
    {"spaces_kept_at_both_ends", [](MeterSettings& s) { s.partyNames = {u" 앞", u"뒤 ", u"  ", u" ", u"가 나"}; }},
    {"backslashes_and_escapes",
     [](MeterSettings& s) {
         // After C++ unescaping the second name is a backslash and the letter n, which must not
         // return as a line break, and the third must not return as "aA".
         s.partyNames = {u"\\", u"\\n", u"a\\u0041", u"\\\\server", u"끝\\"};
     }},
    {"line_breaks_and_controls",
     [](MeterSettings& s) {
         // The NUL is built by count, because a plain literal converted to a string would end at
         // it and leave the name empty.
         s.partyNames = {u"a\nb", u"a\r\nb", u"\t탭", u"\u2028\u2029\u0085", std::u16string(1, u'\0') + u"z"};
     }},
    {"surrogates",
     [](MeterSettings& s) {
         // A whole pair, then a high half alone, a low half before a letter and a high half at the
         // end. Lone halves have no valid UTF-8 form, and the encoded_surrogate case below expects
         // their raw bytes to be refused, so they survive only if written as escapes.
         s.partyNames = {u"😀", std::u16string(1, char16_t(0xD800)), std::u16string(1, char16_t(0xDC00)) + u"a",
                         u"a" + std::u16string(1, char16_t(0xDBFF)), u""};
     }},
    {"windows_path",
     [](MeterSettings& s) { s.logPath = u"C:\\Program Files (x86)\\게임 = 로그\\#Chat.log"; }},
    {"linux_path_with_spaces", [](MeterSettings& s) { s.logPath = u"/home/나/게임 로그/ Chat.log "; }},
    {"longest_name", [](MeterSettings& s) { s.partyNames[4] = std::u16string(kPartyNameMaxUnits, u'가'); }},
    {"toggles_and_opacity",
     [](MeterSettings& s) {
         s.partyLocked = true;
         s.topmost = true;
         s.opacity = kOpacityMin;
     }},
    {"opacity_max", [](MeterSettings& s) { s.opacity = kOpacityMax; }},
    {"meter_corner_negative", [](MeterSettings& s) { s.meterCorner = ScreenPoint{-1920, -5}; }},
    {"history_everything",
     [](MeterSettings& s) {
         s.history.frame = ScreenRect{100, 200, 500, 650};
         s.history.open = true;
         s.history.fights = {{30, 120, 60, 60, 70, 55}, {kFightTarget, false}};
         s.history.combatants = {{100, 80, 60, 60, 90, 40}, {kMemberName, false}};
     }},
};

class SettingsRoundTrip : public testing::TestWithParam<RoundTripCase> {};

// Equal values alone would not be enough: a key written under a name the parser does not know
// would turn up in `unknown`, and a value written in a form it refuses in `unreadable`. Both must
// stay empty.
TEST_P(SettingsRoundTrip, ReadsBackWhatItWrote) {
    MeterSettings values;
    GetParam().set(values);
    const std::string text = FormatSettingsFile(values, {});
    const ParsedSettings parsed = ParseSettingsFile(text);
    EXPECT_TRUE(parsed.unreadable.empty()) << text;
    EXPECT_TRUE(parsed.unknown.empty());
    EXPECT_EQ(parsed.values, values) << text;
}

// Checks the text itself, because the round trip compares only parsed results and does not look at
// the shape of the lines.
TEST_P(SettingsRoundTrip, NoValueBreaksALine) {
    MeterSettings values;
    GetParam().set(values);
    const std::string text = FormatSettingsFile(values, {});
    // Every line is a comment, a section, a blank or a key with its value.
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t end = text.find('\n', begin);
        // The last line needs its line feed too. This has to be an ASSERT: with npos, end + 1
        // would wrap to 0 and the loop would start over without end.
        ASSERT_NE(end, std::string::npos);
        const std::string line = text.substr(begin, end - begin);
        EXPECT_EQ(line.find('\r'), std::string::npos);
        // Searches for the equals sign with only the space before it, so an empty value passes
        // whether or not a space follows.
        EXPECT_TRUE(line.empty() || line[0] == '#' || line[0] == '[' || line.find(" =") != std::string::npos)
            << line;
        begin = end + 1;
    }
}

// The case name becomes part of the test's name, so it must be unique in the table and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Values, SettingsRoundTrip, testing::ValuesIn(kRoundTrips),
                         [](const auto& test) { return std::string(test.param.name); });

// ---- Damaged and foreign files ----

struct DamagedCase {
    const char* name;
    std::string file;
    std::vector<std::string> unreadable;
    std::function<void(MeterSettings&)> expect; // the values read, from the defaults
};

// Two good values around the bad ones show that a bad value costs no other.
const std::string kGoodHead = "[meter]\nparty1 = 앞사람\n";
// Opens [meter] again, so that opacity is read even when the case before it has switched to
// another section or broken a header.
const std::string kGoodTail = "[meter]\nopacity = 55\n";
// What kGoodHead and kGoodTail give together, with all else at the defaults.
void GoodValues(MeterSettings& s) {
    s.partyNames[0] = u"앞사람";
    s.opacity = 55;
}

std::vector<DamagedCase> DamagedCases() {
    // A folder sure to exist on the machine running the test, so log_path is refused for being a
    // folder.
    const std::string folder = Utf8(std::filesystem::temp_directory_path().u16string());
    return {
        {"binary_bytes", kGoodHead + std::string("\x00\x01\xFF\xFE\x7F=\x80\n", 8) + kGoodTail, {"line 3"},
         GoodValues},
        {"binary_value", kGoodHead + std::string("party2 = a\x00" "b\n", 13) + kGoodTail, {"meter.party2"},
         GoodValues},
        {"invalid_utf8_name", kGoodHead + "party3 = \xC3\x28\n" + kGoodTail, {"meter.party3"}, GoodValues},
        {"overlong_utf8", kGoodHead + "party3 = \xC0\xAF\n" + kGoodTail, {"meter.party3"}, GoodValues},
        {"encoded_surrogate", kGoodHead + "party3 = \xED\xA0\x80\n" + kGoodTail, {"meter.party3"}, GoodValues},
        {"cp949_name", kGoodHead + "party4 = \xB0\xA1\xB3\xAA\n" + kGoodTail, {"meter.party4"}, GoodValues},
        {"opacity_not_a_number", kGoodHead + "opacity = 칠십\n[meter]\n", {"meter.opacity"},
         [](MeterSettings& s) { s.partyNames[0] = u"앞사람"; }},
        {"opacity_too_high", kGoodHead + "opacity = 101\n", {"meter.opacity"},
         [](MeterSettings& s) { s.partyNames[0] = u"앞사람"; }},
        {"opacity_too_low", kGoodHead + "opacity = 39\n", {"meter.opacity"},
         [](MeterSettings& s) { s.partyNames[0] = u"앞사람"; }},
        {"opacity_with_unit", kGoodHead + "opacity = 70%\n", {"meter.opacity"},
         [](MeterSettings& s) { s.partyNames[0] = u"앞사람"; }},
        {"flag_not_a_flag", kGoodHead + "topmost = yes\nparty_locked = 1\n" + kGoodTail,
         {"meter.topmost", "meter.party_locked"}, GoodValues},
        {"name_longer_than_its_field",
         kGoodHead + "party5 = " + std::string(kPartyNameMaxUnits + 1, 'a') + "\n" + kGoodTail,
         {"meter.party5"}, GoodValues},
        {"log_path_to_a_folder", kGoodHead + "log_path = " + folder + "\n" + kGoodTail, {"meter.log_path"},
         GoodValues},
        {"unknown_escape", kGoodHead + "party2 = a\\qb\n" + kGoodTail, {"meter.party2"}, GoodValues},
        {"short_unit_escape", kGoodHead + "party2 = \\u12\n" + kGoodTail, {"meter.party2"}, GoodValues},
        {"escape_at_the_end", kGoodHead + "party2 = a\\\n" + kGoodTail, {"meter.party2"}, GoodValues},
        {"corner_half_bad", kGoodHead + "x = 10\ny = 열\n" + kGoodTail, {"meter.y"}, GoodValues},
        {"corner_far_away", kGoodHead + "x = 99999999\ny = 0\n" + kGoodTail, {"meter.x"}, GoodValues},
        {"history_size_zero", kGoodHead + "[history]\nx = 1\ny = 2\nwidth = 0\nheight = 5\n" + kGoodTail,
         {"history.width"}, GoodValues},
        {"widths_too_few", kGoodHead + "[history.fights]\nwidths = 10 20\n" + kGoodTail,
         {"history.fights.widths"}, GoodValues},
        {"widths_negative", kGoodHead + "[history.combatants]\nwidths = 10 -20 30 40 50\n" + kGoodTail,
         {"history.combatants.widths"}, GoodValues},
        {"sort_column_out_of_range", kGoodHead + "[history.combatants]\nsort_column = 6\n" + kGoodTail,
         {"history.combatants.sort_column"}, GoodValues},
        {"no_equals_sign", kGoodHead + "party2 앞\n" + kGoodTail, {"line 3"}, GoodValues},
        {"broken_section", kGoodHead + "[meter\nparty2 = 뒤\n" + kGoodTail, {"line 3", "line 4"}, GoodValues},
        {"windows_line_ends_and_bom", "\xEF\xBB\xBF[meter]\r\nparty1 = 앞사람\r\nopacity = 55\r\n", {}, GoodValues},
        {"key_in_the_wrong_section", "[history]\nparty1 = 뒤\n" + kGoodHead + kGoodTail, {}, GoodValues},
        {"last_value_wins", kGoodHead + "party1 = 뒤사람\nparty1 = 앞사람\n" + kGoodTail, {}, GoodValues},
        {"empty_file", "", {}, [](MeterSettings&) {}},
    };
}

class DamagedSettings : public testing::TestWithParam<DamagedCase> {};

// Leaves `unknown` uncompared; the tests further down cover it.
TEST_P(DamagedSettings, KeepsWhatItCouldRead) {
    const DamagedCase& c = GetParam();
    const ParsedSettings parsed = ParseSettingsFile(c.file);
    EXPECT_EQ(parsed.unreadable, c.unreadable);
    // Starts from the defaults, so a field that `expect` does not set must have been left alone.
    // In corner_half_bad x = 10 is readable but y is not, and the expected corner is still the
    // default: half a corner is not kept.
    MeterSettings expected;
    c.expect(expected);
    EXPECT_EQ(parsed.values, expected);
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedSettings, testing::ValuesIn(DamagedCases()),
                         [](const auto& test) { return std::string(test.param.name); });

// ---- Unknown keys ----

TEST(SettingsFile, KeepsUnknownKeysThroughASave) {
    // [meter] comes twice and one key stands before the first section, so the parser has to give
    // each key the section it was read in.
    const std::string newer = "version = 9\n"
                              "[meter]\nparty1 = 가\ntheme = 어두운 = 색\n"
                              "[history.fights]\nfilter = a\\\\b\n"
                              "[plugins]\nlist = x y\n[meter]\nfont = 맑은 고딕\n";
    const ParsedSettings first = ParseSettingsFile(newer);
    ASSERT_TRUE(first.unreadable.empty());
    // Values are the file's raw text after the first equals sign. The filter has two backslashes
    // in the file and two here: escapes in an unknown value are not decoded, as their meaning is
    // not known.
    const std::vector<UnknownSetting> expected = {
        {"", "version", "9"},
        {"meter", "theme", "어두운 = 색"},
        {"history.fights", "filter", "a\\\\b"},
        {"plugins", "list", "x y"},
        {"meter", "font", "맑은 고딕"},
    };
    EXPECT_EQ(first.unknown, expected);

    // The raw text has to be written back as it stands. Escaping it again would double the
    // filter's two backslashes, and they would grow with every save.
    const std::string saved = FormatSettingsFile(first.values, first.unknown);
    const ParsedSettings second = ParseSettingsFile(saved);
    EXPECT_TRUE(second.unreadable.empty()) << saved;
    EXPECT_EQ(second.values.partyNames[0], u"가");
    // A save may group the keys by section, which moves `font` next to `theme`, so both lists are
    // sorted before they are compared. No two entries share section and key, which makes the
    // sorted order definite.
    auto sorted = [](std::vector<UnknownSetting> list) {
        std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
            return std::tie(a.section, a.key) < std::tie(b.section, b.key);
        });
        return list;
    };
    EXPECT_EQ(sorted(second.unknown), sorted(expected)) << saved;
}

TEST(SettingsFile, DropsUnknownLinesThatAreNoSettings) {
    // The bytes FF and FE cannot occur in UTF-8. An unknown key with such a value is reported by
    // its line, not as "meter.new_key", and is not carried into the next save.
    const ParsedSettings parsed = ParseSettingsFile("[meter]\nnew_key = \xFF\xFE\n");
    EXPECT_EQ(parsed.unreadable, std::vector<std::string>{"line 2"});
    EXPECT_TRUE(parsed.unknown.empty());
}

} // namespace
