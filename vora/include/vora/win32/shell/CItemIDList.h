#pragma once

#include <windows.h>

#include <shtypes.h>

#include <memory>

#include "vora/core/CObject.h"
#include "vora/core/P.h"
#include "vora/win32/base/win32Toolkit.h"

namespace vora::win32 {

/// The owner of one shell item-ID list: the chain of items, each its 16-bit size and opaque bytes,
/// by which the shell names everything in its namespace, one item a level below the desktop.
///
/// Two states differ: the null list (no list at all) and the empty list (a bare terminator, the
/// desktop itself). Users that stand for a place take both as the desktop; isNull and isEmpty tell
/// them apart. The list is held in the shell's allocator (CoTaskMemAlloc), so getIDList may go to
/// any shell call. Every change builds the new list whole before it frees the old one: a failed
/// allocation throws CError "could not allocate memory" and leaves the object as it was.
///
/// Not locked: one thread at a time may change an object.
class CItemIDList final : public CObject {
public:
    /// The null list.
    CItemIDList() noexcept = default;
    /// With copy, a copy of list; without, the object adopts list, which must come from the shell's
    /// allocator. A null list gives the null list either way.
    CItemIDList(const ITEMIDLIST* list, bool copy);
    /// A deep copy with a reference count of its own.
    CItemIDList(const CItemIDList& other);
    CItemIDList& operator=(const CItemIDList& other);
    ~CItemIDList() override = default;

    /// Holds a copy of list in place of its own; null gives the null list.
    void assign(const ITEMIDLIST* list);
    P<CItemIDList> clone() const;

    /// The held list, still owned by the object; null for the null list.
    const ITEMIDLIST* getIDList() const noexcept { return list_.get(); }
    /// The bytes of the list with its terminator: 2 for the empty list, 0 for the null list.
    int getSize() const noexcept;
    bool isNull() const noexcept { return !list_; }
    /// A list without items; the null list is not empty.
    bool isEmpty() const noexcept { return list_ && list_.get()->mkid.cb == 0; }

    /// Null for the null and the empty list.
    const SHITEMID* getFirstItem() const noexcept;
    /// The item after item, or null when item is the last.
    static const SHITEMID* getNextItem(const SHITEMID* item) noexcept;
    /// Null for the null and the empty list.
    const SHITEMID* getLastItem() const noexcept;

    /// Appends a copy of the item, as many bytes as its size says. A null item, or one whose size
    /// does not even cover the size field, is refused with CInvalidArgError.
    void appendItem(const SHITEMID* item);
    /// Appends the other list's items; a null list appended to gives at least the empty list.
    void appendList(const CItemIDList& other);
    /// Drops the last item and says so; false, and nothing changes, for the null and the empty
    /// list. The only item gone leaves the empty list, the desktop.
    bool removeLastItem();
    /// The list but its last item into parent and a one-item list of the last into last. The null
    /// and the empty list give no parent and a copy of themselves as last. The object stays.
    void split(P<CItemIDList>& parent, P<CItemIDList>& last) const;

private:
    using ShellMemory = UniqueCoTaskMem<ITEMIDLIST>;

    /// A new list of the first headBytes item bytes of head followed by tailBytes of tail and a
    /// terminator.
    static ShellMemory join(const void* head, int headBytes, const void* tail, int tailBytes);
    /// The bytes of the items before the last one.
    int bytesBeforeLastItem() const noexcept;

    ShellMemory list_;
};

}  // namespace vora::win32
