#pragma once

#include <cstdint>

#include "vora/core/IBase.h"
#include "vora/values/CDateTime.h"

namespace vora {

/// The three time stamps of a file, as calendar values and as milliseconds since 1900-01-01 00:00
/// UTC. Immutable; any thread may read them.
class IFileTimes : public virtual IBase {
public:
    virtual CDateTime getCreationTime() const = 0;
    virtual CDateTime getLastAccessTime() const = 0;
    virtual CDateTime getLastWriteTime() const = 0;
    virtual std::int64_t getCreationTimeValue() const = 0;
    virtual std::int64_t getLastAccessTimeValue() const = 0;
    virtual std::int64_t getLastWriteTimeValue() const = 0;
};

}  // namespace vora
