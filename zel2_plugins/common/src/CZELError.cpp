/*
 * Builds the two error types from a message and copies each as its own type; only CZELError also
 * sends its description to the debugger.
 */
#include "zel2/common/CZELError.h"

#include "vora/system/platform.h"
#include "vora/win32/base/win32Toolkit.h"

namespace zel2::common {

CZELError::CZELError(const vora::String& message) : vora::CError(message, L"CZELError") {
    vora::win32::outputDebugString(vora::win32::WideText(getDescription()));
    vora::win32::outputDebugString(L"\n");
}

// Copying skips the message constructor, so a clone prints nothing more.
vora::P<vora::CException> CZELError::clone() const {
    return vora::newObject<CZELError>(*this);
}

CZELEOFError::CZELEOFError(const vora::String& message) : vora::CError(message, L"CZELEOFError") {}

vora::P<vora::CException> CZELEOFError::clone() const {
    return vora::newObject<CZELEOFError>(*this);
}

}  // namespace zel2::common
