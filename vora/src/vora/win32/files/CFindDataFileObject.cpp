#include "vora/win32/files/CFindDataFileObject.h"

#include <cwchar>
#include <iterator>

#include "vora/text/stringConv.h"
#include "vora/uri/IURI.h"
#include "vora/win32/base/win32Support.h"
#include "vora/win32/files/CFileSystemFileObject.h"
#include "vora/win32/shell/shellItems.h"

namespace vora::win32 {

namespace {

std::int64_t fileSize(DWORD high, DWORD low) {
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(high) << 32) | low);
}

}  // namespace

int CFindDataFileObject::getType() {
    return isFolder() ? typeFolder : typeFile;
}

bool CFindDataFileObject::isFile() {
    return !isFolder();
}

bool CFindDataFileObject::isFolder() {
    return (findData_.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

String CFindDataFileObject::getName() {
    // The record's own bound: a name that fills the array has no terminator.
    const wchar_t* name = findData_.cFileName;
    return stringFromWChar(name, static_cast<int>(wcsnlen(name, std::size(findData_.cFileName))));
}

std::int64_t CFindDataFileObject::getSize() {
    return fileSize(findData_.nFileSizeHigh, findData_.nFileSizeLow);
}

std::int64_t CFindDataFileObject::getLastAccessTime() {
    return fileTimeToMicroseconds(&findData_.ftLastAccessTime);
}

std::int64_t CFindDataFileObject::getLastWriteTime() {
    return fileTimeToMicroseconds(&findData_.ftLastWriteTime);
}

std::int64_t CFindDataFileObject::getCreationTime() {
    return fileTimeToMicroseconds(&findData_.ftCreationTime);
}

void CFindDataFileObject::setCreationTime(std::int64_t microseconds) {
    CFileSystemFileObject::setFileCreationTime(getURI().get(), microseconds);
    microsecondsToFileTime(microseconds, &findData_.ftCreationTime);
}

int CFindDataFileObject::getAttributes() {
    int bits = 0;
    if (findData_.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) bits |= attributeHidden;
    if (findData_.dwFileAttributes & FILE_ATTRIBUTE_READONLY) bits |= attributeReadOnly;
    return bits;
}

void CFindDataFileObject::setAttributes(int bits) {
    findData_.dwFileAttributes = CFileSystemFileObject::setFileAttributes(getURI().get(), bits);
}

P<IURI> CFindDataFileObject::getIcon(bool open) {
    return getShellIconURI(getURI().get(), open);
}

}  // namespace vora::win32
