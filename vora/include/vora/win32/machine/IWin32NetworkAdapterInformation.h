#pragma once

#include "vora/system/INetworkAdapterInformation.h"

namespace vora::win32 {

/// What Windows alone tells about a network adapter: from the adapter's entry in the network
/// adapter device class, whether it is a physical device and on which bus it sits.
class IWin32NetworkAdapterInformation : public virtual INetworkAdapterInformation {
public:
    /// False also when the adapter's entry was not found.
    virtual bool isPhysical() = 0;
    /// Not isPhysical.
    virtual bool isVirtual() = 0;
    /// The entry's "BusType" number (the system's INTERFACE_TYPE): 0 when the entry has none, -1
    /// when there is no entry or its text is no number.
    virtual int getBusType() = 0;
};

}  // namespace vora::win32
