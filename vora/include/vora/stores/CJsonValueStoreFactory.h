#pragma once

#include "vora/core/CObject.h"
#include "vora/core/P.h"
#include "vora/stores/IValueStoreFactory.h"

namespace vora {

/// Serves "file" URIs whose name ends in ".json", letter case ignored, with a CJsonValueStore. No
/// state: any thread.
class CJsonValueStoreFactory final : public CObject, public virtual IValueStoreFactory {
public:
    /// The store's errors, a file that does not parse among them, pass to the caller.
    P<IValueStore> createValueStore(IURI* uri, int accessFlags) override;
};

}  // namespace vora
