/*
 * Keeps the settings as plain bytes in one file, whose path is fixed at construction. Reading and
 * removing go to the file system directly, while saving goes through the writer given to the
 * constructor. File system failures come back as text, not exceptions.
 */
#include "settings_store.h"

#include "utf_conversion.h"

#include <fstream>
#include <system_error>

namespace tallowick::ui {

namespace fs = std::filesystem;

CSettingsFile::CSettingsFile(fs::path path, WholeFileWriter writer)
    : m_path(std::move(path)), m_writer(std::move(writer)) {}

std::u16string CSettingsFile::Location() const {
#ifdef _WIN32
    return m_path.u16string();
#else
    return FromUtf8(m_path.native()); // a name in another encoding shows its bad bytes as U+FFFD
#endif
}

// Only the first bytes: a file of any size costs no more than the limit.
IMeterSettings::ReadResult CSettingsFile::Read(std::size_t limit) {
    std::error_code error;
    const fs::file_status status = fs::status(m_path, error);
    // Tested before the error, which a missing file may set too: absence is no failure.
    if (status.type() == fs::file_type::not_found)
        return {};
    ReadResult result;
    result.exists = true;
    if (error) {
        result.error = error.message();
        return result;
    }
    if (status.type() == fs::file_type::directory) {
        result.error = "a folder has the settings file's name";
        return result;
    }
    std::ifstream file(m_path, std::ios::binary);
    if (!file) {
        result.error = "the file cannot be opened";
        return result;
    }
    // One byte more than the limit, so a longer file can be told from one that just fits: with a
    // limit of 10, a file of 25 bytes gives 11.
    result.bytes.resize(limit + 1);
    file.read(result.bytes.data(), static_cast<std::streamsize>(result.bytes.size()));
    // Only bad() counts, since a file shorter than the buffer sets the end and fail bits in normal
    // use.
    if (file.bad()) {
        result.bytes.clear();
        result.error = "the file cannot be read";
        return result;
    }
    result.bytes.resize(static_cast<std::size_t>(file.gcount()));
    return result;
}

std::string CSettingsFile::Write(std::string_view bytes) {
    std::error_code error;
    if (m_path.has_parent_path() && !fs::is_directory(m_path.parent_path(), error)) {
        fs::create_directories(m_path.parent_path(), error);
        if (error)
            return "the folder cannot be made: " + error.message();
    }
    return m_writer(m_path, bytes);
}

std::string CSettingsFile::Remove() {
    std::error_code error;
    // A file that is already gone sets no error, so removing twice succeeds.
    fs::remove(m_path, error);
    return error ? error.message() : std::string();
}

} // namespace tallowick::ui
