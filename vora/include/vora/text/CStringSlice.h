#pragma once

#include "vora/core/IBase.h"
#include "vora/core/P.h"
#include "vora/text/CString.h"

namespace vora {

/// A view of a range of another string: a CString that borrows a run of the source's bytes and
/// keeps the string that owns them alive. Its data are not followed by a terminator, so
/// toNullTerminated always copies. Like every string it may be read by any number of threads.
///
/// The source held is always the string that owns the bytes, never another slice: slicing a slice
/// takes over that slice's source. Slices therefore never form a chain, and releasing one never
/// releases more than one other string, however often it was sliced.
class CStringSlice final : public CString {
public:
    /// data and byteLength lie inside the bytes of source (or of the string source is a slice of).
    CStringSlice(const void* data, int byteLength, int charCount, const ICharEncoding* encoding,
                 const IString* source);

private:
    /// The string that owns source's bytes: source itself, or its source when it is a slice.
    static const IBase* ownerOf(const IString* source);

    P<const IBase> source_;
};

/// Makes a slice; the string operations call it with ranges of their own bytes.
P<IString> newCStringSlice(const void* data, int byteLength, int charCount, const ICharEncoding* encoding,
                           const IString* source);

}  // namespace vora
