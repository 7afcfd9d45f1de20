#pragma once

#include <cstdint>

namespace vora {

/// A calendar date and time to the second, made from a count since 1900-01-01 00:00 UTC through
/// the time service, in UTC or in local time. The milliseconds are dropped, never rounded into the
/// second. A plain value, immutable once made.
class CDateTime {
public:
    /// The zone of every UTC value.
    static constexpr std::int32_t utcZone = 1440;

    /// The local time of the instant: the zone is the local offset in minutes then in force.
    static CDateTime localFromMicros(std::int64_t micros);
    static CDateTime localFromMillis(std::int64_t millis);
    /// The UTC time of the instant, zone utcZone.
    static CDateTime utcFromMicros(std::int64_t micros);
    static CDateTime utcFromMillis(std::int64_t millis);

    std::int32_t getYear() const { return year_; }
    std::int32_t getMonth() const { return month_; }
    std::int32_t getDay() const { return day_; }
    std::int32_t getHour() const { return hour_; }
    std::int32_t getMinute() const { return minute_; }
    std::int32_t getSecond() const { return second_; }
    /// Minutes east of UTC, or utcZone.
    std::int32_t getZone() const { return zone_; }
    bool isUTC() const { return zone_ == utcZone; }

    bool operator==(const CDateTime&) const = default;

private:
    CDateTime(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour, std::int32_t minute,
              std::int32_t second, std::int32_t zone);

    std::int32_t year_;
    std::int32_t month_;
    std::int32_t day_;
    std::int32_t hour_;
    std::int32_t minute_;
    std::int32_t second_;
    std::int32_t zone_;
};

}  // namespace vora
