#pragma once

#include <windows.h>

#include <cstdint>

#include "vora/core/CObject.h"
#include "vora/core/P.h"
#include "vora/files/IFileObject.h"

namespace vora::win32 {

/// The IFileObject answers of one local entry as a WIN32_FIND_DATAW describes it, shared by the
/// file-system file object and the folder cursor. Type, name, size, times and attributes come from
/// the record alone; the setters change the entry on disk first, through getURI, and the record
/// after, so a failed setter leaves the record as it was. The icon is asked of the shell on every
/// call and not kept: a "winHandle" icon URI owns its icon and hands it to whoever loads it first,
/// so the same URI handed out twice would give two owners of one icon.
///
/// The subclass fills the record and says what the entry's URI and type name are.
class CFindDataFileObject : public CObject, public virtual IFileObject {
public:
    int getType() override;
    bool isFile() override;
    bool isFolder() override;
    /// A folder may hold folders, an empty one too.
    bool hasSubFolders() override { return isFolder(); }
    bool isFileSystemAncestor() override { return isFolder(); }
    String getName() override;
    std::int64_t getSize() override;
    std::int64_t getLastAccessTime() override;
    std::int64_t getLastWriteTime() override;
    std::int64_t getCreationTime() override;
    /// Throws what CFileSystemFileObject::setFileCreationTime throws.
    void setCreationTime(std::int64_t microseconds) override;
    int getAttributes() override;
    /// Throws what CFileSystemFileObject::setFileAttributes throws.
    void setAttributes(int bits) override;
    /// A new answer of the shell on every call; null when it gives no icon.
    P<IURI> getIcon(bool open) override;

protected:
    CFindDataFileObject() = default;

    /// For the subclass to fill.
    WIN32_FIND_DATAW findData_{};
};

}  // namespace vora::win32
