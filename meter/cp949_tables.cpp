#include "cp949_tables.h"

namespace tallowick {

CCp949Tables::CCp949Tables(CTextDecoder& decoder) : m_source(0x10000, kNone) {
    const char16_t* const pairs = decoder.Cp949PairUnits().data();
    auto count = [&](char16_t unit, std::uint16_t source) {
        if (unit < 0x80) {
            m_usable = false;
            return;
        }
        std::uint16_t& known = m_source[unit];
        known = known == kNone ? source : kMany;
    };
    for (unsigned lead = 0x80; lead <= 0xFF; ++lead) {
        for (unsigned trail = 0; trail <= 0xFF; ++trail) {
            const unsigned pair = (lead - 0x80u) * 256u + trail;
            const char16_t unit = pairs[pair];
            if (unit == CTextDecoder::kNoPair)
                continue;
            m_isPair[pair / 64] |= std::uint64_t{1} << (pair % 64);
            count(unit, static_cast<std::uint16_t>(lead << 8 | trail));
        }
    }
    // A lone byte's unit depends on the byte after it (it stands alone only
    // where it pairs with nothing), so a unit it gives is never matched by bytes.
    for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
        const char16_t unit = decoder.Cp949LoneByteUnit(static_cast<unsigned char>(byte));
        count(unit, kMany);
    }
}

CCp949Tables::Encoding CCp949Tables::Encode(std::u16string_view text, std::string& out) const {
    out.clear();
    Encoding result = Encoding::Exact;
    for (const char16_t unit : text) {
        if (unit < 0x80) {
            out.push_back(static_cast<char>(unit));
            continue;
        }
        const std::uint16_t source = m_source[unit];
        if (source == kNone)
            return Encoding::Unencodable; // wins: the text can never occur at all
        if (source == kMany) {
            result = Encoding::Ambiguous;
            continue;
        }
        out.push_back(static_cast<char>(source >> 8));
        out.push_back(static_cast<char>(source & 0xFF));
    }
    return result;
}

} // namespace tallowick
