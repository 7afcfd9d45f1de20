#pragma once

#include <windows.h>

#include <cfgmgr32.h>
#include <setupapi.h>

#include "vora/core/CObject.h"
#include "vora/text/String.h"

namespace vora {
class IMemoryBlock;
}  // namespace vora

namespace vora::win32 {

/// A thin client of the setup and configuration-manager services over one device information set,
/// the present devices that expose one device interface class: it finds the device of a volume by
/// the volume's GUID name, walks from a device to its parent and reads device registry properties.
///
/// Every setup and configuration-manager function is looked up when the object is made. Where one
/// is missing the object has no set and finds nothing; no operation throws: a Windows failure is a
/// false answer or the null string. Made for one query on one thread, then released.
class CDeviceManager final : public CObject {
public:
    /// GUID_DEVINTERFACE_VOLUME, the class of the devices that hold file-system volumes.
    static constexpr GUID volumeInterfaceClass = {
        0x53F5630D, 0xB6BF, 0x11D0, {0x94, 0xF2, 0x00, 0xA0, 0xC9, 0x1E, 0xFB, 0x8B}};

    explicit CDeviceManager(const GUID* interfaceClass);
    ~CDeviceManager() override;
    CDeviceManager(const CDeviceManager&) = delete;
    CDeviceManager& operator=(const CDeviceManager&) = delete;

    /// Whether the object has a device information set to search.
    bool isValid() const { return devices_ != INVALID_HANDLE_VALUE; }

    /// The volume device whose volume GUID name is volumeName, compared exactly.
    bool findDeviceByVolumeName(SP_DEVINFO_DATA* out, const String& volumeName);
    /// False for a device without a parent, the root of the device tree.
    bool getParentDevice(SP_DEVINFO_DATA* out, const SP_DEVINFO_DATA* child);
    bool openDeviceInfo(SP_DEVINFO_DATA* out, DEVINST instance);
    /// The property's bytes into the block, sized to them, and its registry type (REG_SZ, ...).
    bool getDeviceRegistryProperty(IMemoryBlock* buffer, DWORD* registryType, const SP_DEVINFO_DATA* device,
                                   DWORD property);
    /// The property as text; the null string unless it is stored as REG_SZ.
    String getDeviceRegistryPropertyString(const SP_DEVINFO_DATA* device, DWORD property);

private:
    using GetClassDevsFunction = HDEVINFO(WINAPI*)(const GUID*, PCWSTR, HWND, DWORD);
    using DestroyDeviceInfoListFunction = BOOL(WINAPI*)(HDEVINFO);
    using EnumDeviceInterfacesFunction = BOOL(WINAPI*)(HDEVINFO, PSP_DEVINFO_DATA, const GUID*, DWORD,
                                                       PSP_DEVICE_INTERFACE_DATA);
    using GetDeviceInterfaceDetailFunction = BOOL(WINAPI*)(HDEVINFO, PSP_DEVICE_INTERFACE_DATA,
                                                           PSP_DEVICE_INTERFACE_DETAIL_DATA_W, DWORD, PDWORD,
                                                           PSP_DEVINFO_DATA);
    using OpenDeviceInfoFunction = BOOL(WINAPI*)(HDEVINFO, PCWSTR, HWND, DWORD, PSP_DEVINFO_DATA);
    using GetDeviceRegistryPropertyFunction = BOOL(WINAPI*)(HDEVINFO, PSP_DEVINFO_DATA, DWORD, PDWORD, PBYTE,
                                                            DWORD, PDWORD);
    using GetRelativeFunction = CONFIGRET(WINAPI*)(PDEVINST, DEVINST, ULONG);
    using GetDeviceIDSizeFunction = CONFIGRET(WINAPI*)(PULONG, DEVINST, ULONG);
    using GetDeviceIDFunction = CONFIGRET(WINAPI*)(DEVINST, PWSTR, ULONG, ULONG);

    GetClassDevsFunction getClassDevs_ = nullptr;
    DestroyDeviceInfoListFunction destroyDeviceInfoList_ = nullptr;
    EnumDeviceInterfacesFunction enumDeviceInterfaces_ = nullptr;
    GetDeviceInterfaceDetailFunction getDeviceInterfaceDetail_ = nullptr;
    OpenDeviceInfoFunction openDeviceInfo_ = nullptr;
    GetDeviceRegistryPropertyFunction getDeviceRegistryProperty_ = nullptr;
    GetRelativeFunction getParent_ = nullptr;
    GetDeviceIDSizeFunction getDeviceIDSize_ = nullptr;
    GetDeviceIDFunction getDeviceID_ = nullptr;
    GetRelativeFunction getChild_ = nullptr;
    GetRelativeFunction getSibling_ = nullptr;
    HDEVINFO devices_ = INVALID_HANDLE_VALUE;
};

}  // namespace vora::win32
