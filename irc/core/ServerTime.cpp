/*
 * Turns the time tag of a raw line into milliseconds since 1970. ServerTimeOf finds the tag among
 * those before the first space and hands its value to ReadServerTime, which reads it strictly from
 * left to right. ReadDigits and Expect share one position that moves on only when they succeed, so
 * the first mismatch ends the reading.
 */
#include "ServerTime.h"

namespace irc {
namespace {

// Reads count digits at pos into value.
bool ReadDigits(std::string_view text, std::size_t& pos, std::size_t count, int& value) {
    // pos must not be beyond text.size(), or this unsigned subtraction would wrap round.
    if (text.size() - pos < count)
        return false;
    value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const char c = text[pos + i];
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    pos += count;
    return true;
}

bool Expect(std::string_view text, std::size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c)
        return false;
    ++pos;
    return true;
}

// Days from 1970-01-01 to the given date of the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(int year, int month, int day) {
    // Years are counted from March, which puts a leap day last in its year. 1970-01-01 becomes
    // year 1969: era 4, yearOfEra 369, dayOfYear 306, dayOfEra 135080, and 4 * 146097 + 135080 -
    // 719468 is 0.
    year -= month <= 2 ? 1 : 0;
    const int era = (year >= 0 ? year : year - 399) / 400;
    const int yearOfEra = year - era * 400;
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return static_cast<std::int64_t>(era) * 146097 + dayOfEra - 719468;
}

int DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

} // namespace

std::optional<std::int64_t> ReadServerTime(std::string_view value) {
    std::size_t pos = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!ReadDigits(value, pos, 4, year) || !Expect(value, pos, '-') ||
        !ReadDigits(value, pos, 2, month) || !Expect(value, pos, '-') ||
        !ReadDigits(value, pos, 2, day) || !Expect(value, pos, 'T') ||
        !ReadDigits(value, pos, 2, hour) || !Expect(value, pos, ':') ||
        !ReadDigits(value, pos, 2, minute) || !Expect(value, pos, ':') ||
        !ReadDigits(value, pos, 2, second))
        return std::nullopt;
    // The month is tested before DaysInMonth uses it as a table index. Second 60 admits a leap
    // second, which gives the same time as second 0 of the next minute.
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 ||
        minute > 59 || second > 60)
        return std::nullopt;
    int millis = 0;
    if (pos < value.size() && value[pos] == '.') {
        ++pos;
        // Any number of fraction digits; the first three are the milliseconds.
        int digits = 0;
        while (pos < value.size() && value[pos] >= '0' && value[pos] <= '9') {
            if (digits++ < 3)
                millis = millis * 10 + (value[pos] - '0');
            ++pos;
        }
        if (digits == 0)
            return std::nullopt;
        // Scales a short fraction up: ".5" leaves millis at 5 and digits at 1, and two rounds make
        // it 500.
        for (; digits < 3; ++digits)
            millis *= 10;
    }
    if (!Expect(value, pos, 'Z') || pos != value.size())
        return std::nullopt;
    const std::int64_t seconds =
        DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    return seconds * 1000 + millis;
}

std::optional<std::int64_t> ServerTimeOf(std::string_view line) {
    if (line.empty() || line.front() != '@')
        return std::nullopt;
    // With no space in the line, the length stays huge and substr takes everything after the '@'.
    std::string_view tags = line.substr(1, line.find(' ') - 1);
    while (!tags.empty()) {
        const std::size_t semicolon = tags.find(';');
        const std::string_view tag = tags.substr(0, semicolon);
        constexpr std::string_view kKey = "time=";
        // The first time tag decides: if its value cannot be read, later tags are not tried.
        if (tag.substr(0, kKey.size()) == kKey)
            return ReadServerTime(tag.substr(kKey.size()));
        if (semicolon == std::string_view::npos)
            break;
        tags.remove_prefix(semicolon + 1);
    }
    return std::nullopt;
}

} // namespace irc
