#include "vora/win32/files/CVolumeManager.h"

#include <windows.h>

#include <winioctl.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "vora/core/errors.h"
#include "vora/text/IString.h"
#include "vora/text/IStringLocalizer.h"
#include "vora/text/stringConv.h"
#include "vora/values/CConstArray.h"
#include "vora/values/IEnum.h"
#include "vora/win32/base/win32Error.h"
#include "vora/win32/base/win32Support.h"
#include "vora/win32/base/win32Toolkit.h"

namespace vora::win32 {

namespace {

const String nullString{nullStringTag};

constexpr CodePoint space = 32;
constexpr int logicalDriveUnits = 2000;
constexpr DWORD volumeNameUnits = MAX_PATH;
constexpr DWORD labelUnits = 1000;

static_assert(sizeof(STORAGE_PROPERTY_QUERY) == 12);
static_assert(IOCTL_STORAGE_QUERY_PROPERTY == 0x2D1400);

/// The zero-terminated strings of a Windows list, up to the empty one and never past its units.
P<IConstEnum> listOf(const std::vector<wchar_t>& buffer) {
    const P<CConstArray> list = newObject<CConstArray>();
    for (std::size_t at = 0; at < buffer.size() && buffer[at] != 0;) {
        const std::size_t length = wcsnlen(buffer.data() + at, buffer.size() - at);
        list->add(stringFromWChar(buffer.data() + at, static_cast<int>(length)).get());
        at += length + 1;
    }
    return list->enumerateConst();
}

/// The character that names the path's drive: the first once spaces and a leading slash are gone;
/// empty for a path of nothing else.
String driveCharacter(const String& path) {
    String text = path->trim(space);
    if (text->charAt(0) == '/') text = text.slice(1, -1);
    return text.slice(0, 1);
}

std::uint32_t readUInt32(const unsigned char* bytes, int size, int offset) {
    if (size < offset + 4) return 0;
    std::uint32_t value;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

/// The byte of two hexadecimal digits, most significant first; -1 when either is no digit.
int hexByte(const char* digits) {
    const int high = hexDigit(digits[0]);
    const int low = hexDigit(digits[1]);
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

[[noreturn]] void throwStorageError(const String& drive, const String& reason) {
    const String message = localize("vora.CVolumeManager.GetStoragePropertiesFailed",
                                    "Error while retrieving storage properties for drive '%DRIVE%' (%MSG%).");
    throw CError(message.replace("%DRIVE%", drive).replace("%MSG%", reason), nullString);
}

}  // namespace

CVolumeManager::CVolumeManager() {
    // kernel32 stays loaded for the life of the process; the handle is neither kept nor freed.
    const HMODULE kernel32 = LoadLibraryA("kernel32.dll");
    if (!kernel32) return;
    getDiskFreeSpaceEx_ = procAddress<GetDiskFreeSpaceExFunction>(kernel32, "GetDiskFreeSpaceExW");
    getVolumeNameForVolumeMountPoint_ =
        procAddress<GetVolumeNameFunction>(kernel32, "GetVolumeNameForVolumeMountPointW");
    getVolumePathName_ = procAddress<GetVolumeNameFunction>(kernel32, "GetVolumePathNameW");
    getVolumePathNamesForVolumeName_ =
        procAddress<GetVolumePathNamesFunction>(kernel32, "GetVolumePathNamesForVolumeNameW");
    findFirstVolume_ = procAddress<FindFirstVolumeFunction>(kernel32, "FindFirstVolumeW");
    findNextVolume_ = procAddress<FindNextVolumeFunction>(kernel32, "FindNextVolumeW");
    findVolumeClose_ = procAddress<FindVolumeCloseFunction>(kernel32, "FindVolumeClose");
}

P<IConstEnum> CVolumeManager::getLogicalDrives() const {
    // One unit more than Windows is told of, so that the list always ends in its empty string.
    std::vector<wchar_t> buffer(logicalDriveUnits + 1);
    if (GetLogicalDriveStringsW(logicalDriveUnits, buffer.data()) == 0)
        throwWin32Error(GetLastError(), nullString, nullptr);
    return listOf(buffer);
}

P<IConstEnum> CVolumeManager::getVolumeNames() const {
    if (!findFirstVolume_ || !findNextVolume_ || !findVolumeClose_) return nullptr;
    const P<CConstArray> names = newObject<CConstArray>();
    std::array<wchar_t, volumeNameUnits + 1> name{};
    const HANDLE search = findFirstVolume_(name.data(), volumeNameUnits);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            names->add(
                stringFromWChar(name.data(), static_cast<int>(wcsnlen(name.data(), name.size()))).get());
        } while (findNextVolume_(search, name.data(), volumeNameUnits));
        findVolumeClose_(search);
    }
    return names->enumerateConst();
}

P<IConstEnum> CVolumeManager::getVolumePathNames(const String& volumeName) const {
    if (!getVolumePathNamesForVolumeName_) return nullptr;
    const WideText name(volumeName);
    DWORD length = 0;
    // Success without a buffer: the volume has nothing to list.
    if (getVolumePathNamesForVolumeName_(name, nullptr, 0, &length))
        return newObject<CConstArray>()->enumerateConst();
    const DWORD error = GetLastError();
    if (error != ERROR_MORE_DATA) throwWin32Error(error, nullString, nullptr);
    // Room to spare for a mount point added between the two calls.
    length += 1000;
    std::vector<wchar_t> buffer(static_cast<std::size_t>(length) + 1);
    checkWin32(getVolumePathNamesForVolumeName_(name, buffer.data(), length, &length));
    return listOf(buffer);
}

String CVolumeManager::getVolumePathName(const String& path) const {
    if (!getVolumePathName_) return nullString;
    const WideText wide(path);
    const DWORD length = static_cast<DWORD>(std::max<std::size_t>(2 * wide.size(), MAX_PATH));
    std::vector<wchar_t> buffer(static_cast<std::size_t>(length) + 3);
    if (!getVolumePathName_(wide, buffer.data(), length + 2)) return nullString;
    return stringFromWChar(buffer.data(), -1);
}

String CVolumeManager::getVolumeNameForMountPoint(const String& mountPoint) const {
    if (!getVolumeNameForVolumeMountPoint_) return nullString;
    String name = nullString;
    DWORD error = ERROR_SUCCESS;
    {
        const WideText wide(appendBackslash(mountPoint));
        const DWORD length = static_cast<DWORD>(wide.size());
        std::vector<wchar_t> buffer(static_cast<std::size_t>(length) + 103);
        if (getVolumeNameForVolumeMountPoint_(wide, buffer.data(), length + 101))
            name = stringFromWChar(buffer.data(), -1);
        else
            error = GetLastError();
    }
    // The caller may ask why, after the buffers are gone.
    if (name->isNull()) SetLastError(error);
    return name;
}

String CVolumeManager::getVolumeLabel(const String& root) const {
    const WideText wide(root);
    std::array<wchar_t, labelUnits + 1> label{};
    checkWin32(GetVolumeInformationW(wide, label.data(), labelUnits, nullptr, nullptr, nullptr, nullptr, 0));
    return stringFromWChar(label.data(), -1);
}

void CVolumeManager::getFreeSpace(const String& root, std::int64_t* availableToCaller,
                                  std::int64_t* totalFree) const {
    const WideText wide(appendBackslash(root));
    std::uint64_t available = 0;
    std::uint64_t free = 0;
    if (getDiskFreeSpaceEx_) {
        ULARGE_INTEGER availableBytes{};
        ULARGE_INTEGER freeBytes{};
        checkWin32(getDiskFreeSpaceEx_(wide, &availableBytes, nullptr, &freeBytes));
        available = availableBytes.QuadPart;
        free = freeBytes.QuadPart;
    } else {
        DWORD sectorsPerCluster = 0;
        DWORD bytesPerSector = 0;
        DWORD freeClusters = 0;
        DWORD clusters = 0;
        checkWin32(GetDiskFreeSpaceW(wide, &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters));
        // Without quotas the caller may use every free byte.
        available = free = std::uint64_t{sectorsPerCluster} * bytesPerSector * freeClusters;
    }
    if (availableToCaller) *availableToCaller = static_cast<std::int64_t>(available);
    if (totalFree) *totalFree = static_cast<std::int64_t>(free);
}

UINT CVolumeManager::getDriveType(const String& path) const {
    return GetDriveTypeW(WideText(getDriveRoot(path)));
}

bool CVolumeManager::isRemovable(const String& path) const {
    std::vector<unsigned char> descriptor(storageBufferSize);
    getStorageProperties(path, descriptor.data(), storageBufferSize);
    if (isRemovableStorage(descriptor.data(), storageBufferSize)) return true;
    return getDriveType(path) == DRIVE_REMOVABLE;
}

void CVolumeManager::getStorageProperties(const String& path, void* buffer, int size) const {
    const String drive = driveCharacter(path)->toUpperCase();
    const CodePoint letter = drive->charAt(0);
    if (letter < 'A' || letter > 'Z') throwStorageError(drive, "Invalid drive letter");

    const wchar_t device[] = {L'\\', L'\\', L'.', L'\\', static_cast<wchar_t>(letter), L':', 0};
    // No access rights are needed to ask a device about itself.
    const UniqueHandle handle(
        CreateFileW(device, 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!handle) throwStorageError(drive, getErrorText(GetLastError()));

    const DWORD bytes = static_cast<DWORD>(std::max(size, 0));
    std::memset(buffer, 0, bytes);
    STORAGE_PROPERTY_QUERY query{};
    query.PropertyId = StorageDeviceProperty;
    query.QueryType = PropertyStandardQuery;
    DWORD returned = 0;
    if (!DeviceIoControl(handle.get(), IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof query, buffer, bytes,
                         &returned, nullptr))
        throwStorageError(drive, getErrorText(GetLastError()));
}

String CVolumeManager::getSerialNumber(const String& path) const {
    std::vector<unsigned char> descriptor(storageBufferSize);
    getStorageProperties(path, descriptor.data(), storageBufferSize);
    return getSerialNumberOf(descriptor.data(), storageBufferSize);
}

String CVolumeManager::appendBackslash(const String& root) {
    if (root->endsWith("/")) return root.slice(0, root->getLength() - 1) + "\\";
    if (root->endsWith("\\")) return root;
    return root + "\\";
}

String CVolumeManager::decodeSerialNumber(const String& text) {
    const String bytes = toCPString(text);
    const char* digits = static_cast<const char*>(bytes->getData());
    const std::size_t length = digits ? std::strlen(digits) : 0;
    if (length % 4 != 0) return text->trim(space);
    std::string decoded;
    for (std::size_t group = 0; group < length; group += 4) {
        // Each 16-bit word was written with its bytes swapped: the second pair of digits comes first.
        for (const std::size_t pair : {group + 2, group}) {
            const int byte = hexByte(digits + pair);
            if (byte < 32 || byte > 126) return text->trim(space);
            decoded += static_cast<char>(byte);
        }
    }
    return stringFromCP(decoded.data(), static_cast<int>(decoded.size()))->trim(space);
}

String CVolumeManager::getDriveRoot(const String& path) {
    return driveCharacter(path) + ":\\";
}

bool CVolumeManager::isRemovableStorage(const void* descriptor, int size) {
    const auto* bytes = static_cast<const unsigned char*>(descriptor);
    if (size > removableMediaOffset && bytes[removableMediaOffset] != 0) return true;
    switch (readUInt32(bytes, size, busTypeOffset)) {
        case BusType1394:
        case BusTypeFibre:
        case BusTypeUsb:
        case BusTypeSd:
        case BusTypeMmc:
            return true;
        default:
            return false;
    }
}

String CVolumeManager::getSerialNumberOf(const void* descriptor, int size) {
    const auto* bytes = static_cast<const unsigned char*>(descriptor);
    const std::uint32_t offset = readUInt32(bytes, size, serialNumberOffsetOffset);
    // An offset the record cannot hold is a driver's mistake, not a place to read from.
    if (offset == 0 || size <= 0 || offset >= static_cast<std::uint32_t>(size)) return String();
    const char* text = reinterpret_cast<const char*>(bytes + offset);
    const std::size_t length = strnlen(text, static_cast<std::size_t>(size) - offset);
    String serial = stringFromCP(text, static_cast<int>(length))->trim(space);
    int controls = 0;
    while (controls < serial->getLength() && serial->charAt(controls) < space) ++controls;
    serial = serial.slice(controls, -1);
    if (serial->isEmpty()) return String();
    return decodeSerialNumber(serial);
}

}  // namespace vora::win32
