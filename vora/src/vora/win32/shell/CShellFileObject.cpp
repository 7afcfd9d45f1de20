#include "vora/win32/shell/CShellFileObject.h"

#include <windows.h>

#include <shlobj.h>

#include "vora/core/errors.h"
#include "vora/system/ISystem.h"
#include "vora/text/IString.h"
#include "vora/uri/IURI.h"
#include "vora/win32/files/CFileSystemFileObject.h"
#include "vora/win32/shell/shellIdURI.h"

namespace vora::win32 {

namespace {

/// What setItem asks of the shell; an item with none of these is no entry to report.
constexpr SFGAOF itemAttributes =
    SFGAO_FILESYSTEM | SFGAO_FOLDER | SFGAO_FILESYSANCESTOR | SFGAO_BROWSABLE | SFGAO_HIDDEN | SFGAO_READONLY;

}  // namespace

CShellFileObject::CShellFileObject(CShellFolder* parent, const CItemIDList* child) {
    if (parent && child) setItem(parent, *child);
}

bool CShellFileObject::setItem(CShellFolder* parent, const CItemIDList& child) {
    // Everything is read before anything changes, so that a child the shell cannot describe leaves
    // the object as it was.
    if (!parent) throw CInvalidArgError("parent", "CShellFileObject::setItem", this, nullptr);
    const P<CShellFolder> folder(parent);
    const SFGAOF attributes = folder->getAttributesOf(child, itemAttributes);

    // A browsable folder is one that opens in place of a file (a zip archive): the walk treats it as
    // a file.
    const bool isFolder = (attributes & (SFGAO_FOLDER | SFGAO_BROWSABLE)) == SFGAO_FOLDER;
    String name;
    try {
        name = folder->getDisplayNameOf(child, SHGDN_INFOLDER);
    } catch (const CError&) {
        name = folder->getDisplayNameOf(child, SHGDN_FORPARSING | SHGDN_INFOLDER);
    }
    String path(nullStringTag);
    if (attributes & SFGAO_FILESYSTEM) {
        path = folder->getDisplayNameOf(child, SHGDN_FORPARSING);
        if (isFolder && !path->isNull() && !path->endsWith("/") && !path->endsWith("\\")) path += "\\";
    }
    const P<CItemIDList> childList = child.clone();
    const P<CItemIDList> absoluteList = folder->getItemIDList().clone();
    absoluteList->appendList(*childList);
    const P<IURI> shellURI = itemIDListToURI(absoluteList.get(), isFolder);
    const P<IURI> fileSystemURI = path->isNull() ? nullptr : ISystem::get()->pathToURI(path);

    parent_ = folder;
    type_ = isFolder ? typeFolder : typeFile;
    hasSubFolders_ = isFolder;
    fileSystemAncestor_ = isFolder && (attributes & SFGAO_FILESYSANCESTOR) != 0;
    attributes_ = ((attributes & SFGAO_HIDDEN) ? attributeHidden : 0) |
                  ((attributes & SFGAO_READONLY) ? attributeReadOnly : 0);
    name_ = name;
    childList_ = childList;
    absoluteList_ = absoluteList;
    shellURI_ = shellURI;
    fileSystemURI_ = fileSystemURI;
    uri_ = fileSystemURI ? fileSystemURI : shellURI;
    // The size, times and icons of the item before no longer count.
    timesLoaded_ = false;
    icons_[0] = nullptr;
    icons_[1] = nullptr;
    return attributes != 0;
}

std::int64_t CShellFileObject::getSize() {
    loadTimes();
    return size_;
}

std::int64_t CShellFileObject::getLastAccessTime() {
    loadTimes();
    return lastAccessTime_;
}

std::int64_t CShellFileObject::getLastWriteTime() {
    loadTimes();
    return lastWriteTime_;
}

std::int64_t CShellFileObject::getCreationTime() {
    loadTimes();
    return creationTime_;
}

void CShellFileObject::setCreationTime(std::int64_t microseconds) {
    if (!fileSystemURI_) throw CReadOnlyError(uri_ ? uri_->toString() : String("(no item)"));
    CFileSystemFileObject::setFileCreationTime(fileSystemURI_.get(), microseconds);
    if (timesLoaded_) creationTime_ = microseconds;
}

void CShellFileObject::setAttributes(int bits) {
    if (!fileSystemURI_) throw CReadOnlyError(uri_ ? uri_->toString() : String("(no item)"));
    CFileSystemFileObject::setFileAttributes(fileSystemURI_.get(), bits);
    attributes_ = bits & (attributeHidden | attributeReadOnly);
}

P<IURI> CShellFileObject::getIcon(bool open) {
    if (!childList_) return nullptr;
    P<IURI>& slot = icons_[open ? 1 : 0];
    slot = parent_->getIconURI(*childList_, open);
    return slot;
}

String CShellFileObject::getTypeName() {
    if (!childList_) return String(nullStringTag);
    return parent_->getTypeName(*childList_);
}

void CShellFileObject::loadTimes() {
    if (timesLoaded_) return;
    size_ = lastAccessTime_ = lastWriteTime_ = creationTime_ = -1;
    if (fileSystemURI_) {
        try {
            const P<CFileSystemFileObject> file = newObject<CFileSystemFileObject>(fileSystemURI_.get());
            size_ = file->getSize();
            lastAccessTime_ = file->getLastAccessTime();
            lastWriteTime_ = file->getLastWriteTime();
            creationTime_ = file->getCreationTime();
        } catch (const CException&) {
            // A file that vanished or cannot be examined has no size or times.
            size_ = lastAccessTime_ = lastWriteTime_ = creationTime_ = -1;
        }
    }
    timesLoaded_ = true;
}

}  // namespace vora::win32
