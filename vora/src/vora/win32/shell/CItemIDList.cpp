#include "vora/win32/shell/CItemIDList.h"

#include <objbase.h>

#include <cstring>

#include "vora/core/errors.h"

namespace vora::win32 {

namespace {

/// The 16-bit zero that ends every list.
constexpr int terminatorSize = sizeof(USHORT);

const unsigned char* bytesOf(const void* p) {
    return static_cast<const unsigned char*>(p);
}

/// The bytes of the list's items, the terminator not counted.
int itemBytesOf(const ITEMIDLIST* list) {
    if (!list) return 0;
    int bytes = 0;
    for (const SHITEMID* item = &list->mkid; item->cb != 0;
         item = reinterpret_cast<const SHITEMID*>(bytesOf(item) + item->cb)) {
        bytes += item->cb;
    }
    return bytes;
}

}  // namespace

CItemIDList::CItemIDList(const ITEMIDLIST* list, bool copy) {
    if (copy) {
        assign(list);
    } else {
        list_.reset(const_cast<ITEMIDLIST*>(list));
    }
}

// The base is made afresh: a copy has a reference count of its own.
CItemIDList::CItemIDList(const CItemIDList& other) : CObject() {
    assign(other.getIDList());
}

CItemIDList& CItemIDList::operator=(const CItemIDList& other) {
    if (this != &other) assign(other.getIDList());
    return *this;
}

void CItemIDList::assign(const ITEMIDLIST* list) {
    list_ = list ? join(list, itemBytesOf(list), nullptr, 0) : ShellMemory();
}

P<CItemIDList> CItemIDList::clone() const {
    return newObject<CItemIDList>(*this);
}

int CItemIDList::getSize() const noexcept {
    return list_ ? itemBytesOf(list_.get()) + terminatorSize : 0;
}

const SHITEMID* CItemIDList::getFirstItem() const noexcept {
    return isNull() || isEmpty() ? nullptr : &list_.get()->mkid;
}

const SHITEMID* CItemIDList::getNextItem(const SHITEMID* item) noexcept {
    const auto* next = reinterpret_cast<const SHITEMID*>(bytesOf(item) + item->cb);
    return next->cb == 0 ? nullptr : next;
}

const SHITEMID* CItemIDList::getLastItem() const noexcept {
    const SHITEMID* item = getFirstItem();
    if (!item) return nullptr;
    for (const SHITEMID* next = getNextItem(item); next; next = getNextItem(next)) item = next;
    return item;
}

void CItemIDList::appendItem(const SHITEMID* item) {
    // A size below its own field would end the list or step backwards through it.
    if (!item || item->cb < terminatorSize)
        throw CInvalidArgError("item", "CItemIDList::appendItem", this, nullptr);
    list_ = join(list_.get(), itemBytesOf(list_.get()), item, item->cb);
}

void CItemIDList::appendList(const CItemIDList& other) {
    list_ = join(list_.get(), itemBytesOf(list_.get()), other.getIDList(), itemBytesOf(other.getIDList()));
}

bool CItemIDList::removeLastItem() {
    if (!getFirstItem()) return false;
    list_ = join(list_.get(), bytesBeforeLastItem(), nullptr, 0);
    return true;
}

void CItemIDList::split(P<CItemIDList>& parent, P<CItemIDList>& last) const {
    const SHITEMID* lastItem = getLastItem();
    if (!lastItem) {
        parent = nullptr;
        last = clone();
        return;
    }
    const P<CItemIDList> head = newObject<CItemIDList>();
    head->list_ = join(list_.get(), bytesBeforeLastItem(), nullptr, 0);
    const P<CItemIDList> tail = newObject<CItemIDList>();
    tail->list_ = join(nullptr, 0, lastItem, lastItem->cb);
    parent = head;
    last = tail;
}

CItemIDList::ShellMemory CItemIDList::join(const void* head, int headBytes, const void* tail, int tailBytes) {
    const auto size = static_cast<SIZE_T>(headBytes) + static_cast<SIZE_T>(tailBytes) + terminatorSize;
    ShellMemory list(static_cast<ITEMIDLIST*>(CoTaskMemAlloc(size)));
    if (!list) throw CError("could not allocate memory", String(nullStringTag));
    auto* bytes = reinterpret_cast<unsigned char*>(list.get());
    if (headBytes > 0) std::memcpy(bytes, head, static_cast<std::size_t>(headBytes));
    if (tailBytes > 0) std::memcpy(bytes + headBytes, tail, static_cast<std::size_t>(tailBytes));
    std::memset(bytes + headBytes + tailBytes, 0, terminatorSize);
    return list;
}

int CItemIDList::bytesBeforeLastItem() const noexcept {
    const SHITEMID* last = getLastItem();
    return last ? static_cast<int>(bytesOf(last) - bytesOf(list_.get())) : 0;
}

}  // namespace vora::win32
