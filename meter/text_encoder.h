#pragma once

#include "text_decoder.h"

#include <string>
#include <string_view>

namespace tallowick {

// Encodes UTF-8 text into the log's encoding with the platform's converter
// (iconv, or the Windows code-page functions), as the game writes its log.
// A character the encoding lacks becomes '?'.
class CTextEncoder {
public:
    explicit CTextEncoder(TextEncoding encoding = TextEncoding::Cp949);
    ~CTextEncoder();
    CTextEncoder(const CTextEncoder&) = delete;
    CTextEncoder& operator=(const CTextEncoder&) = delete;

    // Appends the encoding of `utf8` to `out`.
    void Encode(std::string_view utf8, std::string& out);

private:
    TextEncoding m_encoding;
    void* m_handle = nullptr; // the converter's state, where it has one
};

} // namespace tallowick
