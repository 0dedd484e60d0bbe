#include "fragment_scan.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64)
#include <emmintrin.h>
#define TALLOWICK_SCAN_SSE2 1
#endif

namespace tallowick {

namespace {

std::size_t PairIndex(char first, char second) {
    return static_cast<unsigned char>(first) * 256u + static_cast<unsigned char>(second);
}

} // namespace

bool CFragmentScan::Add(const CBytePattern& pattern, std::size_t& index) {
    if (m_patterns.size() == kMaxPatterns)
        return false;
    const std::string& bytes = pattern.Bytes();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (static_cast<unsigned char>(bytes[i]) >= 0x80)
            continue;
        const std::size_t hook = i > 0 ? i - 1 : 0;
        if (hook + 1 >= bytes.size() || bytes[hook] == '\0' || bytes[hook + 1] == '\0')
            return false; // (the scan pads lines with zero bytes)
        index = m_patterns.size();
        m_patterns.push_back({bytes.data(), bytes.size(), hook, bytes[hook], bytes[hook + 1]});
        std::fill(std::begin(m_firstSplat[index].bytes), std::end(m_firstSplat[index].bytes), bytes[hook]);
        std::fill(std::begin(m_secondSplat[index].bytes), std::end(m_secondSplat[index].bytes),
                  bytes[hook + 1]);
        std::uint8_t& byPair = m_patternOfPair[PairIndex(bytes[hook], bytes[hook + 1])];
        byPair = byPair == 0 ? static_cast<std::uint8_t>(index + 1) : kSeveral;
        return true;
    }
    return false;
}

inline void CFragmentScan::MatchAt(std::string_view line, std::size_t p, std::size_t at) {
    const Hooked& hooked = m_patterns[p];
    if (at < hooked.hook)
        return;
    const std::size_t start = at - hooked.hook;
    if (line.size() - start >= hooked.size &&
        CRawChatLine::SameBytes(line.data() + start, hooked.bytes, hooked.size))
        m_matches[p].push_back(start);
}

void CFragmentScan::Scan(std::string_view line) {
    const std::size_t count = m_patterns.size();
    for (std::size_t p = 0; p < count; ++p)
        m_matches[p].clear();
#ifdef TALLOWICK_SCAN_SSE2
    // Sixteen places at a time: one bit per place where any pair stands;
    // there the pattern is told by its pair and checked whole. The second
    // byte of a pair is read one place further on, so a block reads 17
    // bytes: the places left at the end are read in one more block that
    // ends with the line (those already scanned left out), or, in a line
    // too short for one block, from a copy padded with zero bytes, which no
    // pattern holds.
    constexpr std::size_t kBlock = 16;
    __m128i first[kMaxPatterns];
    __m128i second[kMaxPatterns];
    for (std::size_t p = 0; p < kMaxPatterns; ++p) {
        first[p] = _mm_load_si128(reinterpret_cast<const __m128i*>(m_firstSplat[p].bytes));
        second[p] = _mm_load_si128(reinterpret_cast<const __m128i*>(m_secondSplat[p].bytes));
    }
    char padded[2 * kBlock] = {};
    for (std::size_t at = 0; at + 1 < line.size();) {
        // The block: its bytes, the place its first byte stands at, and how
        // many of its places were scanned already.
        const char* bytes = line.data() + at;
        std::size_t base = at;
        unsigned skip = 0;
        if (line.size() - at >= kBlock + 1) {
            at += kBlock;
        } else if (line.size() >= kBlock + 1) {
            base = line.size() - (kBlock + 1);
            bytes = line.data() + base;
            skip = static_cast<unsigned>(at - base);
            at = line.size();
        } else {
            std::memcpy(padded, line.data(), line.size());
            bytes = padded;
            at = line.size();
        }
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 1));
        __m128i any = _mm_setzero_si128();
        for (std::size_t p = 0; p < kMaxPatterns; ++p)
            any = _mm_or_si128(any, _mm_and_si128(_mm_cmpeq_epi8(here, first[p]),
                                                  _mm_cmpeq_epi8(next, second[p])));
        const unsigned all = static_cast<unsigned>(_mm_movemask_epi8(any));
        for (unsigned bits = all >> skip << skip; bits != 0; bits &= bits - 1) {
            const auto offset = static_cast<std::size_t>(std::countr_zero(bits));
            const std::uint8_t pattern =
                m_patternOfPair[PairIndex(bytes[offset], bytes[offset + 1])];
            if (pattern == 0)
                continue; // zero bytes of the padding or an unused slot
            if (pattern != kSeveral) {
                MatchAt(line, pattern - 1u, base + offset);
                continue;
            }
            for (std::size_t p = 0; p < count; ++p) {
                if (bytes[offset] == m_patterns[p].first && bytes[offset + 1] == m_patterns[p].second)
                    MatchAt(line, p, base + offset);
            }
        }
    }
#else
    for (std::size_t at = 0; at + 1 < line.size(); ++at) {
        for (std::size_t p = 0; p < count; ++p) {
            if (line[at] == m_patterns[p].first && line[at + 1] == m_patterns[p].second)
                MatchAt(line, p, at);
        }
    }
#endif
}

} // namespace tallowick
