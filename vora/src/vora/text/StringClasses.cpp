#include "vora/text/StringClasses.h"

#include "vora/core/CGlobalObjFactory.h"
#include "vora/text/CharEncodings.h"

namespace vora {

namespace {

/// The static empty text over which the null and empty strings are built; wide enough for every
/// terminator.
const std::uint32_t emptyText[1] = {0};

template <class T>
P<IString>& createShared(P<IString>& out) {
    out = newObject<T>();
    return out;
}

/// The empty string: a plain UTF-8 string over the static empty text, borrowed.
P<IString>& createEmptyString(P<IString>& out) {
    out = newObject<CUTF8String>(reinterpret_cast<const char*>(emptyText), 0, 0, CString::borrowStorage);
    return out;
}

}  // namespace

CCPString::CCPString(const char* data, int byteLength, int charCount, int mode)
    : CString(data, byteLength, charCount, byteLength == -1, CCPCharEncoding::get().get(), mode) {}
CCPString::CCPString(const IString* source) : CString(source, CCPCharEncoding::get().get()) {}

CUTF8String::CUTF8String(const char* data, int byteLength, int charCount, int mode)
    : CString(data, byteLength, charCount, byteLength == -1, CUTF8CharEncoding::get().get(), mode) {}
CUTF8String::CUTF8String(const IString* source) : CString(source, CUTF8CharEncoding::get().get()) {}

CWCharString::CWCharString(const wchar_t* data, int byteLength, int charCount, int mode)
    : CString(data, byteLength, charCount, byteLength == -1, CUTF16CharEncoding::get().get(), mode) {}
CWCharString::CWCharString(const IString* source) : CString(source, CUTF16CharEncoding::get().get()) {}

CUTF16String::CUTF16String(const void* data, int byteLength, int charCount, int mode)
    : CString(data, byteLength, charCount, byteLength == -1, CUTF16CharEncoding::get().get(), mode) {}

CUTF32String::CUTF32String(const std::uint32_t* data, int unitCount, int mode)
    : CString(data, unitCount == -1 ? -1 : 4 * unitCount, unitCount, unitCount == -1,
              CUTF32CharEncoding::get().get(), mode) {}

CLatin1String::CLatin1String(const char* data, int length, int mode) : CString(data, length, mode) {}
CLatin1String::CLatin1String(const IString* source) : CString(source, CLatin1CharEncoding::get().get()) {}

template <>
TNullString<unsigned char, CCPString>::TNullString()
    : CCPString(reinterpret_cast<const char*>(emptyText), 0, 0, copyStorage) {}
template <>
TNullString<unsigned char, CUTF8String>::TNullString()
    : CUTF8String(reinterpret_cast<const char*>(emptyText), 0, 0, copyStorage) {}
template <>
TNullString<wchar_t, CWCharString>::TNullString()
    : CWCharString(reinterpret_cast<const wchar_t*>(emptyText), 0, 0, copyStorage) {}
template <>
TNullString<unsigned char, CUTF16String>::TNullString() : CUTF16String(emptyText, 0, 0, copyStorage) {}
template <>
TNullString<unsigned int, CUTF32String>::TNullString() : CUTF32String(emptyText, 0, copyStorage) {}
template <>
TNullString<char, CLatin1String>::TNullString()
    : CLatin1String(reinterpret_cast<const char*>(emptyText), 0, copyStorage) {}

P<IString> nullUTF8String() {
    return globalObject<IString, createShared<TNullString<unsigned char, CUTF8String>>>();
}
P<IString> nullCPString() {
    return globalObject<IString, createShared<TNullString<unsigned char, CCPString>>>();
}
P<IString> nullWCharString() {
    return globalObject<IString, createShared<TNullString<wchar_t, CWCharString>>>();
}
P<IString> nullUTF16String() {
    return globalObject<IString, createShared<TNullString<unsigned char, CUTF16String>>>();
}
P<IString> nullUTF32String() {
    return globalObject<IString, createShared<TNullString<unsigned int, CUTF32String>>>();
}
P<IString> nullLatin1String() {
    return globalObject<IString, createShared<TNullString<char, CLatin1String>>>();
}
P<IString> emptyString() {
    return globalObject<IString, createEmptyString>();
}

P<IString> newCPString(const IString* source) {
    return newObject<CCPString>(source);
}
P<IString> newUTF8String(const IString* source) {
    return newObject<CUTF8String>(source);
}
P<IString> newWCharString(const IString* source) {
    return newObject<CWCharString>(source);
}
P<IString> newLatin1String(const IString* source) {
    return newObject<CLatin1String>(source);
}

P<CString> newLatin1CString(const char* data, int length, int mode) {
    return newObject<CString>(data, length, mode);
}

}  // namespace vora
