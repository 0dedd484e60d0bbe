/*
 * Turns text into the base64 of a zlib stream and back. On the way in, pieces pass through one
 * z_stream; its output gathers in m_pending, and whole groups of three bytes go from there to the
 * caller's string, so that padding can appear only at the very end. Appends come first, then one
 * Finish, without which the string lacks the stream's end. On the way out the base64 is decoded
 * whole, then inflated, and anything but one complete stream gives nothing.
 */
#include "packed_text.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <stdexcept>

namespace tallowick::report {

namespace {

// A digit's place in this string is its six-bit value; encoding indexes it and FromBase64 builds
// its reverse table from it, so the two cannot disagree.
constexpr std::string_view kBase64Digits =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Appends the base64 of `bytes`, padded if their count is no multiple of three. "Ma" is 0x4D 0x61,
// so the group is 0x4D6100, the digits are 19, 22, 4 and 0, and "TWEA" becomes "TWE=". A caller
// that writes in several goes must pass multiples of three until the last, or "=" would land in
// the middle. Empty input adds nothing.
void AppendBase64(std::string& out, std::string_view bytes) {
    std::size_t at = out.size();
    // Four characters for each group of three, a partial one rounded up: 4 bytes give (4 + 2) / 3
    // * 4 = 8.
    out.resize(at + (bytes.size() + 2) / 3 * 4);
    // Bytes past the end read as zero, which fills up the last group. The cast to unsigned char
    // keeps a byte of 0x80 or more from being sign-extended over its neighbours in the group.
    const auto byte = [&](std::size_t k) {
        return k < bytes.size() ? static_cast<unsigned char>(bytes[k]) : 0u;
    };
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const unsigned group = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
        for (const int shift : {18, 12, 6, 0})
            out[at++] = kBase64Digits[group >> shift & 0x3F];
    }
    // "=" for each byte that the last group lacks.
    for (std::size_t missing = (3 - bytes.size() % 3) % 3; missing > 0; --missing)
        out[out.size() - missing] = '=';
}

// Decodes strictly: a length that is no multiple of four, a character outside the alphabet (line
// breaks and spaces too) or "=" anywhere but in the last two places gives nullopt. Empty text
// decodes to empty bytes.
std::optional<std::string> FromBase64(std::string_view text) {
    std::array<int, 256> value;
    value.fill(-1);
    for (std::size_t d = 0; d < kBase64Digits.size(); ++d)
        value[static_cast<unsigned char>(kBase64Digits[d])] = static_cast<int>(d);
    if (text.size() % 4 != 0)
        return std::nullopt;
    std::size_t padding = 0;
    // Takes at most two "=" off the end. A third one stays among the digits, where its value of -1
    // rejects the text.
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
        // Old bits run off the top of the unsigned value, which is harmless: only the lowest
        // `bits` of them, at most 12, are still to be read.
        group = group << 6 | static_cast<unsigned>(digit);
        bits += 6;
        // `bits` goes 6, 12 to 4, 10 to 2, 8 to 0 over four digits, giving three bytes. For "TWE="
        // the three digits hold 18 bits: two bytes come out and the last 2 bits are dropped.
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

// The braces zero the z_stream, and null zalloc and zfree make zlib use its own allocator. The
// packer keeps a reference to `out`, which must therefore outlive it. Window bits of 15, being
// positive, ask for the zlib header and checksum that inflateInit expects in UnpackText.
CTextPacker::CTextPacker(std::string& out) : m_out(out), m_stream(new z_stream{}) {
    // The fastest level: a night's data packs a quarter larger than at the
    // default level, in a quarter of its time, which a report of a long
    // night could not spare beside reading the log.
    if (deflateInit2(m_stream, 1, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        // The destructor does not run for an object whose constructor throws, so the stream is
        // freed here.
        delete m_stream;
        throw std::runtime_error("zlib: deflateInit failed");
    }
}

// Frees zlib's state before the struct that points to it. It writes nothing to m_out: a packer
// dropped without Finish leaves the stream cut short.
CTextPacker::~CTextPacker() {
    deflateEnd(m_stream);
    delete m_stream;
}

// Feeds `text` to zlib, and with Z_FINISH (and no text) ends the stream.
void CTextPacker::Deflate(std::string_view text, int flush) {
    std::array<char, kPiece> buffer;
    std::size_t read = 0;
    // The body runs at least once, even for empty text, because Finish has no text to give and
    // still needs zlib to be called. `text` must not view m_out itself, which may reallocate while
    // the text is being read.
    do {
        const std::size_t piece = std::min(text.size() - read, kPiece);
        // zlib declares next_in without const, but deflate only reads from it.
        m_stream->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data() + read));
        m_stream->avail_in = static_cast<uInt>(piece);
        int status = Z_OK;
        do { // until zlib has taken the piece, or ended the stream
            m_stream->next_out = reinterpret_cast<Bytef*>(buffer.data());
            m_stream->avail_out = static_cast<uInt>(buffer.size());
            status = deflate(m_stream, flush);
            // Z_BUF_ERROR is no failure here. It comes when the last call exactly filled the
            // buffer and nothing was left over; that call writes nothing, avail_out stays above
            // zero and the loop ends.
            if (status == Z_STREAM_ERROR)
                throw std::runtime_error("zlib: deflate failed");
            m_pending.append(buffer.data(), buffer.size() - m_stream->avail_out);
            // Only whole groups leave, so 0 to 2 bytes stay behind for the next pass. With 2 bytes
            // waiting and 5 new ones, 6 of the 7 go out as 8 characters and 1 waits.
            const std::size_t groups = m_pending.size() / 3 * 3;
            AppendBase64(m_out, std::string_view(m_pending).substr(0, groups));
            m_pending.erase(0, groups);
        } while (m_stream->avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
        // The inner loop ends only once zlib has left room in the buffer, which means that it has
        // taken the whole piece.
        read += piece;
    } while (read < text.size());
}

// May be called any number of times before Finish. zlib holds back input to find matches, so `out`
// need not grow with each call. After Finish, zlib refuses more input and a call with text throws.
void CTextPacker::Append(std::string_view text) {
    if (!text.empty())
        Deflate(text, Z_NO_FLUSH);
}

void CTextPacker::Finish() {
    Deflate({}, Z_FINISH);
    // The 0 to 2 bytes left over make the final group, the one place where padding may be written.
    AppendBase64(m_out, m_pending);
    m_pending.clear();
}

std::string PackText(std::string_view text) {
    std::string packed;
    // `packed` is declared first so that it outlives the packer that refers to it. Empty text
    // still gives a whole stream, not an empty string: 8 deflated bytes, thus 12 characters.
    CTextPacker packer(packed);
    packer.Append(text);
    packer.Finish();
    return packed;
}

// Reverses PackText. An empty `packed` is valid base64 but holds no stream, so it gives nullopt,
// whereas the packed form of empty text gives an empty string.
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
        // Each pass offers input from the first byte not yet taken, so whatever inflate leaves
        // when its output buffer fills is offered again. Once all is read the piece is empty, and
        // inflate may still have output to hand over.
        const std::size_t piece = std::min(deflated->size() - read, kPiece);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflated->data() + read));
        stream.avail_in = static_cast<uInt>(piece);
        stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
        stream.avail_out = static_cast<uInt>(buffer.size());
        status = inflate(&stream, Z_NO_FLUSH);
        // avail_in now counts the bytes that inflate left, so the difference is what it took.
        read += piece - stream.avail_in;
        text.append(buffer.data(), buffer.size() - stream.avail_out);
    }
    // Comes before the check so that zlib's state is freed on success and on bad data alike.
    inflateEnd(&stream);
    // Z_STREAM_END means that the end was reached and the checksum matched. The second test
    // rejects bytes that follow the stream, which inflate leaves unread.
    if (status != Z_STREAM_END || read != deflated->size())
        return std::nullopt;
    return text;
}

} // namespace tallowick::report
