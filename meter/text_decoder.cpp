#include "text_decoder.h"

#include <algorithm>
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

namespace {

constexpr char16_t kReplacement = u'\uFFFD';
constexpr std::size_t kHighBytes = 128;

} // namespace

#ifdef _WIN32

CTextDecoder::CTextDecoder(TextEncoding encoding) : m_encoding(encoding) {}
CTextDecoder::~CTextDecoder() = default;

namespace {

// The length of the UTF-8 sequence that `lead` starts; 1 for a byte that
// starts none, which the converter then rejects on its own.
std::size_t Utf8SequenceLength(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 1;
}

// Appends the strict decoding of `bytes`; false, with `out` unchanged, when
// any byte of them is invalid.
bool ConvertStrict(UINT codePage, std::string_view bytes, std::u16string& out) {
    const int size = static_cast<int>(bytes.size());
    const int units =
        MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
    if (units <= 0)
        return false;
    const std::size_t start = out.size();
    out.resize(start + static_cast<std::size_t>(units));
    MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size,
                        reinterpret_cast<wchar_t*>(&out[start]), units);
    return true;
}

} // namespace

void CTextDecoder::Convert(std::string_view bytes, std::u16string& out) {
    // Only UTF-8 comes here. Left to itself, MultiByteToWideChar puts one
    // U+FFFD for a whole broken sequence, iconv one per byte: the broken
    // part is taken a sequence at a time so that every byte that starts no
    // valid sequence becomes U+FFFD, as on Linux.
    if (bytes.empty() || ConvertStrict(CP_UTF8, bytes, out))
        return;
    while (!bytes.empty()) {
        const auto lead = static_cast<unsigned char>(bytes.front());
        if (lead < 0x80) {
            out += static_cast<char16_t>(lead);
            bytes.remove_prefix(1);
            continue;
        }
        const std::size_t length = std::min(Utf8SequenceLength(lead), bytes.size());
        if (ConvertStrict(CP_UTF8, bytes.substr(0, length), out)) {
            bytes.remove_prefix(length);
        } else {
            out += kReplacement;
            bytes.remove_prefix(1);
        }
    }
}

bool CTextDecoder::ConvertOne(std::string_view bytes, char16_t& unit) {
    const UINT codePage = m_encoding == TextEncoding::Cp949 ? 949 : CP_UTF8;
    // Code page 949 has no one-byte character above 0x7F. Windows still
    // gives U+0080 for a lone 0x80, where iconv reports an invalid byte:
    // both platforms follow iconv and make it U+FFFD.
    if (codePage == 949 && bytes.size() == 1 && static_cast<unsigned char>(bytes[0]) >= 0x80)
        return false;
    wchar_t wide[2];
    const int units = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(),
                                          static_cast<int>(bytes.size()), wide, 2);
    if (units != 1)
        return false;
    unit = static_cast<char16_t>(wide[0]);
    return true;
}

#else

namespace {
iconv_t Handle(void* handle) { return static_cast<iconv_t>(handle); }
} // namespace

CTextDecoder::CTextDecoder(TextEncoding encoding) : m_encoding(encoding) {
    const char* to = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
    const char* from = encoding == TextEncoding::Cp949 ? "CP949" : "UTF-8";
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error(std::string("no converter from ") + from + " to " + to);
    m_handle = cd;
}

CTextDecoder::~CTextDecoder() { iconv_close(Handle(m_handle)); }

void CTextDecoder::Convert(std::string_view bytes, std::u16string& out) {
    // One UTF-16 unit per input byte is always enough for CP949 and UTF-8.
    const std::size_t start = out.size();
    out.resize(start + bytes.size());
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char* to = reinterpret_cast<char*>(out.data() + start);
    std::size_t toLeft = bytes.size() * sizeof(char16_t);
    while (inLeft > 0 && toLeft >= sizeof(char16_t)) {
        if (iconv(Handle(m_handle), &in, &inLeft, &to, &toLeft) != static_cast<std::size_t>(-1))
            break;
        // An invalid or cut-off sequence: one byte becomes U+FFFD and the
        // converter picks up again at the next byte. (Some converters have
        // already stepped over the sequence; then there is no byte to skip.)
        if (errno != EILSEQ && errno != EINVAL)
            break;
        *reinterpret_cast<char16_t*>(to) = kReplacement;
        to += sizeof(char16_t);
        toLeft -= sizeof(char16_t);
        if (inLeft > 0) {
            ++in;
            --inLeft;
        }
        iconv(Handle(m_handle), nullptr, nullptr, nullptr, nullptr);
    }
    out.resize(out.size() - toLeft / sizeof(char16_t));
}

bool CTextDecoder::ConvertOne(std::string_view bytes, char16_t& unit) {
    // Whether the converter reads the bytes as one character is all that
    // counts: it may step over a sequence it rejects, so its error
    // recovery is not relied on here.
    iconv(Handle(m_handle), nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char16_t converted[2];
    char* to = reinterpret_cast<char*>(converted);
    std::size_t toLeft = sizeof converted;
    const std::size_t result = iconv(Handle(m_handle), &in, &inLeft, &to, &toLeft);
    if (result == static_cast<std::size_t>(-1) || inLeft != 0 ||
        toLeft != sizeof converted - sizeof(char16_t))
        return false;
    unit = converted[0];
    return true;
}

#endif

void CTextDecoder::Decode(std::string_view bytes, std::u16string& out) {
    if (m_encoding != TextEncoding::Cp949) {
        Convert(bytes, out);
        return;
    }
    // Code page 949 gives at most one unit per byte.
    const std::size_t start = out.size();
    out.resize(start + bytes.size());
    char16_t* const first = out.data() + start;
    char16_t* const end = DecodeCp949(bytes, first);
    out.resize(start + static_cast<std::size_t>(end - first));
}

char16_t* CTextDecoder::DecodeCp949(std::string_view bytes, char16_t* to) {
    if (m_pairUnits.empty())
        m_pairUnits.assign(kHighBytes * 256, 0);
    const char16_t* const pairUnits = m_pairUnits.data();
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = in + bytes.size();
    while (in != end) {
        const unsigned char byte = *in;
        if (byte < 0x80) {
            *to++ = byte;
            ++in;
            continue;
        }
        if (in + 1 != end) {
            char16_t unit = pairUnits[(byte - 0x80u) * 256u + in[1]];
            if (unit == 0)
                unit = AskPair(byte, in[1]);
            if (unit != kNoPair) {
                *to++ = unit;
                in += 2;
                continue;
            }
        }
        // A byte that starts no two-byte character here stands for itself,
        // or for U+FFFD when the converter has nothing for it alone; decoding
        // goes on at the next byte.
        *to++ = Cp949LoneByteUnit(byte);
        ++in;
    }
    return to;
}

char16_t CTextDecoder::Cp949LoneByteUnit(unsigned char byte) {
    char16_t unit = kReplacement;
    const char single = static_cast<char>(byte);
    if (!ConvertOne(std::string_view(&single, 1), unit))
        unit = kReplacement;
    return unit;
}

const std::vector<char16_t>& CTextDecoder::Cp949PairUnits() {
    if (m_pairUnits.empty())
        m_pairUnits.assign(kHighBytes * 256, 0);
    for (unsigned lead = 0x80; lead <= 0xFF; ++lead)
        AskRow(static_cast<unsigned char>(lead));
    return m_pairUnits;
}

#ifdef _WIN32

void CTextDecoder::AskRow(unsigned char lead) {
    for (unsigned trail = 0; trail <= 0xFF; ++trail) {
        if (m_pairUnits[(lead - 0x80u) * 256u + trail] == 0)
            AskPair(lead, static_cast<unsigned char>(trail));
    }
}

#else

void CTextDecoder::AskRow(unsigned char lead) {
    // One call per pair would cost more than the conversion itself: the
    // row's pairs not asked yet go to the converter in one run. Where it
    // stops at a pair it rejects, that pair is no character and the run
    // goes on after it. Anything but one unit per whole pair (which a
    // converter reading the bytes two at a time never gives) leaves the
    // rest of the row to be asked pair by pair.
    char16_t* const row = m_pairUnits.data() + (lead - 0x80u) * 256u;
    char pairs[2 * 256];
    unsigned char trails[256];
    std::size_t count = 0;
    for (unsigned trail = 0; trail <= 0xFF; ++trail) {
        if (row[trail] != 0)
            continue;
        pairs[2 * count] = static_cast<char>(lead);
        pairs[2 * count + 1] = static_cast<char>(trail);
        trails[count++] = static_cast<unsigned char>(trail);
    }
    char16_t units[256];
    std::size_t done = 0;
    while (done < count) {
        iconv(Handle(m_handle), nullptr, nullptr, nullptr, nullptr);
        char* const from = pairs + 2 * done;
        char* in = from;
        std::size_t inLeft = 2 * (count - done);
        char* const start = reinterpret_cast<char*>(units + done);
        char* to = start;
        std::size_t toLeft = sizeof(char16_t) * (count - done);
        const std::size_t result = iconv(Handle(m_handle), &in, &inLeft, &to, &toLeft);
        const auto read = static_cast<std::size_t>(in - from);
        const std::size_t made = static_cast<std::size_t>(to - start) / sizeof(char16_t);
        const bool stoppedAtPair =
            result == static_cast<std::size_t>(-1) ? errno == EILSEQ : inLeft == 0;
        if (read != 2 * made || !stoppedAtPair) {
            for (; done < count; ++done)
                AskPair(lead, trails[done]);
            return;
        }
        for (std::size_t i = done; i < done + made; ++i)
            row[trails[i]] = units[i] == 0 ? kNoPair : units[i];
        done += made;
        if (done < count)
            row[trails[done++]] = kNoPair; // the pair the converter rejected
    }
}

#endif

char16_t CTextDecoder::AskPair(unsigned char lead, unsigned char trail) {
    const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    char16_t unit = kNoPair;
    if (!ConvertOne(std::string_view(pair, 2), unit) || unit == 0)
        unit = kNoPair;
    m_pairUnits[(lead - 0x80u) * 256u + trail] = unit;
    return unit;
}

} // namespace tallowick
