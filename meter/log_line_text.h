#pragma once

#include <string_view>

namespace tallowick {

// The text of one event log row as the meter hands it to the window. The
// meter may hand on a line still undecoded: Text() decodes it when asked, so
// a window that only counts its rows never pays for decoding. Valid only
// during the call that receives it.
class CLogLineText {
public:
    using Decode = std::u16string_view (*)(void* source);

    // A text decoded already.
    explicit CLogLineText(std::u16string_view text) : m_text(text) {}
    // A text that `decode(source)` gives when asked for.
    CLogLineText(Decode decode, void* source) : m_decode(decode), m_source(source) {}

    std::u16string_view Text() const { return m_decode ? m_decode(m_source) : m_text; }

private:
    std::u16string_view m_text;
    Decode m_decode = nullptr;
    void* m_source = nullptr;
};

} // namespace tallowick
