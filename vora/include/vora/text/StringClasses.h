#pragma once

#include "vora/core/P.h"
#include "vora/text/CLatin1String.h"
#include "vora/text/CString.h"
#include "vora/text/CUTF16String.h"

// The concrete string classes. Each only chooses the encoding of a CString; all share its
// operations and its size. For the byte-counted classes a byteLength of -1 finds the length at the
// terminator (the string is then known to be terminated) and a charCount of -1 counts.
namespace vora {

/// Text in the current locale's code page.
class CCPString : public CString {
public:
    CCPString(const char* data, int byteLength, int charCount, int mode);
    /// The source's code points re-encoded; those the encoding cannot hold are dropped.
    explicit CCPString(const IString* source);
};

/// UTF-8 text.
class CUTF8String : public CString {
public:
    CUTF8String(const char* data, int byteLength, int charCount, int mode);
    /// The source's code points re-encoded; those the encoding cannot hold are dropped.
    explicit CUTF8String(const IString* source);
};

/// UTF-16 text handed over as wide characters.
class CWCharString : public CString {
public:
    CWCharString(const wchar_t* data, int byteLength, int charCount, int mode);
    /// The source's code points re-encoded; those the encoding cannot hold are dropped.
    explicit CWCharString(const IString* source);
};

/// UTF-32 text; a unitCount of -1 finds the length at the terminator.
class CUTF32String : public CString {
public:
    CUTF32String(const std::uint32_t* data, int unitCount, int mode);
};

/// The null string of a string class: empty content whose isNull is true. There is one per class,
/// a registry singleton.
template <class Unit, class StringClass>
class TNullString final : public StringClass {
public:
    TNullString();
    bool isNull() const override { return true; }
};

// The shared strings, each made once through the singleton registry; the accessors add a reference.
P<IString> nullUTF8String();
P<IString> nullCPString();
P<IString> nullWCharString();
P<IString> nullUTF16String();
P<IString> nullUTF32String();
P<IString> nullLatin1String();
/// The empty UTF-8 string that String's default constructor gives.
P<IString> emptyString();

/// Transcoding makers: the source's code points in another class.
P<IString> newCPString(const IString* source);
P<IString> newUTF8String(const IString* source);
P<IString> newWCharString(const IString* source);
P<IString> newLatin1String(const IString* source);

/// A plain CString over Latin-1 data; length -1 means up to the first 0 byte.
P<CString> newLatin1CString(const char* data, int length, int mode);

}  // namespace vora
