#pragma once

#include <winsock2.h>
#include <windows.h>

#include <iphlpapi.h>

#include <cstdint>

#include "vora/core/CObject.h"
#include "vora/core/P.h"
#include "vora/values/CMacAddress.h"
#include "vora/win32/machine/IWin32NetworkAdapterInformation.h"

namespace vora {
class IValueStore;
}  // namespace vora

namespace vora::win32 {

/// One network adapter, from one record of GetAdaptersAddresses and the adapter's entry in the
/// network adapter device class of the registry. Everything is read by the constructor; the object
/// is immutable afterwards and any thread may read it.
class CNetworkAdapterInformation final : public CObject, public virtual IWin32NetworkAdapterInformation {
public:
    /// The registry key of the network adapter device class, whose sub-keys are the adapters'
    /// entries, each naming its adapter in "NetCfgInstanceId".
    static constexpr const char* adapterClassURI =
        "registry:HKEY_LOCAL_MACHINE/SYSTEM/CurrentControlSet/Control/Class/"
        "{4D36E972-E325-11CE-BFC1-08002BE10318}";
    /// The bit of an entry's "Characteristics" that marks a physical device (NCF_PHYSICAL).
    static constexpr std::int32_t characteristicPhysical = 0x4;
    /// The bit of the record's Flags that says DHCP is on (IP_ADAPTER_DHCP_ENABLED).
    static constexpr std::uint32_t flagDhcpEnabled = 0x4;

    /// Copies what it needs of the record, which is not kept, and looks the adapter up in the device
    /// class opened read-only through the value-store manager. Throws only when memory runs out: a
    /// registry that cannot be read leaves the bus type -1 and the adapter virtual.
    explicit CNetworkAdapterInformation(const IP_ADAPTER_ADDRESSES* record);
    /// The same with the entries searched in the given store in place of the device class; a null
    /// store searches nothing.
    CNetworkAdapterInformation(const IP_ADAPTER_ADDRESSES* record, IValueStore* adapterClass);

    String getDescription() override { return description_; }
    String getFriendlyName() override { return friendlyName_; }
    String getDnsSuffix() override { return dnsSuffix_; }
    P<CMacAddress> getMacAddress() override { return macAddress_; }
    bool isDhcpEnabled() override { return dhcpEnabled_; }

    bool isPhysical() override { return physical_; }
    bool isVirtual() override { return !physical_; }
    int getBusType() override { return busType_; }

private:
    void findClassEntry(IValueStore* adapterClass, const String& adapterName);

    String description_;
    String friendlyName_;
    String dnsSuffix_;
    std::int32_t busType_ = -1;
    bool physical_ = false;
    bool dhcpEnabled_ = false;
    P<CMacAddress> macAddress_;
};

}  // namespace vora::win32
