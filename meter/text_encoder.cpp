/*
 * Converts UTF-8 text to the encoding chosen at construction and appends it to the caller's
 * string. With iconv, one descriptor is opened in the constructor, used by each Encode call and
 * closed in the destructor, so an encoder's calls share its state and must not run at the same
 * time. Windows needs no handle and goes through UTF-16 instead.
 */
#include "text_encoder.h"

#include <cerrno>
#include <stdexcept>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <iconv.h>
#endif

namespace tallowick {

#ifdef _WIN32

CTextEncoder::CTextEncoder(TextEncoding encoding) : m_encoding(encoding) {}
CTextEncoder::~CTextEncoder() = default;

void CTextEncoder::Encode(std::string_view utf8, std::string& out) {
    if (m_encoding == TextEncoding::Utf8) {
        out.append(utf8);
        return;
    }
    if (utf8.empty())
        return;
    const int size = static_cast<int>(utf8.size());
    // UTF-8 never gives more UTF-16 units than it has bytes, so one call into a buffer of that
    // size is enough; the string is then cut to the count returned.
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    wide.resize(static_cast<std::size_t>(
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), size)));
    const int wideSize = static_cast<int>(wide.size());
    const int bytes = WideCharToMultiByte(949, 0, wide.data(), wideSize, nullptr, 0, nullptr, nullptr);
    const std::size_t start = out.size();
    out.resize(start + static_cast<std::size_t>(bytes));
    WideCharToMultiByte(949, 0, wide.data(), wideSize, &out[start], bytes, nullptr, nullptr);
}

#else

namespace {
iconv_t Handle(void* handle) { return static_cast<iconv_t>(handle); }
} // namespace

CTextEncoder::CTextEncoder(TextEncoding encoding) : m_encoding(encoding) {
    const char* to = encoding == TextEncoding::Cp949 ? "CP949" : "UTF-8";
    iconv_t cd = iconv_open(to, "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error(std::string("no converter from UTF-8 to ") + to);
    m_handle = cd;
}

CTextEncoder::~CTextEncoder() { iconv_close(Handle(m_handle)); }

void CTextEncoder::Encode(std::string_view utf8, std::string& out) {
    // Two bytes of code page 949 stand for three of UTF-8: the input's size
    // is always enough room, '?' included.
    const std::size_t start = out.size();
    out.resize(start + utf8.size());
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* to = out.data() + start;
    std::size_t toLeft = utf8.size();
    while (inLeft > 0) {
        if (iconv(Handle(m_handle), &in, &inLeft, &to, &toLeft) != static_cast<std::size_t>(-1))
            break;
        if (errno != EILSEQ && errno != EINVAL)
            break;
        // Skip the whole UTF-8 sequence that has no counterpart.
        *to++ = '?';
        --toLeft;
        // Steps over the first byte, then over continuation bytes (10xxxxxx), so a three-byte
        // character becomes a single '?' rather than three.
        do {
            ++in;
            --inLeft;
        } while (inLeft > 0 && (static_cast<unsigned char>(*in) & 0xC0) == 0x80);
        iconv(Handle(m_handle), nullptr, nullptr, nullptr, nullptr);
    }
    // toLeft counts the bytes never written: three input bytes that became two leave one to cut.
    out.resize(out.size() - toLeft);
}

#endif

} // namespace tallowick
