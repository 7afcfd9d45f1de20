#pragma once

#include <cstdint>

#include "vora/core/CObject.h"
#include "vora/values/IFileTimes.h"

namespace vora {

/// File times held as milliseconds since 1900-01-01 00:00 UTC. The calendar values are UTC or
/// local as chosen at construction; the millisecond values are what was given, either way.
class CFileTimes : public CObject, public virtual IFileTimes {
public:
    CFileTimes(std::int64_t creation, std::int64_t lastAccess, std::int64_t lastWrite, bool utc);

    CDateTime getCreationTime() const override { return toDateTime(creation_); }
    CDateTime getLastAccessTime() const override { return toDateTime(lastAccess_); }
    CDateTime getLastWriteTime() const override { return toDateTime(lastWrite_); }
    std::int64_t getCreationTimeValue() const override { return creation_; }
    std::int64_t getLastAccessTimeValue() const override { return lastAccess_; }
    std::int64_t getLastWriteTimeValue() const override { return lastWrite_; }

private:
    CDateTime toDateTime(std::int64_t millis) const;

    std::int64_t creation_;
    std::int64_t lastAccess_;
    std::int64_t lastWrite_;
    bool utc_;
};

}  // namespace vora
