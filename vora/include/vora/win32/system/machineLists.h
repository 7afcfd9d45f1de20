#pragma once

#include <winsock2.h>
#include <windows.h>

#include <iphlpapi.h>
#include <wbemcli.h>

#include "vora/core/P.h"
#include "vora/values/IArray.h"
#include "vora/win32/machine/CDisplayInformation.h"
#include "vora/win32/machine/CWmiWrapper.h"

// How the system service gathers its lists of the machine's displays, graphics adapters and network
// adapters, over the calls or records it is given, so that lists this machine cannot show can be
// tested. Include it before <windows.h>, as the network headers want. Any thread may call these.
namespace vora::win32 {

/// A CDisplayInformation for each adapter that the calls enumerate and that is attached to the
/// desktop, in the system's order; the enumeration ends at the first index the calls refuse.
P<IArray> displayDevicesFrom(const CDisplayInformation::Calls& calls);

/// Appends a CGraphicsAdapter for each row, one at a time, while the rows come without a warning
/// or an error; an error is stored as the wrapper's last result.
void appendGraphicsAdapters(IEnumWbemClassObject* rows, CWmiWrapper& wmi, IArray* adapters);

using GetAdaptersAddressesFunction = ULONG(WINAPI*)(ULONG family, ULONG flags, void* reserved,
                                                    IP_ADAPTER_ADDRESSES* addresses, ULONG* size);

/// A CNetworkAdapterInformation for each Ethernet and IEEE 802.11 record of the adapter list,
/// which is asked for four times at most while it outgrows the room given. Empty when the list
/// cannot be had; COutOfmemoryException when the room cannot be.
P<IArray> networkAdaptersFrom(GetAdaptersAddressesFunction getAdaptersAddresses);

}  // namespace vora::win32
