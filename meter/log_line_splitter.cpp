#include "log_line_splitter.h"

#include <cstring>

namespace tallowick {

namespace {

// The position just past the first line feed of `bytes`, or npos.
std::size_t LineEnd(std::string_view bytes) {
    const void* lf = std::memchr(bytes.data(), '\n', bytes.size());
    if (!lf)
        return std::string_view::npos;
    return static_cast<std::size_t>(static_cast<const char*>(lf) - bytes.data()) + 1;
}

} // namespace

CLogLineSplitter::CLogLineSplitter(TextEncoding encoding, std::size_t maxLineBytes)
    : m_decoder(encoding), m_nMaxLineBytes(maxLineBytes) {}

std::size_t CLogLineSplitter::SplitCompleteLines(std::string_view bytes,
                                                 const LineHandler& onLine) {
    std::size_t start = 0;
    for (std::size_t end; (end = LineEnd(bytes.substr(start))) != std::string_view::npos;) {
        onLine(DecodeLine(bytes.substr(start, end)));
        start += end;
    }
    return start;
}

void CLogLineSplitter::Feed(std::string_view bytes, const RawLineHandler& onLine) {
    while (!bytes.empty()) {
        const std::size_t zero = FirstZeroByte(bytes);
        FeedText(bytes.substr(0, zero), onLine);
        if (zero == std::string_view::npos)
            return;
        // A run of zero bytes (a hole left by a writer that kept its offset
        // over a truncation, padding after a crash) is no text and ends the
        // line it cuts, which never gets its line feed: the next line starts
        // after the run, at its own first byte.
        bytes.remove_prefix(zero);
        bytes.remove_prefix(LeadingZeroBytes(bytes));
        m_unfinished.clear();
        m_bSkipping = false; // an over-long line cut here is counted already
    }
}

void CLogLineSplitter::FeedText(std::string_view bytes, const RawLineHandler& onLine) {
    while (!bytes.empty()) {
        const std::size_t end = LineEnd(bytes);
        if (end == std::string_view::npos) {
            // No line feed yet: keep the piece unless the line is too long already.
            if (!m_bSkipping && m_unfinished.size() + bytes.size() <= m_nMaxLineBytes)
                m_unfinished.append(bytes);
            else if (!m_bSkipping)
                StartSkipping();
            return;
        }
        const std::string_view rest = bytes.substr(0, end);
        bytes.remove_prefix(end);
        if (m_bSkipping) {
            m_bSkipping = false; // the skipped line ends here; it is counted already
        } else if (m_unfinished.size() + rest.size() > m_nMaxLineBytes) {
            StartSkipping();
            m_bSkipping = false;
        } else if (m_unfinished.empty()) {
            onLine(rest); // the usual case: the whole line lies in this piece
        } else {
            m_unfinished.append(rest);
            onLine(m_unfinished);
            m_unfinished.clear();
        }
    }
}

void CLogLineSplitter::Restart() {
    m_unfinished.clear();
    m_bSkipping = false;
}

void CLogLineSplitter::StartSkipping() {
    m_unfinished.clear();
    m_unfinished.shrink_to_fit();
    m_bSkipping = true;
    ++m_nSkipped;
}

std::u16string_view CLogLineSplitter::DecodeLine(std::string_view bytes) {
    // A line feed or carriage return is never part of a two-byte character
    // of code page 949, so the line end can be taken off before decoding.
    const bool complete = !bytes.empty() && bytes.back() == '\n';
    if (complete) {
        bytes.remove_suffix(1);
        if (!bytes.empty() && bytes.back() == '\r')
            bytes.remove_suffix(1);
    }
    m_line.clear();
    m_decoder.Decode(bytes, m_line);
    if (complete)
        m_line.push_back(u'\n');
    return m_line;
}

bool IsBlankLine(std::string_view bytes) { return bytes == "\n" || bytes == "\r\n"; }

std::size_t FirstZeroByte(std::string_view bytes) {
    const void* zero = std::memchr(bytes.data(), '\0', bytes.size());
    return zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - bytes.data())
                : std::string_view::npos;
}

std::size_t LeadingZeroBytes(std::string_view bytes) {
    // A page at a time through the library's memcmp: a hole can be
    // gigabytes long.
    static constexpr char kZeros[4096] = {};
    std::size_t n = 0;
    while (bytes.size() - n >= sizeof kZeros &&
           std::memcmp(bytes.data() + n, kZeros, sizeof kZeros) == 0)
        n += sizeof kZeros;
    while (n < bytes.size() && bytes[n] == '\0')
        ++n;
    return n;
}

} // namespace tallowick
