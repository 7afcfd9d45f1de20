#include "vora/win32/system/CTimeManager.h"

#include <vector>

#include "vora/text/stringConv.h"
#include "vora/win32/base/win32Support.h"
#include "vora/win32/base/win32Toolkit.h"

namespace vora::win32 {
namespace {

constexpr std::int64_t microsPerMinute = 60'000'000;

/// Counts that the caller did not test may lie near the ends of the range: they wrap, as the
/// FILETIME conversion does, rather than overflow.
constexpr auto add = CTimeManager::wrappingAdd;
constexpr auto subtract = CTimeManager::wrappingSubtract;

std::int64_t minutes(std::int64_t count) {
    return count * microsPerMinute;
}

/// A failed conversion leaves the time zeroed.
SYSTEMTIME toSystemTime(std::int64_t micros) {
    FILETIME fileTime{};
    microsecondsToFileTime(micros, &fileTime);
    SYSTEMTIME time{};
    FileTimeToSystemTime(&fileTime, &time);
    return time;
}

/// To the millisecond. A time that does not convert gives the count of 1601-01-01.
std::int64_t toMicros(const SYSTEMTIME& time) {
    FILETIME fileTime{};
    SystemTimeToFileTime(&time, &fileTime);
    return fileTimeToMicroseconds(&fileTime);
}

SYSTEMTIME toSystemTime(const TimeRecord& record) {
    SYSTEMTIME time{};
    time.wYear = static_cast<WORD>(record.year);
    time.wMonth = static_cast<WORD>(record.month);
    time.wDay = static_cast<WORD>(record.day);
    time.wDayOfWeek = static_cast<WORD>(record.dayOfWeek);
    time.wHour = static_cast<WORD>(record.hour);
    time.wMinute = static_cast<WORD>(record.minute);
    time.wSecond = static_cast<WORD>(record.second);
    time.wMilliseconds = static_cast<WORD>(record.millisecond);
    return time;
}

/// The fields of a SYSTEMTIME; everything below the millisecond and every zone field 0.
TimeRecord toRecord(const SYSTEMTIME& time) {
    TimeRecord record;
    record.year = time.wYear;
    record.month = time.wMonth;
    record.day = time.wDay;
    record.hour = time.wHour;
    record.minute = time.wMinute;
    record.second = time.wSecond;
    record.millisecond = time.wMilliseconds;
    record.dayOfWeek = time.wDayOfWeek;
    return record;
}

/// The record of a count as it stands, microseconds included; zone fields 0.
TimeRecord toRecord(std::int64_t micros) {
    const SYSTEMTIME time = toSystemTime(micros);
    TimeRecord record = toRecord(time);
    const std::int64_t below = subtract(micros, toMicros(time));
    record.microsecond = below > 0 && below < 1000 ? static_cast<std::int32_t>(below) : 0;
    return record;
}

/// A record's full count, microseconds included, read as it stands.
std::int64_t toMicros(const TimeRecord& record) {
    return toMicros(toSystemTime(record)) + record.microsecond;
}

/// 0 = Sunday, for any date of the proleptic Gregorian calendar. Fields outside their ranges come
/// from callers that did not test them: they count on (month 13 is a January, day 0 the day before
/// the first) and never overflow, since every sum of 32-bit fields fits in 64 bits.
int weekday(std::int64_t year, std::int64_t month, std::int64_t day) {
    static constexpr int monthShift[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    const auto floorDiv = [](std::int64_t a, std::int64_t b) { return a / b - (a % b < 0 ? 1 : 0); };
    year += floorDiv(month - 1, 12);
    const std::int64_t monthIndex = month - 1 - 12 * floorDiv(month - 1, 12);
    if (monthIndex < 2) --year;
    const std::int64_t days =
        year + floorDiv(year, 4) - floorDiv(year, 100) + floorDiv(year, 400) + monthShift[monthIndex] + day;
    return static_cast<int>(days - 7 * floorDiv(days, 7));
}

int daysInMonth(int year, int month) {
    static constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : lengths[static_cast<unsigned>(month - 1) % 12];
}

/// -1 or 1 for unequal values, 0 for equal ones.
int order(int a, int b) {
    return a == b ? 0 : a < b ? -1 : 1;
}

/// cmpDaylight compares with the start of daylight saving, cmpStandard with its end. A zone whose
/// daylight saving starts later in the year than it ends lies south of the equator: there it
/// spans the turn of the year.
bool isDaylight(const TIME_ZONE_INFORMATION& zone, int cmpDaylight, int cmpStandard) {
    if (zone.DaylightDate.wMonth < zone.StandardDate.wMonth) return cmpDaylight >= 0 && cmpStandard < 0;
    return cmpDaylight >= 0 || cmpStandard < 0;
}

std::int64_t offsetOf(const TIME_ZONE_INFORMATION& zone, bool daylight) {
    return -minutes(zone.Bias + (daylight ? zone.DaylightBias : zone.StandardBias));
}

using FormatFunction = int(WINAPI*)(LCID, DWORD, const SYSTEMTIME*, LPCWSTR, LPWSTR, int);

/// The text of a date or time format call, measured first; empty when the locale gives none.
String format(FormatFunction function, DWORD flags, const TimeRecord& record) {
    const SYSTEMTIME time = toSystemTime(record);
    const int length = function(LOCALE_USER_DEFAULT, flags, &time, nullptr, nullptr, 0);
    if (length <= 0) return String();
    std::vector<wchar_t> buffer(static_cast<std::size_t>(length) + 3);
    if (function(LOCALE_USER_DEFAULT, flags, &time, nullptr, buffer.data(), length + 1) == 0) return String();
    return stringFromWChar(buffer.data(), -1);
}

}  // namespace

CTimeManager::CTimeManager() {
    // Never freed: kernel32 stays loaded for the life of the process anyway.
    const HMODULE kernel = LoadLibraryA("kernel32.dll");
    if (!kernel) return;
    if (isOSVersionAtLeast(6, 0, -1, -1)) {
        getTimeZoneInformationForYear_ =
            procAddress<decltype(getTimeZoneInformationForYear_)>(kernel, "GetTimeZoneInformationForYear");
    }
    if (isOSVersionAtLeast(5, 1, -1, -1)) {
        tzSpecificLocalTimeToSystemTime_ = procAddress<decltype(tzSpecificLocalTimeToSystemTime_)>(
            kernel, "TzSpecificLocalTimeToSystemTime");
    }
    if (isWindowsNT()) {
        systemTimeToTzSpecificLocalTime_ = procAddress<decltype(systemTimeToTzSpecificLocalTime_)>(
            kernel, "SystemTimeToTzSpecificLocalTime");
    }
}

std::int64_t CTimeManager::getTimeMillis() {
    return getTimeMicros() / 1000;
}

std::int64_t CTimeManager::getTimeMicros() {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    return fileTimeToMicroseconds(&now);
}

TimeRecord CTimeManager::getLocalTime() {
    TimeRecord record = microsToLocalTime(getTimeMicros());
    record.millisecond = 0;
    record.microsecond = 0;
    return record;
}

TimeRecord CTimeManager::getUTCTime() {
    SYSTEMTIME now{};
    GetSystemTime(&now);
    TimeRecord record = toRecord(now);
    record.millisecond = 0;
    return record;
}

TimeRecord CTimeManager::localToUTC(const TimeRecord& local) {
    const SYSTEMTIME in = toSystemTime(local);
    SYSTEMTIME out{};
    if (!tzSpecificLocalTimeToSystemTime_ || !tzSpecificLocalTimeToSystemTime_(nullptr, &in, &out))
        return local;
    return toRecord(add(toMicros(local), toMicros(out) - toMicros(in)));
}

TimeRecord CTimeManager::utcToLocal(const TimeRecord& utc) {
    TIME_ZONE_INFORMATION zone{};
    const bool haveYear = getTimeZoneInformationForYear_ &&
                          getTimeZoneInformationForYear_(static_cast<USHORT>(utc.year), nullptr, &zone);
    const SYSTEMTIME in = toSystemTime(utc);
    SYSTEMTIME out{};
    if (!systemTimeToTzSpecificLocalTime_ ||
        !systemTimeToTzSpecificLocalTime_(haveYear ? &zone : nullptr, &in, &out)) {
        return utc;
    }
    const std::int64_t offset = toMicros(out) - toMicros(in);
    TimeRecord local = toRecord(add(toMicros(utc), offset));
    local.zoneMinutes = static_cast<std::int32_t>(offset / microsPerMinute);
    local.zoneBias = haveYear ? -minutes(zone.Bias) : getTimeZoneBias();
    local.appliedOffset = offset;
    return local;
}

TimeRecord CTimeManager::millisToLocalTime(std::int64_t millis) {
    return microsToLocalTime(millisToMicros(millis));
}

TimeRecord CTimeManager::microsToLocalTime(std::int64_t micros) {
    return makeTimeRecord(micros, true);
}

TimeRecord CTimeManager::millisToTime(std::int64_t millis) {
    return microsToTime(millisToMicros(millis));
}

TimeRecord CTimeManager::microsToTime(std::int64_t micros) {
    return makeTimeRecord(micros, false);
}

std::int64_t CTimeManager::localTimeToMicros(TimeRecord local) {
    return recordToMicros(local, true);
}

std::int64_t CTimeManager::localTimeToMillis(TimeRecord local) {
    return localTimeToMicros(local) / 1000;
}

std::int64_t CTimeManager::timeToMillis(TimeRecord& record) {
    return timeToMicros(record) / 1000;
}

std::int64_t CTimeManager::timeToMicros(TimeRecord& record) {
    return recordToMicros(record, false);
}

std::int64_t CTimeManager::getTimeZoneBias() {
    TIME_ZONE_INFORMATION zone{};
    GetTimeZoneInformation(&zone);
    return -minutes(zone.Bias);
}

std::int64_t CTimeManager::getLocalTimeBias(std::int64_t utcMicros) {
    return subtract(utcToLocalMicros(utcMicros), utcMicros);
}

std::int64_t CTimeManager::utcToLocalMicros(std::int64_t utcMicros) {
    const SYSTEMTIME in = toSystemTime(utcMicros);
    SYSTEMTIME out{};
    if (systemTimeToTzSpecificLocalTime_ && systemTimeToTzSpecificLocalTime_(nullptr, &in, &out))
        return add(utcMicros, toMicros(out) - toMicros(in));
    TIME_ZONE_INFORMATION zone{};
    GetTimeZoneInformation(&zone);
    return add(utcMicros, ruleOffsetAtUTC(zone, utcMicros));
}

std::int64_t CTimeManager::localToUTCMicros(std::int64_t localMicros) {
    TIME_ZONE_INFORMATION zone{};
    GetTimeZoneInformation(&zone);
    const SYSTEMTIME in = toSystemTime(localMicros);
    SYSTEMTIME out{};
    if (tzSpecificLocalTimeToSystemTime_ && tzSpecificLocalTimeToSystemTime_(&zone, &in, &out))
        return add(localMicros, toMicros(out) - toMicros(in));
    return add(localMicros, -ruleOffsetAtLocal(zone, localMicros));
}

String CTimeManager::formatDate(std::int64_t micros) {
    return format(GetDateFormatW, DATE_SHORTDATE, microsToTime(micros));
}

String CTimeManager::formatTime(std::int64_t micros) {
    return format(GetTimeFormatW, TIME_NOSECONDS, microsToTime(micros));
}

String CTimeManager::formatDateTime(std::int64_t micros) {
    const String date = formatDate(micros);
    if (date->isEmpty()) return date;
    const String time = formatTime(micros);
    return time->isEmpty() ? date : date + L" " + time;
}

TimeRecord CTimeManager::makeTimeRecord(std::int64_t micros, bool local) {
    if (!local) return toRecord(micros);
    const std::int64_t offset = getLocalTimeBias(micros);
    TimeRecord record = toRecord(add(micros, offset));
    record.zoneMinutes = static_cast<std::int32_t>(offset / microsPerMinute);
    record.zoneBias = getTimeZoneBias();
    record.appliedOffset = offset;
    return record;
}

std::int64_t CTimeManager::recordToMicros(TimeRecord& record, bool local) {
    const std::int64_t fields = toMicros(toSystemTime(record));
    record.dayOfWeek = weekday(record.year, record.month, record.day);
    if (!local) return fields;
    return findUTCForLocal(fields, [this](std::int64_t utc) { return getLocalTimeBias(utc); });
}

int CTimeManager::compareToRule(const SYSTEMTIME& time, const SYSTEMTIME& rule) {
    if (time.wMonth != rule.wMonth) return order(time.wMonth, rule.wMonth);
    // The rule's day: its weekday's first date in the month, then as many weeks on as its
    // occurrence asks and the month holds.
    const int length = daysInMonth(time.wYear, time.wMonth);
    int ruleDay = 0;
    int day = 1 + (rule.wDayOfWeek - weekday(time.wYear, time.wMonth, 1) + 7) % 7;
    for (int occurrence = 1; occurrence <= rule.wDay && day <= length; ++occurrence, day += 7) ruleDay = day;
    if (const int byDay = order(time.wDay, ruleDay)) return byDay;
    if (const int byHour = order(time.wHour, rule.wHour)) return byHour;
    if (const int byMinute = order(time.wMinute, rule.wMinute)) return byMinute;
    return time.wSecond > 0 || time.wMilliseconds > 0 ? 1 : 0;
}

std::int64_t CTimeManager::ruleOffsetAtUTC(const TIME_ZONE_INFORMATION& zone, std::int64_t utcMicros) {
    if (zone.DaylightDate.wMonth == 0) return offsetOf(zone, false);
    // Each transition is written on the clock in force before it: the start of daylight saving in
    // standard time, its end in daylight time.
    const SYSTEMTIME standardClock = toSystemTime(add(utcMicros, offsetOf(zone, false)));
    const SYSTEMTIME daylightClock = toSystemTime(add(utcMicros, offsetOf(zone, true)));
    int cmpDaylight = compareToRule(standardClock, zone.DaylightDate);
    int cmpStandard = compareToRule(daylightClock, zone.StandardDate);
    // Near the turn of the year the two clocks may show different years; the clock already in the
    // new year counts as past its transition.
    if (daylightClock.wYear > standardClock.wYear) {
        cmpStandard = 1;
    } else if (daylightClock.wYear < standardClock.wYear) {
        cmpDaylight = 1;
    }
    return offsetOf(zone, isDaylight(zone, cmpDaylight, cmpStandard));
}

std::int64_t CTimeManager::ruleOffsetAtLocal(const TIME_ZONE_INFORMATION& zone, std::int64_t localMicros) {
    if (zone.DaylightDate.wMonth == 0) return offsetOf(zone, false);
    const SYSTEMTIME clock = toSystemTime(localMicros);
    return offsetOf(zone, isDaylight(zone, compareToRule(clock, zone.DaylightDate),
                                     compareToRule(clock, zone.StandardDate)));
}

}  // namespace vora::win32
