// Holidays and feasts by name: fixed days of the calendar, the United States' holidays that
// fall on a weekday of a month, the moveable feasts reckoned from Easter (the Gregorian
// computus, and the Julian one for the Orthodox Easter), and Jewish and Islamic feasts from
// ICU's Hebrew and Umm al-Qura calendars.
#pragma once

#include "TimeSource.h"

#include <optional>
#include <string>
#include <string_view>

namespace answerd {

struct Holiday {
    std::string name; // "Easter 2027", "Thanksgiving 2027 (in the United States)"
    CivilDate date;
    std::string note; // said after the date: " (it begins at sundown the evening before)"
};

// "easter 2027", "christmas", "good friday of 2026", "mother's day next year": the day in the
// year named, or else its next one from today (today included). nullopt when words name no
// holiday this knows.
std::optional<Holiday> ReadHoliday(std::string_view words, const CivilDate& today);

// Easter Sunday of a year in the Gregorian calendar (the anonymous Gregorian algorithm).
CivilDate EasterSunday(int year);
// Easter Sunday of the Orthodox churches: the Julian computus, as a Gregorian date.
CivilDate OrthodoxEasterSunday(int year);

} // namespace answerd
