#pragma once

// The routines on which CString's families are written. Each argument kind becomes a cursor once,
// in the family's slot bodies; the routines see only cursors and positions of the receiver. They
// never allocate, except where they return a new string.

#include "vora/core/startup.h"
#include "vora/text/CCharCursor.h"
#include "vora/text/CString.h"
#include "vora/text/StringArgs.h"
#include "vora/text/StringPosition.h"

namespace vora {

/// The simple lower-case folding of the IgnoreCase operations.
inline CodePoint fold(CodePoint c) {
    return unicodeTables().toLower(c);
}

/// Whether two code points match, folded when the comparison ignores case.
inline bool sameCodePoint(CodePoint a, CodePoint b, bool caseSensitive) {
    return a == b || (!caseSensitive && fold(a) == fold(b));
}

// The argument kinds as cursors, each read forwards from its start. A null text reads as empty
// text, a set without units as the empty set, so that no argument is read outside its bytes.
inline CCharCursor textCursor(const wchar_t* s) {
    return s ? CCharCursor(s, -1) : CCharCursor(L"", 0);
}
inline CCharCursor textCursor(const char* s) {
    return CCharCursor(s ? s : "");
}
inline CCharCursor textCursor(const IString* s) {
    return s ? CCharCursor(*s) : CCharCursor(L"", 0);
}
template <class Unit>
CCharCursor setCursor(CharArrayArg<Unit>& set) {
    return set.units ? CCharCursor(set) : CCharCursor(L"", 0);
}

// Comparison. start null means {0, 0}; a start with charIndex -1 reads the receiver as empty.
int compareCodePoints(const CString& receiver, CCharCursor& argument, const StringPosition* start,
                      int maxCount, bool prefix);
int compareCodePointsNoCase(const CString& receiver, CCharCursor& argument, const StringPosition* start,
                            int maxCount, bool prefix);

// Search. Results are positions of the receiver, noPosition when nothing matches.
StringPosition findSubstring(const CString& receiver, CCharCursor& needle, StringPosition start,
                             bool caseSensitive);
StringPosition findLastSubstring(const CString& receiver, CCharCursor& needle, StringPosition start,
                                 bool caseSensitive);
StringPosition findAnyString(const CString& receiver, WCharStringListArg& list, StringPosition start,
                             int* matchedIndex, bool caseSensitive);
StringPosition findAnyString(const CString& receiver, Latin1StringListArg& list, StringPosition start,
                             int* matchedIndex, bool caseSensitive);
StringPosition findAnyString(const CString& receiver, IStringListArg& list, StringPosition start,
                             int* matchedIndex, bool caseSensitive);
StringPosition findLastAnyString(const CString& receiver, WCharStringListArg& list, StringPosition start,
                                 int* matchedIndex, bool caseSensitive);
StringPosition findLastAnyString(const CString& receiver, Latin1StringListArg& list, StringPosition start,
                                 int* matchedIndex, bool caseSensitive);
StringPosition findLastAnyString(const CString& receiver, IStringListArg& list, StringPosition start,
                                 int* matchedIndex, bool caseSensitive);
StringPosition findCharInSet(const CString& receiver, CCharCursor& set, StringPosition start,
                             int* matchedIndex, bool caseSensitive);
StringPosition findLastCharInSet(const CString& receiver, CCharCursor& set, StringPosition start,
                                 int* matchedIndex, bool caseSensitive);
/// The index of the first member equal to c, read from the set cursor's current place; -1 if none.
int indexInCharSet(CCharCursor& set, CodePoint c, bool caseSensitive);
StringPosition findFirstOtherCodePoint(const CString& receiver, CodePoint c, bool caseSensitive);
StringPosition findLastOtherCodePoint(const CString& receiver, CodePoint c, bool caseSensitive);
StringPosition findFirstNotInSet(const CString& receiver, CCharCursor& set, bool caseSensitive);
StringPosition findLastNotInSet(const CString& receiver, CCharCursor& set, bool caseSensitive);
/// The match of a code point from start (null: the beginning) and the position just after it.
bool findCodePointRange(const CString& receiver, CodePoint c, const StringPosition* start, bool caseSensitive,
                        StringPosition& matchStart, StringPosition& matchEnd);
/// The earliest match of any listed text and the position just after it.
bool findAnyRange(const CString& receiver, WCharStringListArg& list, const StringPosition* start,
                  bool caseSensitive, StringPosition& matchStart, StringPosition& matchEnd);
bool findAnyRange(const CString& receiver, Latin1StringListArg& list, const StringPosition* start,
                  bool caseSensitive, StringPosition& matchStart, StringPosition& matchEnd);
bool findAnyRange(const CString& receiver, IStringListArg& list, const StringPosition* start,
                  bool caseSensitive, StringPosition& matchStart, StringPosition& matchEnd);

// Splicing.
/// The receiver with count characters at from (-1: to the end) replaced by what the cursor yields,
/// in the receiver's encoding, or in UTF-8 when that cannot hold an inserted code point.
P<IString> spliceString(const CString& receiver, StringPosition from, int count, CCharCursor& insertion);
/// The receiver's text as a new terminated UTF-8 CString.
P<CString> toUTF8Copy(const CString& receiver);

}  // namespace vora
