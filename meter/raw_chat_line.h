#pragma once

#include "cp949_tables.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace tallowick {

// Bytes to look for in a raw line, with the byte to scan for first.
class CBytePattern {
public:
    CBytePattern() = default;
    explicit CBytePattern(std::string bytes);

    const std::string& Bytes() const { return m_bytes; }
    std::size_t Size() const { return m_bytes.size(); }
    std::size_t Anchor() const { return m_anchor; }

private:
    std::string m_bytes;
    std::size_t m_anchor = 0;
};

// One line of a code page 949 log as raw bytes, its line end taken off.
// Byte matches are found with memchr; since trail bytes of two-byte
// characters include ASCII letters and most high bytes, a match may start
// inside a character, so a match counts only where a character begins, as
// the decoder would cut the line. Positions stay byte offsets; windows that
// the grammar counts in UTF-16 units are counted by stepping over whole
// characters from a known character boundary (one unit per character).
class CRawChatLine {
public:
    explicit CRawChatLine(const CCp949Tables& tables) : m_tables(tables) {}

    // Takes a new line: its bytes without the line feed (and without a
    // carriage return right before it). The bytes must outlive the use.
    void Assign(std::string_view content);
    std::string_view Bytes() const { return m_bytes; }

    // True when a character of the decoded line begins at byte `pos`.
    bool IsBoundary(std::size_t pos) {
        if (pos == 0 || pos >= m_bytes.size())
            return pos <= m_bytes.size();
        if (m_mapped)
            return m_boundary[pos] != 0;
        // Unless the byte before and this one make a character, a character
        // begins here: the byte before either ends one or stands alone.
        const auto* bytes = reinterpret_cast<const unsigned char*>(m_bytes.data());
        if (m_tables.CharLength(bytes + pos - 1, bytes + m_bytes.size()) == 1)
            return true;
        return IsBoundaryAfterPair(pos);
    }
    // First byte match of `pattern` at or after `from`, or npos; it may
    // start inside a character.
    std::size_t Find(const CBytePattern& pattern, std::size_t from = 0) const;
    // First match at or after `from` that starts at a character boundary:
    // exactly where the decoded line holds the text (for an Exact encoding).
    std::size_t FindAligned(const CBytePattern& pattern, std::size_t from = 0);
    // Last match at or after `from` that starts at a character boundary.
    std::size_t FindLastAligned(const CBytePattern& pattern, std::size_t from);
    // True when the bytes at `pos` are `pattern`.
    bool HoldsAt(std::size_t pos, const CBytePattern& pattern) const {
        return pos <= m_bytes.size() && m_bytes.size() - pos >= pattern.Size() &&
               SameBytes(m_bytes.data() + pos, pattern.Bytes().data(), pattern.Size());
    }
    // The patterns are short: words compared in place beat a call to memcmp.
    static bool SameBytes(const char* a, const char* b, std::size_t size) {
        if (size >= 8) {
            for (std::size_t i = 0; i + 8 < size; i += 8) {
                if (Word<std::uint64_t>(a + i) != Word<std::uint64_t>(b + i))
                    return false;
            }
            return Word<std::uint64_t>(a + size - 8) == Word<std::uint64_t>(b + size - 8);
        }
        if (size >= 4)
            return Word<std::uint32_t>(a) == Word<std::uint32_t>(b) &&
                   Word<std::uint32_t>(a + size - 4) == Word<std::uint32_t>(b + size - 4);
        for (std::size_t i = 0; i < size; ++i) {
            if (a[i] != b[i])
                return false;
        }
        return true;
    }
    // The boundary `count` characters (UTF-16 units) past boundary `from`,
    // or the end of the line when it has fewer.
    std::size_t SkipUnits(std::size_t from, std::size_t count) const;

    static constexpr std::size_t npos = std::string_view::npos;

private:
    template <typename T>
    static T Word(const char* bytes) {
        T word;
        std::memcpy(&word, bytes, sizeof word);
        return word;
    }
    // IsBoundary where the two bytes before `pos` and at it could make a character.
    bool IsBoundaryAfterPair(std::size_t pos);
    void MapBoundaries();

    const CCp949Tables& m_tables;
    std::string_view m_bytes;
    // A boundary check steps back to the start of the run of high bytes
    // before it (a byte below 0x80 is never a lead byte, so a character
    // always begins right after one) and walks forward. A line that needs
    // many such walks gets one map of all its boundaries instead, so that
    // no line costs more than a few passes over its bytes.
    std::size_t m_walked = 0;
    bool m_mapped = false;
    std::vector<unsigned char> m_boundary; // by byte, valid when m_mapped
};

} // namespace tallowick
