#include "vora/win32/files/CFileSystemFileObject.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "vora/files/IFileType.h"
#include "vora/files/IFileTypesManager.h"
#include "vora/system/IPathes.h"
#include "vora/system/ISystem.h"
#include "vora/text/IString.h"
#include "vora/text/stringConv.h"
#include "vora/uri/IURI.h"
#include "vora/win32/base/win32Error.h"
#include "vora/win32/base/win32Support.h"
#include "vora/win32/base/win32Toolkit.h"

namespace vora::win32 {

namespace {

const String nullString{nullStringTag};

/// The volume label buffer of GetVolumeInformationW, in UTF-16 units.
constexpr DWORD labelLength = MAX_PATH;
constexpr DWORD noAccess = 0;
constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

/// The Windows path of the entry, through the system service as every file operation of the
/// library takes it. A drive written without its separator (file:///D:) is the drive's root: the
/// bare D: would be read as the current folder on that drive, another entry.
String pathOf(IURI* uri) {
    const String path = ISystem::get()->uriToPath(uri, IPathes::fileSchemeOnly);
    if (path->getLength() == 2 && path->charAt(1) == ':') return path + "\\";
    return path;
}

bool isDriveRoot(const String& path) {
    return path->getLength() == 3 && path->charAt(1) == ':';
}

/// The name into the record, cut to what the record holds with its terminator.
void storeName(WIN32_FIND_DATAW& record, const String& name) {
    const WideText wide(name);
    auto units = std::min<std::size_t>(wide.size(), std::size(record.cFileName) - 1);
    // A cut never splits a character beyond U+FFFF: its first half alone would be no character.
    if (units < wide.size() && IS_HIGH_SURROGATE(wide.get()[units - 1])) --units;
    std::memcpy(record.cFileName, wide.get(), units * sizeof(wchar_t));
    record.cFileName[units] = L'\0';
}

}  // namespace

CFileSystemFileObject::CFileSystemFileObject(IURI* uri) {
    const String path = pathOf(uri);
    if (isDriveRoot(path))
        readDriveRoot(path, uri);
    else
        readEntry(path, uri);
    uri_ = uri->clone();
}

void CFileSystemFileObject::readDriveRoot(const String& path, IURI* uri) {
    findData_ = WIN32_FIND_DATAW{};
    findData_.dwFileAttributes = GetFileAttributesW(WideText(path));
    if (findData_.dwFileAttributes == INVALID_FILE_ATTRIBUTES)
        throwWin32Error(GetLastError(), nullString, uri);

    // The URI's last segment is the drive, "D:", whether or not its path ends with "/".
    const String drive = uri->getBaseName();
    std::array<wchar_t, labelLength> label{};
    const bool labelled = GetVolumeInformationW(WideText(drive + "\\"), label.data(), labelLength, nullptr,
                                                nullptr, nullptr, nullptr, 0) &&
                          label[0] != L'\0';
    storeName(findData_, labelled ? stringFromWChar(label.data(), -1) + " (" + drive + ")" : drive);

    // The volume device tells the drive's size and times where the system keeps them for it; a
    // device that does not open, or does not tell, leaves them zero rather than a failure's value.
    const UniqueHandle device(CreateFileW(WideText("\\\\.\\" + drive), noAccess,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                          nullptr));
    if (!device) return;
    LARGE_INTEGER size{};
    if (GetFileSizeEx(device.get(), &size)) {
        findData_.nFileSizeHigh = static_cast<DWORD>(static_cast<ULONGLONG>(size.QuadPart) >> 32);
        findData_.nFileSizeLow = static_cast<DWORD>(size.QuadPart);
    }
    FILETIME creation{};
    FILETIME lastAccess{};
    FILETIME lastWrite{};
    if (GetFileTime(device.get(), &creation, &lastAccess, &lastWrite)) {
        findData_.ftCreationTime = creation;
        findData_.ftLastAccessTime = lastAccess;
        findData_.ftLastWriteTime = lastWrite;
    }
}

void CFileSystemFileObject::readEntry(String path, IURI* uri) {
    // A folder's own entry: with its separator the search would list what the folder holds.
    if (path->endsWith("\\") || path->endsWith("/")) path = path.slice(0, path->getLength() - 1);
    const UniqueFindHandle search(FindFirstFileW(WideText(path), &findData_));
    if (!search) throwWin32Error(GetLastError(), nullString, uri);
}

DWORD CFileSystemFileObject::setFileAttributes(IURI* uri, int bits) {
    const WideText path(pathOf(uri));
    const DWORD current = GetFileAttributesW(path);
    if (current == INVALID_FILE_ATTRIBUTES) throwWin32Error(GetLastError(), nullString, nullptr);
    DWORD attributes = current & ~static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY);
    if (bits & attributeHidden) attributes |= FILE_ATTRIBUTE_HIDDEN;
    if (bits & attributeReadOnly) attributes |= FILE_ATTRIBUTE_READONLY;
    checkWin32(SetFileAttributesW(path, attributes));
    return attributes;
}

void CFileSystemFileObject::setFileCreationTime(IURI* uri, std::int64_t microseconds) {
    // Backup semantics let a folder open too; for a file they change nothing.
    const UniqueHandle entry(CreateFileW(WideText(pathOf(uri)), FILE_WRITE_ATTRIBUTES, shareAll, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS,
                                         nullptr));
    if (!entry) throwWin32Error(GetLastError(), nullString, nullptr);
    FILETIME creation;
    microsecondsToFileTime(microseconds, &creation);
    checkWin32(SetFileTime(entry.get(), &creation, nullptr, nullptr));
}

String CFileSystemFileObject::getTypeName() {
    const P<IFileType> type = IFileTypesManager::get()->getFileTypeForExtension(uri_->getExtension());
    return type ? type->getDescription() : nullString;
}

}  // namespace vora::win32
