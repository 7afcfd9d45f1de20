#pragma once

#include <windows.h>

#include "vora/uri/CURI.h"

namespace vora::win32 {

/// A "winHandle:/<handle>" URI that owns the live icon it names, so that an icon can travel as a URI
/// and still be destroyed when nobody takes it. loadIconHandle takes the handle over; a URI that is
/// released before that destroys the icon, and any copy of its text then names a destroyed icon.
/// Copies (clone) are plain CURI objects that own nothing.
class CWin32IconHandleURI final : public CURI {
public:
    /// Takes over handle.
    explicit CWin32IconHandleURI(HICON handle);
    ~CWin32IconHandleURI() override;
    CWin32IconHandleURI(const CWin32IconHandleURI&) = delete;
    CWin32IconHandleURI& operator=(const CWin32IconHandleURI&) = delete;

    /// The handle, which the caller now owns; null once taken.
    HICON takeHandle() noexcept;

private:
    HICON handle_;
};

}  // namespace vora::win32
