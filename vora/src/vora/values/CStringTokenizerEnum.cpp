/*
 * Cuts a text at a separator character, one token per call. It works on a wide-character copy that
 * chars_ keeps alive, since units_ points into that buffer; cursor_ marks where the next token
 * starts.
 */
#include "vora/values/CStringTokenizerEnum.h"

#include "vora/text/stringConv.h"

namespace vora {

CStringTokenizerEnum::CStringTokenizerEnum(const String& text, wchar_t separator)
    : chars_(toWCharString(text)), units_(nullptr), end_(0), separator_(separator) {
    // Stands in for a missing buffer, so units_ is not null even then.
    static const wchar_t noUnits[1] = {0};
    units_ = chars_->getData() ? static_cast<const wchar_t*>(chars_->getData()) : noUnits;
    const int unitCount = chars_->getByteLength() / static_cast<int>(sizeof(wchar_t));
    while (end_ < unitCount && units_[end_] != 0) ++end_;
}

String CStringTokenizerEnum::nextElement() {
    const int start = cursor_;
    while (cursor_ < end_ && units_[cursor_] != separator_) ++cursor_;
    // An empty token comes back as a null string: "a,,b" split at the comma gives "a", null, "b".
    const String token =
        cursor_ > start ? stringFromWChar(units_ + start, cursor_ - start) : String(nullStringTag);
    if (cursor_ < end_) ++cursor_;  // past the separator
    return token;
}

}  // namespace vora
