#include "shared_log_file.h"

#include "system_error.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tallowick {

#ifdef _WIN32

CSharedLogFile::CSharedLogFile(const std::filesystem::path& path) {
    // The game appends to the log, and may rotate or delete it, while we
    // read: share every kind of access with it.
    m_handle = CreateFileW(path.c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (m_handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // A folder does not open without FILE_FLAG_BACKUP_SEMANTICS.
        const DWORD attributes = GetFileAttributesW(path.c_str());
        m_failureReason = attributes != INVALID_FILE_ATTRIBUTES &&
                                  (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0
                              ? "not a regular file"
                              : SystemErrorText(error);
        return;
    }
    // A console, a pipe or a device opens, and is no log.
    if (GetFileType(m_handle) != FILE_TYPE_DISK) {
        CloseHandle(m_handle);
        m_handle = INVALID_HANDLE_VALUE;
        m_failureReason = "not a regular file";
    }
}

CSharedLogFile::~CSharedLogFile() {
    if (IsOpen())
        CloseHandle(m_handle);
}

bool CSharedLogFile::IsOpen() const { return m_handle != INVALID_HANDLE_VALUE; }

std::optional<FileStamp> CSharedLogFile::StampAt(const std::filesystem::path&) {
    // The game keeps the log open for writing, and a query by path
    // (GetFileAttributesEx) need not show the size and write time that its
    // writes gave the file until that handle is flushed or closed: an answer
    // of "unchanged" could hide new lines. Every poll opens the file instead.
    return std::nullopt;
}

std::int64_t CSharedLogFile::Size() const {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(m_handle, &size))
        return -1;
    return size.QuadPart;
}

std::int64_t CSharedLogFile::ReadAt(std::int64_t offset, std::span<char> buffer) const {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset) & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
    const DWORD want = buffer.size() > 0x40000000u ? 0x40000000u : static_cast<DWORD>(buffer.size());
    DWORD got = 0;
    if (!ReadFile(m_handle, buffer.data(), want, &got, &at))
        return GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
    return got;
}

#else

namespace {

// Only a regular file has a stamp: anything else is no log.
std::optional<FileStamp> StampOf(const struct stat& info) {
    if (!S_ISREG(info.st_mode))
        return std::nullopt;
    return FileStamp{
        .device = static_cast<std::uint64_t>(info.st_dev),
        .inode = static_cast<std::uint64_t>(info.st_ino),
        .size = static_cast<std::int64_t>(info.st_size),
        .modifiedSeconds = static_cast<std::int64_t>(info.st_mtim.tv_sec),
        .modifiedNanoseconds = static_cast<std::int64_t>(info.st_mtim.tv_nsec),
        .changedSeconds = static_cast<std::int64_t>(info.st_ctim.tv_sec),
        .changedNanoseconds = static_cast<std::int64_t>(info.st_ctim.tv_nsec),
        .mode = static_cast<std::uint32_t>(info.st_mode),
        .owner = static_cast<std::uint32_t>(info.st_uid),
        .group = static_cast<std::uint32_t>(info.st_gid),
    };
}

} // namespace

CSharedLogFile::CSharedLogFile(const std::filesystem::path& path)
    // O_NONBLOCK: opening a FIFO without a writer would otherwise wait for
    // one. It changes nothing for the regular files that are kept.
    : m_fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {
    if (m_fd < 0) {
        m_failureReason = LastSystemErrorText();
        return;
    }
    struct stat info {};
    if (fstat(m_fd, &info) != 0)
        m_failureReason = LastSystemErrorText();
    else if (!(m_stamp = StampOf(info)))
        m_failureReason = "not a regular file";
    if (!m_stamp) {
        close(m_fd);
        m_fd = -1;
    }
}

CSharedLogFile::~CSharedLogFile() {
    if (IsOpen())
        close(m_fd);
}

bool CSharedLogFile::IsOpen() const { return m_fd >= 0; }

std::optional<FileStamp> CSharedLogFile::StampAt(const std::filesystem::path& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return StampOf(info);
}

std::int64_t CSharedLogFile::Size() const {
    struct stat info {};
    if (fstat(m_fd, &info) != 0)
        return -1;
    return info.st_size;
}

std::int64_t CSharedLogFile::ReadAt(std::int64_t offset, std::span<char> buffer) const {
    for (;;) {
        const ssize_t got = pread(m_fd, buffer.data(), buffer.size(), static_cast<off_t>(offset));
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

#endif

} // namespace tallowick
