#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace tallowick::cli {

// The companion carries file names as UTF-8, whatever the platform. On
// Windows a path built from a narrow string would be read in the ANSI code
// page, so every path goes through these.
std::filesystem::path PathFromUtf8(std::string_view utf8);
std::string PathToUtf8(const std::filesystem::path& path);

// std::fopen for any file name: _wfopen on Windows, where a narrow name
// could not reach a folder named in another script.
std::FILE* OpenFile(const std::filesystem::path& path, const char* mode);

} // namespace tallowick::cli
