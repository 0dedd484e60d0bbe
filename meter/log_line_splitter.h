#pragma once

#include "text_decoder.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace tallowick {

// Cuts raw log bytes into lines and decodes each to UTF-16 as the meter
// takes it: a line ends in one line feed, and a carriage return directly
// before that line feed is dropped.
class CLogLineSplitter {
public:
    using LineHandler = std::function<void(std::u16string_view line)>;

    explicit CLogLineSplitter(TextEncoding encoding = TextEncoding::Cp949);

    // Hands every line of `bytes` that ends in a line feed to `onLine`, in
    // order, blank ones too. Gives the number of bytes those lines take: the
    // rest is an unfinished line whose line feed has not been written yet.
    std::size_t SplitCompleteLines(std::string_view bytes, const LineHandler& onLine);

    // Decodes one line: its bytes up to and including its line feed, or an
    // unfinished line without one. Valid until the next call.
    std::u16string_view DecodeLine(std::string_view bytes);

private:
    CTextDecoder m_decoder;
    std::u16string m_line;
};

// True for a line that holds nothing but its line end. Such lines pass no
// test of the grammar, so the reader does not hand them on.
bool IsBlankLine(std::string_view bytes);

} // namespace tallowick
