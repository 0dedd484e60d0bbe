#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// What the open-file dialog for the chat log offers, the same in every
// toolkit: the folder it opens in and its filter.
namespace tallowick::ui {

// The game's own folder, where the game writes Chat.log.
inline constexpr std::u16string_view kGameLogFolder = u"C:\\Program Files (x86)\\PlayNC\\AION_KOR\\";
// The same folder inside the default Wine prefix, after the home folder.
inline constexpr std::u16string_view kGameLogFolderInWine =
    u"/.wine/drive_c/Program Files (x86)/PlayNC/AION_KOR/";

// Where the dialog opens: the game's folder where it is installed, otherwise
// the same folder inside the default Wine prefix under `home`, otherwise
// `home`. `isFolder` says whether a path names an existing folder.
std::u16string InitialLogFolder(std::u16string_view home,
                                const std::function<bool(std::u16string_view path)>& isFolder);

// The filter in the notation the window is written with: description and
// patterns alternate, separated by "|", and "||" ends the list.
inline constexpr std::u16string_view kLogFileFilter =
    u"Log Files(*.LOG, *.txt) | *.LOG;*.TXT | All Files(*.*)|*.*||";

// One entry of a filter: its description as written, and its patterns, each
// without the blanks around it ("*.*" is every file).
struct FileFilterEntry {
    std::u16string description;
    std::vector<std::u16string> patterns;
    bool operator==(const FileFilterEntry&) const = default;
};

// The entries of a filter in the notation above, in order; a description
// without patterns after it is left out.
std::vector<FileFilterEntry> FileFilterEntries(std::u16string_view filter);

// The same filter as GetOpenFileNameW takes it: each description and
// pattern list ends with a NUL, and an empty one ends the list. Descriptions
// are kept as written; the patterns of an entry are joined by ";" without
// blanks, since a blank would become part of a pattern.
std::u16string NulSeparatedFilter(std::u16string_view filter);

// The same filter as a list of name filters, "Description (p1 p2);;...", for
// a dialog that matches file names case-sensitively: the descriptions
// without blanks around them, each pattern in both cases too, and "*.*" as
// "*", since a file needs no dot to be a file.
std::u16string NameFilterList(std::u16string_view filter);

} // namespace tallowick::ui
