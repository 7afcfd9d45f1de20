#include "vora/win32/shell/CShellFolder.h"

#include <windows.h>

#include <shellapi.h>
#include <shlwapi.h>

#include <array>
#include <string>

#include "vora/core/errors.h"
#include "vora/text/IString.h"
#include "vora/text/stringConv.h"
#include "vora/uri/IURI.h"
#include "vora/win32/base/win32Toolkit.h"
#include "vora/win32/files/iconURIs.h"

// The compiler's headers name this interface's IID without declaring it for __uuidof.
__CRT_UUID_DECL(IExtractIconW, 0x000214fa, 0x0000, 0x0000, 0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46)

namespace vora::win32 {

namespace {

using Microsoft::WRL::ComPtr;

const String nullString{nullStringTag};

/// The icon extractor's buffer for a file name, in UTF-16 units.
constexpr UINT iconLocationLength = 2000;

/// The three questions of the icon lookup, in the order asked: the system image list's index with
/// the overlays, the index alone, and a handle of the icon itself.
constexpr std::array<UINT, 3> iconInfoFlags{
    SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_LINKOVERLAY | SHGFI_ADDOVERLAYS,
    SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON,
    SHGFI_PIDL | SHGFI_ICON | SHGFI_SMALLICON | SHGFI_LINKOVERLAY | SHGFI_ADDOVERLAYS,
};

/// Windows' name for the long-path form, \\?\.
constexpr const wchar_t* longPathPrefix = L"\\\\?\\";

[[noreturn]] void throwItemInformationError() {
    throw CError("Error obtaining shell folder item information.", nullString);
}

LPCWSTR asPathArgument(const CItemIDList& list) {
    // With SHGFI_PIDL the path argument carries the list.
    return reinterpret_cast<LPCWSTR>(list.getIDList());
}

}  // namespace

CShellFolder::CShellFolder(const CItemIDList& folder) : folder_(folder) {
    ComPtr<IShellFolder> desktop;
    if (FAILED(SHGetDesktopFolder(desktop.GetAddressOf())) || !desktop)
        throw CError("Error binding to shell folder.", nullString);
    if (folder_.isNull() || folder_.isEmpty()) {
        shellFolder_ = desktop;
        return;
    }
    if (FAILED(
            desktop->BindToObject(folder_.getIDList(), nullptr, IID_PPV_ARGS(shellFolder_.GetAddressOf()))) ||
        !shellFolder_)
        throw CError("Error binding to shell folder.", nullString);
}

CShellFolder::~CShellFolder() = default;

ComPtr<IEnumIDList> CShellFolder::enumObjects(HWND owner, SHCONTF flags) {
    ComPtr<IEnumIDList> enumerator;
    if (FAILED(shellFolder_->EnumObjects(owner, flags, enumerator.GetAddressOf())))
        throw CError("Error enumerating shell folder contents.", nullString);
    return enumerator;
}

SFGAOF CShellFolder::getAttributesOf(const CItemIDList& child, SFGAOF mask) {
    LPCITEMIDLIST item = child.getIDList();
    SFGAOF attributes = mask;
    if (FAILED(shellFolder_->GetAttributesOf(1, &item, &attributes))) throwItemInformationError();
    return attributes & mask;
}

String CShellFolder::getDisplayNameOf(const CItemIDList& child, SHGDNF flags) {
    STRRET name{};
    if (FAILED(shellFolder_->GetDisplayNameOf(child.getIDList(), flags, &name))) throwItemInformationError();
    // StrRetToStrW frees what the STRRET holds and hands over a copy in the shell's allocator.
    UniqueCoTaskMem<wchar_t> text;
    if (FAILED(StrRetToStrW(&name, child.getIDList(), text.put())) || !text) throwItemInformationError();
    return stringFromWChar(text.get(), -1);
}

bool CShellFolder::getIconLocation(const CItemIDList& child, bool open, String& file, int& index) {
    file = nullString;
    index = -1;
    LPCITEMIDLIST item = child.getIDList();
    ComPtr<IExtractIconW> extractor;
    if (FAILED(shellFolder_->GetUIObjectOf(nullptr, 1, &item, __uuidof(IExtractIconW), nullptr,
                                           reinterpret_cast<void**>(extractor.GetAddressOf()))) ||
        !extractor)
        return false;
    std::array<wchar_t, iconLocationLength> buffer{};
    int foundIndex = -1;
    UINT resultFlags = 0;
    if (extractor->GetIconLocation(open ? GIL_OPENICON : 0, buffer.data(), iconLocationLength, &foundIndex,
                                   &resultFlags) != S_OK)
        return false;
    buffer.back() = L'\0';
    file = stringFromWChar(buffer.data(), -1);
    index = foundIndex;
    return true;
}

P<IURI> CShellFolder::getIconURI(const CItemIDList& child, bool open) {
    try {
        if (P<IURI> icon = getIconURIForItemIDList(absoluteListOf(child), open)) return icon;

        ComPtr<IShellIcon> shellIcon;
        if (SUCCEEDED(shellFolder_.As(&shellIcon)) && shellIcon) {
            int index = -1;
            if (shellIcon->GetIconOf(child.getIDList(), open ? GIL_OPENICON : 0, &index) == S_OK)
                return makeSystemIconURI(index);
        }

        String file;
        int index = -1;
        if (getIconLocation(child, open, file, index))
            return makeIconFileURI(WideText(file), static_cast<std::int32_t>(index));
    } catch (const CException&) {
        // A list that cannot be built or a location that makes no URI is no icon.
    }
    return nullptr;
}

P<IURI> CShellFolder::getIconURIForItemIDList(const CItemIDList& absolute, bool open) {
    // The null list stands for the desktop here too; the shell knows only the empty one.
    static const ITEMIDLIST desktop{};
    const LPCWSTR item = absolute.isNull() ? reinterpret_cast<LPCWSTR>(&desktop) : asPathArgument(absolute);
    for (const UINT flags : iconInfoFlags) {
        SHFILEINFOW info{};
        if (SHGetFileInfoW(item, 0, &info, sizeof info, flags | (open ? SHGFI_OPENICON : 0)) == 0) continue;
        if (info.hIcon) return makeIconHandleURI(info.hIcon);
        if (info.iIcon == -1) return nullptr;
        return makeSystemIconURI(info.iIcon);
    }
    return nullptr;
}

String CShellFolder::getTypeName(const CItemIDList& child) {
    try {
        const CItemIDList absolute = absoluteListOf(child);
        SHFILEINFOW info{};
        if (SHGetFileInfoW(asPathArgument(absolute), 0, &info, sizeof info, SHGFI_PIDL | SHGFI_TYPENAME) == 0)
            return nullString;
        info.szTypeName[std::size(info.szTypeName) - 1] = L'\0';
        return stringFromWChar(info.szTypeName, -1);
    } catch (const CException&) {
        return nullString;
    }
}

P<CItemIDList> CShellFolder::parseDisplayName(HWND owner, const String& name) {
    // ParseDisplayName takes a writable name.
    std::wstring text = WideText(name).str();
    LPITEMIDLIST list = nullptr;
    HRESULT result = shellFolder_->ParseDisplayName(owner, nullptr, text.data(), nullptr, &list, nullptr);
    if (FAILED(result) && text.starts_with(longPathPrefix)) {
        for (std::size_t at; (at = text.find(longPathPrefix)) != std::wstring::npos;)
            text.erase(at, std::wstring(longPathPrefix).size());
        list = nullptr;
        result = shellFolder_->ParseDisplayName(owner, nullptr, text.data(), nullptr, &list, nullptr);
    }
    if (FAILED(result)) {
        throw CError("Error obtaining ITEMIDLIST from path or name:" + name +
                         " result:" + intToString(static_cast<int>(result)),
                     nullString);
    }
    return newObject<CItemIDList>(list, false);
}

CItemIDList CShellFolder::absoluteListOf(const CItemIDList& child) const {
    CItemIDList absolute(folder_);
    absolute.appendList(child);
    return absolute;
}

}  // namespace vora::win32
