#include "vora/win32/files/CFileSystemFolderCursor.h"

#include "vora/core/errors.h"
#include "vora/system/IPathes.h"
#include "vora/text/IString.h"
#include "vora/text/stringConv.h"
#include "vora/uri/CURI.h"
#include "vora/win32/base/win32Toolkit.h"

namespace vora::win32 {

namespace {

const String nullString{nullStringTag};

/// A URI without a scheme whose path is the decoded text, quoted for its place.
P<IURI> relativeURI(const String& path) {
    return newObject<CURI>(nullString, path, nullString, nullString, nullString, nullString, nullString);
}

/// The folder's URI with a final "/", so that names resolve inside the folder and not beside it.
P<IURI> directoryForm(IURI* folder) {
    const String name = folder->getBaseName();
    if (folder->isDirectory() || name->isNull()) return folder->clone();
    return newObject<CURI>(folder, relativeURI(name + "/").get());
}

bool isDotFolder(const WIN32_FIND_DATAW& entry) {
    if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
    const wchar_t* name = entry.cFileName;
    return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

}  // namespace

CFileSystemFolderCursor::CFileSystemFolderCursor(IURI* folder, const String& pattern)
    : folderURI_(directoryForm(folder)) {
    String path = IPathes::get()->uriToPath(folder, IPathes::fileSchemeOnly);
    // No path, as for a URI of another scheme, is no folder: "\*" would list the current drive's root.
    if (path->isEmpty()) return;
    if (!path->endsWith("/") && !path->endsWith("\\")) path += "\\";
    path += pattern->isEmpty() ? String("*") : pattern;
    findHandle_.reset(FindFirstFileW(WideText(path), &findData_));
    skipDotEntries();
}

CFileSystemFolderCursor::~CFileSystemFolderCursor() = default;

P<CFileSystemFolderCursor> CFileSystemFolderCursor::create(IURI* folder) {
    return newObject<CFileSystemFolderCursor>(folder, nullString);
}

bool CFileSystemFolderCursor::next() {
    // The constructor found the first entry already; the first call only makes it current.
    if (first_) {
        first_ = false;
        return static_cast<bool>(findHandle_);
    }
    if (!findHandle_) return false;
    advance();
    skipDotEntries();
    return static_cast<bool>(findHandle_);
}

void CFileSystemFolderCursor::advance() {
    if (!FindNextFileW(findHandle_.get(), &findData_)) findHandle_.reset();
}

void CFileSystemFolderCursor::skipDotEntries() {
    // Only folders: a file that happens to be named "." or ".." is an entry like any other.
    while (findHandle_ && isDotFolder(findData_)) advance();
}

P<IFileObjectCursor> CFileSystemFolderCursor::openFolderCursor() {
    if (!isFolder()) throw CError("The file object is not a folder.", nullString);
    return create(getURI().get());
}

P<IURI> CFileSystemFolderCursor::getURI() {
    const String name = getName();
    return newObject<CURI>(folderURI_.get(), relativeURI(isFolder() ? name + "/" : name).get());
}

String CFileSystemFolderCursor::getTypeName() {
    return nullString;
}

}  // namespace vora::win32
