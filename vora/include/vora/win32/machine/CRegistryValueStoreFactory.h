#pragma once

#include "vora/core/CObject.h"
#include "vora/stores/IValueStoreFactory.h"

namespace vora::win32 {

/// The value-store factory of the registry, the value-store manager's first: it serves "registry"
/// URIs, letter case aside, whose decoded path is a root-key name, then "/" and the key's path with
/// "/" between its parts, as "HKEY_CURRENT_USER/Software/Some/Key". Slashes before the root-key name
/// and after the path are not part of either. A path that is only the root-key name opens the root
/// itself. The stores it makes are CRegistryValueStores in the process's own registry view; an
/// unknown root-key name and the registry's failures pass to the caller. No state: any thread may
/// call it.
class CRegistryValueStoreFactory final : public CObject, public virtual IValueStoreFactory {
public:
    P<IValueStore> createValueStore(IURI* uri, int accessFlags) override;
};

}  // namespace vora::win32
