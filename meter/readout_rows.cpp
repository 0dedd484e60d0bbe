/*
 * Builds the readout's row texts as UTF-16, either from fixed tables or by formatting a value into
 * the caller's string. Each formatter empties that string, appends the subject or figure, then the
 * literal around it. Numbers are first written as chars into a stack buffer and then widened, and
 * no state is kept between calls.
 */
#include "readout_rows.h"

#include <array>
#include <charconv>

namespace tallowick::rows {

namespace {

// Widening char by char is enough because std::to_chars writes only ASCII, one UTF-16 unit each.
void AppendAscii(std::u16string& out, const char* first, const char* last) {
    for (; first != last; ++first)
        out.push_back(static_cast<char16_t>(*first));
}

void AppendInteger(std::u16string& out, std::int64_t value) {
    // The longest value, the 64-bit minimum, takes 20 characters, so the conversion cannot run out
    // of room.
    std::array<char, 24> buffer;
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    AppendAscii(out, buffer.data(), result.ptr);
}

void AppendFixed(std::u16string& out, double value, int decimals) {
    // That is 309 integer digits, plus a sign, the point and the decimals: 314 characters with
    // three decimals.
    std::array<char, 352> buffer; // room for the largest double in fixed notation
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed, decimals);
    AppendAscii(out, buffer.data(), result.ptr);
}

void AppendSubject(int slot, std::u16string_view name, std::u16string& out) {
    if (slot == 0)
        out += u"나의";
    else
        (out += name) += u'의';
}

} // namespace

const std::array<std::u16string_view, 12>& InitialDpsRows() {
    static constexpr std::array<std::u16string_view, 12> kRows = {
        u"0.0초", u"나의 DPS: 0",     u"0.0초", u"파티원1의 DPS: 0", u"0.0초", u"파티원2의 DPS: 0",
        u"0.0초", u"파티원3의 DPS: 0", u"0.0초", u"파티원4의 DPS: 0", u"0.0초", u"파티원5의 DPS: 0"};
    return kRows;
}

const std::array<std::u16string_view, 6>& InitialTotalsRows() {
    static constexpr std::array<std::u16string_view, 6> kRows = {
        u"나의 총 데미지: 0",     u"파티원1의 총 데미지: 0", u"파티원2의 총 데미지: 0",
        u"파티원3의 총 데미지: 0", u"파티원4의 총 데미지: 0", u"파티원5의 총 데미지: 0"};
    return kRows;
}

std::u16string_view FallbackName(int member) {
    static constexpr std::array<std::u16string_view, 5> kNames = {u"파티원1", u"파티원2", u"파티원3",
                                                                  u"파티원4", u"파티원5"};
    // Members count from 1; 0 wraps to a huge index, so at() throws for it just as for 6.
    return kNames.at(static_cast<std::size_t>(member - 1));
}

void FormatTotals(int slot, std::u16string_view name, std::int64_t total, std::u16string& out) {
    // The name is read after this, so it must not be a view into out.
    out.clear();
    AppendSubject(slot, name, out);
    out += u" 총 데미지: ";
    AppendInteger(out, total);
}

void FormatTime(std::int64_t elapsedMs, std::u16string& out) {
    out.clear();
    // Dividing as double keeps the fraction: 12345 ms gives 12.345, written as 12.3.
    AppendFixed(out, static_cast<double>(elapsedMs) / 1000.0, 1);
    out += u'초';
}

void FormatDps(int slot, std::u16string_view name, double dps, std::u16string& out) {
    out.clear();
    AppendSubject(slot, name, out);
    out += u" DPS: ";
    // A zero rate reads 0.000 here, while the initial rows show a plain 0.
    AppendFixed(out, dps, 3);
}

} // namespace tallowick::rows
