#pragma once

#include "vora/text/CString.h"

namespace vora {

/// Latin-1 text, one byte per code point; a length of -1 means up to the first 0 byte.
class CLatin1String : public CString {
public:
    CLatin1String(const char* data, int length, int mode);
    /// The source's code points; those above U+00FF become "?".
    explicit CLatin1String(const IString* source);
};

}  // namespace vora
