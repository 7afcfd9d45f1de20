/*
 * Builds strings that borrow a stretch of another string's bytes and hold on to the object behind
 * them, so the bytes last as long as the slice does.
 */
#include "vora/text/CStringSlice.h"

namespace vora {

CStringSlice::CStringSlice(const void* data, int byteLength, int charCount, const ICharEncoding* encoding,
                           const IString* source)
    : CString(data, byteLength, charCount, false, encoding, borrowStorage), source_(ownerOf(source)) {}

const IBase* CStringSlice::ownerOf(const IString* source) {
    // A slice of a slice refers straight to the first owner, so no chain builds up.
    if (const auto* slice = dynamic_cast<const CStringSlice*>(source)) return slice->source_.get();
    return source;
}

P<IString> newCStringSlice(const void* data, int byteLength, int charCount, const ICharEncoding* encoding,
                           const IString* source) {
    return newObject<CStringSlice>(data, byteLength, charCount, encoding, source);
}

}  // namespace vora
