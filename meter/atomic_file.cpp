/*
 * Replaces a file's content through a temporary file, with one implementation for Windows and one
 * for POSIX systems. Both run the same order: create the temporary file exclusively, write, flush,
 * close, then rename it over the target. The first failure's text is kept and skips the later
 * writing, flushing and renaming, while closing and removing the temporary file still happen.
 */
#include "atomic_file.h"

#include "system_error.h"

#include <atomic>
#include <string>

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

namespace {

// A name for the temporary file beside `path` that no other writer of this
// process or another one picks at the same time.
std::filesystem::path TemporaryBeside(const std::filesystem::path& path) {
    static std::atomic<unsigned> counter{0};
#ifdef _WIN32
    const unsigned long process = GetCurrentProcessId();
#else
    const unsigned long process = static_cast<unsigned long>(getpid());
#endif
    std::filesystem::path temporary = path;
    // Appending to the whole path keeps the file in the target's folder, so the rename stays
    // within one directory. For "log.txt", process 812 and counter 0 this gives
    // "log.txt.812-0.tmp".
    temporary += "." + std::to_string(process) + "-" + std::to_string(counter++) + ".tmp";
    return temporary;
}

} // namespace

#ifdef _WIN32

std::string WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
    const std::filesystem::path temporary = TemporaryBeside(path);
    const HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return LastSystemErrorText();
    std::string failure;
    while (!bytes.empty() && failure.empty()) {
        // WriteFile takes a 32-bit count, so larger contents go in pieces of at most 1 GiB: 2.5
        // GiB takes calls of 1, 1 and 0.5 GiB if each writes in full.
        const DWORD want =
            bytes.size() > 0x40000000u ? 0x40000000u : static_cast<DWORD>(bytes.size());
        DWORD wrote = 0;
        if (!WriteFile(file, bytes.data(), want, &wrote, nullptr) || wrote == 0)
            failure = LastSystemErrorText();
        bytes.remove_prefix(wrote);
    }
    if (failure.empty() && !FlushFileBuffers(file))
        failure = LastSystemErrorText();
    // The handle was opened without sharing, so it must be closed before the file can be moved or
    // deleted by name.
    if (!CloseHandle(file) && failure.empty())
        failure = LastSystemErrorText();
    if (failure.empty() &&
        !MoveFileExW(temporary.c_str(), path.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        failure = LastSystemErrorText();
    if (!failure.empty())
        DeleteFileW(temporary.c_str());
    return failure;
}

#else

std::string WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
    const std::filesystem::path temporary = TemporaryBeside(path);
    // A file that is replaced keeps its permissions; a new one gets the
    // umask's, as any program's new file.
    struct stat existing {};
    const bool replacing = stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return LastSystemErrorText();
    std::string failure;
    // The umask trims the mode given to open but not the one given to fchmod, so the old bits
    // arrive exactly.
    if (replacing && fchmod(fd, existing.st_mode & 07777) != 0)
        failure = LastSystemErrorText();
    while (!bytes.empty() && failure.empty()) {
        const ssize_t wrote = write(fd, bytes.data(), bytes.size());
        if (wrote < 0 && errno == EINTR)
            continue;
        // A count of zero sets no errno, hence the fixed text; treating it as failure also keeps
        // the loop from spinning.
        if (wrote <= 0)
            failure = wrote < 0 ? LastSystemErrorText() : "nothing was written";
        else
            bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
    if (failure.empty() && fsync(fd) != 0)
        failure = LastSystemErrorText();
    if (close(fd) != 0 && failure.empty())
        failure = LastSystemErrorText();
    if (failure.empty() && rename(temporary.c_str(), path.c_str()) != 0)
        failure = LastSystemErrorText();
    if (!failure.empty()) {
        unlink(temporary.c_str());
        return failure;
    }
    // The rename itself reaches the disk with the folder's entry.
    std::filesystem::path folder = path.parent_path();
    // A bare file name such as "log.txt" has no parent path, and open rejects an empty one.
    if (folder.empty())
        folder = ".";
    const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        fsync(folderFd);
        close(folderFd);
    }
    return failure;
}

#endif

} // namespace tallowick
