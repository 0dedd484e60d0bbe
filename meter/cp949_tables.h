#pragma once

#include "text_decoder.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tallowick {

// Code page 949 as CTextDecoder reads it, for working on a line's bytes
// without decoding them: where its characters begin, and the bytes that a
// UTF-16 text is found as. Both come from the decoder's pair table, which the
// platform's converter fills, so they agree with decoding on every platform.
class CCp949Tables {
public:
    // Asks the decoder for its whole pair table (about 32,000 sequences, once).
    explicit CCp949Tables(CTextDecoder& decoder);

    // Bytes (1 or 2) of the character that starts at `at`, cut as the decoder
    // cuts: a byte below 0x80 alone, a pair when the pair table knows it,
    // else one byte alone.
    std::size_t CharLength(const unsigned char* at, const unsigned char* end) const {
        if (*at < 0x80 || at + 1 == end)
            return 1;
        const unsigned pair = (*at - 0x80u) * 256u + at[1];
        return 1 + ((m_isPair[pair / 64] >> (pair % 64)) & 1);
    }

    enum class Encoding {
        Exact,       // the text occurs in a decoded line exactly where these bytes occur
        Unencodable, // a character of it never occurs in a decoded line
        Ambiguous,   // a character of it can come from more than one byte sequence
    };
    // The bytes of `text` in `out`. Only an Exact result may be searched for.
    Encoding Encode(std::u16string_view text, std::string& out) const;

    // False when the table breaks a rule that byte matching relies on: no
    // byte 0x80 or above, alone or in a pair, may decode to an ASCII unit.
    bool Usable() const { return m_usable; }

private:
    static constexpr std::uint16_t kNone = 0;
    static constexpr std::uint16_t kMany = 1;

    // One bit per pair (lead from 0x80, trail): whether the pair table knows
    // it. Walks over a line ask this for every character, and 4 KiB stay in
    // the nearest cache where the 64 KiB pair table would not.
    std::array<std::uint64_t, 128 * 256 / 64> m_isPair{};
    // For each unit from 0x80 up: the one pair that decodes to it
    // (lead << 8 | trail), kNone or kMany.
    std::vector<std::uint16_t> m_source;
    bool m_usable = true;
};

} // namespace tallowick
