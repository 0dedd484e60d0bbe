/*
 * Two buffers pass back and forth between a reading thread and the caller, tracked by counters
 * under one mutex. The reader fills a buffer outside the lock and then publishes it by raising
 * m_read. Next gives back the previous block, waits for a newer one and hands it out; blocks read
 * before an end or error are still delivered. The destructor sets m_stop, wakes the reader and
 * joins it.
 */
#include "block_read_ahead.h"

namespace tallowick::cli {

CBlockReadAhead::CBlockReadAhead(const ILogFile& file, std::size_t blockSize)
    : m_file(file), m_blocks{std::vector<char>(blockSize), std::vector<char>(blockSize)},
      m_reader(&CBlockReadAhead::ReadBlocks, this) {}

CBlockReadAhead::~CBlockReadAhead() {
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    m_reader.join();
}

void CBlockReadAhead::ReadBlocks() {
    std::int64_t offset = 0;
    for (std::uint64_t n = 0;; ++n) {
        {
            std::unique_lock lock(m_mutex);
            // Blocks 0 and 1 are read at once. Block 2 reuses the first buffer, so it waits until
            // the second call of Next raises m_givenBack to 1.
            m_changed.wait(lock, [&] { return m_stop || n - m_givenBack < m_blocks.size(); });
            if (m_stop)
                return;
        }
        // The caller is not using this block now: it gave it back.
        std::vector<char>& block = m_blocks[n % 2];
        const std::int64_t got = ReadFully(m_file, offset, block);
        {
            const std::lock_guard lock(m_mutex);
            if (got <= 0) {
                m_ended = true;
                m_failed = got < 0;
            } else {
                m_sizes[n % 2] = static_cast<std::size_t>(got);
                m_read = n + 1;
            }
        }
        m_changed.notify_all();
        if (got <= 0)
            return;
        offset += got;
    }
}

std::string_view CBlockReadAhead::Next() {
    std::unique_lock lock(m_mutex);
    m_givenBack = m_handed; // the block handed last is done with
    m_changed.notify_all();
    m_changed.wait(lock, [&] { return m_read > m_handed || m_ended; });
    if (m_read == m_handed)
        return {};
    const std::uint64_t n = m_handed++;
    return {m_blocks[n % 2].data(), m_sizes[n % 2]};
}

bool CBlockReadAhead::Failed() const {
    const std::lock_guard lock(m_mutex);
    return m_failed;
}

} // namespace tallowick::cli
