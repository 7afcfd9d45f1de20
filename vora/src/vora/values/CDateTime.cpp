/*
 * Breaks a count of microseconds into calendar fields through ITimeManager. The millisecond
 * factories scale their argument and hand it to the microsecond ones, so the choice of zone is
 * made in one place for UTC and in one for local time.
 */
#include "vora/values/CDateTime.h"

#include "vora/system/ITimeManager.h"

namespace vora {

CDateTime::CDateTime(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour,
                     std::int32_t minute, std::int32_t second, std::int32_t zone)
    : year_(year), month_(month), day_(day), hour_(hour), minute_(minute), second_(second), zone_(zone) {}

CDateTime CDateTime::localFromMicros(std::int64_t micros) {
    const TimeRecord r = ITimeManager::get()->microsToLocalTime(micros);
    // The offset comes from the record, so it is the one the time manager reported for this
    // moment.
    return CDateTime(r.year, r.month, r.day, r.hour, r.minute, r.second, r.zoneMinutes);
}

CDateTime CDateTime::localFromMillis(std::int64_t millis) {
    return localFromMicros(millisToMicros(millis));
}

CDateTime CDateTime::utcFromMicros(std::int64_t micros) {
    const TimeRecord r = ITimeManager::get()->microsToTime(micros);
    return CDateTime(r.year, r.month, r.day, r.hour, r.minute, r.second, utcZone);
}

CDateTime CDateTime::utcFromMillis(std::int64_t millis) {
    return utcFromMicros(millisToMicros(millis));
}

}  // namespace vora
