#include "log_file_lines.h"

#include "block_read_ahead.h"
#include "classifying_reader.h"
#include "file_paths.h"
#include "log_line_splitter.h"

#include <algorithm>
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

using FilePtr = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// Opens a log file to read it whole; null, with errno telling why, when it
// is not a regular file or cannot be opened.
FilePtr OpenLogFile(const std::filesystem::path& path) {
    // Only a regular file is a log: a pipe would block the open and a device
    // such as /dev/zero would never end.
    std::error_code status;
    if (std::filesystem::exists(path, status) && !std::filesystem::is_regular_file(path, status)) {
        errno = std::filesystem::is_directory(path, status) ? EISDIR : EINVAL;
        return {nullptr, &std::fclose};
    }
    FilePtr file(OpenFile(path, "rb"), &std::fclose);
    if (file && !IsDiskFile(file.get())) {
        file.reset();
        errno = EINVAL;
    }
    return file;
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
    const FilePtr file = OpenLogFile(path);
    if (!file)
        return false;
    // Blocks are cut into lines where they lie; only a line that runs past
    // the end of a block is carried over into the next, and only up to the
    // longest line: a longer one is skipped.
    CLogLineSplitter splitter;
    bool failed = false;
    {
        CBlockReadAhead blocks(file.get(), kLogFileBlockSize);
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

bool ForEachClassifiedLogFileLine(const std::filesystem::path& path,
                                  const CClassifyingReader::SetUp& setUp, unsigned threads,
                                  const std::function<void(const ClassifiedLine& line)>& onLine,
                                  long long& lines, std::int64_t* skippedLines,
                                  std::size_t blockSize) {
    lines = 0;
    const FilePtr file = OpenLogFile(path);
    if (!file)
        return false;
    // A whole line within a block is never too long: only the lines that
    // block boundaries cut go through the splitter, and are classified here.
    static_assert(kLogFileBlockSize <= CLogLineSplitter::kMaxLineBytes);
    blockSize = std::clamp<std::size_t>(blockSize, 1, CLogLineSplitter::kMaxLineBytes);
    CLogLineSplitter splitter;
    CRawLineClassifier classifier;
    setUp(classifier);
    ClassifiedLine found;
    auto classifyHere = [&](std::string_view line) {
        ++lines;
        if (ClassifyRawLine(classifier, line, found))
            onLine(found);
    };
    auto noLine = [](std::string_view) {};
    bool failed = false;
    {
        CClassifyingReader blocks(file.get(), blockSize, setUp, threads);
        while (const CClassifyingReader::Block* block = blocks.Next()) {
            if (block->firstLineEnd == std::string_view::npos) {
                splitter.Feed(block->bytes, noLine); // the carried line goes on (or is too long)
                continue;
            }
            splitter.Feed(block->bytes.substr(0, block->firstLineEnd), classifyHere);
            for (const ClassifiedLine& line : block->found)
                onLine(line);
            lines += static_cast<long long>(block->lines);
            splitter.Feed(block->bytes.substr(block->lastLineEnd), noLine);
        }
        failed = blocks.Failed();
    }
    if (skippedLines)
        *skippedLines = splitter.SkippedLines();
    return !failed;
}

} // namespace tallowick::cli
