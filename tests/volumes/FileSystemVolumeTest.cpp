/*
 * Creates volume objects from a root or an osfs: identifier and checks two groups of answers:
 * those about the object's own root, such as its name, mount points and free space, and those
 * about the drive of a URI passed in, such as drive type and serial number. The expected volume
 * name and an unused drive letter are looked up at run time, so neither is fixed to one machine.
 * Exceptions, null texts and empty results are distinct outcomes here.
 */
#include <windows.h>

#include <winioctl.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/textSupport.h"
#include "vora/core/errors.h"
#include "vora/system/ISystem.h"
#include "vora/text/IString.h"
#include "vora/text/stringConv.h"
#include "vora/uri/CURI.h"
#include "vora/values/IEnum.h"
#include "vora/win32/base/win32Toolkit.h"
#include "vora/win32/files/CFileSystemVolume.h"
#include "vora/win32/shell/CItemIDList.h"
#include "vora/win32/shell/shellIdURI.h"
#include "vora/win32/shell/shellItems.h"

// The volumes of the Windows file system on the test's own drive C:, each answer held against
// what the system's volume functions say when asked directly.
namespace vora::win32 {
namespace {

using test::toUtf8;

P<IURI> uri(const char* text) {
    return newObject<CURI>(text);
}

/// The GUID path of the volume that the system's volume search lists with C:\ among its mount
/// points; empty when it lists none.
std::string volumeOfC() {
    wchar_t name[MAX_PATH + 1] = {};
    const HANDLE search = FindFirstVolumeW(name, MAX_PATH);
    if (search == INVALID_HANDLE_VALUE) return {};
    std::string found;
    do {
        // The buffer is new and zeroed for each volume, and its last unit is withheld from the
        // call, so the scan below meets a zero in any case.
        std::vector<wchar_t> paths(4096);
        DWORD length = 0;
        // In a do-while loop, continue jumps to the condition, so a volume whose paths cannot be
        // read is passed over and the search goes on to the next one.
        if (!GetVolumePathNamesForVolumeNameW(name, paths.data(), static_cast<DWORD>(paths.size() - 1),
                                              &length))
            continue;
        for (const wchar_t* path = paths.data(); *path; path += wcslen(path) + 1)
            if (std::wcscmp(path, L"C:\\") == 0) found = toUtf8(stringFromWChar(name, -1));
    } while (found.empty() && FindNextVolumeW(search, name, MAX_PATH));
    FindVolumeClose(search);
    return found;
}

// Uses the enumeration up: a second call on the same list would find nothing left.
std::vector<std::string> textsOf(const P<IConstEnum>& list) {
    std::vector<std::string> texts;
    while (list->hasMoreElements()) texts.push_back(toUtf8(list->nextElement()->toString()));
    return texts;
}

/// A drive letter that names no drive here, from the system's own mask of drives.
std::string missingRoot() {
    // Bit 0 of the mask stands for A, so Z is bit 25. The search runs from Z down to D and gives
    // an empty text when all of those letters are taken.
    const DWORD mask = GetLogicalDrives();
    for (char letter = 'Z'; letter > 'C'; --letter)
        if (!(mask & (1u << (letter - 'A')))) return std::string{letter, ':', '\\'};
    return {};
}

TEST(FileSystemVolume, TakesItsRootFromAnIdentifierOrAsItStands) {
    // With the osfs: prefix the rest is made to end in one backslash; without it the text is kept
    // as given. That is why D: stays D: and the upper-case OSFS:D: is taken as a root in full.
    const struct {
        const char* text;
        const char* root;
    } cases[] = {
        {"osfs:D:", "D:\\"},
        {"osfs:D:/", "D:\\"},
        {"osfs:D:\\", "D:\\"},
        {"D:", "D:"},  // a root path is not normalised
        {"osfs:\\\\server\\share", "\\\\server\\share\\"},
        {"osfs:\\\\?\\Volume{0}\\", "\\\\?\\Volume{0}\\"},
        {"OSFS:D:", "OSFS:D:"},  // the prefix is case-sensitive
    };
    for (const auto& [text, root] : cases) EXPECT_EQ(toUtf8(CFileSystemVolume(text).getRoot()), root) << text;
}

TEST(FileSystemVolume, IsNamedByItsVolumeGUIDPathAndMadeAgainFromThatName) {
    const std::string volume = volumeOfC();
    ASSERT_FALSE(volume.empty()) << "the system lists no volume for C:";
    for (const char* root : {"osfs:C:", "C:\\", "osfs:C:/"})
        EXPECT_EQ(toUtf8(newObject<CFileSystemVolume>(root)->getID()), "osfs:" + volume) << root;

    const P<CFileSystemVolume> fromID = newObject<CFileSystemVolume>(("osfs:" + volume).c_str());
    EXPECT_EQ(toUtf8(fromID->getID()), "osfs:" + volume);
    EXPECT_EQ(toUtf8(fromID->getLabel()), toUtf8(newObject<CFileSystemVolume>("C:\\")->getLabel()));

    // Roots that are no mount point keep their own path as their name.
    for (const std::string& root : {std::string("\\\\server\\share\\"), missingRoot()})
        EXPECT_EQ(toUtf8(newObject<CFileSystemVolume>(root.c_str())->getID()), "osfs:" + root);
}

TEST(FileSystemVolume, ListsItsMountPointsAsFolderURIs) {
    const std::vector<std::string> mountPoints =
        textsOf(newObject<CFileSystemVolume>("osfs:C:")->getMountPoints());
    EXPECT_EQ(mountPoints, std::vector<std::string>{"file:///C:/"});
    EXPECT_TRUE(textsOf(newObject<CFileSystemVolume>(missingRoot().c_str())->getMountPoints()).empty());
    // A plain folder is no mount point, and the volume it lies on is not searched for instead.
    EXPECT_TRUE(textsOf(newObject<CFileSystemVolume>("C:\\windows\\")->getMountPoints()).empty());
}

TEST(FileSystemVolume, TellsTheSpaceOnTheVolume) {
    const P<CFileSystemVolume> volume = newObject<CFileSystemVolume>("osfs:C:");
    ULARGE_INTEGER available{};
    ULARGE_INTEGER total{};
    ULARGE_INTEGER free{};
    ASSERT_TRUE(GetDiskFreeSpaceExW(L"C:\\", &available, &total, &free));
    // Other programs write to the same disk meanwhile: the readings agree within a margin.
    const double margin = static_cast<double>(std::int64_t{1} << 30);
    // The margin is 2^30 bytes, 1 GiB. Free and available space are read separately because a
    // quota can leave the caller less than the disk has free.
    EXPECT_NEAR(static_cast<double>(volume->getFreeSpace()), static_cast<double>(free.QuadPart), margin);
    EXPECT_NEAR(static_cast<double>(volume->getAvailableSpace()), static_cast<double>(available.QuadPart),
                margin);
    EXPECT_GT(volume->getFreeSpace(), 0);

    const P<CFileSystemVolume> missing = newObject<CFileSystemVolume>(missingRoot().c_str());
    // For a missing drive these calls throw rather than answer 0 or an empty text, whereas getID
    // and getMountPoints still return for such a root.
    EXPECT_THROW(missing->getFreeSpace(), CFileNotFoundError);
    EXPECT_THROW(missing->getAvailableSpace(), CFileNotFoundError);
    EXPECT_THROW(missing->getLabel(), CFileNotFoundError);
}

TEST(FileSystemVolume, AnswersForTheDriveOfAnyLocalURI) {
    const P<CFileSystemVolume> volume =
        newObject<CFileSystemVolume>(missingRoot().c_str());  // any volume answers
    // The URIs mix file paths with shell ids, and even the bare shellid:/ is expected to answer
    // for C:. As the volume itself sits on a missing drive, the answers must come from the URI.
    const P<CItemIDList> windows = itemIDListFromPath("C:\\windows");
    const P<IURI> onC[] = {uri("file:///C:/windows/system32/kernel32.dll"), uri("file:///C:/"),
                           itemIDListToURI(windows.get(), true), newObject<CURI>("shellid:/")};
    const UINT typeOfC = GetDriveTypeW(L"C:\\");
    for (const P<IURI>& local : onC) {
        EXPECT_EQ(volume->getDriveType(local.get()), typeOfC) << toUtf8(local->toString());
        EXPECT_FALSE(volume->isRemote(local.get())) << toUtf8(local->toString());
        EXPECT_FALSE(volume->isCdRom(local.get())) << toUtf8(local->toString());
        EXPECT_FALSE(volume->isRemovable(local.get())) << toUtf8(local->toString());
    }
}

TEST(FileSystemVolume, TakesAURIWithAHostAsRemoteAndOnNoDrive) {
    const P<CFileSystemVolume> volume = newObject<CFileSystemVolume>("osfs:C:");
    const P<IURI> share = uri("file://server/share/dir/f");
    EXPECT_TRUE(volume->isRemote(share.get()));
    // A host settles the question before the scheme is looked at. The same scheme without a host
    // makes isRemote throw, as the last test shows.
    EXPECT_TRUE(volume->isRemote(uri("registry://host/key").get()));  // no question asked of the scheme
    EXPECT_EQ(volume->getDriveType(share.get()), 0u);
    EXPECT_FALSE(volume->isRemovable(share.get()));
    EXPECT_FALSE(volume->isCdRom(share.get()));
    // Null means that there is no drive to ask. A device that reports no serial number gives an
    // empty text instead.
    EXPECT_TRUE(volume->getSerialNumber(share.get())->isNull());
}

TEST(FileSystemVolume, ReadsTheSerialNumberOfTheDrivesDevice) {
    // What the device says about itself, asked here directly.
    const UniqueHandle device(
        CreateFileW(L"\\\\.\\C:", 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(device);
    // Zeroed, the query asks for the standard device descriptor, since both of its selectors,
    // StorageDeviceProperty and PropertyStandardQuery, are 0.
    STORAGE_PROPERTY_QUERY query{};
    std::vector<unsigned char> descriptor(CVolumeManager::storageBufferSize);
    DWORD returned = 0;
    ASSERT_TRUE(DeviceIoControl(device.get(), IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof query,
                                descriptor.data(), static_cast<DWORD>(descriptor.size()), &returned,
                                nullptr));
    // Copying the fixed part out avoids reading a structure through a byte buffer.
    STORAGE_DEVICE_DESCRIPTOR head;
    std::memcpy(&head, descriptor.data(), sizeof head);

    const String serial =
        newObject<CFileSystemVolume>("osfs:C:")->getSerialNumber(uri("file:///C:/windows/").get());
    ASSERT_FALSE(serial->isNull());
    // An offset of 0 says that the device gives no serial number. Just emptiness is compared,
    // because the volume manager may decode and trim the raw text.
    if (head.SerialNumberOffset == 0)
        EXPECT_TRUE(serial->isEmpty()) << toUtf8(serial);
    else
        EXPECT_FALSE(serial->isEmpty());
}

TEST(FileSystemVolume, FindsNoDeviceLocationWhereTheWalkStops) {
    // Where the system lists no volume devices (or the volume's disk says too little) the walk
    // ends early; it never throws.
    EXPECT_TRUE(newObject<CFileSystemVolume>("osfs:C:")->getDeviceLocation()->isEmpty());
    // The space and label queries throw for this same root, but the location simply comes back
    // empty.
    EXPECT_TRUE(newObject<CFileSystemVolume>(missingRoot().c_str())->getDeviceLocation()->isEmpty());
}

TEST(FileSystemVolume, RefusesURIsOfOtherSchemes) {
    const P<CFileSystemVolume> volume = newObject<CFileSystemVolume>("osfs:C:");
    // There is no host here, so isRemote has to judge the scheme as the other calls do. The
    // relative URI at the end has no scheme and is refused in the same way.
    const P<IURI> other = uri("registry:/HKEY_CURRENT_USER/Software");
    EXPECT_THROW(volume->getDriveType(other.get()), CURITypeNotSupportedError);
    EXPECT_THROW(volume->isRemote(other.get()), CURITypeNotSupportedError);
    EXPECT_THROW(volume->isRemovable(other.get()), CURITypeNotSupportedError);
    EXPECT_THROW(volume->getSerialNumber(other.get()), CURITypeNotSupportedError);
    EXPECT_THROW(volume->getDriveType(uri("relative/path").get()), CURITypeNotSupportedError);
}

}  // namespace
}  // namespace vora::win32
