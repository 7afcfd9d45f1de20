#include "zel2/common/CZELError.h"

#include "vora/system/platform.h"
#include "vora/text/stringConv.h"

namespace zel2::common {

CZELError::CZELError(const vora::String& message) : vora::CError(message, L"CZELError") {
    const vora::String wide = vora::toWCharString(getDescription());
    vora::win32::outputDebugString(static_cast<const wchar_t*>(wide->getData()));
    vora::win32::outputDebugString(L"\n");
}

vora::P<vora::CException> CZELError::clone() const {
    return vora::newObject<CZELError>(*this);
}

CZELEOFError::CZELEOFError(const vora::String& message) : vora::CError(message, L"CZELEOFError") {}

vora::P<vora::CException> CZELEOFError::clone() const {
    return vora::newObject<CZELEOFError>(*this);
}

}  // namespace zel2::common
