#pragma once

#include "log_line_splitter.h"
#include "shared_log_file.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tallowick {

// Follows a file that another process keeps appending to, one poll at a time.
// A poll opens the file, reads what was appended since the previous poll,
// closes it and gives back the complete lines it found as raw bytes, each
// with its line end as written (the meter decodes only the lines it shows,
// after the file is closed). Every complete line after
// the start position is given back exactly once, whole and in order; blank
// lines are left out, since they pass no test, and so are lines longer than
// CLogLineSplitter::kMaxLineBytes, which are counted instead.
//
// A later poll of a file that was read to its end first asks the file's stamp
// by its path; while that is the stamp the previous poll saw, there is nothing
// to read and the file is not opened at all (on POSIX systems; see
// CSharedLogFile::StampAt). Waiting costs one system call per poll, and
// none while the window watches the quiet file for the meter (CQuietLogWatch).
//
// Whatever the file holds, a poll reads each byte once (apart from a few
// kept to tell that the file was replaced), reads at most kMaxScanPerPoll new
// bytes, and keeps at most one line of kMaxLineBytes and a block in memory.
class CLogTailReader {
public:
    enum class PollResult { Read, CannotOpen };
    // One poll's lines, each the bytes of one line with its line feed.
    using RawLines = std::vector<std::string>;

    // `maxLineBytes` other than the splitter's limit is for tests.
    explicit CLogTailReader(std::size_t maxLineBytes = CLogLineSplitter::kMaxLineBytes)
        : m_splitter(TextEncoding::Cp949, maxLineBytes) {}

    // Replaces the contents of `lines` with the lines to hand on, in file
    // order. The file is closed again when this returns. CannotOpen changes
    // nothing; a read error ends the poll, and what it did not read is read
    // by the next one.
    PollResult Poll(const std::filesystem::path& path, RawLines& lines);
    // The same on a file that is open already.
    void Poll(const ILogFile& file, RawLines& lines);

    // The next poll is a first poll: it hands on only the last complete line.
    void MarkFirstPoll() { m_nLastBatch = -1; }
    // The next poll is a first poll of a new file, from its start.
    void StartNewFile();

    // Whether the last poll by path found the file exactly as the poll
    // before left it, read to its end, and so did not open it.
    bool FoundFileUnchanged() const { return m_foundUnchanged; }

    // The position up to which the file has been read.
    std::int64_t ReadPos() const { return m_nReadPos; }
    // Where following the file began: the start of the line that its first
    // poll kept (or, when it kept none, of the first line after what it
    // passed over); a first poll after MarkFirstPoll (Stop, then start)
    // leaves it, and a truncated or replaced file, followed from its start,
    // makes it 0. Every line before it is the file's earlier part, which the
    // polls never hand on. -1 until a first poll reads the file, and again
    // after StartNewFile.
    std::int64_t FollowPoint() const { return m_nFollowPoint; }
    int LastBatch() const { return m_nLastBatch; }
    // Lines given back by all polls so far.
    std::int64_t LinesHandedOn() const { return m_nLinesHandedOn; }
    // Lines longer than CLogLineSplitter::kMaxLineBytes skipped so far.
    std::int64_t SkippedLines() const { return m_splitter.SkippedLines() + m_nSkippedLast; }
    // Whether the file read so far ends in an unfinished line already too
    // long to hand on (counted in SkippedLines as one being skipped).
    bool SkippingUnfinishedLine() const { return m_splitter.SkippingLongLine(); }

    // Reads are made in blocks of this size, never line by line.
    static constexpr std::size_t kBlockSize = 64 * 1024;
    // A poll stops at the first block past this many bytes of new lines, so
    // that a huge burst (a replaced log of gigabytes) is taken in parts.
    static constexpr std::int64_t kMaxBytesPerPoll = 4 * 1024 * 1024;
    // A poll reads at most about this many bytes, so that skipping a line of
    // gigabytes (a file padded with zeros) is spread over many polls.
    static constexpr std::int64_t kMaxScanPerPoll = 16 * 1024 * 1024;
    // How many bytes before the read position are kept to tell, at the next
    // poll, that the file still holds what was read (it was not replaced).
    static constexpr std::size_t kCheckedBytes = 32;

private:
    // Whether the file at `path` is untouched since the previous poll, which
    // read it to its end: then this poll has nothing to do.
    bool UnchangedSinceLastPoll(const std::filesystem::path& path) const;
    // One poll of an open file of `size` bytes.
    void PollOpenFile(const ILogFile& file, std::int64_t size, RawLines& lines);
    void PollFirst(const ILogFile& file, std::int64_t size, RawLines& lines);
    void PollLater(const ILogFile& file, std::int64_t size, RawLines& lines);
    // Sets the follow point, unless a first poll of this file set it already.
    void KeepFollowPoint(std::int64_t at);
    // The one place where a complete line's bytes are handed on.
    void HandOn(std::string_view bytes, RawLines& lines);
    // Follows the file from `from` on, where the unfinished line starts afresh.
    void RestartAt(const ILogFile& file, std::int64_t from);
    // False on a read error; `at` is -1 when [from, to) holds no line feed,
    // or when none lies in the last `limit` bytes before `to`.
    bool FindLastLineFeed(const ILogFile& file, std::int64_t from, std::int64_t to,
                          std::int64_t limit, std::int64_t& at);
    // Reads [from, to) whole into `bytes`; false on a read error or a short read.
    static bool ReadRange(const ILogFile& file, std::int64_t from, std::int64_t to,
                          std::string& bytes);
    // Fills `bytes` from `from` on, however many reads it takes; false on a
    // read error or the end of the file.
    static bool ReadWhole(const ILogFile& file, std::int64_t from, std::span<char> bytes);
    // Whether the file still holds, just before m_nReadPos, the bytes kept for that.
    enum class ReadCheck { Holds, Changed, ReadError };
    ReadCheck CheckReadBytes(const ILogFile& file);
    void KeepReadBytes(std::string_view read);

    std::int64_t m_nReadPos = 0; // byte offset just past the last byte read
    std::int64_t m_nFollowPoint = -1;
    int m_nLastBatch = -1;       // lines the last poll handed on; -1: next poll is a first poll
    std::int64_t m_nLinesHandedOn = 0;
    std::int64_t m_nSkippedLast = 0; // over-long last lines of first polls
    std::string m_readBytes;     // up to kCheckedBytes bytes ending at m_nReadPos
    std::optional<FileStamp> m_lastStamp; // the file as the last poll by path opened it
    bool m_foundUnchanged = false;        // the last poll by path did not open it
    CLogLineSplitter m_splitter; // holds the unfinished line at m_nReadPos
    std::vector<char> m_block;   // one block of a read
    std::string m_region;        // the end of the file that a first poll looks at
};

} // namespace tallowick
