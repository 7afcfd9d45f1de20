#pragma once

#include "vora/core/P.h"
#include "vora/files/IFileObject.h"

namespace vora {

/// A walk over the entries of one folder. The cursor is itself the file object of its current
/// entry: the IFileObject operations describe that entry and are valid only after a call of next
/// that returned true. The entries "." and ".." are never listed.
class IFileObjectCursor : public virtual IFileObject {
public:
    /// Makes the next entry current (the first call the first entry) and returns true, or returns
    /// false when none is left, and so on every later call.
    virtual bool next() = 0;
    /// A new cursor of the same kind over the current entry, which must be a folder.
    virtual P<IFileObjectCursor> openFolderCursor() = 0;
};

}  // namespace vora
