/*
 * Checks how text is escaped for an HTML page, once from UTF-8 and once from UTF-16. Each narrow
 * case gives one input and its two expected forms, since element text and quoted attribute values
 * need different characters replaced. The wide cases check that the conversion to UTF-8 and the
 * escaping happen together.
 */
#include "html_text.h"

#include <gtest/gtest.h>

#include <string>

namespace tallowick::report {
namespace {

struct EscapeCase {
    const char* input;
    const char* text;      // as an element's text
    const char* attribute; // as a quoted attribute's value
};

class HtmlEscape : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(HtmlEscape, TextAndAttribute) {
    const EscapeCase& c = GetParam();
    // The bracket shows that the text is appended and what the string already held is kept.
    std::string text = "[";
    AppendHtmlText(text, std::string_view(c.input));
    EXPECT_EQ(text, std::string("[") + c.text);
    std::string attribute;
    AppendHtmlAttribute(attribute, std::string_view(c.input));
    EXPECT_EQ(attribute, c.attribute);
}

// Quotes are replaced only in attributes, where they could end the value. An ampersand is escaped
// even where it begins an entity, so "&amp;" comes out as "&amp;amp;" and displays as it was
// typed.
INSTANTIATE_TEST_SUITE_P(
    Cases, HtmlEscape,
    ::testing::Values(
        EscapeCase{"고블린", "고블린", "고블린"}, EscapeCase{"", "", ""},
        EscapeCase{"<img src=x onerror=alert(1)>", "&lt;img src=x onerror=alert(1)&gt;",
                   "&lt;img src=x onerror=alert(1)&gt;"},
        EscapeCase{"</script><script>alert(1)</script>",
                   "&lt;/script&gt;&lt;script&gt;alert(1)&lt;/script&gt;",
                   "&lt;/script&gt;&lt;script&gt;alert(1)&lt;/script&gt;"},
        EscapeCase{"\"><svg onload=alert(1)>", "\"&gt;&lt;svg onload=alert(1)&gt;",
                   "&quot;&gt;&lt;svg onload=alert(1)&gt;"},
        EscapeCase{"a&amp;b", "a&amp;amp;b", "a&amp;amp;b"},
        EscapeCase{"it's", "it's", "it&#39;s"},
        // Controls that HTML forbids in text become U+FFFD; tab and line feed stay.
        EscapeCase{"a\x01" "b\tc\nd\x7f", "a\xEF\xBF\xBD" "b\tc\nd\xEF\xBF\xBD",
                   "a\xEF\xBF\xBD" "b\tc\nd\xEF\xBF\xBD"}));

struct WideCase {
    std::u16string input;
    const char* text;
};

class HtmlEscapeWide : public ::testing::TestWithParam<WideCase> {};

// UTF-16 text is written as UTF-8 while it is escaped.
TEST_P(HtmlEscapeWide, EncodesAndEscapes) {
    std::string out;
    AppendHtmlText(out, GetParam().input);
    EXPECT_EQ(out, GetParam().text);
    EXPECT_EQ(HtmlText(GetParam().input), GetParam().text);
}

// A surrogate without its partner becomes U+FFFD, and the "x" after it is kept. U+07FF is the last
// character of two UTF-8 bytes and U+0800 the first of three.
INSTANTIATE_TEST_SUITE_P(
    Cases, HtmlEscapeWide,
    ::testing::Values(WideCase{u"나 <b>", "나 &lt;b&gt;"}, WideCase{u"é&ü", "é&amp;ü"},
                      WideCase{u"\U0001F600", "\xF0\x9F\x98\x80"},
                      WideCase{std::u16string(1, char16_t(0xD800)) + u"x", "\xEF\xBF\xBDx"},
                      WideCase{std::u16string(1, char16_t(0xDC00)), "\xEF\xBF\xBD"},
                      WideCase{u"\x7ff\x800", "\xDF\xBF\xE0\xA0\x80"}));

} // namespace
} // namespace tallowick::report
