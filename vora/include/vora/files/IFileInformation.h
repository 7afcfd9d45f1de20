#pragma once

#include <cstdint>

#include "vora/core/IBase.h"
#include "vora/core/P.h"
#include "vora/text/String.h"

namespace vora {

class CVersion;
class IFileTimes;

/// What the library reports about one file: the standard strings of its version resource, the
/// version number of the resource, and the file's size and time stamps. Read once, when the object
/// is made, and never changed; any thread may read it.
class IFileInformation : public virtual IBase {
public:
    // The resource's strings, each empty when the resource does not give it.
    virtual String getCompanyName() = 0;
    virtual String getLegalCopyright() = 0;
    virtual String getLegalTrademarks() = 0;
    virtual String getOriginalFilename() = 0;
    virtual String getProductName() = 0;
    virtual String getProductVersion() = 0;
    virtual String getFileDescription() = 0;
    virtual String getInternalName() = 0;
    /// Whether the file has a version number; without one getVersion is null.
    virtual bool hasVersion() = 0;
    /// The file's version number, shared, not a copy.
    virtual P<CVersion> getVersion() = 0;
    /// In bytes.
    virtual std::int64_t getSize() = 0;
    /// Shared, not a copy.
    virtual P<IFileTimes> getFileTimes() = 0;
};

}  // namespace vora
