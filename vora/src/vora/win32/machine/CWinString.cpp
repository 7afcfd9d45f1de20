#include "vora/win32/machine/CWinString.h"

#include <new>

#include "vora/text/IString.h"
#include "vora/text/stringConv.h"
#include "vora/win32/base/win32Toolkit.h"

namespace vora::win32 {

CWinString::CWinString(const String& text) {
    if (text->isNull()) return;
    const WideText wide(text);
    // The length is given, so a text holding a zero character is copied whole.
    text_ = SysAllocStringLen(wide, static_cast<UINT>(wide.size()));
    if (!text_) throw std::bad_alloc();
}

CWinString::~CWinString() {
    SysFreeString(text_);
}

}  // namespace vora::win32
