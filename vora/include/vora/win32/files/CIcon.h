#pragma once

#include <windows.h>

#include <cstdint>

#include "vora/core/CObject.h"
#include "vora/win32/files/IWin32Icon.h"

namespace vora::win32 {

/// An icon handle behind IIcon. The icon factory makes every one of the library, owning its handle.
/// No lock: one thread at a time.
class CIcon final : public CObject, public virtual IWin32Icon {
public:
    /// handle may be null; an owned one is destroyed with the object.
    CIcon(HICON handle, bool owned) : handle_(handle), owned_(owned) {}
    ~CIcon() override;
    CIcon(const CIcon&) = delete;
    CIcon& operator=(const CIcon&) = delete;

    /// Of the colour bitmap, or half the height of the mask for a monochrome icon (its AND mask
    /// lies above its XOR mask); 0 by 0 for a handle that is not valid.
    void getSize(std::int32_t& width, std::int32_t& height) override;
    void setOwned(bool owned) override { owned_ = owned; }
    bool isOwned() override { return owned_; }
    HICON getHandle() override { return handle_; }

private:
    HICON handle_;
    bool owned_;
};

}  // namespace vora::win32
