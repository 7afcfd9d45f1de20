#include <windows.h>

#include <winioctl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/textSupport.h"
#include "vora/core/errors.h"
#include "vora/text/IString.h"
#include "vora/text/stringConv.h"
#include "vora/values/IEnum.h"
#include "vora/win32/base/win32Support.h"
#include "vora/win32/files/CVolumeManager.h"

// The volume manager against the drives of the test's own Windows, each answer held against another
// call or source than the one the manager makes.
namespace vora::win32 {
namespace {

using test::toUtf8;

std::vector<std::string> textsOf(const P<IConstEnum>& list) {
    std::vector<std::string> texts;
    for (list->reset(); list->hasMoreElements();)
        texts.push_back(toUtf8(dynamic_cast<const IString*>(list->nextElement().get())));
    return texts;
}

/// A drive letter that names no drive here, from the system's own mask of drives.
char missingDrive() {
    const DWORD mask = GetLogicalDrives();
    for (char letter = 'Z'; letter > 'C'; --letter)
        if (!(mask & (1u << (letter - 'A')))) return letter;
    return 0;
}

/// What a call threw, as its message; empty when nothing was thrown.
template <class Call>
std::string messageOf(Call call) {
    try {
        call();
    } catch (const CError& error) {
        return toUtf8(error.getDescription());
    }
    return {};
}

TEST(VolumeManager, ListsTheLogicalDrivesOfTheSystemsMask) {
    std::vector<std::string> expected;
    const DWORD mask = GetLogicalDrives();
    for (int i = 0; i < 26; ++i)
        if (mask & (1u << i)) expected.push_back(std::string(1, static_cast<char>('A' + i)) + ":\\");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(textsOf(CVolumeManager().getLogicalDrives()), expected);
}

TEST(VolumeManager, AsksTheDriveTypeOfTheDriveOfAnyPathForm) {
    const CVolumeManager volumes;
    const UINT typeOfC = GetDriveTypeW(L"C:\\");
    ASSERT_EQ(typeOfC, static_cast<UINT>(DRIVE_FIXED));
    for (const char* path : {"C:\\windows\\system32", "/C:/windows/file", "  c:\\x", "C:"})
        EXPECT_EQ(volumes.getDriveType(path), typeOfC) << path;
    EXPECT_FALSE(volumes.isCdRom("C:\\"));
    EXPECT_FALSE(volumes.isRemote("/C:/"));

    const std::string missing{missingDrive(), ':'};
    const std::wstring missingRoot{static_cast<wchar_t>(missing[0]), L':', L'\\'};
    EXPECT_EQ(volumes.getDriveType(missing.c_str()), GetDriveTypeW(missingRoot.c_str()));
    EXPECT_EQ(volumes.getDriveType("\\\\server\\share"), GetDriveTypeW(L"\\:\\"));
}

TEST(VolumeManager, ReadsTheStorageDescriptorOfADrive) {
    const CVolumeManager volumes;
    std::vector<unsigned char> buffer(CVolumeManager::storageBufferSize, 0xCC);
    volumes.getStorageProperties("c:\\", buffer.data(), static_cast<int>(buffer.size()));  // opens \\.\C:
    STORAGE_DEVICE_DESCRIPTOR head;
    std::memcpy(&head, buffer.data(), sizeof head);
    // The query wrote a record and zeroes where it wrote nothing.
    EXPECT_GT(head.Version, 0u);
    EXPECT_GE(head.Size, offsetof(STORAGE_DEVICE_DESCRIPTOR, RawDeviceProperties));
    EXPECT_EQ(buffer.back(), 0);

    // A fixed drive: neither the record nor the drive type says removable.
    EXPECT_FALSE(volumes.isRemovable("C:\\"));
    EXPECT_EQ(toUtf8(volumes.getSerialNumber("/C:/windows")),
              toUtf8(CVolumeManager::getSerialNumberOf(buffer.data(), static_cast<int>(buffer.size()))));
}

TEST(VolumeManager, ReportsStorageFailuresWithTheDriveAndTheReason) {
    const CVolumeManager volumes;
    std::vector<unsigned char> buffer(64);
    auto query = [&](const char* path) {
        return messageOf([&] { volumes.getStorageProperties(path, buffer.data(), 64); });
    };
    EXPECT_EQ(query("\\\\server\\share"),
              "Error while retrieving storage properties for drive '\\' (Invalid drive letter).");
    EXPECT_EQ(query("1:\\"),
              "Error while retrieving storage properties for drive '1' (Invalid drive letter).");
    EXPECT_EQ(query(""), "Error while retrieving storage properties for drive '' (Invalid drive letter).");

    // A drive that is not there cannot be opened; the reason is the system's text for the failure.
    const char letter = missingDrive();
    const std::wstring device = std::wstring(L"\\\\.\\") + static_cast<wchar_t>(letter) + L":";
    const HANDLE handle = CreateFileW(device.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
    ASSERT_EQ(handle, INVALID_HANDLE_VALUE);
    const std::string reason = toUtf8(getErrorText(GetLastError()));
    ASSERT_FALSE(reason.empty());
    const std::string lower{static_cast<char>(letter + ('a' - 'A')), ':', '\\'};
    const std::string expected =
        std::string("Error while retrieving storage properties for drive '") + letter + "' (" + reason + ").";
    EXPECT_EQ(query(lower.c_str()), expected);
    EXPECT_EQ(messageOf([&] { volumes.isRemovable(lower.c_str()); }), expected);
    EXPECT_EQ(messageOf([&] { volumes.getSerialNumber(lower.c_str()); }), expected);
}

TEST(VolumeManager, NamesTheVolumesAndWhereTheyAreMounted) {
    const CVolumeManager volumes;
    ASSERT_TRUE(volumes.hasVolumeNameSupport());
    const P<IConstEnum> listed = volumes.getVolumeNames();
    ASSERT_TRUE(listed);
    const std::vector<std::string> names = textsOf(listed);
    for (const std::string& name : names) {
        EXPECT_EQ(name.rfind("\\\\?\\Volume{", 0), 0u) << name;
        EXPECT_EQ(name.back(), '\\') << name;
    }

    // The volume mounted at C:, with or without its backslash, is one of those the search lists,
    // and it lists C:\ among its mount points.
    const String volumeOfC = volumes.getVolumeNameForMountPoint("C:");
    ASSERT_FALSE(volumeOfC->isNull());
    EXPECT_EQ(toUtf8(volumes.getVolumeNameForMountPoint("C:\\")), toUtf8(volumeOfC));
    EXPECT_NE(std::find(names.begin(), names.end(), toUtf8(volumeOfC)), names.end()) << toUtf8(volumeOfC);
    const std::vector<std::string> mountPoints = textsOf(volumes.getVolumePathNames(volumeOfC));
    EXPECT_NE(std::find(mountPoints.begin(), mountPoints.end(), "C:\\"), mountPoints.end());
}

TEST(VolumeManager, AnswersNullWhereNoVolumeIsMounted) {
    const CVolumeManager volumes;
    const std::string missing{missingDrive(), ':', '\\'};
    const char* places[] = {"C:\\windows", missing.c_str(), "\\\\server\\share"};
    for (const char* place : places) {
        SetLastError(ERROR_SUCCESS);
        EXPECT_TRUE(volumes.getVolumeNameForMountPoint(place)->isNull()) << place;
        EXPECT_NE(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS)) << place;  // the reason stays readable
    }
    EXPECT_THROW(volumes.getVolumePathNames("\\\\?\\Volume{00000000-0000-0000-0000-00000000dead}\\"), CError);
}

TEST(VolumeManager, FindsTheMountPointThatHoldsAPath) {
    const CVolumeManager volumes;
    wchar_t folder[MAX_PATH + 1] = {};
    ASSERT_GT(GetCurrentDirectoryW(MAX_PATH, folder), 0u);
    ASSERT_EQ(folder[1], L':');  // the tests run on a drive
    const std::string root{static_cast<char>(folder[0]), ':', '\\'};
    for (const char* path : {"", "\\deeper\\than\\anything"}) {
        const std::wstring wide = std::wstring(folder) + std::wstring(path, path + std::strlen(path));
        EXPECT_EQ(toUtf8(volumes.getVolumePathName(stringFromWChar(wide.c_str(), -1))), root) << path;
    }
    EXPECT_TRUE(volumes.getVolumePathName("\\\\server\\share\\f")->isNull());
}

TEST(VolumeManager, ReadsLabelAndFreeSpace) {
    const CVolumeManager volumes;
    EXPECT_FALSE(volumes.getVolumeLabel("C:\\")->isNull());

    std::int64_t available = -1;
    std::int64_t free = -1;
    volumes.getFreeSpace("C:", &available, &free);  // the backslash is added
    volumes.getFreeSpace("C:\\", nullptr, nullptr);
    DWORD sectorsPerCluster = 0;
    DWORD bytesPerSector = 0;
    DWORD freeClusters = 0;
    DWORD clusters = 0;
    ASSERT_TRUE(GetDiskFreeSpaceW(L"C:\\", &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters));
    const std::int64_t cluster = std::int64_t{sectorsPerCluster} * bytesPerSector;
    // Other programs write to the same disk meanwhile: the two readings agree within a margin.
    const std::int64_t margin = std::int64_t{1} << 30;
    EXPECT_NEAR(static_cast<double>(free), static_cast<double>(cluster * freeClusters),
                static_cast<double>(margin));
    EXPECT_GT(free, 0);
    EXPECT_GT(available, 0);
    EXPECT_LE(available, free + margin);

    const std::string missing{missingDrive(), ':', '\\'};
    EXPECT_THROW(volumes.getVolumeLabel(missing.c_str()), CError);
    EXPECT_THROW(volumes.getFreeSpace(missing.c_str(), &available, nullptr), CError);
}

}  // namespace
}  // namespace vora::win32
