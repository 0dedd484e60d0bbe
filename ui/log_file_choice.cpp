/*
 * Chooses the folder the log dialog opens in and rewrites its "|" filter into the forms two kinds
 * of dialog take. FileFilterEntries does the parsing, and both writers build their text from its
 * entries, so a change to the notation belongs there alone.
 */
#include "log_file_choice.h"

#include <algorithm>

namespace tallowick::ui {

namespace {

// The result is a view into the caller's text and must not outlive it. Text of blanks alone comes
// back empty.
std::u16string_view TrimBlanks(std::u16string_view text) {
    while (!text.empty() && text.front() == u' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == u' ')
        text.remove_suffix(1);
    return text;
}

// Only ASCII letters change: the patterns are the filter's own.
std::u16string WithCase(std::u16string_view text, bool upper) {
    std::u16string result(text);
    for (char16_t& c : result) {
        if (upper && c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
        else if (!upper && c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    }
    return result;
}

} // namespace

std::u16string InitialLogFolder(std::u16string_view home,
                                const std::function<bool(std::u16string_view path)>& isFolder) {
    if (isFolder(kGameLogFolder))
        return std::u16string(kGameLogFolder);
    if (std::u16string wine = std::u16string(home) + std::u16string(kGameLogFolderInWine);
        isFolder(wine))
        return wine;
    // The last resort is not tested with `isFolder`.
    return std::u16string(home);
}

std::vector<FileFilterEntry> FileFilterEntries(std::u16string_view filter) {
    std::vector<std::u16string_view> parts;
    while (!filter.empty()) {
        const std::size_t bar = filter.find(u'|');
        // With no bar left, `bar` is npos and substr takes the whole rest.
        const std::u16string_view part = filter.substr(0, bar);
        if (part.empty())
            break; // "||": the end of the list
        parts.push_back(part);
        if (bar == std::u16string_view::npos)
            break;
        filter.remove_prefix(bar + 1);
    }
    std::vector<FileFilterEntry> entries;
    // Parts pair up as description and patterns. kLogFileFilter splits into four parts, hence two
    // entries; the bound drops an odd last part and also holds for an empty list.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        FileFilterEntry entry{std::u16string(parts[i]), {}};
        std::u16string_view patterns = parts[i + 1];
        while (!patterns.empty()) {
            const std::size_t semicolon = patterns.find(u';');
            // Trimming turns " *.LOG" into "*.LOG"; a piece that is empty afterwards, as between
            // two semicolons, is skipped.
            const std::u16string_view pattern = TrimBlanks(patterns.substr(0, semicolon));
            if (!pattern.empty())
                entry.patterns.emplace_back(pattern);
            if (semicolon == std::u16string_view::npos)
                break;
            patterns.remove_prefix(semicolon + 1);
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::u16string NameFilterList(std::u16string_view filter) {
    std::u16string list;
    for (const FileFilterEntry& entry : FileFilterEntries(filter)) {
        std::vector<std::u16string> patterns;
        for (const std::u16string& pattern : entry.patterns)
            patterns.push_back(pattern == u"*.*" ? u"*" : pattern);
        // The count is taken first because the loop appends to the list it walks. "*.LOG" and
        // "*.TXT" gain "*.log" and "*.txt"; the find keeps a pattern already there, such as "*",
        // from being added twice.
        const std::size_t written = patterns.size();
        for (std::size_t i = 0; i < written; ++i)
            for (const bool upper : {false, true}) {
                std::u16string other = WithCase(patterns[i], upper);
                if (std::find(patterns.begin(), patterns.end(), other) == patterns.end())
                    patterns.push_back(std::move(other));
            }
        if (!list.empty())
            list += u";;";
        // For kLogFileFilter the first entry reads "Log Files(*.LOG, *.txt) (*.LOG *.TXT *.log
        // *.txt)" and the second "All Files(*.*) (*)".
        list += TrimBlanks(entry.description);
        list += u" (";
        for (std::size_t i = 0; i < patterns.size(); ++i)
            list += (i == 0 ? u"" : u" ") + patterns[i];
        list += u')';
    }
    return list;
}

std::u16string NulSeparatedFilter(std::u16string_view filter) {
    std::u16string result;
    for (const FileFilterEntry& entry : FileFilterEntries(filter)) {
        result += entry.description;
        // The NULs are part of the string's length, so code that copies the result as a plain C
        // string would keep only the first description.
        result += u'\0';
        for (std::size_t i = 0; i < entry.patterns.size(); ++i)
            result += (i == 0 ? u"" : u";") + entry.patterns[i];
        result += u'\0';
    }
    // Together with the NUL after the last pattern list, this makes the double NUL that ends the
    // whole filter.
    result += u'\0';
    return result;
}

} // namespace tallowick::ui
