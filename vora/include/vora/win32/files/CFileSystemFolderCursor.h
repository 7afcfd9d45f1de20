#pragma once

#include <windows.h>

#include "vora/core/P.h"
#include "vora/files/IFileObjectCursor.h"
#include "vora/text/String.h"
#include "vora/win32/base/win32Toolkit.h"
#include "vora/win32/files/CFindDataFileObject.h"

namespace vora::win32 {

/// A walk over the entries of one local folder, in the order the system lists them; the cursor is
/// the file object of its current entry. A folder that does not exist or cannot be listed has no
/// entries: the walk ends at once, without an error.
///
/// The folder's URI may end with "/" or not; the entries' URIs lie inside the folder either way. Not
/// locked: one thread at a time may use a cursor.
class CFileSystemFolderCursor final : public CFindDataFileObject, public virtual IFileObjectCursor {
public:
    /// The entries of folder whose names match pattern, with the wildcards "*" and "?" of the
    /// system; an empty or null pattern lists every entry.
    CFileSystemFolderCursor(IURI* folder, const String& pattern);
    ~CFileSystemFolderCursor() override;
    CFileSystemFolderCursor(const CFileSystemFolderCursor&) = delete;
    CFileSystemFolderCursor& operator=(const CFileSystemFolderCursor&) = delete;

    /// A cursor over every entry of folder.
    static P<CFileSystemFolderCursor> create(IURI* folder);

    bool next() override;
    /// CError "The file object is not a folder." when the current entry is a file.
    P<IFileObjectCursor> openFolderCursor() override;

    /// A new URI on every call: the entry's name inside the folder, with a final "/" for a folder.
    P<IURI> getURI() override;
    /// Always the null string: a listing does not look up types.
    String getTypeName() override;

private:
    /// Moves on past the entries "." and ".." of a folder.
    void skipDotEntries();
    /// Moves to the next entry, or ends the search.
    void advance();

    P<IURI> folderURI_;
    UniqueFindHandle findHandle_;
    bool first_ = true;
};

}  // namespace vora::win32
