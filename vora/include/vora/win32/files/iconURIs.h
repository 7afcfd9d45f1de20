#pragma once

#include <windows.h>

#include <cstdint>

#include "vora/core/P.h"
#include "vora/text/String.h"

// The icon URIs of the Windows layer: the builders of "winsysicon", "iconfile" and "winHandle" URIs,
// and the loader of "winModRes", "winHandle" and plain icon-file URIs (IIconFactory tells the
// shapes). Free functions without state; any thread may call them.
namespace vora {
class IURI;
}  // namespace vora

namespace vora::win32 {

/// "winsysicon:<index>", the index in decimal with its sign.
P<IURI> makeSystemIconURI(std::int32_t index);
/// "iconfile:" with the path and host of the path's "file" URI and the index as fragment.
P<IURI> makeIconFileURI(const wchar_t* path, std::int32_t index);
/// A CWin32IconHandleURI, which takes over the handle.
P<IURI> makeIconHandleURI(HICON handle);

/// The icon of a "winModRes", "winHandle" or icon-file URI at the size and with the LoadImageW flags
/// given, or null. The caller owns the handle, also one taken over from a CWin32IconHandleURI; a
/// plain "winHandle" URI gives its number and hands over nothing. A URI of a scheme other than
/// "file" that names no path loads nothing. Throws CParseError for a handle or module text that is
/// not a decimal number.
HICON loadIconHandle(IURI* uri, std::int32_t width, std::int32_t height, std::uint32_t flags);

// The parts of a URI that the loader reads.
/// The module of a "winModRes" URI: its authority as a number, or the process's executable without
/// one.
HMODULE getIconModuleHandle(IURI* uri);
/// The resource name of a "winModRes" URI: the path without its leading "/", "*" read as "#"; null
/// without a path.
String getIconResourceName(IURI* uri);
/// The handle of a "winHandle" URI: the path without its leading "/" as an unsigned number, cut to
/// the width of a pointer (a 32-bit process keeps the low 32 bits); 0 without a path.
std::uintptr_t getIconHandleFromURI(IURI* uri);

}  // namespace vora::win32
