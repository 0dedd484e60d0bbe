#pragma once

#include "raw_chat_line.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tallowick {

// Finds, in one pass over a line's bytes, every byte match of a few
// patterns. Each pattern is hooked on two adjacent bytes of its own: its
// first ASCII byte (the grammar's fragments all hold a space, a colon or a
// full stop) and the byte before it, or after it when it comes first. Pairs
// like "게 " or "다." are far rarer in a chat line than either byte alone,
// so the pass compares sixteen places at a time for every pair (32 where
// the processor has the wider vectors) and checks the whole pattern only
// where its pair stands. A match may still start inside a character;
// CRawChatLine::IsBoundary tells.
class CFragmentScan {
public:
    // The grammar scans for six; a fixed count lets the compiler keep every
    // pair in a register.
    static constexpr std::size_t kMaxPatterns = 6;

    // `allowWide` false keeps to sixteen places at a time even where the
    // processor compares 32 (for tests of that path).
    explicit CFragmentScan(bool allowWide = true);
    bool UsesWideVectors() const { return m_wide; }

    // Adds a pattern; gives the index to read its matches by. False (and
    // nothing added) when the pattern has no ASCII byte with a neighbour, or
    // is one too many.
    bool Add(const CBytePattern& pattern, std::size_t& index);

    // Lists the matches of every pattern in `line`, each list in byte order.
    void Scan(std::string_view line);
    const std::vector<std::size_t>& Matches(std::size_t index) const { return m_matches[index]; }

private:
    struct Hooked {
        const char* bytes; // the pattern's, owned by the caller
        std::size_t size;
        std::size_t hook; // where its pair stands in it
        char first, second;
        // Its first eight bytes (fewer when it is shorter) as one word, and
        // which bytes of the word count: most patterns are checked with one
        // compare.
        std::uint64_t head = 0, headMask = 0;
    };
    // Checks, at each place of `places` (bit i: bytes[i] and bytes[i + 1],
    // standing at base + i in the line), the pattern whose pair stands there.
    void TakePlaces(std::string_view line, const char* bytes, std::size_t base, unsigned places);
    std::size_t ScanWide(std::string_view line);
    // Checks pattern p where its pair stands at `at`.
    void MatchAt(std::string_view line, std::size_t p, std::size_t at);

    std::array<Hooked, kMaxPatterns> m_patterns{};
    std::size_t m_count = 0; // patterns added
    bool m_wide = false;     // the processor compares 32 places at a time
    // Each pair's bytes sixteen times over, for the vector compares; an
    // unused slot holds zero bytes, which no pattern holds.
    struct alignas(16) Splat {
        char bytes[16] = {};
    };
    std::array<Splat, kMaxPatterns> m_firstSplat{}, m_secondSplat{};
    // By pair (first byte * 256 + second): the pattern hooked on it plus 1,
    // 0 for none, kSeveral when more than one pattern shares it.
    static constexpr std::uint8_t kSeveral = 0xFF;
    std::vector<std::uint8_t> m_patternOfPair = std::vector<std::uint8_t>(256 * 256, 0);
    std::array<std::vector<std::size_t>, kMaxPatterns> m_matches;
};

} // namespace tallowick
