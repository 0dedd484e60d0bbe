#include "raw_chat_line.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64)
#include <emmintrin.h>
#define TALLOWICK_RAW_LINE_SSE2 1
#endif

namespace tallowick {

namespace {

// How often a byte turns up in Korean chat text, roughly: spaces most, then
// other ASCII (digits, the time stamp) and the lead bytes of Hangul syllables (0xB0 to
// 0xC8) are common; trail bytes spread over 94 values each stay rare.
int Commonness(unsigned char byte) {
    if (byte == ' ')
        return 3;
    if (byte < 0x80)
        return 2;
    if (byte >= 0xB0 && byte <= 0xC8)
        return 1;
    return 0;
}

} // namespace

CBytePattern::CBytePattern(std::string bytes) : m_bytes(std::move(bytes)) {
    for (std::size_t i = 0; i < m_bytes.size(); ++i) {
        if (Commonness(static_cast<unsigned char>(m_bytes[i])) <
            Commonness(static_cast<unsigned char>(m_bytes[m_anchor])))
            m_anchor = i;
    }
}

void CRawChatLine::Assign(std::string_view content) {
    m_bytes = content;
    m_walked = 0;
    m_mapped = false;
}

bool CRawChatLine::IsBoundaryAfterPair(std::size_t pos) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(m_bytes.data());
    const auto* const end = bytes + m_bytes.size();
    // Back to just after the last byte below 0x80: sixteen bytes at a time
    // while there are that many, then byte by byte (which stops at once when
    // the vectors found it).
    std::size_t start = pos;
#ifdef TALLOWICK_RAW_LINE_SSE2
    while (start >= 16) {
        const auto low = ~static_cast<unsigned>(_mm_movemask_epi8(_mm_loadu_si128(
                             reinterpret_cast<const __m128i*>(bytes + start - 16)))) &
                         0xFFFFu;
        if (low != 0) {
            start -= 16 - static_cast<std::size_t>(32 - std::countl_zero(low));
            break;
        }
        start -= 16;
    }
#endif
    while (start > 0 && bytes[start - 1] >= 0x80)
        --start;
    std::size_t at = start;
    while (at < pos)
        at += m_tables.CharLength(bytes + at, end);

    m_walked += 2 * (pos - start) + 1;
    if (m_walked > 4 * m_bytes.size() + 64)
        MapBoundaries();
    return at == pos;
}

void CRawChatLine::MapBoundaries() {
    const auto* bytes = reinterpret_cast<const unsigned char*>(m_bytes.data());
    const auto* const end = bytes + m_bytes.size();
    m_boundary.assign(m_bytes.size() + 1, 0);
    for (std::size_t at = 0; at < m_bytes.size(); at += m_tables.CharLength(bytes + at, end))
        m_boundary[at] = 1;
    m_boundary[m_bytes.size()] = 1;
    m_mapped = true;
}

std::size_t CRawChatLine::Find(const CBytePattern& pattern, std::size_t from) const {
    const std::size_t size = pattern.Size();
    if (size == 0)
        return from <= m_bytes.size() ? from : npos;
    if (from > m_bytes.size() || m_bytes.size() - from < size)
        return npos;
    const std::size_t anchor = pattern.Anchor();
    const char wanted = pattern.Bytes()[anchor];
    const char* const data = m_bytes.data();
    const std::size_t last = m_bytes.size() - size; // the last start that fits
    for (std::size_t at = from + anchor; at <= last + anchor;) {
        const void* hit = std::memchr(data + at, wanted, last + anchor + 1 - at);
        if (!hit)
            return npos;
        const std::size_t start =
            static_cast<std::size_t>(static_cast<const char*>(hit) - data) - anchor;
        if (SameBytes(data + start, pattern.Bytes().data(), size))
            return start;
        at = start + anchor + 1;
    }
    return npos;
}

std::size_t CRawChatLine::FindAligned(const CBytePattern& pattern, std::size_t from) {
    for (std::size_t at = Find(pattern, from); at != npos; at = Find(pattern, at + 1)) {
        if (IsBoundary(at))
            return at;
    }
    return npos;
}

std::size_t CRawChatLine::FindLastAligned(const CBytePattern& pattern, std::size_t from) {
    const std::size_t size = pattern.Size();
    if (size == 0 || m_bytes.size() < size || from > m_bytes.size() - size)
        return npos;
    const char first = pattern.Bytes()[0];
    const char* const data = m_bytes.data();
    std::size_t end = m_bytes.size() - size + 1; // starts below `end` are still to try
#ifdef TALLOWICK_RAW_LINE_SSE2
    // Sixteen starts at a time from the end, for the pattern's first two
    // bytes (a block reads one byte past its last start, which the pattern
    // covers): most Hangul lead bytes begin many syllables.
    const __m128i wanted = _mm_set1_epi8(first);
    const __m128i wantedNext = _mm_set1_epi8(size >= 2 ? pattern.Bytes()[1] : '\0');
    while (size >= 2 && end >= from + 16) {
        const std::size_t block = end - 16;
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + block));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + block + 1));
        auto bits = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_and_si128(_mm_cmpeq_epi8(here, wanted), _mm_cmpeq_epi8(next, wantedNext))));
        for (; bits != 0; bits &= ~(1u << (31 - std::countl_zero(bits)))) {
            const std::size_t at = block + static_cast<std::size_t>(31 - std::countl_zero(bits));
            if (SameBytes(data + at, pattern.Bytes().data(), size) && IsBoundary(at))
                return at;
        }
        end = block;
    }
#endif
    for (std::size_t at = end; at-- > from;) {
        if (data[at] == first && SameBytes(data + at, pattern.Bytes().data(), size) &&
            IsBoundary(at))
            return at;
    }
    return npos;
}

std::size_t CRawChatLine::SkipUnits(std::size_t from, std::size_t count) const {
    const auto* bytes = reinterpret_cast<const unsigned char*>(m_bytes.data());
    const auto* const end = bytes + m_bytes.size();
    std::size_t at = from;
    for (; count > 0 && at < m_bytes.size(); --count)
        at += m_tables.CharLength(bytes + at, end);
    return at;
}

} // namespace tallowick
