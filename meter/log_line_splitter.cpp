#include "log_line_splitter.h"

#include <cstring>

namespace tallowick {

CLogLineSplitter::CLogLineSplitter(TextEncoding encoding) : m_decoder(encoding) {}

std::size_t CLogLineSplitter::SplitCompleteLines(std::string_view bytes,
                                                 const LineHandler& onLine) {
    std::size_t start = 0;
    while (start < bytes.size()) {
        const void* lf = std::memchr(bytes.data() + start, '\n', bytes.size() - start);
        if (!lf)
            break;
        const auto end = static_cast<std::size_t>(static_cast<const char*>(lf) - bytes.data()) + 1;
        onLine(DecodeLine(bytes.substr(start, end - start)));
        start = end;
    }
    return start;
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

} // namespace tallowick
