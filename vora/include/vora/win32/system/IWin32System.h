#pragma once

#include <windows.h>

#include "vora/core/IBase.h"
#include "vora/system/ISystem.h"

namespace vora::win32 {

/// The Windows face of the system service: the same object as ISystem::get, reached by casting it.
class IWin32System : public virtual ISystem {
public:
    // The operations of the Windows topics join here in their places, in one fixed order.

    /// Whether Windows is of the NT family.
    virtual bool isWindowsNT() = 0;
    /// The folder of a CSIDL: its "file" URI where it has a path, else its "shellid" URI; both end
    /// with "/". Null for a CSIDL the system does not know.
    virtual P<IURI> getSpecialFolderURI(int csidl) = 0;
};

/// Offered every message that the system service's work loop takes from the thread's queue, before
/// the message is dispatched; true when the handler has dealt with it and it goes no further.
class IWin32SystemMessageHandler : public virtual IBase {
public:
    virtual bool handleMessage(MSG* message) = 0;
};

}  // namespace vora::win32
