#pragma once

#include <windows.h>

#include <cwchar>
#include <string>

#include "zel2_standin/sdkAdditions.h"

namespace zel2::standin {

/// The runtime's two-step text getter: with a null buffer, *length receives the length the text needs
/// in UTF-16 units with its terminating zero; with a buffer of *length units the text is copied, or the
/// call fails with ASF_E_BUFFERTOOSMALL and *length receives the length needed.
template <class Length>
HRESULT copyText(const std::wstring& text, WCHAR* buffer, Length* length) {
    if (!length) return E_POINTER;
    const auto needed = static_cast<Length>(text.size() + 1);
    if (buffer && *length < needed) {
        *length = needed;
        return ASF_E_BUFFERTOOSMALL;
    }
    if (buffer) std::wmemcpy(buffer, text.c_str(), needed);
    *length = needed;
    return S_OK;
}

/// UTF-16 to UTF-8.
inline std::string utf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string result(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), size, nullptr,
                        nullptr);
    return result;
}

}  // namespace zel2::standin
