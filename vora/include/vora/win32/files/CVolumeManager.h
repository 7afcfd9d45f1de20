#pragma once

#include <windows.h>

#include <cstdint>

#include "vora/core/CObject.h"
#include "vora/core/P.h"
#include "vora/text/String.h"

namespace vora {
class IConstEnum;
}  // namespace vora

namespace vora::win32 {

/// The Windows questions about drives and volumes that the library asks: the logical drives, the
/// volume GUID paths and their mount points, the volume that holds a path, labels, free space,
/// drive types and the storage device's properties. It has no interface: its owners hold one by
/// value.
///
/// The volume functions that older Windows lacks are looked up when the object is made; where one
/// is missing the answer is empty (a null list, the null string), never an error. A root is a
/// folder path with a trailing backslash (D:\ or \\?\Volume{...}\); lists are enumerations of
/// IString. The operations that need a drive letter take a Windows path (D:\dir) or the path of a
/// "file" URI with its leading slash (/D:/dir).
///
/// Immutable once made: any number of threads may use one object at once.
class CVolumeManager final : public CObject {
public:
    // The STORAGE_DEVICE_DESCRIPTOR fields the manager reads, by their fixed offsets.
    static constexpr int removableMediaOffset = 10;
    static constexpr int serialNumberOffsetOffset = 24;
    static constexpr int busTypeOffset = 28;
    /// The buffer its callers give getStorageProperties.
    static constexpr int storageBufferSize = 10000;

    CVolumeManager();

    /// Whether GetVolumeNameForVolumeMountPointW exists.
    bool hasVolumeNameSupport() const { return getVolumeNameForVolumeMountPoint_ != nullptr; }
    /// The root of every logical drive in the order Windows gives them; a failure throws through
    /// throwWin32Error.
    P<IConstEnum> getLogicalDrives() const;
    /// The GUID path of every volume; null when the volume search functions are missing, empty
    /// when the search finds none.
    P<IConstEnum> getVolumeNames() const;
    /// The drive roots and mounted folders of a volume GUID path; null when the function is
    /// missing, empty for a volume mounted nowhere. A failure throws through throwWin32Error.
    P<IConstEnum> getVolumePathNames(const String& volumeName) const;
    /// The mount point of the volume that holds the path; the null string when Windows cannot tell.
    String getVolumePathName(const String& path) const;
    /// The volume GUID path mounted at the folder (a backslash is added where it lacks one); the
    /// null string when Windows cannot tell, with the reason left in GetLastError.
    String getVolumeNameForMountPoint(const String& mountPoint) const;
    /// The label, empty for a volume without one; the root needs its trailing backslash. A failure
    /// throws through throwWin32Error.
    String getVolumeLabel(const String& root) const;
    /// Each out pointer that is not null receives its count of bytes; a failure throws through
    /// throwWin32Error.
    void getFreeSpace(const String& root, std::int64_t* availableToCaller, std::int64_t* totalFree) const;
    /// The DRIVE_* value of the path's drive. A path that starts with no drive letter is asked
    /// about all the same, and gets what Windows answers for it (as a rule DRIVE_NO_ROOT_DIR).
    UINT getDriveType(const String& path) const;
    bool isCdRom(const String& path) const { return getDriveType(path) == DRIVE_CDROM; }
    bool isRemote(const String& path) const { return getDriveType(path) == DRIVE_REMOTE; }
    /// Removable media, or a disk on a bus whose disks come and go (1394, Fibre Channel, USB, SD,
    /// MMC), or else a removable drive type. Throws the storage error of getStorageProperties.
    bool isRemovable(const String& path) const;
    /// Fills the buffer with the storage device descriptor of the path's drive. Throws CError
    /// "Error while retrieving storage properties for drive '<letter>' (<reason>)." for a path
    /// without a drive letter A to Z, a device that cannot be opened and a failed query.
    void getStorageProperties(const String& path, void* buffer, int size) const;
    /// The serial number of the storage device of the path's drive, decoded where the driver gave
    /// it in hexadecimal; empty when the device has none. Throws the storage error.
    String getSerialNumber(const String& path) const;

    // Decisions over texts and records, without Windows.
    /// D: and D:/ give D:\; D:\ stays.
    static String appendBackslash(const String& root);
    /// Hexadecimal text of byte-swapped 16-bit words as the characters it encodes ("4142" is
    /// "BA"); any other text unchanged. Either way trimmed of spaces.
    static String decodeSerialNumber(const String& text);
    /// The drive root X:\ of a path, the drive being its first character once spaces and one
    /// leading slash are gone; a path that starts with no drive letter gives whatever character
    /// comes first.
    static String getDriveRoot(const String& path);
    /// Whether the descriptor's RemovableMedia or BusType says removable; fields outside the size
    /// read as 0.
    static bool isRemovableStorage(const void* descriptor, int size);
    /// The serial number a descriptor of size bytes carries: empty when it has none or when its
    /// offset lies outside the bytes; the text ends at its terminator or at the end of the bytes.
    static String getSerialNumberOf(const void* descriptor, int size);

private:
    using GetDiskFreeSpaceExFunction = BOOL(WINAPI*)(LPCWSTR, PULARGE_INTEGER, PULARGE_INTEGER,
                                                     PULARGE_INTEGER);
    using GetVolumeNameFunction = BOOL(WINAPI*)(LPCWSTR, LPWSTR, DWORD);
    using FindFirstVolumeFunction = HANDLE(WINAPI*)(LPWSTR, DWORD);
    using FindNextVolumeFunction = BOOL(WINAPI*)(HANDLE, LPWSTR, DWORD);
    using FindVolumeCloseFunction = BOOL(WINAPI*)(HANDLE);
    using GetVolumePathNamesFunction = BOOL(WINAPI*)(LPCWSTR, LPWCH, DWORD, PDWORD);

    GetDiskFreeSpaceExFunction getDiskFreeSpaceEx_ = nullptr;
    GetVolumeNameFunction getVolumeNameForVolumeMountPoint_ = nullptr;
    GetVolumeNameFunction getVolumePathName_ = nullptr;
    FindFirstVolumeFunction findFirstVolume_ = nullptr;
    FindNextVolumeFunction findNextVolume_ = nullptr;
    FindVolumeCloseFunction findVolumeClose_ = nullptr;
    GetVolumePathNamesFunction getVolumePathNamesForVolumeName_ = nullptr;
};

}  // namespace vora::win32
