/*
 * Answers calendar, clock, time zone and sun questions by turning dates into day numbers and doing
 * integer arithmetic on them. Load comes before any question about a place, because it stores the
 * city source and makes the zone database available. Answer takes an Intent, reads its words with
 * ReadDate, ReadHoliday or the city lookup, and returns a Finding that names a sentence and its
 * values. Plain calendar questions use the service's own date, while questions about a place
 * convert the moment now through InZone. SunEventOn works in UTC minutes, which Answer shifts to
 * local time at the end.
 */
#include "TimeSource.h"

#include "Holidays.h"

#include <date/tz.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace answerd {

namespace {

constexpr std::array<std::string_view, 12> kMonths = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};
constexpr std::array<std::string_view, 7> kWeekdays = {
    "Thursday", "Friday",  "Saturday", "Sunday",
    "Monday",   "Tuesday", "Wednesday"}; // 1970-01-01 was a Thursday

// Expects word in lower case. A full name, its first three letters or "sept" matches, so "mar"
// gives 3 while "marc" gives 0. The 0 also tells callers to try the word as a number.
int MonthOf(std::string_view word) {
    for (std::size_t i = 0; i < kMonths.size(); ++i) {
        std::string name(kMonths[i]);
        for (char& c : name)
            c = static_cast<char>(c | 0x20);
        if (word == name ||
            (word.size() >= 3 && word.size() <= name.size() &&
             name.compare(0, word.size(), word) == 0 && (word.size() == 3 || word == "sept")))
            return static_cast<int>(i) + 1;
    }
    return 0;
}

// Centuries are leap only when divisible by 400: 1900 is not, 2000 is.
bool LeapYear(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && LeapYear(y) ? 29 : days[m - 1];
}

// "3rd" -> 3; 0 when no day number.
int DayNumber(std::string_view word) {
    // The length test keeps a bare suffix such as "th" from being emptied. What is left must be
    // one or two digits, so "2024" gives 0 here and is left for YearNumber. The value can reach
    // 99; ReadDate holds it against the month's length.
    for (std::string_view suffix : {"st", "nd", "rd", "th"}) {
        if (word.size() > 2 && word.substr(word.size() - 2) == suffix)
            word.remove_suffix(2);
    }
    if (word.empty() || word.size() > 2 ||
        word.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    return std::atoi(std::string(word).c_str());
}

// Three or four digits only, so no word can be both a day and a year: "21" is a day, "800" a year.
// 0 stands for no year.
int YearNumber(std::string_view word) {
    if (word.size() < 3 || word.size() > 4 ||
        word.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    return std::atoi(std::string(word).c_str());
}

std::string DateText(const CivilDate& date) {
    return std::to_string(date.day) + " " +
           std::string(kMonths[static_cast<std::size_t>(date.month - 1)]) + " " +
           std::to_string(date.year);
}

// The % operator keeps the sign of the dividend, so 7 is added before the second one: day -1, 31
// December 1969, gives index 6, Wednesday.
std::string_view WeekdayOf(const CivilDate& date) {
    const long long days = DaysFromCivil(date);
    return kWeekdays[static_cast<std::size_t>(((days % 7) + 7) % 7)];
}

// Wraps minutes into one day first, so a sum that crossed midnight still prints a clock time: -30
// becomes 1410, "23:30", and 1500 becomes 60, "01:00".
std::string Clock(int minutes) {
    char buffer[8];
    minutes = ((minutes % 1440) + 1440) % 1440;
    std::snprintf(buffer, sizeof buffer, "%02d:%02d", minutes / 60, minutes % 60);
    return buffer;
}

// Takes seconds east of UTC. 19800 gives "UTC+5:30", 3600 gives "UTC+1" and 0 gives plain "UTC".
// The sign is taken off first, so that neither quotient nor remainder is negative.
std::string UtcOffset(long long seconds) {
    char buffer[48];
    const char sign = seconds < 0 ? '-' : '+';
    seconds = seconds < 0 ? -seconds : seconds;
    if (seconds % 3600 == 0)
        std::snprintf(buffer, sizeof buffer, "UTC%c%lld", sign, seconds / 3600);
    else
        std::snprintf(buffer, sizeof buffer, "UTC%c%lld:%02lld", sign, seconds / 3600,
                      (seconds % 3600) / 60);
    return seconds == 0 ? "UTC" : buffer;
}

struct ZoneMoment {
    CivilDate date;
    int minutes = 0; // after local midnight
    long long offset = 0;
    std::string abbreviation;
};

// Turns a moment into the wall clock of a zone. Flooring the local time to whole days gives the
// date, and what remains gives the minutes after midnight, so both come from the same instant.
std::optional<ZoneMoment> InZone(const std::string& zoneName, std::time_t now) {
    try {
        const date::time_zone* zone = date::locate_zone(zoneName);
        const auto moment = std::chrono::time_point_cast<std::chrono::seconds>(
            std::chrono::system_clock::from_time_t(now));
        const auto info = zone->get_info(moment);
        const auto local = zone->to_local(moment);
        const auto localDays = date::floor<date::days>(local);
        ZoneMoment out;
        out.date = CivilFromDays(localDays.time_since_epoch().count());
        out.minutes = static_cast<int>(
            std::chrono::duration_cast<std::chrono::minutes>(local - localDays).count());
        out.offset = info.offset.count();
        out.abbreviation = info.abbrev;
        return out;
    } catch (const std::exception&) {
        return std::nullopt; // a zone name the database lacks
    }
}

} // namespace

// Counts from 1 March of year 0, so that the leap day falls at the end of each counted year.
// 719468 is the number of days from there to 1970-01-01, and 146097 the days in a 400-year cycle.
// Day 0 gives era 4, doe 135080, yoe 369, doy 306 and mp 10, hence day 1, month 1 and year 1969 +
// 1.
CivilDate CivilFromDays(long long z) {
    z += 719468;
    // Integer division rounds towards zero, so negative values are first shifted to make it round
    // down: -1 must land in era -1, not 0.
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long y = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // mp counts months from March as 0, and (153 * mp + 2) / 5 is the number of days before that
    // month: 0, 31 and 61 for March, April and May.
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

// Reverses CivilFromDays with the same March-based year, so the constants of the two must agree.
// 1970-01-01 becomes year 1969 and mp 10, then doy 306 and doe 135080, and 4 * 146097 + 135080 -
// 719468 is 0. The date is not checked here.
long long DaysFromCivil(const CivilDate& date) {
    const long long y = date.year - (date.month <= 2);
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned mp = static_cast<unsigned>(date.month > 2 ? date.month - 3 : date.month + 9);
    const unsigned doy = (153 * mp + 2) / 5 + static_cast<unsigned>(date.day) - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// Tries a holiday first, then a single relative word or ISO date, then day, month and year words
// in any order. Words must be in lower case. Hyphens do not split the text, so "2024-06-01" stays
// one word.
std::optional<CivilDate> ReadDate(std::string_view text, const CivilDate& today) {
    std::vector<std::string> words;
    std::string current;
    for (char c : text) {
        if (c == ' ' || c == ',' || c == '/') {
            if (!current.empty())
                words.push_back(std::move(current));
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty())
        words.push_back(std::move(current));
    if (const auto holiday = ReadHoliday(text, today))
        return holiday->date;
    // "what day is it tomorrow"
    if (words.size() == 2 && words[0] == "it")
        words.erase(words.begin());
    if (words.size() == 1) {
        const long long base = DaysFromCivil(today);
        if (words[0] == "today" || words[0] == "now")
            return today;
        if (words[0] == "tomorrow")
            return CivilFromDays(base + 1);
        if (words[0] == "yesterday")
            return CivilFromDays(base - 1);
        // 2024-06-01
        int y = 0, m = 0, d = 0;
        char tail = 0;
        // The trailing %c catches anything after the date: "2024-06-01x" converts four items and
        // is refused. The month is checked before DaysInMonth uses it as an index.
        if (std::sscanf(words[0].c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) == 3 && m >= 1 &&
            m <= 12 && d >= 1 && d <= DaysInMonth(y, m))
            return CivilDate{y, m, d};
        return std::nullopt;
    }
    int day = 0, month = 0, year = 0;
    for (const std::string& word : words) {
        if (word == "of" || word == "on")
            continue;
        // Day, month and year can each be filled once, and a word that fits no free slot refuses
        // the whole text. "3/4/2024" takes 3 as the day and stops at 4, so the order of an
        // all-number date is not guessed.
        if (const int m = MonthOf(word); m && !month)
            month = m;
        else if (const int d = DayNumber(word); d && !day)
            day = d;
        else if (const int y = YearNumber(word); y && !year)
            year = y;
        else
            return std::nullopt;
    }
    if (!month || !day)
        return std::nullopt;
    if (!year)
        year = today.year;
    // Checked after the year is filled in, because "29 february" depends on it: with no year said,
    // it is a date only when today's year is a leap year.
    if (day > DaysInMonth(year, month))
        return std::nullopt;
    return CivilDate{year, month, day};
}

// Finds the UTC minute at which the sun's centre stands 90.833 degrees from the zenith. Angles are
// in degrees and multiplied by rad for each trigonometric call; longitude counts east as positive.
// The result is not reduced to 0..1440, so an event may fall on the neighbouring UTC day.
SunEvent SunEventOn(const CivilDate& date, double latitude, double longitude, bool sunrise) {
    constexpr double pi = 3.14159265358979323846;
    constexpr double rad = pi / 180.0;
    // Julian day at noon UTC of the date, then NOAA's spreadsheet formulas.
    const double julianDay = static_cast<double>(DaysFromCivil(date)) + 2440587.5 + 0.5;
    double minutes = 720;
    // The sun's position depends on the time of the event, which is not known yet. The first pass
    // assumes noon UTC, the second uses the time found by the first.
    for (int pass = 0; pass < 2; ++pass) {
        const double jd = julianDay - 0.5 + minutes / 1440.0;
        const double t = (jd - 2451545.0) / 36525.0;
        const double meanLongitude =
            std::fmod(280.46646 + t * (36000.76983 + t * 0.0003032), 360.0);
        const double meanAnomaly = 357.52911 + t * (35999.05029 - 0.0001537 * t);
        const double eccentricity = 0.016708634 - t * (0.000042037 + 0.0000001267 * t);
        const double center =
            std::sin(meanAnomaly * rad) * (1.914602 - t * (0.004817 + 0.000014 * t)) +
            std::sin(2 * meanAnomaly * rad) * (0.019993 - 0.000101 * t) +
            std::sin(3 * meanAnomaly * rad) * 0.000289;
        const double trueLongitude = meanLongitude + center;
        const double omega = 125.04 - 1934.136 * t;
        const double apparent = trueLongitude - 0.00569 - 0.00478 * std::sin(omega * rad);
        const double meanObliquity =
            23.0 + (26.0 + (21.448 - t * (46.815 + t * (0.00059 - t * 0.001813))) / 60.0) / 60.0;
        const double obliquity = meanObliquity + 0.00256 * std::cos(omega * rad);
        const double declination =
            std::asin(std::sin(obliquity * rad) * std::sin(apparent * rad)) / rad;
        const double y = std::tan(obliquity / 2 * rad) * std::tan(obliquity / 2 * rad);
        // Minutes by which sundial time runs ahead of mean time; 4 / rad turns radians into
        // degrees and those into minutes, 4 to a degree.
        const double equationOfTime =
            4 / rad *
            (y * std::sin(2 * meanLongitude * rad) -
             2 * eccentricity * std::sin(meanAnomaly * rad) +
             4 * eccentricity * y * std::sin(meanAnomaly * rad) *
                 std::cos(2 * meanLongitude * rad) -
             0.5 * y * y * std::sin(4 * meanLongitude * rad) -
             1.25 * eccentricity * eccentricity * std::sin(2 * meanAnomaly * rad));
        const double cosHour =
            std::cos(90.833 * rad) / (std::cos(latitude * rad) * std::cos(declination * rad)) -
            std::tan(latitude * rad) * std::tan(declination * rad);
        // Outside -1..1 no hour angle exists and acos would give NaN. Below -1 the sun stays above
        // the rising angle all day, above 1 it stays under it.
        if (cosHour < -1)
            return {SunEvent::AlwaysUp, 0};
        if (cosHour > 1)
            return {SunEvent::AlwaysDown, 0};
        const double hourAngle = std::acos(cosHour) / rad;
        // Solar noon comes 4 minutes earlier for each degree east. At 150 degrees west, leaving
        // out the equation of time, noon is 720 + 600 = 1320, and a sunset 90 degrees later is at
        // 1680, past the end of the UTC day.
        const double noon = 720 - 4 * longitude - equationOfTime;
        minutes = noon + (sunrise ? -4 * hourAngle : 4 * hourAngle);
    }
    return {SunEvent::At, minutes};
}

bool TimeSource::Load(const CitySource& cities, std::string& error) {
    // Only the address is kept, so cities must outlive this source.
    m_cities = &cities;
    try {
        // Both calls throw on failure. Looking up one known zone here shows at load time whether
        // the database can be used, instead of at the first question.
        date::get_tzdb();
        date::locate_zone("Europe/Paris");
    } catch (const std::exception& e) {
        error =
            std::string("cannot read the time zone database (Debian package tzdata): ") + e.what();
        return false;
    }
    return true;
}

Finding TimeSource::Answer(const Intent& intent, std::time_t now, const std::tm& here) const {
    const CivilDate today{here.tm_year + 1900, here.tm_mon + 1, here.tm_mday};
    switch (intent.ask) {
    case Ask::TodayDate:
        return Answered("today", {std::string(WeekdayOf(today)), DateText(today)}, kCalendar);
    case Ask::CurrentYear:
        return Answered("year", {std::to_string(today.year)}, kCalendar);
    case Ask::CurrentMonth:
        return Answered("month",
                        {std::string(kMonths[static_cast<std::size_t>(today.month - 1)]),
                         std::to_string(today.year)},
                        kCalendar);
    case Ask::TimeHere:
        return Answered("time.here", {Clock(here.tm_hour * 60 + here.tm_min)}, kService);
    case Ask::DaysBetween: {
        const auto from = ReadDate(intent.a, today);
        const auto to = ReadDate(intent.b, today);
        if (!from || !to)
            return NotMine();
        // The count leaves out the first day: 1 march to 3 march is 2. The sign is dropped below,
        // so the dates may come in either order.
        const long long days = DaysFromCivil(*to) - DaysFromCivil(*from);
        return Answered("days",
                        {std::to_string(days < 0 ? -days : days), DateText(*from), DateText(*to)},
                        kCalendar);
    }
    case Ask::DaysUntil: {
        auto date = ReadDate(intent.a, today);
        if (!date)
            return NotMine();
        // "until christmas": the next one, when this year's has passed and no year was said.
        if (DaysFromCivil(*date) < DaysFromCivil(today) &&
            intent.a.find(std::to_string(date->year)) == std::string::npos)
            date->year += 1;
        const long long days = DaysFromCivil(*date) - DaysFromCivil(today);
        if (days == 0)
            return Answered("days.today", {"0", DateText(*date)}, kCalendar);
        if (days < 0)
            return Answered("days", {std::to_string(-days), DateText(*date), DateText(today)},
                            kCalendar);
        return Answered("days.until", {std::to_string(days), DateText(*date), DateText(today)},
                        kCalendar);
    }
    case Ask::LeapYear: {
        const int year = YearNumber(intent.a);
        if (year == 0 && intent.a != "this year")
            return NotMine();
        const int asked = year ? year : today.year;
        return Answered(LeapYear(asked) ? "leap.yes" : "leap.no", {std::to_string(asked)},
                        kCalendar);
    }
    case Ask::HolidayDate: {
        // Bare words are a holiday only with their year: "new year 2031", not "christmas".
        if (intent.form == "{a}" && intent.a.find_first_of("0123456789") == std::string::npos)
            return NotMine();
        // "when does easter fall in 2028": the year in a slot of its own.
        const auto holiday =
            ReadHoliday(intent.b.empty() ? intent.a : intent.a + " " + intent.b, today);
        if (!holiday)
            return NotMine();
        const long long diff = DaysFromCivil(holiday->date) - DaysFromCivil(today);
        return Answered(diff < 0    ? "holiday.past"
                        : diff == 0 ? "holiday.today"
                                    : "holiday.future",
                        {holiday->name, std::string(WeekdayOf(holiday->date)),
                         DateText(holiday->date) + holiday->note},
                        kCalendar);
    }
    case Ask::DaysInMonth: {
        // "february 2024", "february", "april of 2023", "2024"
        int month = 0;
        int year = 0;
        // "february of 2024", "does february have in 2032": the year may be a slot of its own.
        const std::string asked = intent.b.empty() ? intent.a : intent.a + " " + intent.b;
        for (std::size_t start = 0; start < asked.size();) {
            const std::size_t end = std::min(asked.find(' ', start), asked.size());
            const std::string_view word(asked.data() + start, end - start);
            start = end + 1;
            if (word == "of" || word == "in" || word == "month")
                continue;
            if (const int m = MonthOf(word); m && !month)
                month = m;
            else if (const int y = YearNumber(word); y && !year)
                year = y;
            else
                return NotMine();
        }
        if (!month && !year)
            return NotMine();
        if (!month)
            return Answered("year.days", {std::to_string(year), LeapYear(year) ? "366" : "365"},
                            kCalendar);
        const std::string monthName(kMonths[static_cast<std::size_t>(month - 1)]);
        if (!year && month == 2)
            return Answered("month.days.february", {}, kCalendar);
        // 2001 is used when no year was said. February without a year has already returned, and
        // the other months have the same length in every year.
        return Answered("month.days",
                        {year ? monthName + " " + std::to_string(year) : monthName,
                         std::to_string(DaysInMonth(year ? year : 2001, month))},
                        kCalendar);
    }
    case Ask::WeekdayOf: {
        const auto date = ReadDate(intent.a, today);
        if (!date)
            return NotMine();
        const long long diff = DaysFromCivil(*date) - DaysFromCivil(today);
        return Answered(diff < 0    ? "weekday.past"
                        : diff == 0 ? "weekday.today"
                                    : "weekday.future",
                        {DateText(*date), std::string(WeekdayOf(*date))}, kCalendar);
    }
    case Ask::LocalTime:
    case Ask::LocalDate:
    case Ask::TimeZoneOf:
    case Ask::Sunrise:
    case Ask::Sunset: {
        if (!m_cities)
            return NotMine();
        // "sunset in oslo tomorrow", "time in london now", "sunrise in cairo on 21 june"
        std::string placeWords = intent.a;
        int dayOffset = intent.form.find(" tomorrow ") != std::string_view::npos ? 1 : 0;
        std::optional<CivilDate> onDate;
        // Cuts word off the end of placeWords only when a space and at least one more character
        // come before it, so the place is never emptied. "oslo tomorrow" becomes "oslo", while
        // "today" alone is left as it is.
        const auto dropLast = [&](std::string_view word) {
            if (placeWords.size() > word.size() + 1 &&
                placeWords.compare(placeWords.size() - word.size(), word.size(), word) == 0 &&
                placeWords[placeWords.size() - word.size() - 1] == ' ') {
                placeWords.resize(placeWords.size() - word.size() - 1);
                return true;
            }
            return false;
        };
        // The first match ends the chain, so at most one time word is dropped. These words mean
        // the present day and leave dayOffset as it was.
        if (dropLast("today") || dropLast("tonight") || dropLast("now") ||
            dropLast("this morning") || dropLast("this evening")) {
        } else if (dropLast("tomorrow")) {
            dayOffset = 1;
        } else if (dropLast("yesterday")) {
            dayOffset = -1;
        } else if (const std::size_t on = placeWords.rfind(" on ");
                   on != std::string::npos &&
                   (intent.ask == Ask::Sunrise || intent.ask == Ask::Sunset)) {
            // What follows the last " on " is cut off only if ReadDate can read it. In "newcastle
            // on tyne" it cannot, so the name stays whole.
            onDate = ReadDate(std::string_view(placeWords).substr(on + 4), today);
            if (onDate)
                placeWords.resize(on);
        }
        // The time of another day is no question; its date and its sun are.
        if ((dayOffset != 0 || onDate) &&
            (intent.ask == Ask::LocalTime || intent.ask == Ask::TimeZoneOf))
            return NotMine();
        // "time in georgia": the country and the US state are hours apart.
        const Country* country = m_cities->Countries().Find(placeWords);
        if (const UsState* state = m_cities->Countries().FindState(placeWords);
            state && country && !country->capital.empty())
            return Unknown("place.both", {country->name, country->capital, state->capital});
        const CityLookup place = m_cities->FindPlace(placeWords);
        if (!place.alternatives.empty() && intent.ask != Ask::TimeZoneOf)
            return Unknown("city.which",
                           {place.alternatives[0]->name,
                            m_cities->PlaceName(*place.alternatives[0], true) + " or another"});
        if (!place.city)
            return NotMine();
        const City& city = *place.city;
        const auto moment = InZone(city.timeZone, now);
        if (!moment)
            return Unknown("zone.unknown", {m_cities->PlaceName(city, false)});
        const std::string name = m_cities->PlaceName(city, false);
        const std::string offset = UtcOffset(moment->offset);
        if (intent.ask == Ask::TimeZoneOf)
            return Answered("zone", {name, city.timeZone, offset}, kTimeZones);
        if (intent.ask == Ask::LocalTime)
            return Answered("time.there",
                            {name, Clock(moment->minutes), std::string(WeekdayOf(moment->date)),
                             DateText(moment->date), offset},
                            kTimeZones);
        // "Tomorrow" and "yesterday" count from the date in the city, not the service's, since the
        // two can differ.
        const CivilDate day =
            onDate ? *onDate : CivilFromDays(DaysFromCivil(moment->date) + dayOffset);
        if (intent.ask == Ask::LocalDate)
            return Answered(dayOffset > 0   ? "date.there.tomorrow"
                            : dayOffset < 0 ? "date.there.yesterday"
                                            : "date.there",
                            {name, std::string(WeekdayOf(day)), DateText(day)}, kTimeZones);
        const bool rise = intent.ask == Ask::Sunrise;
        const SunEvent event = SunEventOn(day, city.latitude, city.longitude, rise);
        if (event.kind == SunEvent::AlwaysUp)
            return Answered("sun.up", {name, DateText(day)}, kSunData);
        if (event.kind == SunEvent::AlwaysDown)
            return Answered("sun.down", {name, DateText(day)}, kSunData);
        // The offset of that day's local time (at its noon, UTC): another day may have another
        // one; a change of offset at night moves the answer by minutes only.
        long long dayOffsetSeconds = moment->offset;
        std::string dayOffsetText = offset;
        if (day.year != moment->date.year || day.month != moment->date.month ||
            day.day != moment->date.day) {
            // Noon UTC is the day number * 86400 + 43200 seconds. If the lookup fails, the present
            // offset stays in use.
            if (const auto noon = InZone(
                    city.timeZone, static_cast<std::time_t>(DaysFromCivil(day) * 86400 + 43200))) {
                dayOffsetSeconds = noon->offset;
                dayOffsetText = UtcOffset(noon->offset);
            }
        }
        // The sum may leave 0..1440, and Clock wraps it: 1680 UTC minutes at an offset of -36000
        // seconds give 1080, "18:00".
        const int local = static_cast<int>(
            std::lround(event.utcMinutes + static_cast<double>(dayOffsetSeconds) / 60.0));
        return Answered(rise ? "sunrise" : "sunset",
                        {name, Clock(local), DateText(day), dayOffsetText}, kSunData);
    }
    default:
        return NotMine();
    }
}

// Built once on the first call and shared by reference. It names the Ask values handled in Answer
// and the sentences passed to Answered and Unknown there, so a new case needs its entries here
// too.
const SourceKinds& TimeSource::Kinds() {
    static const SourceKinds kinds{
        "time and calendar",
        {
            {Ask::TimeZoneOf, 0},
            {Ask::TodayDate, 0},
            {Ask::CurrentYear, 0},
            {Ask::CurrentMonth, 0},
            {Ask::TimeHere, 0},
            {Ask::LocalTime, 0},
            {Ask::LocalDate, 0},
            {Ask::DaysBetween, 0},
            {Ask::DaysUntil, 0},
            {Ask::WeekdayOf, 0},
            {Ask::LeapYear, 0},
            {Ask::HolidayDate, 0},
            {Ask::DaysInMonth, 0},
            {Ask::Sunrise, 0},
            {Ask::Sunset, 0},
        },
        {"city.which",
         "date.there",
         "days",
         "days.today",
         "days.until",
         "month",
         "sun.down",
         "sun.up",
         "time.here",
         "time.there",
         "today",
         "year",
         "zone",
         "zone.unknown",
         "leap.yes",
         "leap.no",
         "weekday.past",
         "weekday.today",
         "weekday.future",
         "sunrise",
         "sunset",
         "holiday.past",
         "holiday.today",
         "holiday.future",
         "month.days",
         "month.days.february",
         "year.days",
         "date.there.tomorrow",
         "date.there.yesterday",
         "place.both"},
    };
    return kinds;
}

} // namespace answerd
