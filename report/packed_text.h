#pragma once

#include <optional>
#include <string>
#include <string_view>

// Text that a page carries packed: deflated in zlib's format (RFC 1950) and
// written in base64 (RFC 4648, with padding), so that it fits in an element
// of the page as plain ASCII without "<" or "&". A browser unpacks it with
// atob() and DecompressionStream("deflate"); a script with its base64 and
// zlib modules. The same text gives the same bytes on every platform.
namespace tallowick::report {

std::string PackText(std::string_view text);

// The text again; nothing when `packed` is not base64 of a whole zlib stream.
std::optional<std::string> UnpackText(std::string_view packed);

} // namespace tallowick::report
