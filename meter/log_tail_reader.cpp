#include "log_tail_reader.h"

#include "shared_log_file.h"

#include <algorithm>
#include <span>

namespace tallowick {

namespace {

bool IsBlank(std::u16string_view line) { return line == u"\n"; }

} // namespace

CLogTailReader::PollResult CLogTailReader::Poll(const std::filesystem::path& path,
                                                std::vector<std::u16string>& lines) {
    lines.clear();
    const CSharedLogFile file(path);
    if (!file.IsOpen())
        return PollResult::CannotOpen;
    const std::int64_t size = file.Size();
    if (size < 0)
        return PollResult::Read; // nothing read: the next poll tries again
    if (m_nLastBatch == -1)
        PollFirst(file, size, lines);
    else
        PollLater(file, size, lines);
    m_nLinesHandedOn += static_cast<std::int64_t>(lines.size());
    return PollResult::Read;
}

void CLogTailReader::StartNewFile() {
    m_nReadPos = 0;
    m_nLastBatch = -1;
    m_readBytes.clear();
}

void CLogTailReader::PollFirst(const CSharedLogFile& file, std::int64_t size,
                               std::vector<std::u16string>& lines) {
    // Only the last line counts, so the search runs back from the end of the
    // file and never reads more than that line and a block.
    std::int64_t from = m_nReadPos;
    if (size < from) {
        from = 0;
    } else {
        const ReadCheck check = CheckReadBytes(file);
        if (check == ReadCheck::ReadError)
            return;
        if (check == ReadCheck::Changed)
            from = 0;
    }

    std::int64_t lastLf = -1;
    if (!FindLastLineFeed(file, from, size, lastLf))
        return;
    if (lastLf < 0) { // not one complete line yet
        if (from != m_nReadPos)
            m_readBytes.clear();
        m_nReadPos = from;
        m_nLastBatch = 0;
        return;
    }

    const std::int64_t end = lastLf + 1;
    std::int64_t lineEnd = end;
    for (;;) {
        std::int64_t previousLf = -1;
        if (!FindLastLineFeed(file, from, lineEnd - 1, previousLf))
            return;
        const std::int64_t lineStart = previousLf < 0 ? from : previousLf + 1;
        if (!ReadRange(file, lineStart, lineEnd, m_pending))
            return;
        if (!IsBlankLine(m_pending)) {
            lines.emplace_back(m_splitter.DecodeLine(m_pending));
            break;
        }
        if (previousLf < 0)
            break; // blank lines only
        lineEnd = lineStart;
    }

    std::string readBytes;
    if (!ReadRange(file, std::max(from, end - static_cast<std::int64_t>(kCheckedBytes)), end,
                   readBytes)) {
        lines.clear();
        return;
    }
    m_readBytes = std::move(readBytes);
    m_nReadPos = end;
    m_nLastBatch = static_cast<int>(lines.size());
}

void CLogTailReader::PollLater(const CSharedLogFile& file, std::int64_t size,
                               std::vector<std::u16string>& lines) {
    if (size == m_nReadPos) {
        m_nLastBatch = 0;
        return;
    }
    // A file shorter than the read position was truncated or replaced (the
    // game restarted, say): it is followed again from its start.
    ReadNewLines(file, size < m_nReadPos ? 0 : m_nReadPos, lines);
}

void CLogTailReader::ReadNewLines(const CSharedLogFile& file, std::int64_t from,
                                  std::vector<std::u16string>& lines) {
    if (from != m_nReadPos)
        m_readBytes.clear();
    // The kept bytes before the read position are read again with the new
    // data and must still be there; if not, the file was replaced by one that
    // has already grown past the old position.
    std::size_t toCheck = m_readBytes.size();
    std::int64_t readAt = from - static_cast<std::int64_t>(toCheck);
    std::int64_t consumedTo = from;
    m_pending.clear();

    const auto keepLine = [&lines](std::u16string_view line) {
        if (!IsBlank(line))
            lines.emplace_back(line);
    };
    while (consumedTo - from < kMaxBytesPerPoll) {
        const std::size_t old = m_pending.size();
        m_pending.resize(old + kBlockSize);
        const std::int64_t got = file.ReadAt(readAt, std::span(m_pending.data() + old, kBlockSize));
        m_pending.resize(old + static_cast<std::size_t>(std::max<std::int64_t>(got, 0)));
        if (got <= 0)
            break; // the end of the file, or a read error: the rest waits for the next poll
        readAt += got;

        if (toCheck > 0) {
            if (m_pending.size() < toCheck)
                continue;
            if (m_pending.compare(0, toCheck, m_readBytes) != 0) {
                lines.clear();
                m_readBytes.clear();
                m_pending.clear();
                toCheck = 0;
                from = readAt = consumedTo = 0;
                continue;
            }
            m_pending.erase(0, toCheck);
            toCheck = 0;
        }

        const std::size_t used = m_splitter.SplitCompleteLines(m_pending, keepLine);
        KeepReadBytes(std::string_view(m_pending).substr(0, used));
        m_pending.erase(0, used);
        consumedTo += static_cast<std::int64_t>(used);
    }
    m_nReadPos = consumedTo;
    m_nLastBatch = static_cast<int>(lines.size());
}

bool CLogTailReader::FindLastLineFeed(const CSharedLogFile& file, std::int64_t from,
                                      std::int64_t to, std::int64_t& at) {
    m_block.resize(kBlockSize);
    while (to > from) {
        const std::int64_t start = std::max(from, to - static_cast<std::int64_t>(kBlockSize));
        const auto length = static_cast<std::size_t>(to - start);
        if (file.ReadAt(start, std::span(m_block.data(), length)) != static_cast<std::int64_t>(length))
            return false;
        const std::size_t lf = std::string_view(m_block.data(), length).rfind('\n');
        if (lf != std::string_view::npos) {
            at = start + static_cast<std::int64_t>(lf);
            return true;
        }
        to = start;
    }
    at = -1;
    return true;
}

bool CLogTailReader::ReadRange(const CSharedLogFile& file, std::int64_t from, std::int64_t to,
                               std::string& bytes) {
    bytes.resize(static_cast<std::size_t>(to - from));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::int64_t got =
            file.ReadAt(from + static_cast<std::int64_t>(done),
                        std::span(bytes.data() + done, bytes.size() - done));
        if (got <= 0)
            return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

CLogTailReader::ReadCheck CLogTailReader::CheckReadBytes(const CSharedLogFile& file) {
    if (m_readBytes.empty())
        return ReadCheck::Holds;
    std::string onFile;
    const std::int64_t at = m_nReadPos - static_cast<std::int64_t>(m_readBytes.size());
    if (!ReadRange(file, at, m_nReadPos, onFile))
        return ReadCheck::ReadError;
    return onFile == m_readBytes ? ReadCheck::Holds : ReadCheck::Changed;
}

void CLogTailReader::KeepReadBytes(std::string_view consumed) {
    if (consumed.size() >= kCheckedBytes) {
        m_readBytes.assign(consumed.substr(consumed.size() - kCheckedBytes));
        return;
    }
    m_readBytes.append(consumed);
    if (m_readBytes.size() > kCheckedBytes)
        m_readBytes.erase(0, m_readBytes.size() - kCheckedBytes);
}

} // namespace tallowick
