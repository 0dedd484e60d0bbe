/*
 * Turns the fixed-width stamp at the head of a log line into a count of seconds, and such a count
 * back into text. Both ReadLogStamp overloads share one template, so raw bytes and decoded text
 * pass the same checks. CLogStampReader puts a one-minute cache in front of that template and
 * falls back to it whenever the cached prefix does not fit. Parsing and formatting count from the
 * same first day, which is what makes them inverse to each other.
 */
#include "log_stamp.h"

#include <algorithm>
#include <array>
#include <chrono>

namespace tallowick {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

// Day 0 of the count: 0001.01.01 in the proleptic Gregorian calendar.
constexpr std::chrono::sys_days kFirstDay =
    std::chrono::year{1} / std::chrono::January / std::chrono::day{1};

// The digits of text[at, at + count) as a number, or -1 when one is not a digit.
template <typename Char>
int Digits(std::basic_string_view<Char> text, std::size_t at, std::size_t count) {
    // Callers check the length first, as the text is indexed here without a bounds check.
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
    // Month and day must lose their -1 here, before the casts to unsigned below; a 0 in either
    // passes and is left to date.ok(). Year 0 lies before kFirstDay and would count below zero:
    // 0000.12.31 23:59:59 would give -1, the value of kUnknownTime.
    if (year < 1 || month < 0 || day < 0 || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
        second < 0 || second > 59)
        return kUnknownTime;
    const std::chrono::year_month_day date{std::chrono::year{year},
                                           std::chrono::month{static_cast<unsigned>(month)},
                                           std::chrono::day{static_cast<unsigned>(day)}};
    if (!date.ok()) // a month past 12 or a day the month lacks
        return kUnknownTime;
    const std::int64_t days = (std::chrono::sys_days{date} - kFirstDay).count();
    // For example, 0001.01.02 00:01:05 is 1 * 86400 + 0 + 60 + 5 = 86465.
    return days * kSecondsPerDay + hour * 3600 + minute * 60 + second;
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
    // An unreadable line leaves the cached minute in place, so the next good line can still use
    // it.
    if (stamp != kUnknownTime) {
        std::copy_n(bytes.begin(), m_minute.size(), m_minute.begin());
        // Days and hours are whole minutes, so the remainder is just the seconds: 86465 - 5 =
        // 86460.
        m_minuteStart = stamp - stamp % 60;
    }
    return stamp;
}
std::int64_t ReadLogStamp(std::u16string_view text) { return ReadStamp(text); }

std::string FormatLogStamp(std::int64_t seconds) {
    if (seconds < 0)
        return {};
    const std::chrono::year_month_day date{kFirstDay +
                                           std::chrono::days{seconds / kSecondsPerDay}};
    const auto inDay = static_cast<int>(seconds % kSecondsPerDay);
    // "YYYY.MM.DD HH:MM:SS", digit by digit: one is written per fight printed.
    std::string text = "0000.00.00 00:00:00";
    auto put = [&](std::size_t at, int value, int width) {
        // Fills from the last digit backwards, so short values keep leading zeros: 7 in width 2
        // gives "07".
        for (int i = width - 1; i >= 0; --i, value /= 10)
            text[at + static_cast<std::size_t>(i)] = static_cast<char>('0' + value % 10);
    };
    put(0, static_cast<int>(date.year()), 4);
    put(5, static_cast<int>(static_cast<unsigned>(date.month())), 2);
    put(8, static_cast<int>(static_cast<unsigned>(date.day())), 2);
    put(11, inDay / 3600, 2);
    // With inDay 3725, the three fields are 1, 62 % 60 = 2 and 5: "01:02:05".
    put(14, inDay / 60 % 60, 2);
    put(17, inDay % 60, 2);
    return text;
}

} // namespace tallowick
