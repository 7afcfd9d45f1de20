#pragma once

#include "vora/core/IBase.h"
#include "vora/core/P.h"
#include "vora/text/String.h"

namespace vora {

class CMacAddress;

/// One network adapter of the machine as the system service found it (ISystem::getNetworkAdapters).
/// Read once, when the object is made, and never changed; any thread may read it.
class INetworkAdapterInformation : public virtual IBase {
public:
    virtual String getDescription() = 0;
    virtual String getFriendlyName() = 0;
    virtual String getDnsSuffix() = 0;
    /// Never null; all zeros for an adapter without a hardware address. Shared, not a copy.
    virtual P<CMacAddress> getMacAddress() = 0;
    virtual bool isDhcpEnabled() = 0;
};

}  // namespace vora
