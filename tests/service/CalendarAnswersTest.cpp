// The calendar's answers as the service gives them, asked on Tuesday, 14 May 2024 at 09:05
// UTC: holidays of a year and the moveable feasts, days in a month, weekdays asked after the
// date, bare leap years, and places asked about another day.
#include "AnswerRows.h"
#include "engine/Holidays.h"

#include <gtest/gtest.h>

#include <ctime>

namespace answerd {
namespace {

using CalendarCase = AnswerCase;

// Some rows can be checked against each other or by a rule when dates are added. Ash Wednesday is
// 46 days before Easter, so 28 March 2027 gives 10 February 2027. Thanksgiving is the fourth
// Thursday of November, the 25th in 2027. The years 1900 and 2100 divide by 100 but not by 400, so
// they are not leap years: hence 28 days for February 1900 and 365 for 2100.
class CalendarAnswersTest : public testing::TestWithParam<CalendarCase> {};

// A feast asked without a year means the next one. Easter 2024 fell on 31 March, before the day of
// the test, so the bare question expects 20 April 2025. Thanksgiving is still ahead, so the days
// are counted to 28 November 2024: 17 left in May, 153 from June to October and 28 in November
// make 198.
TEST_P(CalendarAnswersTest, Answers) {
    // The fixed moment settles every relative row, so moving it means new expected texts. London
    // keeps summer time in May, so 09:05 UTC reads 10:05 there, and Oslo is at UTC+2. In Sydney it
    // is already evening but still 14 May, so tomorrow is 15 May there too.
    expectAnswer(GetParam(), tuesdayMorning());
}

// Dates checked against published calendars of Easter and the US federal holidays.
INSTANTIATE_TEST_SUITE_P(
    Table, CalendarAnswersTest,
    testing::Values(
        CalendarCase{"HolidayWithYear", "new year 2031",
                     "New Year's Day 2031 is on Wednesday, 1 January 2031.", true},
        CalendarCase{"HolidayPast", "when was christmas 2000",
                     "Christmas 2000 was on Monday, 25 December 2000.", true},
        CalendarCase{"Easter", "when is easter 2027", "Easter 2027 is on Sunday, 28 March 2027.",
                     true},
        CalendarCase{"EasterNextWhenPassed", "when is easter",
                     "Easter 2025 is on Sunday, 20 April 2025.", true},
        CalendarCase{"EasterLate", "easter 2038", "Sunday, 25 April 2038", true},
        CalendarCase{"YearInItsOwnWords", "when does easter fall in 2028",
                     "Easter 2028 is on Sunday, 16 April 2028.", true},
        CalendarCase{"SunriseTomorrowFirst", "sunrise tomorrow in london", "on 15 May 2024", true},
        CalendarCase{"GoodFriday", "when is good friday 2026", "Friday, 3 April 2026", true},
        CalendarCase{"AshWednesday", "ash wednesday 2027", "Wednesday, 10 February 2027", true},
        CalendarCase{"Pentecost", "when is pentecost 2026", "Sunday, 24 May 2026", true},
        CalendarCase{"OrthodoxEaster", "orthodox easter 2026", "Sunday, 12 April 2026", true},
        CalendarCase{"HebrewCalendar", "when is rosh hashanah 2026",
                     "Rosh Hashanah 2026 is on Saturday, 12 September 2026 (it begins at sundown "
                     "the evening before).",
                     true},
        CalendarCase{"FirstDayOfAFeast", "when is passover 2027",
                     "The first day of Passover 2027 is on Thursday, 22 April 2027", true},
        CalendarCase{"IslamicCalendarSaysWhichOne", "when is ramadan 2026",
                     "The first day of Ramadan 2026 is on Wednesday, 18 February 2026 (by the Umm "
                     "al-Qura calendar",
                     true},
        CalendarCase{"NoAstronomicalChineseCalendar", "when is chinese new year 2027", "don't know",
                     false},
        CalendarCase{"ThanksgivingSaysWhere", "when is thanksgiving 2027",
                     "Thanksgiving 2027 (in the United States) is on Thursday, 25 November 2027.",
                     true},
        CalendarCase{"LastMondayOfMay", "memorial day 2026", "Monday, 25 May 2026", true},
        CalendarCase{"Possessive", "when is mother's day 2027", "Sunday, 9 May 2027", true},
        CalendarCase{"DaysUntilMoveableFeast", "how many days until thanksgiving",
                     "28 November 2024 is 198 days from today", true},
        CalendarCase{"BareHolidayIsAWord", "christmas", "(noun)", true},
        CalendarCase{"DaysInFebruaryOfLeapYear", "days in february 2024",
                     "February 2024 has 29 days.", true},
        CalendarCase{"DaysInFebruary1900", "how many days in february 1900",
                     "February 1900 has 28 days.", true},
        CalendarCase{"YearOfTheMonthApart", "how many days does february have in 2032",
                     "February 2032 has 29 days.", true},
        CalendarCase{"DaysInMonth", "how many days does april have", "April has 30 days.", true},
        CalendarCase{"DaysInFebruary", "how many days in february", "29 in a leap year", true},
        CalendarCase{"DaysInYear", "how many days in 2100", "2100 has 365 days.", true},
        CalendarCase{"DaysInWeekIsAUnit", "how many days in a week", "1 week = 7 days", true},
        CalendarCase{"DateThenWhatDay", "1 March 1990 was what day", "1 March 1990 was a Thursday.",
                     true},
        CalendarCase{"DateThenWhichDayOfWeek", "july 4 1776 was which day of the week",
                     "4 July 1776 was a Thursday.", true},
        CalendarCase{"BareLeapYear", "leap year 2024", "Yes, 2024 is a leap year", true},
        CalendarCase{"BareLeapYearAsked", "leap year 1900?", "No, 1900 is not a leap year", true},
        CalendarCase{"WhatDayTomorrow", "what day is it tomorrow",
                     "15 May 2024 will be a Wednesday.", true},
        CalendarCase{"SunsetTomorrow", "sunset in oslo tomorrow", "on 15 May 2024 (UTC+2)", true},
        CalendarCase{"SunriseToday", "sunrise in cairo today", "on 14 May 2024", true},
        CalendarCase{"SunriseOnADay", "sunrise in london on 21 december", "the sun rises at 08:0",
                     true},
        CalendarCase{"DateTomorrowThere", "date in sydney tomorrow",
                     "Tomorrow in Sydney, New South Wales, Australia is Wednesday, 15 May 2024.",
                     true},
        CalendarCase{"TimeNowThere", "time in london now", "it is 10:05", true},
        CalendarCase{"TimeOfAnotherDayIsNoQuestion", "time in tokyo tomorrow", "don't know",
                     false}),
    rowName);

// Easter Sunday by the computus against dates the churches publish, over centuries.
TEST(Computus, EasterSundays) {
    // Rows are filled by position as year, month, day, with months counted from 1, so 3 is March.
    struct Known {
        int year, month, day;
    };
    // Western Easter can fall from 22 March to 25 April. The rows for 1818 and 2285 sit on the
    // first limit and those for 1886 and 1943 on the last, where an error in the computus's
    // exceptions would show.
    for (const Known& k :
         {Known{1818, 3, 22}, Known{1886, 4, 25}, Known{1943, 4, 25}, Known{2000, 4, 23},
          Known{2008, 3, 23}, Known{2019, 4, 21}, Known{2285, 3, 22}}) {
        const CivilDate easter = EasterSunday(k.year);
        // The loop runs inside one test, so the year is printed to tell which row failed. EXPECT
        // lets the remaining years run after a mismatch.
        EXPECT_EQ(easter.month, k.month) << k.year;
        EXPECT_EQ(easter.day, k.day) << k.year;
    }
    // Orthodox Easter is reckoned in the Julian calendar, but these dates are Gregorian. In 2100
    // it falls on 18 April Julian, and the gap between the calendars has by then grown from 13
    // days to 14, which gives 2 May; a fixed 13 would give 1 May, a Saturday. In 2025 both Easters
    // share 20 April.
    for (const Known& k :
         {Known{2000, 4, 30}, Known{2024, 5, 5}, Known{2025, 4, 20}, Known{2100, 5, 2}}) {
        const CivilDate easter = OrthodoxEasterSunday(k.year);
        EXPECT_EQ(easter.month, k.month) << k.year;
        EXPECT_EQ(easter.day, k.day) << k.year;
    }
}

} // namespace
} // namespace answerd
