#include "packed_text.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <stdexcept>

namespace tallowick::report {

namespace {

constexpr std::string_view kBase64Digits =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

void AppendBase64(std::string& out, std::string_view bytes) {
    out.reserve(out.size() + (bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    for (; i + 3 <= bytes.size(); i += 3) {
        const unsigned group = at(i) << 16 | at(i + 1) << 8 | at(i + 2);
        for (const int shift : {18, 12, 6, 0})
            out += kBase64Digits[group >> shift & 0x3F];
    }
    if (i + 1 == bytes.size()) {
        const unsigned group = at(i) << 16;
        out += kBase64Digits[group >> 18 & 0x3F];
        out += kBase64Digits[group >> 12 & 0x3F];
        out += "==";
    } else if (i + 2 == bytes.size()) {
        const unsigned group = at(i) << 16 | at(i + 1) << 8;
        out += kBase64Digits[group >> 18 & 0x3F];
        out += kBase64Digits[group >> 12 & 0x3F];
        out += kBase64Digits[group >> 6 & 0x3F];
        out += '=';
    }
}

std::optional<std::string> FromBase64(std::string_view text) {
    std::array<int, 256> value;
    value.fill(-1);
    for (std::size_t d = 0; d < kBase64Digits.size(); ++d)
        value[static_cast<unsigned char>(kBase64Digits[d])] = static_cast<int>(d);
    if (text.size() % 4 != 0)
        return std::nullopt;
    std::size_t padding = 0;
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=')
        ++padding;
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3);
    unsigned group = 0;
    int bits = 0;
    for (std::size_t i = 0; i < text.size() - padding; ++i) {
        const int digit = value[static_cast<unsigned char>(text[i])];
        if (digit < 0)
            return std::nullopt;
        group = group << 6 | static_cast<unsigned>(digit);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes += static_cast<char>(group >> bits & 0xFF);
        }
    }
    return bytes;
}

// zlib counts in uInt: text goes in and out in pieces of this size.
constexpr std::size_t kPiece = 64 * 1024;

} // namespace

std::string PackText(std::string_view text) {
    z_stream stream{};
    // The default level: almost as small as the best, in a sixth of its time.
    // Filtered: a report's numbers pack smaller with fewer short matches.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15, 8, Z_FILTERED) != Z_OK)
        throw std::runtime_error("zlib: deflateInit failed");
    std::string deflated;
    std::array<char, kPiece> buffer;
    std::size_t read = 0;
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        const std::size_t piece = std::min(text.size() - read, kPiece);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data() + read));
        stream.avail_in = static_cast<uInt>(piece);
        stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
        stream.avail_out = static_cast<uInt>(buffer.size());
        status = deflate(&stream, read + piece == text.size() ? Z_FINISH : Z_NO_FLUSH);
        if (status == Z_STREAM_ERROR)
            throw std::runtime_error("zlib: deflate failed");
        read += piece - stream.avail_in;
        deflated.append(buffer.data(), buffer.size() - stream.avail_out);
    }
    deflateEnd(&stream);
    std::string packed;
    AppendBase64(packed, deflated);
    return packed;
}

std::optional<std::string> UnpackText(std::string_view packed) {
    const std::optional<std::string> deflated = FromBase64(packed);
    if (!deflated)
        return std::nullopt;
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return std::nullopt;
    std::string text;
    std::array<char, kPiece> buffer;
    std::size_t read = 0;
    int status = Z_OK;
    // Z_BUF_ERROR ends it too: the input ran out before the stream's end.
    while (status == Z_OK) {
        const std::size_t piece = std::min(deflated->size() - read, kPiece);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflated->data() + read));
        stream.avail_in = static_cast<uInt>(piece);
        stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
        stream.avail_out = static_cast<uInt>(buffer.size());
        status = inflate(&stream, Z_NO_FLUSH);
        read += piece - stream.avail_in;
        text.append(buffer.data(), buffer.size() - stream.avail_out);
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END || read != deflated->size())
        return std::nullopt;
    return text;
}

} // namespace tallowick::report
