// Time and date: local time and date anywhere from the IANA time zone database (tzdata through
// the date library), days between dates, weekdays, and sunrise and sunset from a city's
// coordinates with NOAA's solar calculation.
#pragma once

#include "CitySource.h"
#include "Finding.h"
#include "Intent.h"
#include "SourceKinds.h"

#include <ctime>
#include <optional>

namespace answerd {

struct CivilDate {
    int year;
    int month; // 1..12
    int day;
};

// "3 march", "march 3rd", "1 may 1990", "2024-06-01", "today", "tomorrow"; the year of today
// when none is given. nullopt when it is no date or no day of the calendar.
std::optional<CivilDate> ReadDate(std::string_view words, const CivilDate& today);

// Days since 1970-01-01 (negative before), proleptic Gregorian.
long long DaysFromCivil(const CivilDate& date);
// The date of a day number of DaysFromCivil.
CivilDate CivilFromDays(long long days);

struct SunEvent {
    enum Kind { At, AlwaysUp, AlwaysDown } kind = At;
    double utcMinutes = 0; // after midnight UTC of the date, for At
};

// Sunrise or sunset by NOAA's algorithm with the standard -0.833 degrees; AlwaysUp in the
// midnight sun, AlwaysDown in the polar night.
SunEvent SunEventOn(const CivilDate& date, double latitude, double longitude, bool sunrise);

class TimeSource {
public:
    bool Load(const CitySource& cities, std::string& error);
    // now: the moment of the question, in seconds since the epoch; here: that moment as the
    // service's local time.
    // The kinds of question this source answers and the sentences its findings name.
    static const SourceKinds& Kinds();

    Finding Answer(const Intent& intent, std::time_t now, const std::tm& here) const;

private:
    const CitySource* m_cities = nullptr;
};

} // namespace answerd
