#pragma once

#include <cstdint>

#include "vora/core/CObject.h"
#include "vora/core/P.h"
#include "vora/files/IFileObject.h"
#include "vora/text/String.h"
#include "vora/win32/shell/CItemIDList.h"

namespace vora::win32 {

/// The file object of the shell's root, the desktop: a folder named as the shell shows it, with the
/// URI shellid:/. It has no size, times, attributes or type name, and it cannot be changed: both
/// setters throw CReadOnlyError naming it "desktop". Immutable once made; the thread that makes it
/// and asks for its icon must have initialised COM.
class CDesktopFileObject final : public CObject, public virtual IFileObject {
public:
    /// Throws CError "Error obtaining information about the shell's root item." when the shell
    /// cannot describe the desktop.
    CDesktopFileObject();

    int getType() override { return typeFolder; }
    bool isFile() override { return false; }
    bool isFolder() override { return true; }
    bool hasSubFolders() override { return hasSubFolders_; }
    bool isFileSystemAncestor() override { return fileSystemAncestor_; }
    String getName() override { return name_; }
    std::int64_t getSize() override { return -1; }
    std::int64_t getLastAccessTime() override { return -1; }
    std::int64_t getLastWriteTime() override { return -1; }
    std::int64_t getCreationTime() override { return -1; }
    void setCreationTime(std::int64_t microseconds) override;
    int getAttributes() override { return 0; }
    void setAttributes(int bits) override;
    P<IURI> getURI() override { return uri_; }
    /// Asked of the shell on every call.
    P<IURI> getIcon(bool open) override;
    /// The null string.
    String getTypeName() override;

private:
    P<CItemIDList> list_;
    String name_;
    P<IURI> uri_;
    bool hasSubFolders_ = false;
    bool fileSystemAncestor_ = false;
};

}  // namespace vora::win32
