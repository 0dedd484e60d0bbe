/*
 * Gives each test object a folder on disk with one empty log file in it, then appends to or
 * overwrites that file in binary mode, so that a reader sees exactly the bytes passed in.
 */
#include "temp_log_file.h"

#include "text_encoder.h"

#include <atomic>
#include <fstream>
#include <sstream>
#include <stdexcept>

#ifdef _WIN32
#include <process.h>
#define getpid _getpid
#else
#include <unistd.h>
#endif

namespace tallowick::test {

namespace {

std::filesystem::path NewFolder() {
    // The process id keeps test programs that run side by side apart, and the counter keeps the
    // objects of one process apart.
    static std::atomic<int> counter{0};
    const long process = static_cast<long>(getpid());
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("tallowick-reader-" + std::to_string(process) + "-" +
                                    std::to_string(counter++));
    // An earlier process with the same id may have left its folder behind.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

void Write(const std::filesystem::path& path, std::string_view bytes, std::ios::openmode mode) {
    std::ofstream out(path, std::ios::binary | mode);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

} // namespace

// m_folder is declared before m_path, so it is set by the time the path is built from it.
CTempLogFile::CTempLogFile() : m_folder(NewFolder()), m_path(m_folder / "Chat.log") { Rewrite(""); }

CTempLogFile::~CTempLogFile() {
    // With an error_code a file system error is not thrown, which would end the program from a
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

std::string CTempLogFile::Contents() const {
    std::ifstream in(m_path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

void CTempLogFile::Append(std::string_view bytes) const { Write(m_path, bytes, std::ios::app); }

void CTempLogFile::Rewrite(std::string_view bytes) const { Write(m_path, bytes, std::ios::trunc); }

std::string Cp949(std::string_view utf8) {
    std::string out;
    CTextEncoder().Encode(utf8, out);
    return out;
}

} // namespace tallowick::test
