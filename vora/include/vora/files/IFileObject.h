#pragma once

#include <cstdint>

#include "vora/core/IBase.h"
#include "vora/core/P.h"
#include "vora/text/String.h"

namespace vora {

class IURI;

/// One entry of a file system as the library shows it: a file, a folder, a drive or an item of the
/// shell's namespace. Times are microseconds since 1900-01-01 00:00 UTC, like every file time of the
/// library; sizes and times are -1 when not known.
///
/// Objects are made by file systems; most describe what they found when they were made and do not
/// look again. One thread at a time may use an object.
class IFileObject : public virtual IBase {
public:
    // The entry's type, getType.
    static constexpr int typeFile = 0;
    static constexpr int typeFolder = 1;

    // The attribute bits of getAttributes and setAttributes; no other bit is used.
    static constexpr int attributeHidden = 1;
    static constexpr int attributeReadOnly = 2;

    /// typeFile or typeFolder.
    virtual int getType() = 0;
    virtual bool isFile() = 0;
    virtual bool isFolder() = 0;
    /// Whether the entry may hold folders.
    virtual bool hasSubFolders() = 0;
    /// Whether the entry is or holds folders of the file system.
    virtual bool isFileSystemAncestor() = 0;
    /// The name to show.
    virtual String getName() = 0;
    /// In bytes; -1 when not known.
    virtual std::int64_t getSize() = 0;
    virtual std::int64_t getLastAccessTime() = 0;
    virtual std::int64_t getLastWriteTime() = 0;
    virtual std::int64_t getCreationTime() = 0;
    /// Writes the creation time through to the file system. Entries that cannot be changed throw
    /// CReadOnlyError.
    virtual void setCreationTime(std::int64_t microseconds) = 0;
    /// attributeHidden and attributeReadOnly.
    virtual int getAttributes() = 0;
    /// Writes the hidden and read-only state through to the file system; every other attribute of
    /// the entry stays. Entries that cannot be changed throw CReadOnlyError.
    virtual void setAttributes(int bits) = 0;
    /// The entry's "file" or "shellid" URI; a folder's "file" URI ends with "/".
    virtual P<IURI> getURI() = 0;
    /// The URI of the entry's small icon (see IIconFactory); open asks for the form shown for an
    /// opened folder. Null when there is none.
    virtual P<IURI> getIcon(bool open) = 0;
    /// The description of the entry's type; the null string when not known.
    virtual String getTypeName() = 0;
};

}  // namespace vora
