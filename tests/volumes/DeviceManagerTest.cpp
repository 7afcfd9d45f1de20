/*
 * Compares what the device manager reports with two separate readings: a count of the volume
 * interfaces and a snapshot of the present devices. Each device in the snapshot is opened again
 * through the manager by its instance handle, and its class text, hardware ids and parent are then
 * read. A lookup that fails is expected to return false or a null text, not to throw.
 */
#include <windows.h>

#include <cfgmgr32.h>
#include <setupapi.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/textSupport.h"
#include "vora/streams/CMemoryBlock.h"
#include "vora/text/IString.h"
#include "vora/text/stringConv.h"
#include "vora/win32/files/CVolumeManager.h"
#include "vora/win32/machine/CDeviceManager.h"

// The device manager against the system's own device lists, read here through the setup functions
// directly.
namespace vora::win32 {
namespace {

using test::toUtf8;

/// The number of present volume interfaces the system lists.
int countVolumeInterfaces() {
    const HDEVINFO set = SetupDiGetClassDevsW(&CDeviceManager::volumeInterfaceClass, nullptr, nullptr,
                                              DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    // A set that cannot be opened counts as no interfaces, and the caller then expects the volume
    // lookup to find nothing.
    if (set == INVALID_HANDLE_VALUE) return 0;
    int count = 0;
    SP_DEVICE_INTERFACE_DATA data{};
    // The setup functions check this size to tell the structure's version, and the enumeration
    // fails at once if it is not set.
    data.cbSize = sizeof data;
    while (SetupDiEnumDeviceInterfaces(set, nullptr, &CDeviceManager::volumeInterfaceClass, count, &data))
        ++count;
    SetupDiDestroyDeviceInfoList(set);
    return count;
}

struct PresentDevice {
    DEVINST instance = 0;
    std::wstring id;
    std::wstring className;
    bool hasParent = false;
};

/// The present devices of every class, with what the setup functions tell of each. The set stays
/// open while the object lives: some systems keep a device's instance handle only that long.
class PresentDevices {
public:
    PresentDevices()
        : set_(SetupDiGetClassDevsW(nullptr, nullptr, nullptr, DIGCF_ALLCLASSES | DIGCF_PRESENT)) {
        if (set_ == INVALID_HANDLE_VALUE) return;
        SP_DEVINFO_DATA data{};
        data.cbSize = sizeof data;
        for (DWORD index = 0; SetupDiEnumDeviceInfo(set_, index, &data); ++index) {
            // Both buffers start zeroed and are offered to the calls one character short, so the
            // texts end in a zero whatever is written. The id's length is given in characters, the
            // class name's in bytes: 510 of 512.
            wchar_t id[MAX_DEVICE_ID_LEN + 1] = {};
            wchar_t className[256] = {};
            DWORD type = 0;
            // A device whose id or class text cannot be read is left out, so each one in the list
            // has a class name to compare with.
            if (!SetupDiGetDeviceInstanceIdW(set_, &data, id, MAX_DEVICE_ID_LEN, nullptr) ||
                !SetupDiGetDeviceRegistryPropertyW(set_, &data, SPDRP_CLASS, &type,
                                                   reinterpret_cast<BYTE*>(className),
                                                   sizeof className - sizeof(wchar_t), nullptr) ||
                type != REG_SZ)
                continue;
            // The parent's handle is dropped and just the success is kept. The root of the device
            // tree has no parent, and getParentDevice must fail for it too.
            DEVINST parent = 0;
            devices_.push_back(
                {data.DevInst, id, className, CM_Get_Parent(&parent, data.DevInst, 0) == CR_SUCCESS});
        }
    }
    ~PresentDevices() {
        if (set_ != INVALID_HANDLE_VALUE) SetupDiDestroyDeviceInfoList(set_);
    }
    // A copy would destroy the same device set a second time.
    PresentDevices(const PresentDevices&) = delete;
    PresentDevices& operator=(const PresentDevices&) = delete;

    const std::vector<PresentDevice>& list() const { return devices_; }

private:
    HDEVINFO set_;
    std::vector<PresentDevice> devices_;
};

TEST(DeviceManager, FindsTheDeviceOfAVolumeOnlyByItsExactName) {
    CDeviceManager devices(&CDeviceManager::volumeInterfaceClass);
    ASSERT_TRUE(devices.isValid());
    const String volumeOfC = CVolumeManager().getVolumeNameForMountPoint("C:\\");
    ASSERT_FALSE(volumeOfC->isNull());

    SP_DEVINFO_DATA found{};
    // Where the system lists volume devices, the one of C: is among them.
    EXPECT_EQ(devices.findDeviceByVolumeName(&found, volumeOfC), countVolumeInterfaces() > 0);
    // The match is case-sensitive. Windows volume names have a capital V in Volume, so the lowered
    // text differs even when the GUID holds no letters.
    EXPECT_FALSE(devices.findDeviceByVolumeName(&found, volumeOfC.toLowerCase()));
    EXPECT_FALSE(
        devices.findDeviceByVolumeName(&found, "\\\\?\\Volume{00000000-0000-0000-0000-00000000dead}\\"));
    EXPECT_FALSE(devices.findDeviceByVolumeName(&found, String()));
}

TEST(DeviceManager, OpensADeviceByItsInstanceAndReadsItsTextProperties) {
    const PresentDevices present;
    ASSERT_FALSE(present.list().empty()) << "the system lists no device at all";
    CDeviceManager devices(&CDeviceManager::volumeInterfaceClass);
    for (const PresentDevice& device : present.list()) {
        SP_DEVINFO_DATA opened{};
        ASSERT_TRUE(devices.openDeviceInfo(&opened, device.instance))
            << toUtf8(stringFromWChar(device.id.c_str(), -1));
        // The structure was zeroed above, so this size comes from openDeviceInfo. The calls below
        // pass the structure on to functions that need it.
        EXPECT_EQ(opened.cbSize, sizeof(SP_DEVINFO_DATA));
        EXPECT_EQ(toUtf8(devices.getDeviceRegistryPropertyString(&opened, SPDRP_CLASS)),
                  toUtf8(stringFromWChar(device.className.c_str(), -1)));

        // A list of texts is no text.
        const P<CMemoryBlock> block = newObject<CMemoryBlock>(0, nullptr);
        DWORD type = 0;
        // Not each device has hardware ids, so the checks run just where the property can be read.
        // The raw read gives the list with its type, while the text getter answers null for it.
        if (devices.getDeviceRegistryProperty(block.get(), &type, &opened, SPDRP_HARDWAREID)) {
            EXPECT_EQ(type, static_cast<DWORD>(REG_MULTI_SZ));
            EXPECT_GT(block->getSize(), 0);
            EXPECT_TRUE(devices.getDeviceRegistryPropertyString(&opened, SPDRP_HARDWAREID)->isNull());
        }

        SP_DEVINFO_DATA parent{};
        EXPECT_EQ(devices.getParentDevice(&parent, &opened), device.hasParent);
    }
}

TEST(DeviceManager, FailsSoftForADeviceThatIsNotThere) {
    CDeviceManager devices(&CDeviceManager::volumeInterfaceClass);
    SP_DEVINFO_DATA missing{};
    // With the size filled in, a wrong size cannot be what makes the calls fail; the instance is.
    missing.cbSize = sizeof missing;
    missing.DevInst = 0x7FFFFFF0;
    SP_DEVINFO_DATA out{};
    EXPECT_FALSE(devices.openDeviceInfo(&out, missing.DevInst));
    EXPECT_FALSE(devices.getParentDevice(&out, &missing));
    EXPECT_TRUE(devices.getDeviceRegistryPropertyString(&missing, SPDRP_CLASS)->isNull());
}

}  // namespace
}  // namespace vora::win32
