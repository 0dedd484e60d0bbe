#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The time stamp that opens each line of the chat log, "YYYY.MM.DD HH:MM:SS : ",
// as a count of seconds. Its characters are ASCII in code page 949, UTF-8 and
// UTF-16 alike, so the raw bytes and the decoded text read the same.
namespace tallowick {

// A time that is not known (no readable stamp yet).
inline constexpr std::int64_t kUnknownTime = -1;

// Seconds since 0001.01.01 00:00:00 (proleptic Gregorian calendar) of the
// stamp that opens the line, or kUnknownTime when the line does not start
// with "YYYY.MM.DD HH:MM:SS : " holding a real date and time: year 1 to
// 9999, a day that the month has (29 February in leap years only), hours
// 0 to 23, minutes and seconds 0 to 59. Reads at most 22 characters.
std::int64_t ReadLogStamp(std::string_view bytes);
std::int64_t ReadLogStamp(std::u16string_view text);

// ReadLogStamp for lines read in order, which mostly repeat the stamp of the
// line before or differ from it in the seconds only: the date and time are
// reckoned again only when more than the seconds changed.
class CLogStampReader {
public:
    std::int64_t Read(std::string_view bytes);

private:
    std::array<char, 17> m_minute{}; // "YYYY.MM.DD HH:MM:" of the last stamp read
    std::int64_t m_minuteStart = kUnknownTime; // its time at second 0
};

// "YYYY.MM.DD HH:MM:SS" of a time that ReadLogStamp gave; "" for kUnknownTime.
std::string FormatLogStamp(std::int64_t seconds);

} // namespace tallowick
