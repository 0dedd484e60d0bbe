#pragma once

#include <string>
#include <string_view>

// Text from the log or the command line put into a page as data, never as
// markup: each function escapes for one place in the page.
namespace tallowick::report {

// An element's text: & < > as entities. Characters that HTML forbids in
// text (C0 controls but tab, line feed and carriage return; DEL) become
// U+FFFD, so the page stays well formed.
void AppendHtmlText(std::string& out, std::string_view utf8);
// A quoted attribute's value: as text, and " ' as entities too.
void AppendHtmlAttribute(std::string& out, std::string_view utf8);

// The same of UTF-16 text, written as UTF-8 (a lone surrogate as U+FFFD).
void AppendHtmlText(std::string& out, std::u16string_view text);
void AppendHtmlAttribute(std::string& out, std::u16string_view text);

std::string HtmlText(std::string_view utf8);
std::string HtmlText(std::u16string_view text);

} // namespace tallowick::report
