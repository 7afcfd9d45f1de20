#pragma once

#include <windows.h>

#include <shlobj.h>

#include <cstddef>

#include "vora/core/IBase.h"
#include "vora/core/P.h"
#include "vora/system/ISystem.h"
#include "vora/text/String.h"

namespace vora::win32 {

/// The Windows face of the system service: the same object as ISystem::get, reached by casting it.
class IWin32System : public virtual ISystem {
public:
    // The order of the operations below is part of the interface: the slots stay as they are.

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
    // Raw item-ID lists in the shell allocator's memory. Every list these operations return is new,
    // ends with a 16-bit zero, and is freed by the caller with freeShellMemory; every COM object
    // comes with one reference that the caller releases. None of them throws: a failed shell call
    // or allocation gives null, and so does a null list. They do not initialise COM: the calling
    // thread does.

    /// A new list of all but the last item; with last, also a new one-item list of the last item.
    /// An empty list gives two empty lists.
    virtual ITEMIDLIST* splitItemIDList(const ITEMIDLIST* list, ITEMIDLIST** last) = 0;
    /// The interface riid of the folder that holds the list's last item; with last, also that item
    /// as a new one-item list, which is null when the result is.
    virtual void* bindToParent(const ITEMIDLIST* list, REFIID riid, ITEMIDLIST** last) = 0;
    /// The interface riid of the item itself; the empty list is the desktop.
    virtual void* bindToObject(const ITEMIDLIST* list, REFIID riid) = 0;
    /// A user-interface object of the item (such as IShellLinkW or IExtractIconW).
    virtual void* getUIObjectOf(const ITEMIDLIST* list, REFIID riid, HWND owner) = 0;
    /// The target's list when the item is a shell link; otherwise a copy with copyWhenNotLink, else
    /// null.
    virtual ITEMIDLIST* resolveShellLink(const ITEMIDLIST* list, bool copyWhenNotLink) = 0;
    /// The shell's desktop folder. (Not getDesktopFolder: that is ISystem's, the desktop's folder URI,
    /// with the same arguments and another result.)
    virtual IShellFolder* getDesktopShellFolder() = 0;
    /// The item's Windows path, a folder's ending with a backslash; the null string for items
    /// outside the file system.
    virtual String getPathFromItemIDList(const ITEMIDLIST* list, bool resolveLinks) = 0;
    /// The "file" URI of that path; null for items outside the file system.
    virtual P<IURI> getURIFromItemIDList(const ITEMIDLIST* list, bool resolveLinks) = 0;
    virtual ITEMIDLIST* copyItemIDList(const ITEMIDLIST* list) = 0;
    /// Frees memory of the shell's allocator; null is allowed.
    virtual void freeShellMemory(void* memory) = 0;
    virtual void* allocShellMemory(std::size_t bytes) = 0;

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

    /// The folder of a CSIDL: its "file" URI where it has a path, else its "shellid" URI; both end
    /// with "/". Null for a CSIDL the system does not know.
    virtual P<IURI> getSpecialFolderURI(int csidl) = 0;

    /// Whether the URI's path is the shell's recycle bin; false for anything the shell cannot parse.
    virtual bool isRecycleBinItem(IURI* uri) = 0;
};

/// Offered every message that the system service's work loop takes from the thread's queue, before
/// the message is dispatched; true when the handler has dealt with it and it goes no further.
class IWin32SystemMessageHandler : public virtual IBase {
public:
    virtual bool handleMessage(MSG* message) = 0;
};

}  // namespace vora::win32
