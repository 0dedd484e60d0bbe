#pragma once

#include "log_line_splitter.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tallowick {

class CSharedLogFile;

// Follows a file that another process keeps appending to, one poll at a time.
// Each poll opens the file, reads what was appended since the previous poll,
// closes it and gives back the complete lines it found, decoded from code
// page 949 to UTF-16, each ending in one line feed. Every complete line after
// the start position is given back exactly once, whole and in order; blank
// lines are left out, since they pass no test.
class CLogTailReader {
public:
    enum class PollResult { Read, CannotOpen };

    // Replaces the contents of `lines` with the lines to hand on, in file
    // order. The file is closed again when this returns. CannotOpen changes
    // nothing; a read error ends the poll, and what it did not read is read
    // by the next one.
    PollResult Poll(const std::filesystem::path& path, std::vector<std::u16string>& lines);

    // The next poll is a first poll: it hands on only the last complete line.
    void MarkFirstPoll() { m_nLastBatch = -1; }
    // The next poll is a first poll of a new file, from its start.
    void StartNewFile();

    std::int64_t ReadPos() const { return m_nReadPos; }
    int LastBatch() const { return m_nLastBatch; }
    // Lines given back by all polls so far.
    std::int64_t LinesHandedOn() const { return m_nLinesHandedOn; }

    // Reads are made in blocks of this size, never line by line.
    static constexpr std::size_t kBlockSize = 64 * 1024;
    // A poll stops at the first line end past this many new bytes, so that a
    // huge burst (a replaced log of gigabytes) is taken in parts, one per poll.
    static constexpr std::int64_t kMaxBytesPerPoll = 4 * 1024 * 1024;
    // How many bytes before the read position are kept to tell, at the next
    // poll, that the file still holds what was read (it was not replaced).
    static constexpr std::size_t kCheckedBytes = 32;

private:
    void PollFirst(const CSharedLogFile& file, std::int64_t size, std::vector<std::u16string>& lines);
    void PollLater(const CSharedLogFile& file, std::int64_t size, std::vector<std::u16string>& lines);
    // Reads every complete line from `from` on (up to kMaxBytesPerPoll);
    // from m_nReadPos it first checks the bytes before it, and starts again
    // from 0 when they no longer match.
    void ReadNewLines(const CSharedLogFile& file, std::int64_t from,
                      std::vector<std::u16string>& lines);
    // False on a read error; `at` is -1 when [from, to) holds no line feed.
    bool FindLastLineFeed(const CSharedLogFile& file, std::int64_t from, std::int64_t to,
                          std::int64_t& at);
    // Reads [from, to) whole into `bytes`; false on a read error or a short read.
    bool ReadRange(const CSharedLogFile& file, std::int64_t from, std::int64_t to,
                   std::string& bytes);
    // Whether the file still holds, just before m_nReadPos, the bytes kept for that.
    enum class ReadCheck { Holds, Changed, ReadError };
    ReadCheck CheckReadBytes(const CSharedLogFile& file);
    void KeepReadBytes(std::string_view consumed);

    std::int64_t m_nReadPos = 0; // byte offset just past the last complete line consumed
    int m_nLastBatch = -1;       // lines the last poll handed on; -1: next poll is a first poll
    std::int64_t m_nLinesHandedOn = 0;
    std::string m_readBytes;     // up to kCheckedBytes bytes ending at m_nReadPos
    CLogLineSplitter m_splitter;
    std::vector<char> m_block;   // one block of a backward search
    std::string m_pending;       // bytes read but not yet cut into lines
};

} // namespace tallowick
