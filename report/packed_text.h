#pragma once

#include <optional>
#include <string>
#include <string_view>

struct z_stream_s; // zlib's, whose header the users of this one need not see

// Text that a page carries packed: deflated in zlib's format (RFC 1950) and
// written in base64 (RFC 4648, with padding), so that it fits in an element
// of the page as plain ASCII without "<" or "&". A browser unpacks it with
// atob() and DecompressionStream("deflate"); a script with its base64 and
// zlib modules. The same text gives the same bytes on every platform.
namespace tallowick::report {

std::string PackText(std::string_view text);

// Packs text that comes in pieces, as PackText packs it whole, without
// holding it: the base64 goes to the end of `out` as it comes.
class CTextPacker {
public:
    explicit CTextPacker(std::string& out);
    ~CTextPacker();
    CTextPacker(const CTextPacker&) = delete;
    CTextPacker& operator=(const CTextPacker&) = delete;

    void Append(std::string_view text);
    // Ends the stream; the packer is done.
    void Finish();

private:
    void Deflate(std::string_view text, int flush);

    std::string& m_out;
    z_stream_s* m_stream;
    std::string m_pending; // deflated bytes short of a base64 group of three
};

// The text again; nothing when `packed` is not base64 of a whole zlib stream.
std::optional<std::string> UnpackText(std::string_view packed);

} // namespace tallowick::report
