#pragma once

#include "vora/text/String.h"
#include "vora/values/CStringTokenizerEnum.h"

namespace vora {

/// Splits a text into lines. Only a line feed ends a line; every carriage return is dropped first,
/// so CR LF ends one line and a lone CR neither ends one nor stays in it. An empty line is the null
/// string; a line feed at the very end gives no empty line after it.
class CStringLineTokenizerEnum : public CStringTokenizerEnum {
public:
    explicit CStringLineTokenizerEnum(const String& text)
        : CStringTokenizerEnum(text.replace("\r", ""), lineFeed) {}

private:
    static constexpr wchar_t lineFeed = L'\n';
};

}  // namespace vora
