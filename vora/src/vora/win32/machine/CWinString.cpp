#include "vora/win32/machine/CWinString.h"

#include <new>

#include "vora/text/IString.h"
#include "vora/text/stringConv.h"

namespace vora::win32 {

CWinString::CWinString(const String& text) {
    if (text->isNull()) return;
    const String wide = toWCharString(text);
    // The length is given, so a text holding a zero character is copied whole.
    text_ = SysAllocStringLen(static_cast<const wchar_t*>(wide->getData()),
                              static_cast<UINT>(wide->getByteLength() / sizeof(wchar_t)));
    if (!text_) throw std::bad_alloc();
}

CWinString::~CWinString() {
    SysFreeString(text_);
}

}  // namespace vora::win32
