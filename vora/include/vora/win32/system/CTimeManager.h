#pragma once

#include <windows.h>

#include <cstdint>

#include "vora/core/CObject.h"
#include "vora/system/ITimeManager.h"

namespace vora::win32 {

/// The Windows time service. It looks up three zone conversions of kernel32 once, as far as the
/// running version has them, and falls back to the rules of the zone's TIME_ZONE_INFORMATION
/// where one is missing or fails. Nothing changes after construction, so any thread may call any
/// operation at any time. Offsets are computed on SYSTEMTIME values (milliseconds) and then added
/// to the full count, so no conversion loses the microseconds.
///
/// The rule decisions are pure functions of a zone record, public so that they can be checked for
/// any zone, whatever the machine's.
class CTimeManager final : public CObject, public virtual ITimeManager {
public:
    CTimeManager();

    std::int64_t getTimeMillis() override;
    std::int64_t getTimeMicros() override;
    /// One reading of the clock, so the date, the time and the zone always agree.
    TimeRecord getLocalTime() override;
    TimeRecord getUTCTime() override;
    TimeRecord localToUTC(const TimeRecord& local) override;
    TimeRecord utcToLocal(const TimeRecord& utc) override;
    TimeRecord millisToLocalTime(std::int64_t millis) override;
    TimeRecord microsToLocalTime(std::int64_t micros) override;
    TimeRecord millisToTime(std::int64_t millis) override;
    TimeRecord microsToTime(std::int64_t micros) override;
    std::int64_t localTimeToMicros(TimeRecord local) override;
    std::int64_t localTimeToMillis(TimeRecord local) override;
    std::int64_t timeToMillis(TimeRecord& record) override;
    std::int64_t timeToMicros(TimeRecord& record) override;
    std::int64_t getTimeZoneBias() override;
    std::int64_t getLocalTimeBias(std::int64_t utcMicros) override;
    std::int64_t utcToLocalMicros(std::int64_t utcMicros) override;
    std::int64_t localToUTCMicros(std::int64_t localMicros) override;
    String formatDate(std::int64_t micros) override;
    String formatTime(std::int64_t micros) override;
    String formatDateTime(std::int64_t micros) override;

    /// -1, 0 or 1: a time against a transition in day-in-month form (month, weekday, occurrence 1
    /// to 5 with 5 the last in the month, hour, minute), both on the same local clock. A time in the
    /// rule's very minute is 0 only at its first instant.
    static int compareToRule(const SYSTEMTIME& time, const SYSTEMTIME& rule);
    /// The offset of local time from UTC in microseconds that the zone's rules give at a UTC count.
    static std::int64_t ruleOffsetAtUTC(const TIME_ZONE_INFORMATION& zone, std::int64_t utcMicros);
    /// The offset the rules give to a local count, which is compared with both transitions. The
    /// hour that the change to daylight saving skips, and the hour that the change back repeats,
    /// both count as daylight time.
    static std::int64_t ruleOffsetAtLocal(const TIME_ZONE_INFORMATION& zone, std::int64_t localMicros);
    /// The UTC count whose local time is local, given the local offset at any UTC count. It tries
    /// the offset at local read as UTC, then the offset at the instant that gives, so the offsets
    /// on both sides of a change are tried. In the hour a change back repeats the first candidate
    /// that fits is taken; a local time that the clock skips maps with the offset in force before
    /// the change, so it reads later by the size of the jump.
    template <class OffsetAtUTC>
    static std::int64_t findUTCForLocal(std::int64_t local, OffsetAtUTC offsetAt);

    /// Sums and differences of counts in 64 bits with wrap-around: a count near either end of the
    /// range wraps as the FILETIME conversion does, never overflows.
    static constexpr std::int64_t wrappingAdd(std::int64_t a, std::int64_t b) {
        return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
    }
    static constexpr std::int64_t wrappingSubtract(std::int64_t a, std::int64_t b) {
        return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b));
    }

private:
    /// The record of a count, local (with the offset in force then) or UTC.
    TimeRecord makeTimeRecord(std::int64_t micros, bool local);
    /// The count of a record's year to millisecond, read as local or UTC; sets its day of week.
    std::int64_t recordToMicros(TimeRecord& record, bool local);

    decltype(&::GetTimeZoneInformationForYear) getTimeZoneInformationForYear_ = nullptr;
    decltype(&::TzSpecificLocalTimeToSystemTime) tzSpecificLocalTimeToSystemTime_ = nullptr;
    decltype(&::SystemTimeToTzSpecificLocalTime) systemTimeToTzSpecificLocalTime_ = nullptr;
};

template <class OffsetAtUTC>
std::int64_t CTimeManager::findUTCForLocal(std::int64_t local, OffsetAtUTC offsetAt) {
    const std::int64_t first = wrappingSubtract(local, offsetAt(local));
    const std::int64_t offsetAtFirst = offsetAt(first);
    if (wrappingAdd(first, offsetAtFirst) == local) return first;
    const std::int64_t second = wrappingSubtract(local, offsetAtFirst);
    if (wrappingAdd(second, offsetAt(second)) == local) return second;
    return wrappingSubtract(local, offsetAt(first < second ? first : second));
}

}  // namespace vora::win32
