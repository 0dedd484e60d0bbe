#pragma once

#include "log_file.h"

#include <cstdint>
#include <filesystem>
#include <span>

namespace tallowick {

// A log file opened for reading only while the game keeps writing it: the
// open denies the game neither reading, writing nor deleting the file. The
// handle lives as long as the object; nothing is kept open between polls.
class CSharedLogFile final : public ILogFile {
public:
    // Opens `path` as given; IsOpen() tells whether that worked. Only a
    // regular file opens: a folder, a device or a pipe is not a log. The open
    // never waits, not even on a pipe that has no writer.
    explicit CSharedLogFile(const std::filesystem::path& path);
    ~CSharedLogFile() override;
    CSharedLogFile(const CSharedLogFile&) = delete;
    CSharedLogFile& operator=(const CSharedLogFile&) = delete;

    bool IsOpen() const;
    std::int64_t Size() const override;
    std::int64_t ReadAt(std::int64_t offset, std::span<char> buffer) const override;

private:
#ifdef _WIN32
    void* m_handle; // HANDLE; INVALID_HANDLE_VALUE when the open failed
#else
    int m_fd;       // -1 when the open failed
#endif
};

} // namespace tallowick
