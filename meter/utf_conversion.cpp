#include "utf_conversion.h"

#include "text_decoder.h"

#include <bit>
#include <cerrno>
#include <stdexcept>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <iconv.h>
#endif

namespace tallowick {

std::u16string FromUtf8(std::string_view text) {
    std::u16string out;
    CTextDecoder(TextEncoding::Utf8).Decode(text, out);
    return out;
}

#ifdef _WIN32

std::string ToUtf8(std::u16string_view text) {
    // Without WC_ERR_INVALID_CHARS a lone surrogate becomes U+FFFD.
    if (text.empty())
        return {};
    const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
    const int size = static_cast<int>(text.size());
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, size, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(bytes > 0 ? bytes : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, size, out.data(), bytes, nullptr, nullptr);
    return out;
}

bool IsValidUtf8(std::string_view text) {
    return text.empty() || MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                               static_cast<int>(text.size()), nullptr, 0) > 0;
}

#else

namespace {

constexpr const char* kUtf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

// One iconv conversion descriptor for the length of a call.
class CIconv {
public:
    CIconv(const char* to, const char* from) : m_cd(iconv_open(to, from)) {
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("no converter from ") + from + " to " + to);
    }
    ~CIconv() { iconv_close(m_cd); }
    CIconv(const CIconv&) = delete;
    CIconv& operator=(const CIconv&) = delete;

    // Converts as much as it can; gives false, with errno telling why, when
    // it stopped before the end of the input.
    bool Convert(char*& in, std::size_t& inLeft, char*& to, std::size_t& toLeft) {
        return iconv(m_cd, &in, &inLeft, &to, &toLeft) != static_cast<std::size_t>(-1);
    }
    void Reset() { iconv(m_cd, nullptr, nullptr, nullptr, nullptr); }

private:
    iconv_t m_cd;
};

} // namespace

std::string ToUtf8(std::u16string_view text) {
    // Three bytes of UTF-8 for each unit is always enough, U+FFFD included.
    std::string out(text.size() * 3, '\0');
    if (text.empty())
        return out;
    // Opening a converter costs far more than a short text's conversion:
    // each thread keeps its own, set back to its initial state for each call.
    thread_local CIconv converter("UTF-8", kUtf16);
    converter.Reset();
    char* in = reinterpret_cast<char*>(const_cast<char16_t*>(text.data()));
    std::size_t inLeft = text.size() * sizeof(char16_t);
    char* to = out.data();
    std::size_t toLeft = out.size();
    while (inLeft > 0 && !converter.Convert(in, inLeft, to, toLeft)) {
        if (errno != EILSEQ && errno != EINVAL)
            break;
        // A surrogate without its partner: U+FFFD in its place.
        for (const char byte : std::string_view("\xEF\xBF\xBD"))
            *to++ = byte;
        toLeft -= 3;
        in += sizeof(char16_t);
        inLeft -= sizeof(char16_t);
        converter.Reset();
    }
    out.resize(out.size() - toLeft);
    return out;
}

bool IsValidUtf8(std::string_view text) {
    // Two bytes of UTF-16 for each byte of UTF-8 is always enough.
    std::u16string units(text.size(), u'\0');
    CIconv converter(kUtf16, "UTF-8");
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char* to = reinterpret_cast<char*>(units.data());
    std::size_t toLeft = units.size() * sizeof(char16_t);
    return converter.Convert(in, inLeft, to, toLeft) && inLeft == 0;
}

#endif

} // namespace tallowick
