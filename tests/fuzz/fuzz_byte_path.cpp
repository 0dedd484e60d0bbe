// The grammar on raw code page 949 bytes must give, line by line, what
// decoding plus the UTF-16 grammar gives: the four tests, the amount of a
// damage line and the echoed text.
//
// Input: one byte whose value modulo 6 is the number of names, then for each
// name a length byte (its low four bits the length; its top bit appends a
// character code page 949 lacks) and that many bytes, decoded as code page
// 949; the rest is log text, cut into lines at line feeds.
#include "../meter/byte_path_check.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tallowick;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    if (input.empty())
        return 0;
    const std::size_t count = static_cast<unsigned char>(input[0]) % 6;
    input.remove_prefix(1);

    static CTextDecoder decoder(TextEncoding::Cp949);
    grammar::PartyNames fields;
    for (std::size_t m = 0; m < count && !input.empty(); ++m) {
        const auto header = static_cast<unsigned char>(input[0]);
        input.remove_prefix(1);
        const std::size_t length = std::min<std::size_t>(header & 0x0F, input.size());
        decoder.Decode(input.substr(0, length), fields[m]);
        if (header & 0x80)
            fields[m] += u"\U0001F600";
        input.remove_prefix(length);
    }

    static test::CBytePathCheck check(fields); // its code page tables are built once
    check.SetNames(fields);
    while (!input.empty()) {
        const std::size_t lf = input.find('\n');
        const std::size_t end = lf == std::string_view::npos ? input.size() : lf + 1;
        const std::string differences = check.Compare(input.substr(0, end));
        if (!differences.empty()) {
            std::fprintf(stderr, "byte path differs from decoding: %s\n", differences.c_str());
            std::abort();
        }
        input.remove_prefix(end);
    }
    return 0;
}
