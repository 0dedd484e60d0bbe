#pragma once

#include "log_file.h"

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

namespace tallowick::cli {

// Reads an open file from its start to its end, block by block,
// on a thread of its own that stays one block ahead of the caller: the copy
// of the next block out of the system's file cache overlaps the caller's
// work on this one. Two blocks in memory, whatever the file's size.
class CBlockReadAhead {
public:
    // `file` must stay open until this is gone; it is read from its start.
    CBlockReadAhead(const ILogFile& file, std::size_t blockSize);
    ~CBlockReadAhead();
    CBlockReadAhead(const CBlockReadAhead&) = delete;
    CBlockReadAhead& operator=(const CBlockReadAhead&) = delete;

    // The next block, valid until the next call; empty at the end of the
    // file or after a read error.
    std::string_view Next();
    // Whether the reads ended in an error rather than at the end of the file
    // (known once Next has given an empty block).
    bool Failed() const;

private:
    void ReadBlocks();

    const ILogFile& m_file;
    std::array<std::vector<char>, 2> m_blocks;
    std::array<std::size_t, 2> m_sizes{};

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    // Blocks read so far, handed to the caller, and given back by it (block
    // n lies in m_blocks[n % 2]); the reader stays at most two blocks ahead
    // of the last one given back.
    std::uint64_t m_read = 0, m_handed = 0, m_givenBack = 0;
    bool m_ended = false;  // no more blocks will be read
    bool m_failed = false; // ... because a read failed
    bool m_stop = false;   // the caller is gone: stop reading

    std::thread m_reader; // last: starts once everything above is set up
};

} // namespace tallowick::cli
