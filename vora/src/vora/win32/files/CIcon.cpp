#include "vora/win32/files/CIcon.h"

#include <cstdlib>

#include "vora/win32/base/win32Toolkit.h"

namespace vora::win32 {

CIcon::~CIcon() {
    // A failure cannot be reported from here, and leaves nothing to undo.
    if (owned_ && handle_) DestroyIcon(handle_);
}

void CIcon::getSize(std::int32_t& width, std::int32_t& height) {
    width = 0;
    height = 0;
    ICONINFO info{};
    if (!handle_ || !GetIconInfo(handle_, &info)) return;
    // GetIconInfo made both bitmaps for the caller, who deletes them.
    const UniqueResource<HBITMAP, DeleteObject> colour(info.hbmColor);
    const UniqueResource<HBITMAP, DeleteObject> mask(info.hbmMask);
    BITMAP bitmap{};
    if (info.hbmColor) {
        if (GetObjectW(info.hbmColor, sizeof(bitmap), &bitmap)) {
            width = std::abs(bitmap.bmWidth);
            height = std::abs(bitmap.bmHeight);
        }
    } else if (info.hbmMask && GetObjectW(info.hbmMask, sizeof(bitmap), &bitmap)) {
        // A monochrome icon keeps its AND mask above its XOR mask in one bitmap of double height.
        width = std::abs(bitmap.bmWidth);
        height = std::abs(bitmap.bmHeight) / 2;
    }
}

}  // namespace vora::win32
