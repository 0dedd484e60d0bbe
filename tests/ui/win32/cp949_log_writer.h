#pragma once

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tallowick::test {

// Appends lines to a log as the game writes them: code page 949, CR LF ends,
// all in one write, so that a poll never sees half of them.
inline void AppendCp949Lines(const std::filesystem::path& path,
                             const std::vector<std::wstring>& lines) {
    std::string bytes;
    for (const std::wstring& line : lines) {
        const int size = WideCharToMultiByte(949, 0, line.c_str(), static_cast<int>(line.size()),
                                             nullptr, 0, nullptr, nullptr);
        std::string encoded(static_cast<std::size_t>(size), '\0');
        WideCharToMultiByte(949, 0, line.c_str(), static_cast<int>(line.size()), encoded.data(),
                            size, nullptr, nullptr);
        bytes += encoded + "\r\n";
    }
    std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
}

// The file name field of an open-file dialog, old style or Explorer style.
inline HWND FileNameField(HWND dialog) {
    for (HWND combo = FindWindowExW(dialog, nullptr, L"ComboBoxEx32", nullptr); combo != nullptr;
         combo = FindWindowExW(dialog, combo, L"ComboBoxEx32", nullptr)) {
        if (HWND edit = FindWindowExW(FindWindowExW(combo, nullptr, L"ComboBox", nullptr), nullptr,
                                      L"Edit", nullptr))
            return edit;
    }
    if (HWND edit = FindWindowExW(FindWindowExW(dialog, nullptr, L"ComboBox", nullptr), nullptr,
                                  L"Edit", nullptr))
        return edit;
    return FindWindowExW(dialog, nullptr, L"Edit", nullptr);
}

} // namespace tallowick::test
