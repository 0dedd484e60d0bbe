#include "log_range.h"

#include "log_line_splitter.h"
#include "log_stamp.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace tallowick {

namespace {

constexpr std::int64_t kScanBlock = 64 * 1024;
// "YYYY.MM.DD HH:MM:SS : ": what ReadLogStamp reads of a line.
constexpr std::int64_t kStampBytes = 22;
// The text being looked at is no line (cut by zero bytes, or no line feed yet).
constexpr std::int64_t kNoLine = -1;

// The stamp of a line of `length` bytes whose first bytes start `head`; an
// over-long line is skipped by the splitter, so its stamp decides nothing.
std::int64_t LineStamp(std::string_view head, std::int64_t length) {
    if (length > static_cast<std::int64_t>(CLogLineSplitter::kMaxLineBytes))
        return kUnknownTime;
    return ReadLogStamp(head.substr(0, static_cast<std::size_t>(std::min(length, kStampBytes))));
}

bool ReadBlock(const ILogFile& file, std::int64_t from, std::int64_t to, std::vector<char>& buffer,
               std::string_view& bytes) {
    const auto size = static_cast<std::size_t>(to - from);
    if (ReadFully(file, from, std::span(buffer.data(), size)) != to - from)
        return false;
    bytes = std::string_view(buffer.data(), size);
    return true;
}

// Calls visit(start, end, stamp) for each line that ends at or before `end`,
// the last one first, until it returns false. Each block is read with the
// stamp bytes after it, so every line that starts in it has its stamp there.
template <typename Visit>
bool ForEachLineBackward(const ILogFile& file, std::int64_t end, Visit&& visit) {
    std::vector<char> buffer(static_cast<std::size_t>(kScanBlock + kStampBytes));
    std::int64_t lineEnd = kNoLine;
    for (std::int64_t pos = end; pos > 0;) {
        const std::int64_t from = std::max<std::int64_t>(0, pos - kScanBlock);
        std::string_view bytes;
        if (!ReadBlock(file, from, std::min(end, pos + kStampBytes), buffer, bytes))
            return false;
        const std::string_view scanned = bytes.substr(0, static_cast<std::size_t>(pos - from));
        // Zero bytes are rare: a block without any looks for line feeds alone.
        const bool zeros = FirstZeroByte(scanned) != std::string_view::npos;
        constexpr std::string_view kCuts("\n\0", 2);
        for (std::size_t i = scanned.size();;) {
            const std::string_view before = scanned.substr(0, i);
            const std::size_t cut = zeros ? before.find_last_of(kCuts) : before.rfind('\n');
            if (cut == std::string_view::npos && from > 0)
                break; // the line goes on in the block before
            const std::size_t at = cut == std::string_view::npos ? 0 : cut + 1;
            const std::int64_t start = from + static_cast<std::int64_t>(at);
            if (lineEnd != kNoLine && !visit(start, lineEnd, LineStamp(bytes.substr(at), lineEnd - start)))
                return true;
            if (cut == std::string_view::npos)
                return true; // the file's first line
            lineEnd = scanned[cut] == '\n' ? start : kNoLine;
            i = cut;
        }
        pos = from;
    }
    return true;
}

// Calls visit(start, stamp) for each line of [begin, end) that ends in its
// line feed, in order, until it returns false.
template <typename Visit>
bool ForEachLineForward(const ILogFile& file, std::int64_t begin, std::int64_t end, Visit&& visit) {
    std::vector<char> buffer(static_cast<std::size_t>(kScanBlock + kStampBytes));
    std::int64_t lineStart = begin;
    std::int64_t stamp = kUnknownTime; // what the line at lineStart starts with
    for (std::int64_t pos = begin; pos < end;) {
        const std::int64_t blockEnd = std::min(end, pos + kScanBlock);
        std::string_view bytes;
        if (!ReadBlock(file, pos, std::min(end, blockEnd + kStampBytes), buffer, bytes))
            return false;
        const auto scannedSize = static_cast<std::size_t>(blockEnd - pos);
        const auto headAt = [&](std::int64_t start) {
            return bytes.substr(static_cast<std::size_t>(start - pos), kStampBytes);
        };
        if (lineStart == pos)
            stamp = ReadLogStamp(headAt(pos));
        std::size_t zero = FirstZeroByte(bytes.substr(0, scannedSize));
        for (std::size_t i = 0; i < scannedSize;) {
            if (lineStart == kNoLine) { // after zero bytes: the line starts at the next other byte
                i += LeadingZeroBytes(bytes.substr(i, scannedSize - i));
                if (i == scannedSize)
                    break;
                lineStart = pos + static_cast<std::int64_t>(i);
                stamp = ReadLogStamp(headAt(lineStart));
                zero = FirstZeroByte(bytes.substr(i, scannedSize - i));
                zero = zero == std::string_view::npos ? zero : zero + i;
            }
            const std::size_t lf = bytes.substr(0, scannedSize).find('\n', i);
            if (zero != std::string_view::npos && (lf == std::string_view::npos || zero < lf)) {
                lineStart = kNoLine;
                i = zero;
                continue;
            }
            if (lf == std::string_view::npos)
                break;
            const std::int64_t lineEnd = pos + static_cast<std::int64_t>(lf) + 1;
            const std::int64_t length = lineEnd - lineStart;
            if (length <= static_cast<std::int64_t>(CLogLineSplitter::kMaxLineBytes) &&
                !visit(lineStart, stamp))
                return true;
            lineStart = lineEnd;
            stamp = ReadLogStamp(headAt(lineEnd));
            i = lf + 1;
        }
        pos = blockEnd;
    }
    return true;
}

} // namespace

bool FindLogRange(const ILogFile& file, std::int64_t endPoint, const LogRangeBounds& bounds,
                  LogByteRange& range) {
    const std::int64_t size = file.Size();
    if (endPoint < 0 || size < endPoint)
        return false;
    range = {0, endPoint};
    std::optional<std::int64_t> since = bounds.since;
    if (since || bounds.lastSeconds) {
        const bool read = ForEachLineBackward(
            file, endPoint, [&](std::int64_t, std::int64_t end, std::int64_t stamp) {
                if (stamp == kUnknownTime)
                    return true;
                if (!since) // the last readable stamp before the end point
                    since = stamp - *bounds.lastSeconds;
                if (stamp >= *since)
                    return true;
                range.begin = end;
                return false;
            });
        if (!read)
            return false;
    }
    if (bounds.until) {
        const bool read =
            ForEachLineForward(file, range.begin, range.end, [&](std::int64_t start, std::int64_t stamp) {
                if (stamp == kUnknownTime || stamp <= *bounds.until)
                    return true;
                range.end = start;
                return false;
            });
        if (!read)
            return false;
    }
    return true;
}

std::int64_t CLogFileSlice::Size() const {
    const std::int64_t size = m_file.Size();
    if (size < 0)
        return -1;
    return std::clamp(size, m_range.begin, m_range.end) - m_range.begin;
}

std::int64_t CLogFileSlice::ReadAt(std::int64_t offset, std::span<char> buffer) const {
    const std::int64_t left = m_range.Size() - offset;
    if (offset < 0 || left <= 0)
        return 0;
    if (static_cast<std::int64_t>(buffer.size()) > left)
        buffer = buffer.first(static_cast<std::size_t>(left));
    return m_file.ReadAt(m_range.begin + offset, buffer);
}

} // namespace tallowick
