#pragma once

#include "text_decoder.h"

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
        return m_pairs[(*at - 0x80u) * 256u + at[1]] != CTextDecoder::kNoPair ? 2 : 1;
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

    const char16_t* m_pairs;
    // For each unit from 0x80 up: the one pair that decodes to it
    // (lead << 8 | trail), kNone or kMany.
    std::vector<std::uint16_t> m_source;
    bool m_usable = true;
};

} // namespace tallowick
