#include "log_file_lines.h"

#include "block_read_ahead.h"
#include "file_paths.h"
#include "log_line_splitter.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <vector>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <io.h>
#include <windows.h>
#endif

namespace tallowick::cli {

namespace {

// Whether an open file is a file on disk. Devices (NUL, CON, a serial port;
// under Wine also the host's character devices) open like files, but one may
// block and another never end.
bool IsDiskFile([[maybe_unused]] std::FILE* file) {
#ifdef _WIN32
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    return GetFileType(handle) == FILE_TYPE_DISK;
#else
    return true; // what is not a regular file was refused before the open
#endif
}

} // namespace

bool ForEachLogFileLine(const std::filesystem::path& path, TextEncoding encoding,
                        bool includeUnfinished,
                        const std::function<void(std::u16string_view line)>& onLine,
                        std::int64_t* skippedLines) {
    CLogLineSplitter decoder(encoding);
    return ForEachRawLogFileLine(
        path, includeUnfinished, [&](std::string_view line) { onLine(decoder.DecodeLine(line)); },
        skippedLines);
}

bool ForEachRawLogFileLine(const std::filesystem::path& path, bool includeUnfinished,
                           const std::function<void(std::string_view line)>& onLine,
                           std::int64_t* skippedLines) {
    // Only a regular file is a log: a pipe would block the open and a device
    // such as /dev/zero would never end.
    std::error_code status;
    if (std::filesystem::exists(path, status) && !std::filesystem::is_regular_file(path, status)) {
        errno = std::filesystem::is_directory(path, status) ? EISDIR : EINVAL;
        return false;
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(OpenFile(path, "rb"), &std::fclose);
    if (!file)
        return false;
    if (!IsDiskFile(file.get())) {
        errno = EINVAL;
        return false;
    }

    // Blocks are cut into lines where they lie; only a line that runs past
    // the end of a block is carried over into the next, and only up to the
    // longest line: a longer one is skipped.
    constexpr std::size_t kBlockSize = 1 << 20;
    CLogLineSplitter splitter;
    bool failed = false;
    {
        CBlockReadAhead blocks(file.get(), kBlockSize);
        for (std::string_view block; !(block = blocks.Next()).empty();)
            splitter.Feed(block, onLine);
        failed = blocks.Failed();
    }
    if (!failed && includeUnfinished && !splitter.Unfinished().empty())
        onLine(splitter.Unfinished());
    if (skippedLines)
        *skippedLines = splitter.SkippedLines();
    return !failed;
}

} // namespace tallowick::cli
