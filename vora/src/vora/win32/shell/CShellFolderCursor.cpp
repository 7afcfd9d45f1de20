#include "vora/win32/shell/CShellFolderCursor.h"

#include <vector>

#include "vora/core/errors.h"
#include "vora/core/queryInterface.h"
#include "vora/system/IPathes.h"
#include "vora/system/ISystem.h"
#include "vora/text/IString.h"
#include "vora/uri/IURI.h"
#include "vora/values/CArray.h"
#include "vora/win32/shell/shellIdURI.h"
#include "vora/win32/shell/shellItems.h"

namespace vora::win32 {

namespace {

constexpr int growStep = 10;
constexpr SHCONTF everyChild = SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN;
/// The folders reported first, in this order.
constexpr int specialFolderIds[] = {CSIDL_DRIVES, CSIDL_NETWORK};

P<CItemIDList> folderListOf(IURI* folder) {
    if (folder && folder->isScheme("file"))
        return itemIDListFromPath(ISystem::get()->uriToPath(folder, IPathes::fileSchemeOnly));
    if (folder && folder->isScheme("shellid")) return uriToItemIDList(folder);
    throw CURITypeNotSupportedError(folder);
}

}  // namespace

CShellFolderCursor::CShellFolderCursor(IURI* folder)
    : CShellFileObject(nullptr, nullptr),
      entries_(newObject<CArray>(growStep)),
      specialFolders_(newObject<CArray>(growStep)) {
    for (const int id : specialFolderIds) {
        try {
            specialFolders_->add(getSpecialFolderShellIdURI(id).get());
        } catch (const CException&) {
            // A folder whose URI cannot be made is compared with nothing.
        }
    }
    const P<CItemIDList> list = folderListOf(folder);
    setParentFolder(newObject<CShellFolder>(*list));
    try {
        enumerator_ = getParentFolder()->enumObjects(nullptr, everyChild);
    } catch (const CException&) {
        // A folder that the shell will not list is an empty one.
        enumerator_ = nullptr;
    }
}

CShellFolderCursor::~CShellFolderCursor() = default;

bool CShellFolderCursor::next() {
    if (!enumerator_) return false;
    if (!collected_) collect();
    while (position_ < entries_->getCount()) {
        CItemIDList* child = queryInterface<CItemIDList>(entries_->get(position_++));
        try {
            if (child && setItem(getParentFolder().get(), *child)) return true;
        } catch (...) {
            // A child that the shell cannot describe is no entry.
        }
    }
    return false;
}

void CShellFolderCursor::collect() {
    std::vector<P<CItemIDList>> slots(static_cast<std::size_t>(specialFolders_->getCount()));
    position_ = 0;
    LPITEMIDLIST item = nullptr;
    ULONG fetched = 0;
    while (enumerator_->Next(1, &item, &fetched) == S_OK) {
        // Adopted at once, so that nothing below can leak the shell's list.
        const P<CItemIDList> child = newObject<CItemIDList>(item, false);
        item = nullptr;
        const String text = itemIDListToURI(child.get(), true)->toASCIIString();
        bool special = false;
        for (std::size_t i = 0; i < slots.size() && !special; ++i) {
            const IURI* folder = queryInterface<IURI>(specialFolders_->get(static_cast<int>(i)));
            if (folder && folder->toASCIIString()->equalsIgnoreCase(text.get(), 0, -1)) {
                slots[i] = child;
                special = true;
            }
        }
        if (!special) entries_->add(child.get());
    }
    collected_ = true;
    for (auto slot = slots.rbegin(); slot != slots.rend(); ++slot)
        if (*slot) entries_->insert(0, slot->get());
}

P<IFileObjectCursor> CShellFolderCursor::openFolderCursor() {
    return newObject<CShellFolderCursor>(getURI().get());
}

}  // namespace vora::win32
