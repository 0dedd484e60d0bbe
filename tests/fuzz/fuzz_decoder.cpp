// The code page 949 decoder on arbitrary bytes: never more than one UTF-16
// unit per byte, and on input that the platform converter takes whole, the
// converter's own result.
#include "text_decoder.h"

#include <iconv.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The platform converter on the whole input; false when it refuses any of it.
bool ConvertWhole(const char* encoding, std::string_view bytes, std::u16string& out) {
    static iconv_t cp949 = iconv_open("UTF-16LE", "CP949");
    static iconv_t utf8 = iconv_open("UTF-16LE", "UTF-8");
    iconv_t cd = std::string_view(encoding) == "CP949" ? cp949 : utf8;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::string in(bytes);
    std::string buffer(bytes.size() * 4 + 4, '\0');
    char* from = in.data();
    std::size_t fromLeft = in.size();
    char* to = buffer.data();
    std::size_t toLeft = buffer.size();
    if (iconv(cd, &from, &fromLeft, &to, &toLeft) == static_cast<std::size_t>(-1) || fromLeft != 0)
        return false;
    const std::size_t units = (buffer.size() - toLeft) / 2;
    out.clear();
    for (std::size_t i = 0; i < units; ++i)
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(buffer[2 * i]) |
                                            static_cast<unsigned char>(buffer[2 * i + 1]) << 8));
    return true;
}

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "decoder: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using tallowick::CTextDecoder;
    using tallowick::TextEncoding;
    static CTextDecoder cp949(TextEncoding::Cp949);
    static CTextDecoder utf8(TextEncoding::Utf8);
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    std::u16string decoded;
    std::u16string converted;
    cp949.Decode(bytes, decoded);
    Check(decoded.size() <= bytes.size(), "more than one unit per byte of code page 949");
    if (ConvertWhole("CP949", bytes, converted))
        Check(decoded == converted, "valid code page 949 decoded unlike the converter");

    // Appending: what was in the output before stays.
    std::u16string appended = u"x";
    cp949.Decode(bytes, appended);
    Check(appended == u"x" + decoded, "decoding does not append");

    decoded.clear();
    utf8.Decode(bytes, decoded);
    Check(decoded.size() <= bytes.size(), "more than one unit per byte of UTF-8");
    if (ConvertWhole("UTF-8", bytes, converted))
        Check(decoded == converted, "valid UTF-8 decoded unlike the converter");
    return 0;
}
