#include "vora/win32/shell/shellItems.h"

#include <windows.h>

#include <shlobj.h>

#include <array>

#include "vora/core/errors.h"
#include "vora/system/IPathes.h"
#include "vora/system/ISystem.h"
#include "vora/text/IString.h"
#include "vora/text/stringConv.h"
#include "vora/uri/IURI.h"
#include "vora/win32/shell/CDesktopFileObject.h"
#include "vora/win32/shell/CItemIDList.h"
#include "vora/win32/shell/CShellFolder.h"
#include "vora/win32/shell/shellIdURI.h"

namespace vora::win32 {

namespace {

/// The buffer of SHGetPathFromIDListW, in UTF-16 units: more than the MAX_PATH it writes.
constexpr std::size_t pathLength = 520;

[[noreturn]] void throwNoPath() {
    throw CError("The ITEMIDLIST does not refer to a path.", String(nullStringTag));
}

}  // namespace

P<IURI> resolveShellIdURI(IURI* uri) {
    if (uri && uri->isScheme("shellid")) {
        P<CItemIDList> parent;
        P<CItemIDList> last;
        const P<CItemIDList> list = uriToItemIDList(uri);
        list->split(parent, last);
        if (!parent) {
            const P<CItemIDList> desktop = getSpecialFolderItemIDList(CSIDL_DESKTOP);
            if (!desktop) throwNoPath();
            return itemIDListToFileURI(*desktop, true);
        }
        return itemIDListToFileURI(*list, uri->isDirectory());
    }
    if (uri && uri->isScheme("file")) return P<IURI>(uri);
    throw CURITypeNotSupportedError();
}

P<IURI> getShellIconURI(IURI* fileURI, bool open) {
    if (!fileURI) return nullptr;
    try {
        const String path = ISystem::get()->uriToPath(fileURI, IPathes::fileSchemeOnly);
        // The desktop would parse an empty name as itself: a URI that names no path has no icon.
        if (path->isEmpty()) return nullptr;
        const P<CItemIDList> list = itemIDListFromPath(path);
        if (!list->removeLastItem()) return newObject<CDesktopFileObject>()->getIcon(open);

        const P<CShellFolder> parent = newObject<CShellFolder>(*list);
        // A folder's URI ends with "/", so its last segment is the base name, not the name.
        String name = fileURI->getBaseName();
        if (name->getLength() == 2 && name->find(CodePoint(':'), 0).charIndex >= 0) name += "\\";
        const P<CItemIDList> child = parent->parseDisplayName(nullptr, name);
        return parent->getIconURI(*child, open);
    } catch (const CException&) {
        return nullptr;
    }
}

P<CItemIDList> getSpecialFolderItemIDList(int csidl) {
    LPITEMIDLIST list = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(nullptr, csidl, &list))) return nullptr;
    return newObject<CItemIDList>(list, false);
}

P<IURI> getSpecialFolderShellIdURI(int csidl) {
    const P<CItemIDList> list = getSpecialFolderItemIDList(csidl);
    return itemIDListToURI(list.get(), true);
}

P<CItemIDList> itemIDListFromPath(const String& path) {
    return newObject<CShellFolder>(CItemIDList())->parseDisplayName(nullptr, path);
}

String itemIDListToPath(const CItemIDList& list, bool folder) {
    // The null list names nothing; the empty one is the desktop, which has a folder.
    if (list.isNull()) throwNoPath();
    std::array<wchar_t, pathLength> buffer{};
    if (!SHGetPathFromIDListW(list.getIDList(), buffer.data())) throwNoPath();
    buffer.back() = L'\0';
    String path = stringFromWChar(buffer.data(), -1);
    if (folder && !path->endsWith("/") && !path->endsWith("\\")) path += "\\";
    return path;
}

P<IURI> itemIDListToFileURI(const CItemIDList& list, bool folder) {
    return ISystem::get()->pathToURI(itemIDListToPath(list, folder));
}

}  // namespace vora::win32
