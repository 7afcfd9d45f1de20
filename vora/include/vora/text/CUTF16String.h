#pragma once

#include "vora/text/CString.h"

namespace vora {

/// UTF-16 text handed over as bytes; the same encoding as CWCharString. A byteLength of -1 finds
/// the length at the terminator and a charCount of -1 counts.
class CUTF16String : public CString {
public:
    CUTF16String(const void* data, int byteLength, int charCount, int mode);
};

}  // namespace vora
