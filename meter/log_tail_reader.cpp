#include "log_tail_reader.h"

#include <fstream>

namespace tallowick {

// Placeholder until the tail reader lands: it only tells whether the file opens.
CLogTailReader::PollResult CLogTailReader::Poll(const std::filesystem::path& path,
                                                std::vector<std::u16string>& lines) {
    lines.clear();
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return PollResult::CannotOpen;
    m_nLastBatch = 0;
    return PollResult::Read;
}

void CLogTailReader::StartNewFile() {
    m_nReadPos = 0;
    m_nLastBatch = -1;
}

} // namespace tallowick
