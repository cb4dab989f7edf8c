#include "Holidays.h"

#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <array>
#include <cstdlib>
#include <memory>

namespace answerd {

namespace {

// What the answer adds for the feasts of other calendars.
constexpr std::string_view kFromSundown = " (it begins at sundown the evening before)";
constexpr std::string_view kByUmmAlQura =
    " (by the Umm al-Qura calendar; where the new moon is sighted it may differ by a day)";

enum class Rule {
    Fixed,      // month and day
    NthWeekday, // the nth (or, with n = -1, the last) weekday of the month
    Easter,     // days after (before, when negative) Easter Sunday
    Orthodox,   // days after the Orthodox Easter Sunday
    Hebrew,     // month (ICU's, Tishri = 0) and day of the Hebrew calendar
    Islamic,    // month (from 0) and day of the Umm al-Qura Islamic calendar
};

struct HolidayRule {
    std::string_view key;  // the words as questions fold them, "'s" dropped
    std::string_view name; // as the answer says it
    Rule rule;
    int month = 0;
    int day = 0;                // Fixed: the day; NthWeekday: the weekday, 0 = Sunday
    int nth = 0;                // NthWeekday: 1..4, or -1 for the last; Easter: the offset in days
    bool usa = false;           // a holiday of the United States: said so in the answer
    std::string_view note = {}; // said after the date
};

constexpr std::array<HolidayRule, 68> kHolidays = {{
    {"new year", "New Year's Day", Rule::Fixed, 1, 1},
    {"new years", "New Year's Day", Rule::Fixed, 1, 1},
    {"new years day", "New Year's Day", Rule::Fixed, 1, 1},
    {"new year day", "New Year's Day", Rule::Fixed, 1, 1},
    {"new years eve", "New Year's Eve", Rule::Fixed, 12, 31},
    {"new year eve", "New Year's Eve", Rule::Fixed, 12, 31},
    {"valentines day", "Valentine's Day", Rule::Fixed, 2, 14},
    {"valentine day", "Valentine's Day", Rule::Fixed, 2, 14},
    {"st patricks day", "St Patrick's Day", Rule::Fixed, 3, 17},
    {"saint patricks day", "St Patrick's Day", Rule::Fixed, 3, 17},
    {"april fools day", "April Fools' Day", Rule::Fixed, 4, 1},
    {"halloween", "Halloween", Rule::Fixed, 10, 31},
    {"all saints day", "All Saints' Day", Rule::Fixed, 11, 1},
    {"christmas eve", "Christmas Eve", Rule::Fixed, 12, 24},
    {"christmas", "Christmas", Rule::Fixed, 12, 25},
    {"christmas day", "Christmas Day", Rule::Fixed, 12, 25},
    {"xmas", "Christmas", Rule::Fixed, 12, 25},
    {"boxing day", "Boxing Day", Rule::Fixed, 12, 26},
    {"independence day", "Independence Day", Rule::Fixed, 7, 4, 0, true},
    {"fourth of july", "Independence Day", Rule::Fixed, 7, 4, 0, true},
    {"4th of july", "Independence Day", Rule::Fixed, 7, 4, 0, true},
    {"juneteenth", "Juneteenth", Rule::Fixed, 6, 19, 0, true},
    {"veterans day", "Veterans Day", Rule::Fixed, 11, 11, 0, true},
    {"martin luther king day", "Martin Luther King Jr. Day", Rule::NthWeekday, 1, 1, 3, true},
    {"martin luther king jr day", "Martin Luther King Jr. Day", Rule::NthWeekday, 1, 1, 3, true},
    {"mlk day", "Martin Luther King Jr. Day", Rule::NthWeekday, 1, 1, 3, true},
    {"presidents day", "Presidents' Day", Rule::NthWeekday, 2, 1, 3, true},
    {"mothers day", "Mother's Day", Rule::NthWeekday, 5, 0, 2, true},
    {"memorial day", "Memorial Day", Rule::NthWeekday, 5, 1, -1, true},
    {"fathers day", "Father's Day", Rule::NthWeekday, 6, 0, 3, true},
    {"labor day", "Labor Day", Rule::NthWeekday, 9, 1, 1, true},
    {"labour day", "Labor Day", Rule::NthWeekday, 9, 1, 1, true},
    {"columbus day", "Columbus Day", Rule::NthWeekday, 10, 1, 2, true},
    {"thanksgiving", "Thanksgiving", Rule::NthWeekday, 11, 4, 4, true},
    {"thanksgiving day", "Thanksgiving", Rule::NthWeekday, 11, 4, 4, true},
    {"shrove tuesday", "Shrove Tuesday", Rule::Easter, 0, 0, -47},
    {"mardi gras", "Mardi Gras", Rule::Easter, 0, 0, -47},
    {"pancake day", "Shrove Tuesday", Rule::Easter, 0, 0, -47},
    {"ash wednesday", "Ash Wednesday", Rule::Easter, 0, 0, -46},
    {"palm sunday", "Palm Sunday", Rule::Easter, 0, 0, -7},
    {"maundy thursday", "Maundy Thursday", Rule::Easter, 0, 0, -3},
    {"holy thursday", "Maundy Thursday", Rule::Easter, 0, 0, -3},
    {"good friday", "Good Friday", Rule::Easter, 0, 0, -2},
    {"holy saturday", "Holy Saturday", Rule::Easter, 0, 0, -1},
    {"easter", "Easter", Rule::Easter, 0, 0, 0},
    {"easter sunday", "Easter Sunday", Rule::Easter, 0, 0, 0},
    {"easter day", "Easter Day", Rule::Easter, 0, 0, 0},
    {"easter monday", "Easter Monday", Rule::Easter, 0, 0, 1},
    {"ascension", "Ascension Day", Rule::Easter, 0, 0, 39},
    {"ascension day", "Ascension Day", Rule::Easter, 0, 0, 39},
    {"pentecost", "Pentecost", Rule::Easter, 0, 0, 49},
    {"whitsun", "Whitsun", Rule::Easter, 0, 0, 49},
    {"whit monday", "Whit Monday", Rule::Easter, 0, 0, 50},
    {"trinity sunday", "Trinity Sunday", Rule::Easter, 0, 0, 56},
    {"corpus christi", "Corpus Christi", Rule::Easter, 0, 0, 60},
    {"orthodox easter", "Orthodox Easter", Rule::Orthodox, 0, 0, 0},
    {"rosh hashanah", "Rosh Hashanah", Rule::Hebrew, 0, 1, 0, false, kFromSundown},
    {"jewish new year", "Rosh Hashanah", Rule::Hebrew, 0, 1, 0, false, kFromSundown},
    {"yom kippur", "Yom Kippur", Rule::Hebrew, 0, 10, 0, false, kFromSundown},
    {"hanukkah", "the first day of Hanukkah", Rule::Hebrew, 2, 25, 0, false, kFromSundown},
    {"chanukah", "the first day of Hanukkah", Rule::Hebrew, 2, 25, 0, false, kFromSundown},
    {"passover", "the first day of Passover", Rule::Hebrew, 7, 15, 0, false, kFromSundown},
    {"pesach", "the first day of Passover", Rule::Hebrew, 7, 15, 0, false, kFromSundown},
    {"ramadan", "the first day of Ramadan", Rule::Islamic, 8, 1, 0, false, kByUmmAlQura},
    {"start of ramadan", "the first day of Ramadan", Rule::Islamic, 8, 1, 0, false, kByUmmAlQura},
    {"eid al fitr", "Eid al-Fitr", Rule::Islamic, 9, 1, 0, false, kByUmmAlQura},
    {"eid ul fitr", "Eid al-Fitr", Rule::Islamic, 9, 1, 0, false, kByUmmAlQura},
    {"eid al adha", "Eid al-Adha", Rule::Islamic, 11, 10, 0, false, kByUmmAlQura},
}};

// 0 = Sunday.
int WeekdayNumber(const CivilDate& date) {
    return static_cast<int>(((DaysFromCivil(date) + 4) % 7 + 7) % 7);
}

// The first day of the Gregorian year on which the rule's calendar shows its month and day.
// ICU's calendars work it out: the Hebrew one by its fixed rules, the Islamic one from the
// Umm al-Qura tables. (ICU's astronomical Chinese calendar is not used: for some years, 2027
// and 2030 among them, its New Year is a day off the published one.)
std::optional<CivilDate> FromOtherCalendar(const HolidayRule& rule, int year) {
    const char* locale =
        rule.rule == Rule::Hebrew ? "en@calendar=hebrew" : "en@calendar=islamic-umalqura";
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(
        icu::TimeZone::createTimeZone("UTC"), icu::Locale(locale), status));
    if (U_FAILURE(status) || !calendar)
        return std::nullopt;
    const long long last = DaysFromCivil({year, 12, 31});
    for (long long day = DaysFromCivil({year, 1, 1}); day <= last; ++day) {
        calendar->setTime(static_cast<UDate>(day * 86400 + 43200) * 1000.0, status);
        const int month = calendar->get(UCAL_MONTH, status);
        const int dayOfMonth = calendar->get(UCAL_DATE, status);
        if (U_FAILURE(status))
            return std::nullopt;
        if (month == rule.month && dayOfMonth == rule.day)
            return CivilFromDays(day);
    }
    return std::nullopt;
}

CivilDate DateOf(const HolidayRule& rule, int year) {
    switch (rule.rule) {
    case Rule::Fixed:
        return {year, rule.month, rule.day};
    case Rule::NthWeekday: {
        if (rule.nth > 0) {
            const CivilDate first{year, rule.month, 1};
            const int shift = (rule.day - WeekdayNumber(first) + 7) % 7;
            return {year, rule.month, 1 + shift + 7 * (rule.nth - 1)};
        }
        // The last one: from the first day of the next month, back to the weekday.
        const long long nextMonth = DaysFromCivil(
            rule.month == 12 ? CivilDate{year + 1, 1, 1} : CivilDate{year, rule.month + 1, 1});
        const int weekday = WeekdayNumber(CivilFromDays(nextMonth - 1));
        return CivilFromDays(nextMonth - 1 - (weekday - rule.day + 7) % 7);
    }
    case Rule::Easter:
        return CivilFromDays(DaysFromCivil(EasterSunday(year)) + rule.nth);
    case Rule::Orthodox:
        return CivilFromDays(DaysFromCivil(OrthodoxEasterSunday(year)) + rule.nth);
    case Rule::Hebrew:
    case Rule::Islamic:
        if (const auto date = FromOtherCalendar(rule, year))
            return *date;
        return {0, 0, 0};
    }
    return {year, 1, 1};
}

// The words with possessives folded into their word: "mother 's day" -> "mothers day".
std::string HolidayKey(std::string_view words) {
    std::string key;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (words[i] == '\'') {
            if (!key.empty() && key.back() == ' ')
                key.pop_back();
            continue;
        }
        key += words[i];
    }
    return key;
}

bool IsYear(std::string_view word) {
    return word.size() == 4 && word.find_first_not_of("0123456789") == std::string_view::npos;
}

} // namespace

CivilDate EasterSunday(int year) {
    const int a = year % 19;
    const int b = year / 100;
    const int c = year % 100;
    const int d = b / 4;
    const int e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4;
    const int k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    const int month = (h + l - 7 * m + 114) / 31;
    const int day = (h + l - 7 * m + 114) % 31 + 1;
    return {year, month, day};
}

CivilDate OrthodoxEasterSunday(int year) {
    // Meeus' Julian algorithm gives a Julian calendar date; the Julian calendar runs behind
    // the Gregorian one by a number of days that grows by one each century not divisible by 400.
    const int a = year % 4;
    const int b = year % 7;
    const int c = year % 19;
    const int d = (19 * c + 15) % 30;
    const int e = (2 * a + 4 * b - d + 34) % 7;
    const int month = (d + e + 114) / 31;
    const int day = (d + e + 114) % 31 + 1;
    const int lag = year / 100 - year / 400 - 2;
    return CivilFromDays(DaysFromCivil({year, month, day}) + lag);
}

std::optional<Holiday> ReadHoliday(std::string_view words, const CivilDate& today) {
    std::string key = HolidayKey(words);
    // The year: "easter 2027", "easter of 2027", "easter in 2027", "2027 easter", "next year".
    int year = 0;
    const auto dropSuffix = [&](std::string_view suffix) {
        if (key.size() > suffix.size() &&
            key.compare(key.size() - suffix.size(), suffix.size(), suffix) == 0) {
            key.resize(key.size() - suffix.size());
            return true;
        }
        return false;
    };
    if (dropSuffix(" this year")) {
        year = today.year;
    } else if (dropSuffix(" next year")) {
        year = today.year + 1;
    } else if (dropSuffix(" last year")) {
        year = today.year - 1;
    } else if (key.size() > 5 && IsYear(std::string_view(key).substr(key.size() - 4)) &&
               key[key.size() - 5] == ' ') {
        year = std::atoi(key.c_str() + key.size() - 4);
        key.resize(key.size() - 5);
    } else if (key.size() > 5 && IsYear(std::string_view(key).substr(0, 4)) && key[4] == ' ') {
        year = std::atoi(key.c_str());
        key.erase(0, 5);
    }
    for (std::string_view joint : {" of", " in"}) {
        if (year)
            dropSuffix(joint);
    }
    for (const HolidayRule& rule : kHolidays) {
        if (key != rule.key)
            continue;
        CivilDate date = DateOf(rule, year ? year : today.year);
        if (!year && DaysFromCivil(date) < DaysFromCivil(today))
            date = DateOf(rule, today.year + 1);
        if (date.year == 0)
            return std::nullopt; // out of the other calendar's range
        std::string name = std::string(rule.name) + " " + std::to_string(date.year);
        if (rule.usa)
            name += " (in the United States)";
        return Holiday{std::move(name), date, std::string(rule.note)};
    }
    return std::nullopt;
}

} // namespace answerd
