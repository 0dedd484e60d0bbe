/*
 * Escapes text for HTML and appends it to a string, from UTF-8 or UTF-16. The UTF-8 functions go
 * straight to Append; the UTF-16 ones go through Encode, which hands ASCII to Append and writes
 * other characters as UTF-8 itself, so both follow the same escaping rules. The attribute flag
 * adds the two quote characters to what is escaped.
 */
#include "html_text.h"


namespace tallowick::report {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD

bool Forbidden(unsigned char c) {
    return (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F;
}

void Append(std::string& out, std::string_view utf8, bool attribute) {
    // Bytes that need no change are copied in runs: for "a<b" the run "a" goes out at '<', then
    // the entity, and the last append brings "b". The bytes of a multi-byte character are 0x80 or
    // above, so none matches a case.
    std::size_t plain = 0; // the start of the run not yet copied
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        std::string_view entity;
        switch (c) {
        case '&':
            entity = "&amp;";
            break;
        case '<':
            entity = "&lt;";
            break;
        case '>':
            entity = "&gt;";
            break;
        case '"':
            // An empty entity leaves the quote in the run, since element text needs no escape for
            // it.
            entity = attribute ? "&quot;" : "";
            break;
        case '\'':
            entity = attribute ? "&#39;" : "";
            break;
        default:
            if (Forbidden(c))
                entity = kReplacement;
        }
        if (entity.empty())
            continue;
        out.append(utf8.substr(plain, i - plain));
        out.append(entity);
        plain = i + 1;
    }
    out.append(utf8.substr(plain));
}

// Appends UTF-16 text as UTF-8, escaped as Append escapes.
void Encode(std::string& out, std::u16string_view text, bool attribute) {
    char units[4];
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c < 0x80) {
            units[0] = static_cast<char>(c);
            Append(out, std::string_view(units, 1), attribute);
            continue;
        }
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The
            // extra step of i passes the second half.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD; // a surrogate without its partner
        }
        // The lead byte tells the length and each later byte carries six bits: U+20AC becomes E2
        // 82 AC.
        std::size_t length = 0;
        if (c < 0x800) {
            units[length++] = static_cast<char>(0xC0 | (c >> 6));
        } else if (c < 0x10000) {
            units[length++] = static_cast<char>(0xE0 | (c >> 12));
            units[length++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        } else {
            units[length++] = static_cast<char>(0xF0 | (c >> 18));
            units[length++] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            units[length++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        }
        units[length++] = static_cast<char>(0x80 | (c & 0x3F));
        out.append(units, length);
    }
}

} // namespace

void AppendHtmlText(std::string& out, std::u16string_view text) { Encode(out, text, false); }

void AppendHtmlAttribute(std::string& out, std::u16string_view text) { Encode(out, text, true); }

void AppendHtmlText(std::string& out, std::string_view utf8) { Append(out, utf8, false); }

void AppendHtmlAttribute(std::string& out, std::string_view utf8) { Append(out, utf8, true); }

std::string HtmlText(std::string_view utf8) {
    std::string out;
    AppendHtmlText(out, utf8);
    return out;
}

std::string HtmlText(std::u16string_view text) {
    std::string out;
    AppendHtmlText(out, text);
    return out;
}

} // namespace tallowick::report
