#include "vora/win32/shell/CDesktopFileObject.h"

#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>

#include <iterator>

#include "vora/core/errors.h"
#include "vora/text/stringConv.h"
#include "vora/uri/IURI.h"
#include "vora/win32/shell/CShellFolder.h"
#include "vora/win32/shell/shellIdURI.h"
#include "vora/win32/shell/shellItems.h"

namespace vora::win32 {

namespace {

const String nullString{nullStringTag};
/// The name of the object in its read-only errors.
constexpr const char* readOnlyName = "desktop";

}  // namespace

CDesktopFileObject::CDesktopFileObject() : list_(getSpecialFolderItemIDList(CSIDL_DESKTOP)) {
    SHFILEINFOW info{};
    // With SHGFI_ATTR_SPECIFIED the shell reports only the attributes asked for here.
    info.dwAttributes = SFGAO_HASSUBFOLDER | SFGAO_FILESYSANCESTOR;
    if (!list_ ||
        SHGetFileInfoW(reinterpret_cast<LPCWSTR>(list_->getIDList()), 0, &info, sizeof info,
                       SHGFI_PIDL | SHGFI_DISPLAYNAME | SHGFI_ATTRIBUTES | SHGFI_ATTR_SPECIFIED) == 0)
        throw CError("Error obtaining information about the shell's root item.", nullString);
    info.szDisplayName[std::size(info.szDisplayName) - 1] = L'\0';
    name_ = stringFromWChar(info.szDisplayName, -1);
    hasSubFolders_ = (info.dwAttributes & SFGAO_HASSUBFOLDER) != 0;
    fileSystemAncestor_ = (info.dwAttributes & SFGAO_FILESYSANCESTOR) != 0;
    uri_ = itemIDListToURI(list_.get(), true);
}

void CDesktopFileObject::setCreationTime(std::int64_t) {
    throw CReadOnlyError(readOnlyName);
}

void CDesktopFileObject::setAttributes(int) {
    throw CReadOnlyError(readOnlyName);
}

P<IURI> CDesktopFileObject::getIcon(bool open) {
    return CShellFolder::getIconURIForItemIDList(*list_, open);
}

String CDesktopFileObject::getTypeName() {
    return nullString;
}

}  // namespace vora::win32
