#include "vora/win32/files/CWin32IconHandleURI.h"

#include <cstdint>
#include <string>
#include <utility>

namespace vora::win32 {

namespace {

const String nullString{nullStringTag};

String handlePath(HICON handle) {
    const auto value = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(handle));
    // Unsigned and in decimal: a handle's bits, not a signed quantity.
    return "/" + String(std::to_string(value).c_str());
}

}  // namespace

CWin32IconHandleURI::CWin32IconHandleURI(HICON handle)
    : CURI("winHandle", handlePath(handle), nullString, nullString, nullString, nullString, nullString),
      handle_(handle) {}

CWin32IconHandleURI::~CWin32IconHandleURI() {
    if (handle_) DestroyIcon(handle_);
}

HICON CWin32IconHandleURI::takeHandle() noexcept {
    return std::exchange(handle_, nullptr);
}

}  // namespace vora::win32
