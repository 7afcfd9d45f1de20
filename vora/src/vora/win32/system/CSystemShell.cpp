// The system service's operations on raw item-ID lists of the shell's namespace.

#include <windows.h>

#include <objbase.h>
#include <shlobj.h>
#include <wrl/client.h>

#include <array>
#include <cstring>
#include <memory>

#include "vora/text/IString.h"
#include "vora/text/stringConv.h"
#include "vora/uri/IURI.h"
#include "vora/win32/base/win32Toolkit.h"
#include "vora/win32/system/CSystem.h"

namespace vora::win32 {

using Microsoft::WRL::ComPtr;

namespace {

const String nullString{nullStringTag};

/// CLSID_RecycleBin, the class of the shell's recycle bin folder.
constexpr GUID recycleBinClass = {
    0x645FF040, 0x5081, 0x101B, {0x9F, 0x08, 0x00, 0xAA, 0x00, 0x2F, 0x95, 0x4E}};
/// SHGetPathFromIDListW writes at most MAX_PATH units; the room beyond is a margin.
constexpr std::size_t pathBufferLength = 521;
/// Each list made here has room for its items, the 16-bit terminator and one byte more.
constexpr std::size_t listSlack = 3;

const SHITEMID* nextItem(const SHITEMID* item) {
    return reinterpret_cast<const SHITEMID*>(reinterpret_cast<const BYTE*>(item) + item->cb);
}

/// The bytes of the list's items, without the terminator.
std::size_t itemBytes(const ITEMIDLIST* list) {
    std::size_t bytes = 0;
    for (const SHITEMID* item = &list->mkid; item->cb != 0; item = nextItem(item)) bytes += item->cb;
    return bytes;
}

/// A COM object that a call handed out with its reference, taken over without another.
template <class Interface>
ComPtr<Interface> adopt(void* object) {
    ComPtr<Interface> owner;
    *owner.GetAddressOf() = static_cast<Interface*>(object);
    return owner;
}

}  // namespace

void* CSystem::allocShellMemory(std::size_t bytes) {
    ComPtr<IMalloc> allocator;
    if (SHGetMalloc(allocator.GetAddressOf()) != S_OK) return nullptr;
    return allocator->Alloc(bytes);
}

void CSystem::freeShellMemory(void* memory) {
    ComPtr<IMalloc> allocator;
    if (SHGetMalloc(allocator.GetAddressOf()) == S_OK) allocator->Free(memory);
}

namespace {

/// A new list of the first bytes of items, terminated; null when the allocation fails.
ITEMIDLIST* newList(CSystem& system, const void* items, std::size_t bytes) {
    auto* list = static_cast<BYTE*>(system.allocShellMemory(bytes + listSlack));
    if (!list) return nullptr;
    std::memcpy(list, items, bytes);
    std::memset(list + bytes, 0, listSlack);
    return reinterpret_cast<ITEMIDLIST*>(list);
}

}  // namespace

ITEMIDLIST* CSystem::copyItemIDList(const ITEMIDLIST* list) {
    if (!list) return nullptr;
    return newList(*this, list, itemBytes(list));
}

ITEMIDLIST* CSystem::splitItemIDList(const ITEMIDLIST* list, ITEMIDLIST** last) {
    if (last) *last = nullptr;
    if (!list) return nullptr;
    std::size_t head = 0;
    std::size_t lastBytes = 0;
    for (const SHITEMID* item = &list->mkid; item->cb != 0; item = nextItem(item)) {
        head += lastBytes;
        lastBytes = item->cb;
    }
    ITEMIDLIST* parent = newList(*this, list, head);
    if (last) *last = newList(*this, reinterpret_cast<const BYTE*>(list) + head, lastBytes);
    return parent;
}

IShellFolder* CSystem::getDesktopShellFolder() {
    IShellFolder* desktop = nullptr;
    if (FAILED(SHGetDesktopFolder(&desktop))) return nullptr;
    return desktop;
}

void* CSystem::bindToObject(const ITEMIDLIST* list, REFIID riid) {
    if (!list) return nullptr;
    const ComPtr<IShellFolder> desktop = adopt<IShellFolder>(getDesktopShellFolder());
    if (!desktop) return nullptr;
    void* object = nullptr;
    // The empty list is the desktop itself, which the desktop cannot bind to as its own child.
    const HRESULT result = list->mkid.cb == 0 ? desktop->QueryInterface(riid, &object)
                                              : desktop->BindToObject(list, nullptr, riid, &object);
    return SUCCEEDED(result) ? object : nullptr;
}

void* CSystem::bindToParent(const ITEMIDLIST* list, REFIID riid, ITEMIDLIST** last) {
    ITEMIDLIST* item = nullptr;
    ITEMIDLIST* parentList = splitItemIDList(list, last ? &item : nullptr);
    void* parent = parentList ? bindToObject(parentList, riid) : nullptr;
    freeShellMemory(parentList);
    // The caller owns the last item only together with the folder.
    if (last) {
        if (parent) {
            *last = item;
        } else {
            freeShellMemory(item);
            *last = nullptr;
        }
    }
    return parent;
}

void* CSystem::getUIObjectOf(const ITEMIDLIST* list, REFIID riid, HWND owner) {
    ITEMIDLIST* item = nullptr;
    const ComPtr<IShellFolder> parent =
        adopt<IShellFolder>(bindToParent(list, __uuidof(IShellFolder), &item));
    if (!parent) return nullptr;
    void* object = nullptr;
    LPCITEMIDLIST items[] = {item};
    const HRESULT result = parent->GetUIObjectOf(owner, 1, items, riid, nullptr, &object);
    // The shell keeps what it needs of the item; the list made for the call is the caller's to free.
    freeShellMemory(item);
    return SUCCEEDED(result) ? object : nullptr;
}

ITEMIDLIST* CSystem::resolveShellLink(const ITEMIDLIST* list, bool copyWhenNotLink) {
    ITEMIDLIST* target = nullptr;
    if (const ComPtr<IShellLinkW> link =
            adopt<IShellLinkW>(getUIObjectOf(list, __uuidof(IShellLinkW), nullptr))) {
        PIDLIST_ABSOLUTE idList = nullptr;
        // S_FALSE with no list is a link without a target list: no target.
        if (SUCCEEDED(link->GetIDList(&idList))) target = idList;
    }
    if (!target && copyWhenNotLink) return copyItemIDList(list);
    return target;
}

String CSystem::getPathFromItemIDList(const ITEMIDLIST* list, bool resolveLinks) {
    const auto free = [this](ITEMIDLIST* resolved) { freeShellMemory(resolved); };
    const std::unique_ptr<ITEMIDLIST, decltype(free)> resolved(
        resolveLinks ? resolveShellLink(list, true) : nullptr, free);
    if (resolveLinks) list = resolved.get();
    if (!list) return nullString;

    const bool isFolder = static_cast<bool>(adopt<IShellFolder>(bindToObject(list, __uuidof(IShellFolder))));
    std::array<wchar_t, pathBufferLength> buffer{};
    if (!SHGetPathFromIDListW(list, buffer.data()) || buffer[0] == L'\0') return nullString;
    String path = stringFromWChar(buffer.data(), -1);
    if (isFolder && !path->endsWith("\\") && !path->endsWith("/")) path += "\\";
    return path;
}

P<IURI> CSystem::getURIFromItemIDList(const ITEMIDLIST* list, bool resolveLinks) {
    const String path = getPathFromItemIDList(list, resolveLinks);
    if (path->isNull()) return nullptr;
    return pathToURI(path);
}

bool CSystem::isRecycleBinItem(IURI* uri) {
    const WideText path(pathes_->uriToPath(uri, IPathes::fileSchemeOnly));
    UniqueCoTaskMem<ITEMIDLIST_ABSOLUTE> list;
    if (FAILED(SHParseDisplayName(path, nullptr, list.put(), 0, nullptr))) return false;
    bool recycleBin = false;
    ComPtr<IShellFolder> parent;
    PCUITEMID_CHILD item = nullptr;
    if (SUCCEEDED(SHBindToParent(list.get(), __uuidof(IShellFolder),
                                 reinterpret_cast<void**>(parent.GetAddressOf()), &item))) {
        SHDESCRIPTIONID description{};
        if (SUCCEEDED(SHGetDataFromIDListW(parent.Get(), item, SHGDFIL_DESCRIPTIONID, &description,
                                           sizeof description)))
            recycleBin = IsEqualCLSID(description.clsid, recycleBinClass);
    }
    return recycleBin;
}

}  // namespace vora::win32
