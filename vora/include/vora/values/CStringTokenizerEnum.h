#pragma once

#include "vora/core/CObject.h"
#include "vora/text/String.h"

namespace vora {

/// Splits a text at one UTF-16 separator unit. Every piece is a token, an empty piece the null
/// string, except that a separator at the very end gives no empty token after it: "a,,b" gives a,
/// null, b; ",a" gives null, a; "a," gives a; the empty text gives nothing. The text ends at its
/// first 0 unit. Past the end nextElement keeps returning the null string; it never throws. The
/// tokenizer keeps its own UTF-16 copy of the text. One thread at a time.
class CStringTokenizerEnum : public CObject {
public:
    CStringTokenizerEnum(const String& text, wchar_t separator);

    bool hasMoreElements() const noexcept { return cursor_ < end_; }
    String nextElement();

private:
    String chars_;
    const wchar_t* units_;
    int end_;
    int cursor_ = 0;
    wchar_t separator_;
};

}  // namespace vora
