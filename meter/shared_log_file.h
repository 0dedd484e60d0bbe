#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

namespace tallowick {

// A log file opened for reading only while the game keeps writing it: the
// open denies the game neither reading, writing nor deleting the file. The
// handle lives as long as the object; nothing is kept open between polls.
class CSharedLogFile {
public:
    // Opens `path` as given; IsOpen() tells whether that worked. A folder
    // is not a log and does not open.
    explicit CSharedLogFile(const std::filesystem::path& path);
    ~CSharedLogFile();
    CSharedLogFile(const CSharedLogFile&) = delete;
    CSharedLogFile& operator=(const CSharedLogFile&) = delete;

    bool IsOpen() const;
    // The file's size in bytes now, or -1 when it cannot be told.
    std::int64_t Size() const;
    // Reads up to buffer.size() bytes from byte `offset` on. Gives the number
    // of bytes read, 0 at the end of the file, -1 on a read error.
    std::int64_t ReadAt(std::int64_t offset, std::span<char> buffer) const;

private:
#ifdef _WIN32
    void* m_handle; // HANDLE; INVALID_HANDLE_VALUE when the open failed
#else
    int m_fd;       // -1 when the open failed
#endif
};

} // namespace tallowick
