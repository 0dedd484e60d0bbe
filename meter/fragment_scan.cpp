#include "fragment_scan.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64)
#include <emmintrin.h>
#define TALLOWICK_SCAN_SSE2 1
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define TALLOWICK_SCAN_AVX2 1
#endif
#endif

namespace tallowick {

namespace {

std::size_t PairIndex(char first, char second) {
    return static_cast<unsigned char>(first) * 256u + static_cast<unsigned char>(second);
}

} // namespace

bool CFragmentScan::Add(const CBytePattern& pattern, std::size_t& index) {
    if (m_count == kMaxPatterns)
        return false;
    const std::string& bytes = pattern.Bytes();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (static_cast<unsigned char>(bytes[i]) >= 0x80)
            continue;
        const std::size_t hook = i > 0 ? i - 1 : 0;
        if (hook + 1 >= bytes.size() || bytes[hook] == '\0' || bytes[hook + 1] == '\0')
            return false; // (the scan pads lines with zero bytes)
        index = m_count;
        Hooked hooked{bytes.data(), bytes.size(), hook, bytes[hook], bytes[hook + 1]};
        const std::size_t headSize = std::min<std::size_t>(bytes.size(), 8);
        std::memcpy(&hooked.head, bytes.data(), headSize);
        std::memset(&hooked.headMask, 0xFF, headSize);
        m_patterns[m_count++] = hooked;
        std::fill(std::begin(m_firstSplat[index].bytes), std::end(m_firstSplat[index].bytes),
                  bytes[hook]);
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
    const std::size_t room = line.size() - start;
    if (room < hooked.size)
        return;
    const char* const bytes = line.data() + start;
    if (room >= 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes, sizeof word);
        if (((word ^ hooked.head) & hooked.headMask) != 0 ||
            (hooked.size > 8 &&
             !CRawChatLine::SameBytes(bytes + 8, hooked.bytes + 8, hooked.size - 8)))
            return;
    } else if (!CRawChatLine::SameBytes(bytes, hooked.bytes, hooked.size)) {
        return;
    }
    m_matches[p].push_back(start);
}

inline void CFragmentScan::TakePlaces(std::string_view line, const char* bytes, std::size_t base,
                                      unsigned places) {
    for (; places != 0; places &= places - 1) {
        const auto offset = static_cast<std::size_t>(std::countr_zero(places));
        const std::uint8_t pattern = m_patternOfPair[PairIndex(bytes[offset], bytes[offset + 1])];
        if (pattern == 0)
            continue; // zero bytes of the padding or an unused slot
        if (pattern != kSeveral) {
            MatchAt(line, pattern - 1u, base + offset);
            continue;
        }
        for (std::size_t p = 0; p < m_count; ++p) {
            if (bytes[offset] == m_patterns[p].first && bytes[offset + 1] == m_patterns[p].second)
                MatchAt(line, p, base + offset);
        }
    }
}

#ifdef TALLOWICK_SCAN_AVX2
// The same compares as Scan's, 32 places at a time, on processors that have
// the wider vectors. Gives the first place left unscanned: 0 for a line too
// short for one wide block, else the end of the line.
__attribute__((target("avx2"))) std::size_t CFragmentScan::ScanWide(std::string_view line) {
    constexpr std::size_t kWide = 32;
    if (line.size() < kWide + 1)
        return 0;
    __m256i first[kMaxPatterns];
    __m256i second[kMaxPatterns];
    for (std::size_t p = 0; p < kMaxPatterns; ++p) {
        first[p] = _mm256_set1_epi8(m_firstSplat[p].bytes[0]);
        second[p] = _mm256_set1_epi8(m_secondSplat[p].bytes[0]);
    }
    for (std::size_t at = 0; at + 1 < line.size();) {
        const char* bytes = line.data() + at;
        std::size_t base = at;
        unsigned skip = 0;
        if (line.size() - at >= kWide + 1) {
            at += kWide;
        } else {
            base = line.size() - (kWide + 1);
            bytes = line.data() + base;
            skip = static_cast<unsigned>(at - base);
            at = line.size();
        }
        const __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
        const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + 1));
        __m256i any = _mm256_setzero_si256();
        for (std::size_t p = 0; p < kMaxPatterns; ++p)
            any = _mm256_or_si256(any, _mm256_and_si256(_mm256_cmpeq_epi8(here, first[p]),
                                                        _mm256_cmpeq_epi8(next, second[p])));
        const auto all = static_cast<unsigned>(_mm256_movemask_epi8(any));
        TakePlaces(line, bytes, base, all >> skip << skip);
    }
    return line.size();
}
#endif

CFragmentScan::CFragmentScan([[maybe_unused]] bool allowWide) {
#ifdef TALLOWICK_SCAN_AVX2
    m_wide = allowWide && __builtin_cpu_supports("avx2") != 0;
#endif
}

void CFragmentScan::Scan(std::string_view line) {
    const std::size_t count = m_count;
    for (std::size_t p = 0; p < count; ++p)
        m_matches[p].clear();
    std::size_t at = 0;
#ifdef TALLOWICK_SCAN_AVX2
    if (m_wide && (at = ScanWide(line)) == line.size())
        return;
#endif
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
    while (at + 1 < line.size()) {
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
        TakePlaces(line, bytes, base, all >> skip << skip);
    }
#else
    for (; at + 1 < line.size(); ++at) {
        for (std::size_t p = 0; p < count; ++p) {
            if (line[at] == m_patterns[p].first && line[at + 1] == m_patterns[p].second)
                MatchAt(line, p, at);
        }
    }
#endif
}

} // namespace tallowick
