#pragma once

#include <cstdint>

#include "vora/core/IBase.h"
#include "vora/core/P.h"
#include "vora/text/String.h"

namespace vora {

/// A broken-down date and time, passed by value between the time service and its callers.
struct TimeRecord {
    std::int32_t year = 0;
    /// 1 to 12.
    std::int32_t month = 0;
    /// 1 to 31.
    std::int32_t day = 0;
    std::int32_t hour = 0;
    std::int32_t minute = 0;
    std::int32_t second = 0;
    /// 0 to 999.
    std::int32_t millisecond = 0;
    /// 0 to 999: the part of the time below the millisecond.
    std::int32_t microsecond = 0;
    /// 0 = Sunday to 6 = Saturday.
    std::int32_t dayOfWeek = 0;
    /// The offset of the record's time from UTC in minutes: 0 in a UTC record, the offset that was
    /// applied in a local one (half-hour zones and daylight saving included).
    std::int32_t zoneMinutes = 0;
    /// The zone's standard offset from UTC in microseconds, positive east of Greenwich, daylight
    /// saving not included; filled by the conversions to local records, else 0.
    std::int64_t zoneBias = 0;
    /// The offset in microseconds added to a UTC count to give the local fields; 0 in UTC records.
    std::int64_t appliedOffset = 0;
};

/// A count of milliseconds as microseconds. A product beyond 64 bits wraps around, as the clock's
/// callers expect of a count they did not test, instead of being undefined.
constexpr std::int64_t millisToMicros(std::int64_t millis) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(millis) * 1000u);
}

/// The library's time service. Its clock counts microseconds or milliseconds since 1900-01-01
/// 00:00 UTC in signed 64 bits; a count is UTC unless an operation says it is local. It turns
/// counts into records and back, with or without the local zone's rules, and formats dates and
/// times in the user's locale. No operation raises an error, and any thread may call any of them:
/// the service keeps no state that changes. Every count converts: sums, differences and products
/// of counts wrap around in 64 bits, as the FILETIME conversion does, so a count near either end of
/// the range gives the record of the instant it wraps to, and one whose FILETIME Windows cannot
/// break down gives a record whose date and time fields are 0.
class ITimeManager : public virtual IBase {
public:
    virtual std::int64_t getTimeMillis() = 0;
    virtual std::int64_t getTimeMicros() = 0;
    /// The local clock, to the second.
    virtual TimeRecord getLocalTime() = 0;
    /// The UTC clock, to the second.
    virtual TimeRecord getUTCTime() = 0;
    /// The input unchanged when the conversion is not available or fails.
    virtual TimeRecord localToUTC(const TimeRecord& local) = 0;
    /// By the zone's rules of the record's year; the input unchanged when that cannot be done.
    virtual TimeRecord utcToLocal(const TimeRecord& utc) = 0;
    virtual TimeRecord millisToLocalTime(std::int64_t millis) = 0;
    /// The local record of a UTC count, with the offset in force at that instant.
    virtual TimeRecord microsToLocalTime(std::int64_t micros) = 0;
    virtual TimeRecord millisToTime(std::int64_t millis) = 0;
    /// The UTC record of a count.
    virtual TimeRecord microsToTime(std::int64_t micros) = 0;
    /// The UTC count of a local record, year to millisecond; it undoes microsToLocalTime except in
    /// the hour that a change back to standard time repeats, where either instant may come back.
    virtual std::int64_t localTimeToMicros(TimeRecord local) = 0;
    virtual std::int64_t localTimeToMillis(TimeRecord local) = 0;
    /// Also sets the record's day of week.
    virtual std::int64_t timeToMillis(TimeRecord& record) = 0;
    /// The count of a UTC record, year to millisecond (the microsecond field is not read); also
    /// sets the record's day of week.
    virtual std::int64_t timeToMicros(TimeRecord& record) = 0;
    /// The zone's standard offset in microseconds, daylight saving not included.
    virtual std::int64_t getTimeZoneBias() = 0;
    /// The local offset in force at a UTC count, in microseconds: always whole minutes.
    virtual std::int64_t getLocalTimeBias(std::int64_t utcMicros) = 0;
    /// The counts keep their microseconds: only the whole-minute offset is added or taken away.
    virtual std::int64_t utcToLocalMicros(std::int64_t utcMicros) = 0;
    virtual std::int64_t localToUTCMicros(std::int64_t localMicros) = 0;
    /// The short date of the count, taken as it stands (no offset applied); empty when the locale
    /// gives no text.
    virtual String formatDate(std::int64_t micros) = 0;
    /// The time without seconds, as formatDate.
    virtual String formatTime(std::int64_t micros) = 0;
    /// The date, a blank and the time; the date alone when the time is empty, empty when the date is.
    virtual String formatDateTime(std::int64_t micros) = 0;

    /// The process-wide service, a singleton of the registry made on first use.
    static const P<ITimeManager>& get();
};

}  // namespace vora
