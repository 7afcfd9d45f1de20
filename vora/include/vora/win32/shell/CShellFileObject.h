#pragma once

#include <cstdint>

#include "vora/core/CObject.h"
#include "vora/core/P.h"
#include "vora/files/IFileObject.h"
#include "vora/text/String.h"
#include "vora/win32/shell/CItemIDList.h"
#include "vora/win32/shell/CShellFolder.h"

namespace vora::win32 {

/// The file object of one child of a shell folder: a file, a folder, or a virtual item such as the
/// recycle bin. Items of the file system report their "file" URI (a folder's ends with "/") and can
/// be changed; every other item reports its "shellid" URI and throws CReadOnlyError, naming that
/// URI, from both setters.
///
/// What the shell tells of the item is read when the object is pointed at it; size and times are
/// read from the file system on the first request and are -1 when it cannot tell them. The object
/// holds a reference to its folder. One thread at a time, one that has initialised COM.
class CShellFileObject : public CObject, public virtual IFileObject {
public:
    /// With a parent, the object describes that child (setItem); without, it describes nothing
    /// until setItem.
    CShellFileObject(CShellFolder* parent, const CItemIDList* child);

    /// Points the object at one child of parent. False when the shell reports none of the
    /// attributes asked for, which a walk takes as an entry to skip. Throws the folder's CError
    /// when the child's attributes or names cannot be read; the object then still describes the
    /// item it described before. A null parent is refused with CInvalidArgError.
    bool setItem(CShellFolder* parent, const CItemIDList& child);

    int getType() override { return type_; }
    bool isFile() override { return type_ == typeFile; }
    bool isFolder() override { return type_ == typeFolder; }
    bool hasSubFolders() override { return hasSubFolders_; }
    bool isFileSystemAncestor() override { return fileSystemAncestor_; }
    String getName() override { return name_; }
    std::int64_t getSize() override;
    std::int64_t getLastAccessTime() override;
    std::int64_t getLastWriteTime() override;
    std::int64_t getCreationTime() override;
    void setCreationTime(std::int64_t microseconds) override;
    int getAttributes() override { return attributes_; }
    void setAttributes(int bits) override;
    P<IURI> getURI() override { return uri_; }
    /// Asked of the folder on every call: a "winHandle" icon belongs to whoever loads it first.
    P<IURI> getIcon(bool open) override;
    String getTypeName() override;

protected:
    /// The folder of the current item, or the one whose items are to come.
    const P<CShellFolder>& getParentFolder() const noexcept { return parent_; }
    void setParentFolder(const P<CShellFolder>& folder) { parent_ = folder; }

private:
    void loadTimes();

    P<CShellFolder> parent_;
    int type_ = -1;
    P<CItemIDList> absoluteList_;
    P<CItemIDList> childList_;
    P<IURI> shellURI_;
    P<IURI> fileSystemURI_;
    P<IURI> uri_;
    String name_;
    int attributes_ = 0;
    bool hasSubFolders_ = false;
    bool fileSystemAncestor_ = false;
    std::int64_t size_ = -1;
    std::int64_t lastAccessTime_ = -1;
    std::int64_t lastWriteTime_ = -1;
    std::int64_t creationTime_ = -1;
    bool timesLoaded_ = false;
    P<IURI> icons_[2];
};

}  // namespace vora::win32
