/*
 * Keeps a file's three times as 64-bit numbers and turns milliseconds into a CDateTime, in UTC or
 * local time as utc_ says.
 */
#include "vora/values/CFileTimes.h"

namespace vora {

CFileTimes::CFileTimes(std::int64_t creation, std::int64_t lastAccess, std::int64_t lastWrite, bool utc)
    : creation_(creation), lastAccess_(lastAccess), lastWrite_(lastWrite), utc_(utc) {}

CDateTime CFileTimes::toDateTime(std::int64_t millis) const {
    return utc_ ? CDateTime::utcFromMillis(millis) : CDateTime::localFromMillis(millis);
}

}  // namespace vora
