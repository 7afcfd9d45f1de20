/*
 * Wraps a wide-character message in a vora::CError and throws it, never returning normally.
 */
#include "zel2/host/hostError.h"

#include "vora/core/errors.h"
#include "zel2/host/wideText.h"

namespace zel2::host {

void throwHostError(const std::wstring& message) {
    throw vora::CError(fromWide(message), vora::String(vora::nullStringTag));
}

}  // namespace zel2::host
