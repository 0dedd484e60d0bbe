#pragma once

#include <string>
#include <string_view>

namespace tallowick {

enum class TextEncoding { Cp949, Utf8 };

// Decodes bytes of the game's chat log to UTF-16 with the platform's own
// converter (iconv, or MultiByteToWideChar on Windows). Bytes that are not
// valid in the encoding become U+FFFD; decoding never fails.
class CTextDecoder {
public:
    explicit CTextDecoder(TextEncoding encoding = TextEncoding::Cp949);
    ~CTextDecoder();
    CTextDecoder(const CTextDecoder&) = delete;
    CTextDecoder& operator=(const CTextDecoder&) = delete;

    // Appends the decoding of `bytes` to `out`.
    void Decode(std::string_view bytes, std::u16string& out);

private:
    TextEncoding m_encoding;
    void* m_handle = nullptr; // the converter's state, where it has one
};

} // namespace tallowick
