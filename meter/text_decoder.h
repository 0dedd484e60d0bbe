#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tallowick {

enum class TextEncoding { Cp949, Utf8 };

// Decodes bytes of the game's chat log to UTF-16 with the platform's own
// converter (iconv, or MultiByteToWideChar on Windows). Bytes that are not
// valid in the encoding become U+FFFD; decoding never fails.
//
// Code page 949 text is mostly ASCII and two-byte characters, so those take a
// fast path: ASCII bytes are their own unit, and each two-byte sequence is
// asked of the converter once and its answer kept for the next time.
class CTextDecoder {
public:
    explicit CTextDecoder(TextEncoding encoding = TextEncoding::Cp949);
    ~CTextDecoder();
    CTextDecoder(const CTextDecoder&) = delete;
    CTextDecoder& operator=(const CTextDecoder&) = delete;

    // Appends the decoding of `bytes` to `out`.
    void Decode(std::string_view bytes, std::u16string& out);

    // Marks a two-byte sequence that is not one character in the pair table.
    static constexpr char16_t kNoPair = u'\uFFFF';
    // Code page 949 only: the unit of every two-byte sequence, indexed by
    // (lead - 0x80) * 256 + trail, kNoPair where the two bytes are not one
    // character. Decode reads the same table, so whoever parses the bytes
    // with it cuts them into characters exactly as Decode does.
    const std::vector<char16_t>& Cp949PairUnits();
    // Code page 949 only: the unit of a byte 0x80 to 0xFF that starts no
    // two-byte character where it stands.
    char16_t Cp949LoneByteUnit(unsigned char byte);

private:
    // The platform converter itself, with the U+FFFD rule; appends to `out`.
    void Convert(std::string_view bytes, std::u16string& out);
    // True when the converter turns exactly these bytes into exactly one unit.
    bool ConvertOne(std::string_view bytes, char16_t& unit);
    // Asks the converter what the two bytes make together and keeps the
    // answer: the unit, or kNoPair when they are not one character.
    char16_t AskPair(unsigned char lead, unsigned char trail);
    // Asks the converter for every pair of `lead` not asked yet.
    void AskRow(unsigned char lead);
    // Appends the decoding of `bytes` from the first non-ASCII byte on.
    char16_t* DecodeCp949(std::string_view bytes, char16_t* to);

    TextEncoding m_encoding;
    void* m_handle = nullptr;            // the converter's state, where it has one
    std::vector<char16_t> m_pairUnits;   // by (lead - 0x80) * 256 + trail; 0: not asked yet
};

} // namespace tallowick
