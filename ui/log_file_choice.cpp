#include "log_file_choice.h"

namespace tallowick::ui {

namespace {

std::u16string_view TrimBlanks(std::u16string_view text) {
    while (!text.empty() && text.front() == u' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == u' ')
        text.remove_suffix(1);
    return text;
}

} // namespace

std::vector<FileFilterEntry> FileFilterEntries(std::u16string_view filter) {
    std::vector<std::u16string_view> parts;
    while (!filter.empty()) {
        const std::size_t bar = filter.find(u'|');
        const std::u16string_view part = filter.substr(0, bar);
        if (part.empty())
            break; // "||": the end of the list
        parts.push_back(part);
        if (bar == std::u16string_view::npos)
            break;
        filter.remove_prefix(bar + 1);
    }
    std::vector<FileFilterEntry> entries;
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        FileFilterEntry entry{std::u16string(parts[i]), {}};
        std::u16string_view patterns = parts[i + 1];
        while (!patterns.empty()) {
            const std::size_t semicolon = patterns.find(u';');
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

} // namespace tallowick::ui
