#include "log_stamp.h"

#include <algorithm>
#include <array>

namespace tallowick {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInMonth(int year, int month) {
    static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[static_cast<std::size_t>(month - 1)];
}

// Days from 0001.01.01 to the given date, and back (the civil calendar
// counted in 400-year eras of 146097 days, shifted to start in March so that
// the leap day ends the year).
std::int64_t DaysFromCivil(int year, int month, int day) {
    const int y = year - (month <= 2 ? 1 : 0);
    const int era = y / 400; // y >= 0 here
    const int yearOfEra = y - era * 400;
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 0000.03.01 is day 0 of the count above; 0001.01.01 is 306 days later.
    return static_cast<std::int64_t>(era) * 146097 + dayOfEra - 306;
}

void CivilFromDays(std::int64_t days, int& year, int& month, int& day) {
    const std::int64_t z = days + 306;
    const std::int64_t era = z / 146097;
    const std::int64_t dayOfEra = z - era * 146097;
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t mp = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}

// The digits of text[at, at + count) as a number, or -1 when one is not a digit.
template <typename Char>
int Digits(std::basic_string_view<Char> text, std::size_t at, std::size_t count) {
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        const Char c = text[i];
        if (c < Char('0') || c > Char('9'))
            return -1;
        value = value * 10 + static_cast<int>(c - Char('0'));
    }
    return value;
}

template <typename Char>
std::int64_t ReadStamp(std::basic_string_view<Char> text) {
    // "YYYY.MM.DD HH:MM:SS : "
    constexpr std::size_t kLength = 22;
    if (text.size() < kLength)
        return kUnknownTime;
    constexpr std::array<std::pair<std::size_t, char>, 8> kSeparators = {
        {{4, '.'}, {7, '.'}, {10, ' '}, {13, ':'}, {16, ':'}, {19, ' '}, {20, ':'}, {21, ' '}}};
    for (const auto& [at, separator] : kSeparators)
        if (text[at] != Char(separator))
            return kUnknownTime;
    const int year = Digits(text, 0, 4);
    const int month = Digits(text, 5, 2);
    const int day = Digits(text, 8, 2);
    const int hour = Digits(text, 11, 2);
    const int minute = Digits(text, 14, 2);
    const int second = Digits(text, 17, 2);
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
        hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return kUnknownTime;
    return DaysFromCivil(year, month, day) * kSecondsPerDay + hour * 3600 + minute * 60 + second;
}

} // namespace

std::int64_t ReadLogStamp(std::string_view bytes) { return ReadStamp(bytes); }

std::int64_t CLogStampReader::Read(std::string_view bytes) {
    // "SS : " after the same minute as the last stamp read: only the seconds are new.
    if (m_minuteStart != kUnknownTime && bytes.size() >= 22 &&
        std::equal(m_minute.begin(), m_minute.end(), bytes.begin()) && bytes[19] == ' ' &&
        bytes[20] == ':' && bytes[21] == ' ') {
        const int second = Digits(bytes, 17, 2);
        if (second >= 0 && second <= 59)
            return m_minuteStart + second;
    }
    const std::int64_t stamp = ReadStamp(bytes);
    if (stamp != kUnknownTime) {
        std::copy_n(bytes.begin(), m_minute.size(), m_minute.begin());
        m_minuteStart = stamp - stamp % 60;
    }
    return stamp;
}
std::int64_t ReadLogStamp(std::u16string_view text) { return ReadStamp(text); }

std::string FormatLogStamp(std::int64_t seconds) {
    if (seconds < 0)
        return {};
    int year = 0, month = 0, day = 0;
    CivilFromDays(seconds / kSecondsPerDay, year, month, day);
    const auto inDay = static_cast<int>(seconds % kSecondsPerDay);
    // "YYYY.MM.DD HH:MM:SS", digit by digit: one is written per fight printed.
    std::string text = "0000.00.00 00:00:00";
    auto put = [&](std::size_t at, int value, int width) {
        for (int i = width - 1; i >= 0; --i, value /= 10)
            text[at + static_cast<std::size_t>(i)] = static_cast<char>('0' + value % 10);
    };
    put(0, year, 4);
    put(5, month, 2);
    put(8, day, 2);
    put(11, inDay / 3600, 2);
    put(14, inDay / 60 % 60, 2);
    put(17, inDay % 60, 2);
    return text;
}

} // namespace tallowick
