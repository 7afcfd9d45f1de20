#pragma once

#include <cstdint>

#include "vora/core/IBase.h"
#include "vora/core/P.h"
#include "vora/text/String.h"
#include "vora/uri/IURI.h"

namespace zel2::common {

/// Something the host writes media into: made closed by a plug-in, opened, fed and closed by the
/// host. One caller at a time.
class IFormat : public virtual vora::IBase {
public:
    virtual bool isOpen() = 0;
    /// Throws when the output cannot be opened.
    virtual void open() = 0;
    virtual void close() = 0;
    virtual vora::P<vora::IURI> getURI() = 0;
    virtual bool operation4() = 0;
    virtual vora::String getPluginName() = 0;
    /// Bytes that seconds of media will take, roughly.
    virtual std::int64_t estimateSize(double seconds) = 0;
};

}  // namespace zel2::common
