#pragma once

#include <windows.h>

#include "vora/core/IBase.h"
#include "vora/system/ISystem.h"

namespace vora::win32 {

/// The Windows face of the system service: the same object as ISystem::get, reached by casting it.
class IWin32System : public virtual ISystem {
public:
    // The operations of the Windows topics join here in their places, in one fixed order.

    // A library version is major * 65536 + minor.
    /// The version that the library's DllGetVersion reports; 0 when the library cannot be loaded,
    /// has no DllGetVersion or its DllGetVersion fails. The library is loaded only for the call.
    virtual int getDllVersion(const String& dllName) = 0;
    // The versions of shell32.dll, shlwapi.dll and comctl32.dll, asked for once for the life of
    // the service; a library that tells none counts as 4.0.
    virtual int getShell32Version() = 0;
    virtual int getShlwapiVersion() = 0;
    virtual int getComctl32Version() = 0;
    virtual bool isShell32VersionAtLeast(int major, int minor) = 0;
    virtual bool isShlwapiVersionAtLeast(int major, int minor) = 0;
    virtual bool isComctl32VersionAtLeast(int major, int minor) = 0;
    /// Whether Windows is of the NT family.
    virtual bool isWindowsNT() = 0;
    // The tests of the Windows version, as GetVersionEx reports it.
    virtual bool isWindows98Or2000OrLater() = 0;
    virtual bool isWindowsMEOr2000OrLater() = 0;
    virtual bool isWindows2000OrLater() = 0;
    /// Windows XP or Server 2003: NT 5.1 or 5.2.
    virtual bool isWindowsXPFamily() = 0;
    virtual bool isWindowsXPOrLater() = 0;
    virtual bool isWindowsVistaOrLater() = 0;
    virtual bool isWindows7OrLater() = 0;
    virtual bool isWindows8OrLater() = 0;
};

/// Offered every message that the system service's work loop takes from the thread's queue, before
/// the message is dispatched; true when the handler has dealt with it and it goes no further.
class IWin32SystemMessageHandler : public virtual IBase {
public:
    virtual bool handleMessage(MSG* message) = 0;
};

}  // namespace vora::win32
