#pragma once

#include <string>

#include "vora/text/String.h"
#include "vora/text/stringConv.h"

namespace zel2::wmf {

/// The text as the runtime's UTF-16 arguments take it; the null string gives the empty text.
inline std::wstring wideText(const vora::String& text) {
    const vora::String wide = vora::toWCharString(text);
    const auto* units = static_cast<const wchar_t*>(wide->getData());
    if (!units) return {};
    return {units, static_cast<std::size_t>(wide->getByteLength()) / sizeof(wchar_t)};
}

}  // namespace zel2::wmf
