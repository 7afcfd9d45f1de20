#include "vora/win32/machine/CDeviceManager.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cwchar>
#include <vector>

#include "vora/streams/CMemoryBlock.h"
#include "vora/text/IString.h"
#include "vora/text/stringConv.h"
#include "vora/win32/base/win32Toolkit.h"
#include "vora/win32/files/CVolumeManager.h"

namespace vora::win32 {

namespace {

/// A record with its size field set, as every setup call wants it; the sizes are the platform's own.
template <class Record>
Record sizedRecord() {
    Record record{};
    record.cbSize = sizeof(Record);
    return record;
}

}  // namespace

CDeviceManager::CDeviceManager(const GUID* interfaceClass) {
    // The libraries stay loaded for the life of the process.
    if (const HMODULE setup = LoadLibraryA("setupapi.dll")) {
        getClassDevs_ = procAddress<GetClassDevsFunction>(setup, "SetupDiGetClassDevsW");
        destroyDeviceInfoList_ =
            procAddress<DestroyDeviceInfoListFunction>(setup, "SetupDiDestroyDeviceInfoList");
        enumDeviceInterfaces_ =
            procAddress<EnumDeviceInterfacesFunction>(setup, "SetupDiEnumDeviceInterfaces");
        getDeviceInterfaceDetail_ =
            procAddress<GetDeviceInterfaceDetailFunction>(setup, "SetupDiGetDeviceInterfaceDetailW");
        openDeviceInfo_ = procAddress<OpenDeviceInfoFunction>(setup, "SetupDiOpenDeviceInfoW");
        getDeviceRegistryProperty_ =
            procAddress<GetDeviceRegistryPropertyFunction>(setup, "SetupDiGetDeviceRegistryPropertyW");
    }
    if (const HMODULE manager = LoadLibraryA("cfgmgr32.dll")) {
        getParent_ = procAddress<GetRelativeFunction>(manager, "CM_Get_Parent");
        getDeviceIDSize_ = procAddress<GetDeviceIDSizeFunction>(manager, "CM_Get_Device_ID_Size");
        getDeviceID_ = procAddress<GetDeviceIDFunction>(manager, "CM_Get_Device_IDW");
        getChild_ = procAddress<GetRelativeFunction>(manager, "CM_Get_Child");
        getSibling_ = procAddress<GetRelativeFunction>(manager, "CM_Get_Sibling");
    }
    const bool complete = getClassDevs_ && destroyDeviceInfoList_ && enumDeviceInterfaces_ &&
                          getDeviceInterfaceDetail_ && openDeviceInfo_ && getDeviceRegistryProperty_ &&
                          getParent_ && getDeviceIDSize_ && getDeviceID_ && getChild_ && getSibling_;
    if (complete)
        devices_ = getClassDevs_(interfaceClass, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
}

CDeviceManager::~CDeviceManager() {
    if (isValid()) destroyDeviceInfoList_(devices_);
}

bool CDeviceManager::findDeviceByVolumeName(SP_DEVINFO_DATA* out, const String& volumeName) {
    if (!isValid()) return false;
    const CVolumeManager volumes;
    for (DWORD index = 0;; ++index) {
        auto interfaceData = sizedRecord<SP_DEVICE_INTERFACE_DATA>();
        if (!enumDeviceInterfaces_(devices_, nullptr, &volumeInterfaceClass, index, &interfaceData))
            return false;

        DWORD required = 0;
        if (getDeviceInterfaceDetail_(devices_, &interfaceData, nullptr, 0, &required, nullptr) ||
            GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            continue;
        // Whole words, so that the record is aligned, and never less than its fixed part.
        const std::size_t bytes = std::max<std::size_t>(required, sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W));
        std::vector<std::uint64_t> storage((bytes + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t));
        auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(storage.data());
        detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
        auto device = sizedRecord<SP_DEVINFO_DATA>();
        if (!getDeviceInterfaceDetail_(devices_, &interfaceData, detail, required, nullptr, &device))
            continue;

        const std::size_t pathUnits =
            (bytes - offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath)) / sizeof(WCHAR);
        const std::size_t length = wcsnlen(detail->DevicePath, pathUnits);
        if (length == 0) continue;
        const String name =
            volumes.getVolumeNameForMountPoint(stringFromWChar(detail->DevicePath, static_cast<int>(length)));
        if (!name->isNull() && name->equals(volumeName.get(), 0, -1)) {
            *out = device;
            return true;
        }
    }
}

bool CDeviceManager::getParentDevice(SP_DEVINFO_DATA* out, const SP_DEVINFO_DATA* child) {
    if (!isValid()) return false;
    DEVINST parent = 0;
    if (getParent_(&parent, child->DevInst, 0) != CR_SUCCESS) return false;
    return openDeviceInfo(out, parent);
}

bool CDeviceManager::openDeviceInfo(SP_DEVINFO_DATA* out, DEVINST instance) {
    if (!isValid()) return false;
    *out = sizedRecord<SP_DEVINFO_DATA>();
    ULONG length = 0;
    if (getDeviceIDSize_(&length, instance, 0) != CR_SUCCESS) return false;
    std::vector<wchar_t> id(static_cast<std::size_t>(length) + 1);
    if (getDeviceID_(instance, id.data(), length + 1, 0) != CR_SUCCESS) return false;
    return openDeviceInfo_(devices_, id.data(), nullptr, 0, out) != FALSE;
}

bool CDeviceManager::getDeviceRegistryProperty(IMemoryBlock* buffer, DWORD* registryType,
                                               const SP_DEVINFO_DATA* device, DWORD property) {
    if (!isValid()) return false;
    // The setup call takes the record as writable; it gets a copy.
    SP_DEVINFO_DATA record = *device;
    *registryType = 0;
    DWORD required = 0;
    if (!getDeviceRegistryProperty_(devices_, &record, property, registryType, nullptr, 0, &required) &&
        GetLastError() != ERROR_INSUFFICIENT_BUFFER)
        return false;
    buffer->setSize(static_cast<int>(required));
    return getDeviceRegistryProperty_(devices_, &record, property, registryType,
                                      static_cast<PBYTE>(buffer->getData()), required, nullptr) != FALSE;
}

String CDeviceManager::getDeviceRegistryPropertyString(const SP_DEVINFO_DATA* device, DWORD property) {
    const P<CMemoryBlock> block = newObject<CMemoryBlock>(0, nullptr);
    DWORD type = 0;
    if (!getDeviceRegistryProperty(block.get(), &type, device, property) || type != REG_SZ)
        return String(nullStringTag);
    // A value need not carry its terminator; the block's size bounds it.
    const auto* text = static_cast<const wchar_t*>(block->getData());
    const std::size_t units = static_cast<std::size_t>(block->getSize()) / sizeof(wchar_t);
    return stringFromWChar(text, text ? static_cast<int>(wcsnlen(text, units)) : 0);
}

}  // namespace vora::win32
