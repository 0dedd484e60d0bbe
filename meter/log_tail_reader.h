#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tallowick {

// Follows a file that another process keeps appending to, one poll at a time.
// Each poll opens the file, reads what was appended since the previous poll,
// closes it and gives back the complete lines it found, decoded from code
// page 949 to UTF-16, each ending in one line feed.
class CLogTailReader {
public:
    enum class PollResult { Read, CannotOpen };

    // Replaces the contents of `lines` with the lines to hand on, in file order.
    PollResult Poll(const std::filesystem::path& path, std::vector<std::u16string>& lines);

    // The next poll is a first poll: it hands on only the last complete line.
    void MarkFirstPoll() { m_nLastBatch = -1; }
    // The next poll is a first poll of a new file, from its start.
    void StartNewFile();

    std::int64_t ReadPos() const { return m_nReadPos; }
    int LastBatch() const { return m_nLastBatch; }

private:
    std::int64_t m_nReadPos = 0; // byte offset just past the last complete line handed on
    int m_nLastBatch = -1;       // lines the last poll collected; -1: next poll is a first poll
};

} // namespace tallowick
