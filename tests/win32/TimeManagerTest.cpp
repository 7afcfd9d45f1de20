/*
 * Tests the conversions between microsecond counts from 1900-01-01, calendar records and zone
 * offsets. The first half feeds CTimeManager's static functions with hand-built zones, so those
 * results do not depend on the machine's settings. The later tests go through the ITimeManager
 * service and compare it with the Windows calls, with its own inverse functions, or with
 * modelRecord, a second calendar written here. Expected values start as calendar dates: utcAt
 * turns them into counts and describe turns records into text for comparison. The last tests push
 * counts and fields to the ends of their integer ranges, where the arithmetic has to wrap instead
 * of overflowing.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "support/randomSupport.h"
#include "support/textSupport.h"
#include "vora/system/ITimeManager.h"
#include "vora/values/CDateTime.h"
#include "vora/win32/base/win32Support.h"
#include "vora/win32/system/CTimeManager.h"

namespace vora::win32 {
namespace {

// Zone offsets are whole minutes, so tests write them as multiples of this, and a remainder
// against it shows that an offset has no stray seconds.
constexpr std::int64_t microsPerMinute = 60'000'000;
constexpr std::int64_t microsPerHour = 60 * microsPerMinute;

/// The count of a UTC date and time.
std::int64_t utcAt(int year, int month, int day, int hour, int minute, int second = 0) {
    // The milliseconds stay 0, so a test that needs a finer count adds it to the result.
    // SystemTimeToFileTime does not read the day of the week, which also stays 0.
    SYSTEMTIME time{};
    time.wYear = static_cast<WORD>(year);
    time.wMonth = static_cast<WORD>(month);
    time.wDay = static_cast<WORD>(day);
    time.wHour = static_cast<WORD>(hour);
    time.wMinute = static_cast<WORD>(minute);
    time.wSecond = static_cast<WORD>(second);
    FILETIME fileTime{};
    // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
    // function with a result. A date Windows refuses is reported here, and the test goes on.
    EXPECT_TRUE(SystemTimeToFileTime(&time, &fileTime));
    return fileTimeToMicroseconds(&fileTime);
}

// Puts a record into one string, so a failed comparison shows the whole date at once. The zone
// fields (zoneMinutes, appliedOffset, zoneBias) are not in the text; a test that cares about them
// has to check them separately.
std::string describe(const TimeRecord& r) {
    // Nine fields of up to 11 characters could exceed this size; snprintf then cuts the text and
    // still ends it with a zero.
    char text[96];
    std::snprintf(text, sizeof text, "%d-%02d-%02d %02d:%02d:%02d.%03d.%03d day %d", r.year, r.month, r.day,
                  r.hour, r.minute, r.second, r.millisecond, r.microsecond, r.dayOfWeek);
    return text;
}

// Builds a clock reading without its day of the week: wDayOfWeek is 0 whatever the date. What is
// compared with a rule must therefore get its weekday from the date. 7 October 2023 shows it: if
// the 0 were taken for a Sunday, the first Saturday would come out as the 6th, and the expected 0
// would be 1.
SYSTEMTIME clockAt(int year, int month, int day, int hour, int minute, int second = 0, int millisecond = 0) {
    SYSTEMTIME time{};
    time.wYear = static_cast<WORD>(year);
    time.wMonth = static_cast<WORD>(month);
    time.wDay = static_cast<WORD>(day);
    time.wHour = static_cast<WORD>(hour);
    time.wMinute = static_cast<WORD>(minute);
    time.wSecond = static_cast<WORD>(second);
    time.wMilliseconds = static_cast<WORD>(millisecond);
    return time;
}

/// A transition in day-in-month form: month, weekday (0 = Sunday), occurrence (5 = last), hour.
SYSTEMTIME rule(int month, int weekday, int occurrence, int hour) {
    // wYear stays 0. In a TIME_ZONE_INFORMATION that marks the day-in-month form; with a year set,
    // Windows reads wDay as a plain date.
    SYSTEMTIME time{};
    time.wMonth = static_cast<WORD>(month);
    time.wDayOfWeek = static_cast<WORD>(weekday);
    time.wDay = static_cast<WORD>(occurrence);
    time.wHour = static_cast<WORD>(hour);
    return time;
}

// Bias is what Windows adds to local time to reach UTC, so its sign is opposite to the usual
// offset: central Europe has -60, and with the daylight bias of -60 the offset is -(-60 - 60) =
// 120 minutes. Each date is given in the local time in force just before the change. A date of
// zeros, whose month is 0, means the zone has no daylight saving.
TIME_ZONE_INFORMATION zone(int bias, SYSTEMTIME standardDate, SYSTEMTIME daylightDate,
                           int daylightBias = -60) {
    TIME_ZONE_INFORMATION info{};
    info.Bias = bias;
    info.StandardDate = standardDate;
    info.DaylightDate = daylightDate;
    info.DaylightBias = daylightBias;
    return info;
}

/// Central Europe: +1, +2 from the last Sunday of March 02:00 to the last Sunday of October 03:00.
const TIME_ZONE_INFORMATION centralEurope = zone(-60, rule(10, 0, 5, 3), rule(3, 0, 5, 2));
/// India: +5:30 all year.
const TIME_ZONE_INFORMATION india = zone(-330, SYSTEMTIME{}, SYSTEMTIME{}, 0);
/// Newfoundland: -3:30, -2:30 from the second Sunday of March to the first Sunday of November.
const TIME_ZONE_INFORMATION newfoundland = zone(210, rule(11, 0, 1, 2), rule(3, 0, 2, 2));
/// Eastern Australia: +10, +11 from the first Sunday of October to the first Sunday of April.
const TIME_ZONE_INFORMATION eastAustralia = zone(-600, rule(4, 0, 1, 3), rule(10, 0, 1, 2));

// India is left out, as it has no change to test around. The entries point at the constants above,
// which live as long as the program.
const struct NamedZone {
    const char* name;
    const TIME_ZONE_INFORMATION* zone;
} zonesWithDaylightSaving[] = {
    {"central Europe", &centralEurope},
    {"Newfoundland", &newfoundland},
    {"east Australia", &eastAustralia},
};

TEST(TimeManager, ComparesWithTransitionRules) {
    // March 2023 begins on a Wednesday, so its Sundays are the 5th and the 12th; March 2024 begins
    // on a Friday, which moves the second Sunday to the 10th.
    const SYSTEMTIME secondSundayOfMarch = rule(3, 0, 2, 2);
    const struct {
        SYSTEMTIME time;
        SYSTEMTIME rule;
        // The sign of time minus rule, as exactly -1, 0 or 1. For occurrence 5 the day falls back
        // a week when the month is too short: in February 2023 the fifth Sunday would be day 33,
        // so the 26th counts.
        int expected;
    } cases[] = {
        {clockAt(2023, 3, 12, 2, 0), secondSundayOfMarch, 0},  // 12 March 2023 is the second Sunday
        {clockAt(2023, 3, 12, 2, 0, 1), secondSundayOfMarch, 1},
        {clockAt(2023, 3, 12, 2, 0, 0, 1), secondSundayOfMarch, 1},
        {clockAt(2023, 3, 12, 1, 59, 59, 999), secondSundayOfMarch, -1},
        {clockAt(2023, 3, 12, 2, 1), secondSundayOfMarch, 1},
        {clockAt(2023, 3, 5, 23, 0), secondSundayOfMarch, -1},
        {clockAt(2023, 3, 13, 0, 0), secondSundayOfMarch, 1},
        {clockAt(2023, 2, 28, 23, 59), secondSundayOfMarch, -1},
        {clockAt(2023, 4, 1, 0, 0), secondSundayOfMarch, 1},
        {clockAt(2024, 3, 10, 2, 0), secondSundayOfMarch, 0},  // a leap year: another weekday on the 1st
        // Occurrence 5 is the last: February 2023 has four Sundays, April 2023 five.
        {clockAt(2023, 2, 26, 0, 0), rule(2, 0, 5, 0), 0},
        {clockAt(2023, 4, 30, 0, 0), rule(4, 0, 5, 0), 0},
        {clockAt(2023, 4, 23, 0, 0), rule(4, 0, 5, 0), -1},
        {clockAt(2023, 10, 1, 0, 0), rule(10, 0, 1, 0), 0},  // the month starts on the rule's weekday
        {clockAt(2023, 10, 7, 0, 0), rule(10, 6, 1, 0), 0},  // its first Saturday is the 7th
        {clockAt(2023, 10, 1, 0, 0), rule(10, 0, 0, 0), 1},  // occurrence 0 gives day 0
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CTimeManager::compareToRule(c.time, c.rule), c.expected)
            << c.time.wYear << '-' << c.time.wMonth << '-' << c.time.wDay << ' ' << c.time.wHour << ':'
            << c.time.wMinute << ':' << c.time.wSecond << '.' << c.time.wMilliseconds << " against month "
            << c.rule.wMonth << " occurrence " << c.rule.wDay;
    }
}

TEST(TimeManager, FindsTheOffsetOfAUTCCountByTheZoneRules) {
    const struct {
        const char* name;
        const TIME_ZONE_INFORMATION* zone;
        // Each change is tested shortly before and exactly at its instant. To get that instant,
        // take the rule's hour less the offset in force before it: Newfoundland springs forward at
        // 02:00 with -3:30, so at 05:30 UTC, and falls back at 02:00 with -2:30, so at 04:30 UTC.
        // Eastern Australia's 03:00 on 2 April is 16:00 UTC on 1 April.
        std::int64_t utc;
        // Local time minus UTC, the opposite sign of Bias. The new year cases have a local year
        // that differs from the UTC year: 23:30 UTC on 31 December is 00:30 on 1 January in
        // central Europe. In eastern Australia daylight saving runs across that boundary, because
        // its start lies later in the year than its end.
        int offsetMinutes;
    } cases[] = {
        {"CET winter", &centralEurope, utcAt(2023, 1, 15, 12, 0), 60},
        {"CET before spring", &centralEurope, utcAt(2023, 3, 26, 0, 59, 59), 60},
        {"CET spring", &centralEurope, utcAt(2023, 3, 26, 1, 0), 120},
        {"CET summer", &centralEurope, utcAt(2023, 7, 1, 0, 0), 120},
        {"CET before autumn", &centralEurope, utcAt(2023, 10, 29, 0, 59, 59), 120},
        {"CET autumn", &centralEurope, utcAt(2023, 10, 29, 1, 0), 60},
        {"CET new year", &centralEurope, utcAt(2023, 12, 31, 23, 30), 60},
        {"India", &india, utcAt(2023, 7, 1, 20, 0), 330},
        {"India next day", &india, utcAt(2023, 12, 31, 19, 0), 330},
        {"NST before spring", &newfoundland, utcAt(2023, 3, 12, 5, 29), -210},
        {"NST spring", &newfoundland, utcAt(2023, 3, 12, 5, 30), -150},
        {"NST before autumn", &newfoundland, utcAt(2023, 11, 5, 4, 29), -150},
        {"NST autumn", &newfoundland, utcAt(2023, 11, 5, 4, 30), -210},
        {"NST new year", &newfoundland, utcAt(2024, 1, 1, 2, 0), -210},
        {"AEST summer", &eastAustralia, utcAt(2023, 1, 15, 0, 0), 660},
        {"AEST before autumn", &eastAustralia, utcAt(2023, 4, 1, 15, 59), 660},
        {"AEST autumn", &eastAustralia, utcAt(2023, 4, 1, 16, 0), 600},
        {"AEST winter", &eastAustralia, utcAt(2023, 7, 1, 0, 0), 600},
        {"AEST before spring", &eastAustralia, utcAt(2023, 9, 30, 15, 59), 600},
        {"AEST spring", &eastAustralia, utcAt(2023, 9, 30, 16, 0), 660},
        {"AEST new year", &eastAustralia, utcAt(2023, 12, 31, 13, 30), 660},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CTimeManager::ruleOffsetAtUTC(*c.zone, c.utc), c.offsetMinutes * microsPerMinute) << c.name;
    }
}

TEST(TimeManager, FindsTheOffsetOfALocalCountByTheZoneRules) {
    const struct {
        const char* name;
        const TIME_ZONE_INFORMATION* zone;
        // A local clock reading. utcAt serves here just to turn calendar fields into a count; the
        // value is not an instant.
        std::int64_t local;
        // In the skipped hour and in the repeated one the daylight offset is expected, since the
        // reading is compared with the rules as it stands: 02:30 is past the spring rule of 02:00
        // and still before the autumn rule of 03:00.
        int offsetMinutes;
    } cases[] = {
        {"CET before spring", &centralEurope, utcAt(2023, 3, 26, 1, 59), 60},
        {"CET skipped hour", &centralEurope, utcAt(2023, 3, 26, 2, 30), 120},
        {"CET after spring", &centralEurope, utcAt(2023, 3, 26, 3, 0), 120},
        {"CET repeated hour", &centralEurope, utcAt(2023, 10, 29, 2, 30), 120},
        {"CET after autumn", &centralEurope, utcAt(2023, 10, 29, 3, 0), 60},
        {"India", &india, utcAt(2023, 3, 26, 2, 30), 330},
        {"NST summer", &newfoundland, utcAt(2023, 6, 1, 12, 0), -150},
        {"AEST summer", &eastAustralia, utcAt(2023, 12, 25, 12, 0), 660},
        {"AEST winter", &eastAustralia, utcAt(2023, 6, 25, 12, 0), 600},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CTimeManager::ruleOffsetAtLocal(*c.zone, c.local), c.offsetMinutes * microsPerMinute)
            << c.name;
    }
}

// Every local time of the days around both changes finds its instant again, and the offset is
// looked up for the local time, not for the local count read as UTC.
TEST(TimeManager, TurnsLocalTimesBackIntoTheirInstantsAroundChanges) {
    for (const auto& [name, info] : zonesWithDaylightSaving) {
        // findUTCForLocal takes the offset as a function of a UTC count, so a test can hand it a
        // zone's rules, as here, or a constant.
        const auto offsetAt = [info](std::int64_t utc) { return CTimeManager::ruleOffsetAtUTC(*info, utc); };
        const auto toLocal = [&offsetAt](std::int64_t utc) { return utc + offsetAt(utc); };
        // These are the two changes of each of the three zones in 2023. Each zone runs through the
        // six of them, so it also passes days on which its own clock does not change.
        for (const std::int64_t change :
             {utcAt(2023, 3, 26, 1, 0), utcAt(2023, 10, 29, 1, 0), utcAt(2023, 3, 12, 5, 30),
              utcAt(2023, 11, 5, 4, 30), utcAt(2023, 4, 1, 16, 0), utcAt(2023, 9, 30, 16, 0)}) {
            // The 26 hours on either side take in the local day of the change for the offsets used
            // here. The uneven step, 7 minutes and 123456 microseconds, gives varying seconds and
            // microseconds, so a result rounded to the minute would fail.
            for (std::int64_t utc = change - 26 * microsPerHour; utc <= change + 26 * microsPerHour;
                 utc += 7 * microsPerMinute + 123'456) {
                const std::int64_t local = toLocal(utc);
                // The result is compared as local time and not with utc, because two instants can
                // share one reading: on 29 October 02:30 in central Europe is both 00:30 and 01:30
                // UTC.
                const std::int64_t found = CTimeManager::findUTCForLocal(local, offsetAt);
                // In the hour a change back repeats, found may be the other instant of that time.
                EXPECT_EQ(toLocal(found), local) << name << " at " << utc;
            }
        }
    }
}

// A skipped reading has no instant, so the offset from before the change is expected to apply:
// 02:30 less one hour is 01:30 UTC, which the clock in central Europe shows as 03:30. This differs
// from ruleOffsetAtLocal, which gives the daylight offset for the same reading; that offset would
// lead back to 01:30 local time.
TEST(TimeManager, MovesTimesTheClockSkipsForward) {
    const struct {
        const char* name;
        const TIME_ZONE_INFORMATION* zone;
        std::int64_t local;
        std::int64_t utc;
    } cases[] = {
        {"CET", &centralEurope, utcAt(2023, 3, 26, 2, 30), utcAt(2023, 3, 26, 1, 30)},
        {"NST", &newfoundland, utcAt(2023, 3, 12, 2, 30), utcAt(2023, 3, 12, 6, 0)},
        {"AEST", &eastAustralia, utcAt(2023, 10, 1, 2, 30), utcAt(2023, 9, 30, 16, 30)},
    };
    for (const auto& c : cases) {
        const auto offsetAt = [&c](std::int64_t utc) { return CTimeManager::ruleOffsetAtUTC(*c.zone, utc); };
        EXPECT_EQ(CTimeManager::findUTCForLocal(c.local, offsetAt), c.utc) << c.name;
    }
}

TEST(TimeManager, BreaksCountsIntoUTCRecords) {
    const P<ITimeManager>& times = ITimeManager::get();
    const struct {
        // The millisecond and microsecond fields split the count's last six digits: 1500 gives 1
        // and 500, and 789'012 gives 789 and 12. Counts below zero go down to the earlier moment,
        // so -1 is the last microsecond of 1899 and not the first of 1900.
        std::int64_t micros;
        TimeRecord expected;
    } cases[] = {
        {0, {1900, 1, 1, 0, 0, 0, 0, 0, 1}},  // a Monday
        {1, {1900, 1, 1, 0, 0, 0, 0, 1, 1}},
        {1500, {1900, 1, 1, 0, 0, 0, 1, 500, 1}},
        {-1, {1899, 12, 31, 23, 59, 59, 999, 999, 0}},
        {utcAt(2000, 2, 29, 12, 34, 56) + 789'012, {2000, 2, 29, 12, 34, 56, 789, 12, 2}},
    };
    for (const auto& [micros, e] : cases) {
        const TimeRecord r = times->microsToTime(micros);
        EXPECT_EQ(describe(r), describe(e)) << micros;
        EXPECT_EQ(r.zoneMinutes, 0);
        EXPECT_EQ(r.appliedOffset, 0);
        TimeRecord back = r;
        // No expected record falls on a Saturday, so a 6 that is still there afterwards shows that
        // timeToMicros did not write the weekday into its argument.
        back.dayOfWeek = 6;
        // The count comes back without the part below a millisecond: 1500 returns as 1000, and -1
        // as -1 - 999 = -1000.
        EXPECT_EQ(times->timeToMicros(back), micros - r.microsecond) << "the microsecond field is not read";
        EXPECT_EQ(back.dayOfWeek, e.dayOfWeek);
    }
}

// The machine's own zone (UTC on the build machines) through the live service, against the
// Windows conversion.
TEST(TimeManager, AgreesWithWindowsOnTheMachinesZone) {
    const P<ITimeManager>& times = ITimeManager::get();
    const std::int64_t now = times->getTimeMicros();
    // 400 days each way is more than a year, so a zone with yearly changes has them on both sides
    // of now. A step of a little over 29 hours also moves the time of day along from one sample to
    // the next.
    for (std::int64_t utc = now - 400 * 24 * microsPerHour; utc < now + 400 * 24 * microsPerHour;
         utc += 29 * microsPerHour + 17 * microsPerMinute + 654'321) {
        FILETIME fileTime{};
        microsecondsToFileTime(utc, &fileTime);
        SYSTEMTIME utcClock{}, localClock{};
        // ASSERT, since after a failed call the clocks would hold zeros and the comparisons below
        // would mean nothing. The null zone in the next call selects the zone set on the machine.
        ASSERT_TRUE(FileTimeToSystemTime(&fileTime, &utcClock));
        ASSERT_TRUE(SystemTimeToTzSpecificLocalTime(nullptr, &utcClock, &localClock));
        const TimeRecord local = times->microsToLocalTime(utc);
        // SYSTEMTIME ends at milliseconds, so the last three digits come from the count. That
        // works because the offset is whole minutes and leaves them alone, and because counts near
        // the present are positive, so the remainder is too.
        EXPECT_EQ(describe(local),
                  describe({localClock.wYear, localClock.wMonth, localClock.wDay, localClock.wHour,
                            localClock.wMinute, localClock.wSecond, localClock.wMilliseconds,
                            static_cast<std::int32_t>(utc % 1000), localClock.wDayOfWeek}))
            << utc;
        // The offset is reported in several places, which have to agree: in the record as
        // microseconds and as minutes, and from getLocalTimeBias for the same count.
        EXPECT_EQ(local.appliedOffset, times->getLocalTimeBias(utc));
        EXPECT_EQ(std::int64_t{local.zoneMinutes} * microsPerMinute, local.appliedOffset);
        EXPECT_EQ(local.zoneBias, times->getTimeZoneBias());
        // Back to the millisecond; in an hour that a change repeats, possibly to its other instant.
        const std::int64_t back = times->localTimeToMicros(local);
        TimeRecord again = times->microsToLocalTime(back);
        // localTimeToMicros drops the microseconds, as the zero remainder checked below shows.
        // They are copied over so that the comparison covers the other fields only.
        again.microsecond = local.microsecond;
        EXPECT_EQ(describe(again), describe(local)) << utc;
        EXPECT_EQ(back % 1000, 0);
        // The counts keep their microseconds.
        EXPECT_EQ((times->utcToLocalMicros(utc) - utc) % microsPerMinute, 0);
        // utc is read as if it were a local count here. The result is another instant, so only the
        // remainder is checked: a shift by whole minutes keeps seconds, milliseconds and
        // microseconds.
        EXPECT_EQ((times->localToUTCMicros(utc) - utc) % microsPerMinute, 0);
    }
}

TEST(TimeManager, ReadsTheClock) {
    const P<ITimeManager>& times = ITimeManager::get();
    FILETIME before{}, after{};
    // The two direct readings enclose the service's, so the order of the four calls is what the
    // test relies on. It also assumes that the system clock is not set back in between.
    GetSystemTimeAsFileTime(&before);
    const std::int64_t micros = times->getTimeMicros();
    const std::int64_t millis = times->getTimeMillis();
    GetSystemTimeAsFileTime(&after);
    EXPECT_LE(fileTimeToMicroseconds(&before), micros);
    // Compared in milliseconds, because the millisecond reading has lost its lower digits: a
    // microsecond reading of 1999 followed by a millisecond reading of 1 is in order.
    EXPECT_LE(micros / 1000, millis);
    EXPECT_LE(millis, fileTimeToMilliseconds(&after));

    // One reading: the zone is the offset applied, not the difference of two clocks' hours.
    const TimeRecord local = times->getLocalTime();
    EXPECT_EQ(std::int64_t{local.zoneMinutes} * microsPerMinute, local.appliedOffset);
    // The offset is looked up for the slightly earlier reading, which gives the same value unless
    // a change of the zone falls between the two.
    EXPECT_EQ(local.appliedOffset, times->getLocalTimeBias(micros));
    const TimeRecord utc = times->getUTCTime();
    EXPECT_GE(utc.year, 2023);
    EXPECT_EQ(utc.zoneMinutes, 0);
}

TEST(TimeManager, ConvertsRecordsBetweenUTCAndLocal) {
    const P<ITimeManager>& times = ITimeManager::get();
    // The 250'125 fills both the millisecond (250) and the microsecond (125). The record
    // conversions have to keep both, unlike timeToMicros, which drops the microsecond. Coming back
    // to the same UTC record needs a local time that occurs once, not one from a repeated hour.
    const std::int64_t utc = utcAt(2023, 7, 14, 9, 41, 7) + 250'125;
    const TimeRecord local = times->utcToLocal(times->microsToTime(utc));
    EXPECT_EQ(describe(local), describe(times->microsToLocalTime(utc)));
    EXPECT_EQ(local.appliedOffset, times->getLocalTimeBias(utc));
    EXPECT_EQ(describe(times->localToUTC(local)), describe(times->microsToTime(utc)));
}

TEST(TimeManager, FormatsDateAndTimeInTheUsersLocale) {
    const P<ITimeManager>& times = ITimeManager::get();
    const std::int64_t micros = utcAt(2023, 7, 14, 9, 41, 7);
    const String date = times->formatDate(micros);
    const String time = times->formatTime(micros);
    // Order, separators and the form of the hour depend on the user's locale, so only the year and
    // the minute are looked for. The combined form is then pinned to the two parts with one space
    // between them.
    EXPECT_NE(test::toUtf8(date).find("2023"), std::string::npos) << test::toUtf8(date);
    EXPECT_NE(test::toUtf8(time).find("41"), std::string::npos) << test::toUtf8(time);
    EXPECT_EQ(test::toUtf8(times->formatDateTime(micros)), test::toUtf8(date) + " " + test::toUtf8(time));
}

constexpr std::int64_t int64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t int64Min = std::numeric_limits<std::int64_t>::min();
// FILETIME counts intervals of 100 nanoseconds from 1601-01-01. Up to 1900 that is 299 years with
// 72 leap days, so 109'207 days of 864'000'000'000 intervals each.
constexpr std::uint64_t fileTimeAt1900 = 94'354'848'000'000'000;
constexpr std::int64_t microsAt1601 = -static_cast<std::int64_t>(fileTimeAt1900 / 10);
constexpr std::uint64_t fileTimePerDay = 864'000'000'000;

// Sums and differences that may leave the range are formed unsigned, where wrapping is defined,
// and turned back here; the same sum in signed integers would be undefined behaviour.
std::int64_t wrap(std::uint64_t value) {
    return static_cast<std::int64_t>(value);
}

/// The UTC record of a count as the rule gives it, over a calendar of its own: the count becomes a
/// FILETIME in 64 bits with wrap-around; one beyond the last FILETIME a SYSTEMTIME can hold gives a
/// record of zeros, whose count is that of 1601-01-01; the microsecond is what the count holds
/// beyond its millisecond when that lies between 1 and 999. Also gives the count of the record's
/// fields, year to millisecond.
TimeRecord modelRecord(std::int64_t micros, std::int64_t* fieldsCount = nullptr) {
    const std::uint64_t fileTime = (static_cast<std::uint64_t>(micros) + fileTimeAt1900 / 10) * 10;
    TimeRecord r;
    // Stands for the record of zeros, and is replaced below when the count has a date.
    std::int64_t back = microsAt1601;
    if (fileTime >> 63 == 0) {
        std::uint64_t days = fileTime / fileTimePerDay;
        // Whatever is finer than a millisecond is cut off here and returns only through the
        // microsecond below.
        const std::uint64_t within = fileTime % fileTimePerDay / 10'000;  // milliseconds of the day
        r.dayOfWeek = static_cast<std::int32_t>((days + 1) % 7);          // 1601-01-01 was a Monday
        // 400 years have 400 * 365 + 97 = 146'097 days. Since 1601 opens such a cycle, the leap
        // days come at the end of each group of 4 years and of the whole cycle, which lets plain
        // divisions find the year.
        std::uint64_t year = 1601 + 400 * (days / 146'097);
        days %= 146'097;
        // The cap handles the last day of a cycle. For 2000-12-31, 146'096 days are left, and
        // dividing by 36'524 gives 4, a century too many. With 3, the rest becomes 24 groups of
        // four years and 1460 days; the cap on the years does the same again and leaves day 365 of
        // the year 2000.
        const std::uint64_t centuries = std::min<std::uint64_t>(days / 36'524, 3);
        days -= centuries * 36'524;
        year += 100 * centuries + 4 * (days / 1461);
        days %= 1461;
        const std::uint64_t years = std::min<std::uint64_t>(days / 365, 3);
        days -= years * 365;
        year += years;
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        const int lengths[] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        // days now counts from 0 within the year and is less than the year's length, so the loop
        // stops before the end of the table. For 29 February it starts at 59; taking off January's
        // 31 leaves 28, which is less than 29, so the day is 28 + 1.
        int month = 0;
        while (days >= static_cast<std::uint64_t>(lengths[month])) days -= lengths[month++];
        r.year = static_cast<std::int32_t>(year);
        r.month = month + 1;
        r.day = static_cast<std::int32_t>(days + 1);
        r.hour = static_cast<std::int32_t>(within / 3'600'000);
        r.minute = static_cast<std::int32_t>(within / 60'000 % 60);
        r.second = static_cast<std::int32_t>(within / 1000 % 60);
        r.millisecond = static_cast<std::int32_t>(within % 1000);
        // Cutting the FILETIME down to the millisecond before subtracting makes the division by 10
        // exact, also before 1900: for -1 the result is -1000, which leaves 999 for the
        // microsecond.
        back = wrap(fileTime - fileTime % 10'000 - fileTimeAt1900) / 10;
    }
    // For a count whose FILETIME wrapped, the record shows a different time and this difference is
    // far from zero, so the microsecond becomes 0.
    const std::int64_t below = wrap(static_cast<std::uint64_t>(micros) - static_cast<std::uint64_t>(back));
    r.microsecond = below > 0 && below < 1000 ? static_cast<std::int32_t>(below) : 0;
    if (fieldsCount) *fieldsCount = back;
    return r;
}

/// The counts where a conversion changes its arithmetic: 1601, 1900, the last count whose FILETIME
/// holds in 63 bits, the top of the range less the offset from 1601 (where adding it wraps), and
/// the ends of the counts whose product with 1000 still fits.
constexpr std::int64_t timeBoundaries[] = {
    microsAt1601,
    0,
    static_cast<std::int64_t>((std::uint64_t{1} << 63) / 10 - fileTimeAt1900 / 10),
    int64Max - static_cast<std::int64_t>(fileTimeAt1900 / 10),
    int64Max / 1000,
    int64Min / 1000,
    int64Min - microsAt1601,
};

// Every count, the ends of the range included, has a record and an offset: the arithmetic wraps in
// 64 bits and nothing overflows.
TEST(TimeManager, ConvertsEveryCountAsTheRuleSays) {
    const P<ITimeManager>& times = ITimeManager::get();
    // The seed goes into the trace below, so that a failing run can be repeated.
    const std::uint64_t seed = test::randomTestSeed(20'261'229);
    std::mt19937_64 random(seed);
    std::vector<std::int64_t> counts = {int64Min, int64Min + 1, -1, 1, int64Max - 1, int64Max};
    for (const std::int64_t boundary : timeBoundaries) {
        // One microsecond to either side tests the boundary itself; the larger steps go just
        // beyond a second below it and just short of one above it.
        for (const std::int64_t step : {-1'000'001, -1, 0, 1, 999'999}) {
            counts.push_back(wrap(static_cast<std::uint64_t>(boundary) + static_cast<std::uint64_t>(step)));
        }
    }
    for (int i = 0; i < 400; ++i) counts.push_back(test::edgyInt64(random, timeBoundaries));

    for (const std::int64_t micros : counts) {
        SCOPED_TRACE(testing::Message() << "seed " << seed << ", count " << micros);
        const TimeRecord utc = times->microsToTime(micros);
        std::int64_t fieldsCount = 0;
        const TimeRecord model = modelRecord(micros, &fieldsCount);
        // ASSERT, because the checks below build on this record; one mismatch ends the test.
        ASSERT_EQ(describe(utc), describe(model));
        EXPECT_EQ(utc.appliedOffset, 0);
        // The same number is read as milliseconds here, so large ones also exercise the product
        // with 1000. The two paths have to agree, wrapped or not.
        EXPECT_EQ(describe(times->millisToTime(micros)),
                  describe(times->microsToTime(millisToMicros(micros))));
        const CDateTime value = CDateTime::utcFromMicros(micros);
        // CDateTime is compared down to the second. The fields left out of both braces are zero,
        // so the texts differ only where one of the six values does.
        EXPECT_EQ(describe({value.getYear(), value.getMonth(), value.getDay(), value.getHour(),
                            value.getMinute(), value.getSecond()}),
                  describe({model.year, model.month, model.day, model.hour, model.minute, model.second}));
        TimeRecord back = utc;
        back.dayOfWeek = -1;
        EXPECT_EQ(times->timeToMicros(back), fieldsCount);
        // The record of zeros names no date, so its weekday is not compared, though its count is.
        if (utc.year != 0) {
            EXPECT_EQ(back.dayOfWeek, model.dayOfWeek);
        }

        // The local forms: the offset is whole minutes within a day, applied with wrap-around.
        const std::int64_t offset = times->getLocalTimeBias(micros);
        EXPECT_EQ(offset % microsPerMinute, 0);
        EXPECT_LE(offset < 0 ? -offset : offset, 24 * microsPerHour);
        const TimeRecord local = times->microsToLocalTime(micros);
        EXPECT_EQ(local.appliedOffset, offset);
        EXPECT_EQ(std::int64_t{local.zoneMinutes} * microsPerMinute, offset);
        // A local record has to equal the UTC record of the shifted count, so the one model serves
        // both. The addition wraps because near the ends of the range the offset can carry the
        // count past them.
        EXPECT_EQ(describe(local), describe(modelRecord(CTimeManager::wrappingAdd(micros, offset))));
        EXPECT_EQ(describe(times->millisToLocalTime(micros)),
                  describe(times->microsToLocalTime(millisToMicros(micros))));
        // The wrapping difference gives the shift even when the conversion went past the end:
        // int64Max moved up by an hour lands near int64Min, and the subtraction still yields one
        // hour.
        const std::int64_t toUTC = CTimeManager::wrappingSubtract(times->localToUTCMicros(micros), micros);
        EXPECT_EQ(toUTC % microsPerMinute, 0);
        EXPECT_LE(toUTC < 0 ? -toUTC : toUTC, 24 * microsPerHour);
        const CDateTime localValue = CDateTime::localFromMicros(micros);
        EXPECT_EQ(describe({localValue.getYear(), localValue.getMonth(), localValue.getDay(),
                            localValue.getHour(), localValue.getMinute(), localValue.getSecond()}),
                  describe({local.year, local.month, local.day, local.hour, local.minute, local.second}));
        EXPECT_EQ(localValue.getZone(), local.zoneMinutes);
        // The result is not compared; the call only has to return for each of these records.
        times->localTimeToMicros(local);
    }
}

// A record's fields come from callers that did not test them: a day of week comes out for any.
TEST(TimeManager, GivesADayOfWeekForAnyRecord) {
    const P<ITimeManager>& times = ITimeManager::get();
    const std::int32_t int32Max = std::numeric_limits<std::int32_t>::max();
    const std::int32_t int32Min = std::numeric_limits<std::int32_t>::min();
    for (const std::int32_t field : {int32Min, int32Min + 1, -1, 0, 13, int32Max - 1, int32Max}) {
        // A pointer to member lets one loop put each value into each of the four fields in turn,
        // with the rest of the record left at 29 February 2024.
        for (std::int32_t TimeRecord::*member :
             {&TimeRecord::year, &TimeRecord::month, &TimeRecord::day, &TimeRecord::microsecond}) {
            // The weekday starts at -1, outside the range tested below, so a record that
            // timeToMicros left alone would fail.
            TimeRecord record{2024, 2, 29, 0, 0, 0, 0, 0, -1};
            record.*member = field;
            const std::string context = std::to_string(field) + " in " + describe(record);
            times->timeToMicros(record);
            EXPECT_GE(record.dayOfWeek, 0) << context;
            EXPECT_LE(record.dayOfWeek, 6) << context;
            times->localTimeToMillis(record);
            // A zone conversion of a record Windows cannot take gives it back unchanged.
            for (const TimeRecord& converted : {times->localToUTC(record), times->utcToLocal(record)}) {
                // Either outcome passes, since some of the values, such as day 13, make a good
                // date and others do not. By now record carries the weekday that timeToMicros
                // wrote, and that weekday is part of the text compared.
                EXPECT_TRUE(describe(converted) == describe(record) ||
                            (converted.month >= 1 && converted.month <= 12 && converted.day >= 1))
                    << context << " gave " << describe(converted);
            }
        }
    }
    // Out of range fields count on.
    TimeRecord thirteenth{2023, 13, 1, 0, 0, 0, 0, 0, -1};
    times->timeToMicros(thirteenth);
    EXPECT_EQ(thirteenth.dayOfWeek, 1) << "month 13 of 2023 is January 2024, which began on a Monday";
    TimeRecord dayZero{2024, 3, 0, 0, 0, 0, 0, 0, -1};
    times->timeToMicros(dayZero);
    EXPECT_EQ(dayZero.dayOfWeek, 4) << "day 0 of March 2024 is 29 February, a Thursday";
}

TEST(TimeManager, FindsTheInstantOfALocalCountAtTheEndsOfTheRange) {
    const struct {
        std::int64_t local;
        // The first two cases leave the range: int64Min less an hour wraps to int64Max -
        // 3'600'000'000 + 1, and int64Max plus an hour wraps to near int64Min. The third moves
        // away from the end and needs no wrap.
        std::int64_t offset;
        std::int64_t utc;
    } cases[] = {
        {int64Min, microsPerHour, wrap(static_cast<std::uint64_t>(int64Min) - microsPerHour)},
        {int64Max, -microsPerHour, wrap(static_cast<std::uint64_t>(int64Max) + microsPerHour)},
        {int64Max, 14 * microsPerHour, int64Max - 14 * microsPerHour},
    };
    for (const auto& [local, offset, utc] : cases) {
        // The offset is the same wherever the search looks, so there is just one right answer.
        const auto offsetAt = [offset](std::int64_t) { return offset; };
        EXPECT_EQ(CTimeManager::findUTCForLocal(local, offsetAt), utc) << local << " " << offset;
    }
}

}  // namespace
}  // namespace vora::win32
