#pragma once

#include <cstdint>

#include "vora/core/IBase.h"
#include "vora/text/String.h"

namespace vora {

/// What a caller implements to follow a running copy or move, and to stop it. Called on the thread
/// that does the work.
class IProgressListener : public virtual IBase {
public:
    /// Bytes done of total; false asks the copy to stop.
    virtual bool onProgress(std::int64_t done, std::int64_t total) = 0;
    /// The same for one named file of a larger operation; false asks it to stop.
    virtual bool onFileProgress(const String& name, std::int64_t done, std::int64_t total) = 0;
};

}  // namespace vora
