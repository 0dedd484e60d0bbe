#pragma once

#include "log_file.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace tallowick {

// What the file system tells of a regular file without opening it: which
// file it is, its size, its modification and change times, its mode and
// owners. Appending, truncating, replacing, touching, chmod and chown each give
// the file another stamp. File times move in clock ticks (seconds on some file
// systems), so the mode and owners are kept too: a chmod in the tick of the
// last write leaves the times as they were.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    std::int64_t changedSeconds = 0;
    std::int64_t changedNanoseconds = 0;
    std::uint32_t mode = 0;
    std::uint32_t owner = 0;
    std::uint32_t group = 0;

    bool operator==(const FileStamp&) const = default;
};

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
    // Why the open failed, in a few words for a message: "not a regular
    // file", or the system's own text ("No such file or directory"). Empty
    // when the file is open.
    const std::string& FailureReason() const { return m_failureReason; }
    std::int64_t Size() const override;
    std::int64_t ReadAt(std::int64_t offset, std::span<char> buffer) const override;

    // The file's stamp as the open found it. Empty when the open failed, and
    // on Windows, where there are no stamps (see StampAt).
    const std::optional<FileStamp>& Stamp() const { return m_stamp; }
    // The stamp of the file that `path` names now, asked by the path in one
    // call without opening the file. Empty when that fails or the file is not
    // a regular file, and always on Windows.
    static std::optional<FileStamp> StampAt(const std::filesystem::path& path);

private:
#ifdef _WIN32
    void* m_handle; // HANDLE; INVALID_HANDLE_VALUE when the open failed
#else
    int m_fd;       // -1 when the open failed
#endif
    std::optional<FileStamp> m_stamp;
    std::string m_failureReason;
};

} // namespace tallowick
