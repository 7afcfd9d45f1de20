#pragma once

#include <windows.h>

#include "vora/files/IIcon.h"

namespace vora::win32 {

/// The Windows icon handle behind an icon.
class IWin32Icon : public virtual IIcon {
public:
    /// An owned handle is destroyed with the object; setOwned(false) leaves it to whoever took it.
    virtual void setOwned(bool owned) = 0;
    virtual bool isOwned() = 0;
    /// Borrowed: the object keeps owning it.
    virtual HICON getHandle() = 0;
};

}  // namespace vora::win32
