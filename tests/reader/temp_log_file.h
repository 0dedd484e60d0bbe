#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tallowick::test {

// A log file in a folder of its own, removed with the folder at the end.
class CTempLogFile {
public:
    CTempLogFile();
    ~CTempLogFile();
    CTempLogFile(const CTempLogFile&) = delete;
    CTempLogFile& operator=(const CTempLogFile&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    const std::filesystem::path& Folder() const { return m_folder; }
    // The whole file as it is now.
    std::string Contents() const;
    void Append(std::string_view bytes) const;
    // Replaces the file's contents (truncates it, then writes), in place.
    void Rewrite(std::string_view bytes) const;

private:
    std::filesystem::path m_folder;
    std::filesystem::path m_path;
};

// UTF-8 text in code page 949, as the game writes it.
std::string Cp949(std::string_view utf8);

} // namespace tallowick::test
