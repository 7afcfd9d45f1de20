#include "vora/win32/files/iconURIs.h"

#include "vora/core/queryInterface.h"
#include "vora/system/IPathes.h"
#include "vora/system/ISystem.h"
#include "vora/text/CStringFormat.h"
#include "vora/text/stringConv.h"
#include "vora/uri/CURI.h"
#include "vora/win32/base/win32Toolkit.h"
#include "vora/win32/files/CWin32IconHandleURI.h"

namespace vora::win32 {

namespace {

const String nullString{nullStringTag};

/// The decoded path without one leading "/"; null without a path.
String pathAfterSlash(IURI& uri) {
    const String path = uri.getPath();
    if (path->isNull()) return path;
    return path->startsWith("/", 0) ? path.slice(1, -1) : path;
}

}  // namespace

P<IURI> makeSystemIconURI(std::int32_t index) {
    CStringFormat format("winsysicon:%d");
    format << index;
    return newObject<CURI>(format.toString());
}

P<IURI> makeIconFileURI(const wchar_t* path, std::int32_t index) {
    const P<IURI> file = ISystem::get()->pathToURI(String(path));
    return newObject<CURI>("iconfile", file->getPath(), file->getHost(), nullString, nullString, nullString,
                           intToString(index));
}

P<IURI> makeIconHandleURI(HICON handle) {
    return newObject<CWin32IconHandleURI>(handle);
}

HMODULE getIconModuleHandle(IURI* uri) {
    const String authority = uri->getAuthority();
    if (authority->isEmpty()) return GetModuleHandleW(nullptr);
    return reinterpret_cast<HMODULE>(static_cast<std::intptr_t>(parseInt64(authority, 10)));
}

String getIconResourceName(IURI* uri) {
    const String name = pathAfterSlash(*uri);
    return name->isNull() ? name : name.replace("*", "#");
}

std::uintptr_t getIconHandleFromURI(IURI* uri) {
    const String number = pathAfterSlash(*uri);
    if (number->isNull()) return 0;
    return static_cast<std::uintptr_t>(parseUInt64(number, 10));
}

HICON loadIconHandle(IURI* uri, std::int32_t width, std::int32_t height, std::uint32_t flags) {
    if (uri->isScheme("winModRes")) {
        const HMODULE module = getIconModuleHandle(uri);
        const String name = getIconResourceName(uri);
        if (name->isNull()) return nullptr;
        return static_cast<HICON>(LoadImageW(module, WideText(name), IMAGE_ICON, width, height, flags));
    }
    if (uri->isScheme("winHandle")) {
        // Read the number first: a text that is no number must leave the icon with its URI.
        const std::uintptr_t handle = getIconHandleFromURI(uri);
        if (auto* owner = queryInterface<CWin32IconHandleURI>(uri)) static_cast<void>(owner->takeHandle());
        return reinterpret_cast<HICON>(handle);
    }
    const String path = ISystem::get()->uriToPath(uri, IPathes::fileSchemeOnly);
    if (path->isNull()) return nullptr;
    return static_cast<HICON>(
        LoadImageW(nullptr, WideText(path), IMAGE_ICON, width, height, flags | LR_LOADFROMFILE));
}

}  // namespace vora::win32
