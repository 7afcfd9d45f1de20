#pragma once

#include "vora/core/P.h"
#include "vora/streams/IStreamFactory.h"

namespace vora {

/// The process-wide way to the bytes behind a URI: a stream factory that asks the factories
/// registered with it in turn, so that callers never name the class that serves a URI.
class IStreamManager : public virtual IStreamFactory {
public:
    /// Appends the factory after those registered before; the same factory may be added twice.
    virtual void addFactory(IStreamFactory* factory) = 0;
    /// Removes the first registration of that very object; nothing when there is none.
    virtual void removeFactory(IStreamFactory* factory) = 0;

    /// The process-wide manager, made on the first request with the Windows factory of local files
    /// as its first entry.
    static const P<IStreamManager>& get();
};

}  // namespace vora
