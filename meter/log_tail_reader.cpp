#include "log_tail_reader.h"

#include "shared_log_file.h"

#include <algorithm>
#include <span>

namespace tallowick {

CLogTailReader::PollResult CLogTailReader::Poll(const std::filesystem::path& path,
                                                RawLines& lines) {
    lines.clear();
    m_foundUnchanged = UnchangedSinceLastPoll(path);
    if (m_foundUnchanged) {
        m_nLastBatch = 0;
        return PollResult::Read;
    }
    const CSharedLogFile file(path);
    m_lastStamp = file.Stamp();
    if (!file.IsOpen())
        return PollResult::CannotOpen;
    // The stamp was taken as the file opened: its size spares asking again.
    PollOpenFile(file, m_lastStamp ? m_lastStamp->size : file.Size(), lines);
    return PollResult::Read;
}

void CLogTailReader::Poll(const ILogFile& file, RawLines& lines) {
    m_lastStamp.reset(); // this poll leaves no stamp for the next one to compare
    PollOpenFile(file, file.Size(), lines);
}

bool CLogTailReader::UnchangedSinceLastPoll(const std::filesystem::path& path) const {
    // Only a later poll that finds the file exactly as the previous poll
    // opened it, with every byte of it read, is spared the open. A first poll
    // always reads, and any doubt (no stamp, a failed query, another file at
    // the path, one written, touched or chmod-ed) opens the file as ever.
    return m_nLastBatch != -1 && m_lastStamp && m_lastStamp->size == m_nReadPos &&
           CSharedLogFile::StampAt(path) == m_lastStamp;
}

void CLogTailReader::PollOpenFile(const ILogFile& file, std::int64_t size, RawLines& lines) {
    lines.clear();
    if (size < 0)
        return; // nothing read: the next poll tries again
    if (m_nLastBatch == -1)
        PollFirst(file, size, lines);
    else
        PollLater(file, size, lines);
    m_nLinesHandedOn += static_cast<std::int64_t>(lines.size());
}

void CLogTailReader::StartNewFile() {
    m_nReadPos = 0;
    m_nFollowPoint = -1;
    m_nLastBatch = -1;
    m_readBytes.clear();
    m_splitter.Restart();
}

void CLogTailReader::KeepFollowPoint(std::int64_t at) {
    // Stop and start again keep the first: the lines after it were followed
    // once already, and those written while stopped are followed by nobody.
    if (m_nFollowPoint < 0)
        m_nFollowPoint = at;
}

void CLogTailReader::HandOn(std::string_view bytes, RawLines& lines) {
    if (!IsBlankLine(bytes))
        lines.emplace_back(bytes);
}

void CLogTailReader::PollFirst(const ILogFile& file, std::int64_t size,
                               RawLines& lines) {
    // Only the last line counts, so the search runs back from the end of the
    // file and reads no more than that line, a block, and the blank lines
    // after it.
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
    if (from != m_nReadPos)
        RestartAt(file, from);

    std::int64_t lastLf = -1;
    if (!FindLastLineFeed(file, from, size, kMaxScanPerPoll, lastLf))
        return;
    if (lastLf < 0) {
        if (size - from > kMaxScanPerPoll) {
            // The file ends in an unfinished line far longer than any line:
            // later polls skip it from just before its last kMaxLineBytes.
            RestartAt(file, size - static_cast<std::int64_t>(m_splitter.MaxLineBytes()) - 1);
        }
        m_nLastBatch = 0; // not one complete line yet
        KeepFollowPoint(m_nReadPos - static_cast<std::int64_t>(m_splitter.Unfinished().size()));
        return;
    }

    const auto maxLine = static_cast<std::int64_t>(m_splitter.MaxLineBytes());
    const std::int64_t end = lastLf + 1;
    std::int64_t lineEnd = end;
    std::int64_t budget = kMaxScanPerPoll;
    for (bool more = true; more && budget > 0;) {
        more = false;
        const std::int64_t regionStart = std::max(from, lineEnd - maxLine - 1);
        if (!ReadRange(file, regionStart, lineEnd, m_region))
            return;
        budget -= lineEnd - regionStart;
        const std::string_view region = m_region;
        for (std::size_t stop = region.size(); stop > 0;) {
            const std::size_t lf = stop >= 2 ? region.rfind('\n', stop - 2) : std::string_view::npos;
            const std::size_t afterLf = lf == std::string_view::npos ? 0 : lf + 1;
            // A run of zero bytes ends the text before it (as in the
            // splitter): the line starts after the run.
            const std::size_t zero = region.substr(afterLf, stop - afterLf).find_last_of('\0');
            if (lf != std::string_view::npos || zero != std::string_view::npos) {
                const std::size_t start = zero == std::string_view::npos ? afterLf : afterLf + zero + 1;
                const std::string_view line = region.substr(start, stop - start);
                if (!IsBlankLine(line)) {
                    HandOn(line, lines);
                    KeepFollowPoint(regionStart + static_cast<std::int64_t>(start));
                    break;
                }
                if (lf != std::string_view::npos) {
                    stop = lf + 1;
                    continue;
                }
                // Blank after a run of zeros, and the text before the run is
                // dropped: the line before ends at the last line feed before
                // the region, if any comes after where this poll starts.
                std::int64_t before = -1;
                if (regionStart > from && !FindLastLineFeed(file, from, regionStart, budget, before))
                    return;
                if (before >= 0) {
                    budget -= regionStart - (before + 1);
                    lineEnd = before + 1;
                    more = true;
                }
                break;
            }
            if (regionStart == from) {
                // The line starts where the previous poll stopped, after the
                // unfinished part that it kept.
                if (m_splitter.SkippingLongLine())
                    break; // counted already
                std::string line(m_splitter.Unfinished());
                line.append(region.substr(0, stop));
                if (line.size() > m_splitter.MaxLineBytes()) {
                    ++m_nSkippedLast;
                } else {
                    HandOn(line, lines);
                    if (!lines.empty())
                        KeepFollowPoint(from - static_cast<std::int64_t>(m_splitter.Unfinished().size()));
                }
            } else if (stop == region.size()) {
                ++m_nSkippedLast; // longer than the region, which holds the longest line
            } else {
                lineEnd = regionStart + static_cast<std::int64_t>(stop);
                more = true; // blank lines back to the region's start: look further back
            }
            break;
        }
    }
    m_region.clear();
    m_region.shrink_to_fit();

    RestartAt(file, end);
    if (lines.empty())
        KeepFollowPoint(end); // only blank or over-long lines: following starts after them
    m_nLastBatch = static_cast<int>(lines.size());
}

void CLogTailReader::PollLater(const ILogFile& file, std::int64_t size,
                               RawLines& lines) {
    // A file shorter than the read position was truncated or replaced (the
    // game restarted, say): it is followed again from its start.
    if (size < m_nReadPos) {
        RestartAt(file, 0);
        m_nFollowPoint = 0; // another file: every line of it is followed
    }
    if (size == m_nReadPos) {
        m_nLastBatch = 0;
        return;
    }

    // The kept bytes before the read position are read again with the new
    // data and must still be there; if not, the file was replaced by one that
    // has already grown past the old position.
    bool checking = !m_readBytes.empty();
    std::size_t checked = 0;
    std::int64_t readAt = m_nReadPos - static_cast<std::int64_t>(m_readBytes.size());
    std::int64_t scanned = 0;
    std::int64_t lineBytes = 0;
    const auto onLine = [&](std::string_view bytes) {
        lineBytes += static_cast<std::int64_t>(bytes.size());
        HandOn(bytes, lines);
    };
    m_block.resize(kBlockSize);
    while (scanned < kMaxScanPerPoll && lineBytes < kMaxBytesPerPoll) {
        const std::int64_t got = file.ReadAt(readAt, m_block);
        if (got <= 0)
            break; // the end of the file, or a read error: the rest waits for the next poll
        std::string_view data(m_block.data(), static_cast<std::size_t>(got));
        readAt += got;
        if (checking) {
            const std::size_t n = std::min(m_readBytes.size() - checked, data.size());
            if (data.substr(0, n) != std::string_view(m_readBytes).substr(checked, n)) {
                lines.clear();
                RestartAt(file, 0);
                m_nFollowPoint = 0;
                checking = false;
                readAt = scanned = lineBytes = 0;
                continue;
            }
            checked += n;
            checking = checked < m_readBytes.size();
            data.remove_prefix(n);
            if (checking)
                continue; // still before the read position
        }
        m_splitter.Feed(data, onLine);
        KeepReadBytes(data);
        scanned += static_cast<std::int64_t>(data.size());
        m_nReadPos = readAt;
    }
    m_nLastBatch = static_cast<int>(lines.size());
}

void CLogTailReader::RestartAt(const ILogFile& file, std::int64_t from) {
    m_splitter.Restart();
    m_nReadPos = from;
    m_readBytes.clear();
    const std::int64_t keptFrom = std::max<std::int64_t>(0, from - kCheckedBytes);
    if (!ReadRange(file, keptFrom, from, m_readBytes))
        m_readBytes.clear(); // not checked then: the next poll reads on from `from`
}

bool CLogTailReader::FindLastLineFeed(const ILogFile& file, std::int64_t from, std::int64_t to,
                                      std::int64_t limit, std::int64_t& at) {
    at = -1;
    from = std::max(from, to - limit);
    m_block.resize(kBlockSize);
    while (to > from) {
        const std::int64_t start = std::max(from, to - static_cast<std::int64_t>(kBlockSize));
        const auto length = static_cast<std::size_t>(to - start);
        if (!ReadWhole(file, start, std::span(m_block.data(), length)))
            return false;
        const std::size_t lf = std::string_view(m_block.data(), length).rfind('\n');
        if (lf != std::string_view::npos) {
            at = start + static_cast<std::int64_t>(lf);
            return true;
        }
        to = start;
    }
    return true;
}

bool CLogTailReader::ReadRange(const ILogFile& file, std::int64_t from, std::int64_t to,
                               std::string& bytes) {
    bytes.resize(static_cast<std::size_t>(to - from));
    return ReadWhole(file, from, bytes);
}

bool CLogTailReader::ReadWhole(const ILogFile& file, std::int64_t from, std::span<char> bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
        const std::int64_t got = file.ReadAt(from + static_cast<std::int64_t>(done), bytes.subspan(done));
        if (got <= 0)
            return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

CLogTailReader::ReadCheck CLogTailReader::CheckReadBytes(const ILogFile& file) {
    if (m_readBytes.empty())
        return ReadCheck::Holds;
    std::string onFile;
    const std::int64_t at = m_nReadPos - static_cast<std::int64_t>(m_readBytes.size());
    if (!ReadRange(file, at, m_nReadPos, onFile))
        return ReadCheck::ReadError;
    return onFile == m_readBytes ? ReadCheck::Holds : ReadCheck::Changed;
}

void CLogTailReader::KeepReadBytes(std::string_view read) {
    if (read.size() >= kCheckedBytes) {
        m_readBytes.assign(read.substr(read.size() - kCheckedBytes));
        return;
    }
    m_readBytes.append(read);
    if (m_readBytes.size() > kCheckedBytes)
        m_readBytes.erase(0, m_readBytes.size() - kCheckedBytes);
}

} // namespace tallowick
