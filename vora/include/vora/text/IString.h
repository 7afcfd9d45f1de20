#pragma once

#include <cstdint>

#include "vora/core/IComparable.h"
#include "vora/core/P.h"
#include "vora/text/StringArgs.h"
#include "vora/text/StringPosition.h"

namespace vora {

class ICharEncoding;

/// A Unicode code point.
using CodePoint = std::uint32_t;

/// The string interface: an immutable sequence of code points stored in one of five encodings.
/// Editing operations return new strings (or the receiver itself where nothing changes); searches
/// answer with positions of the receiver. Text is compared by code points, the same in every
/// encoding; the IgnoreCase twins fold both sides with the simple lower-case mapping. Bytes that do
/// not decode are skipped. Strings may be read by any number of threads at once.
///
/// Argument kinds: const wchar_t* is UTF-16, const char* is Latin-1 (the collate family alone reads
/// it in the code page), both up to their first 0 unit; strings are read in their own encoding. A
/// start is a position of the receiver or a character index; index -1 and {-1, -1} mean the end
/// for forward operations and no bound for backward ones. A position or index that does not belong
/// to the receiver is taken as its end; no operation reads or writes outside a string.
///
/// A position belongs to a string when it is one the string gives for its character index: its
/// byte offset is where that character starts, or lies in undecodable bytes just before it (or, for
/// the end, after the last character). Each field being in range is not enough: a position of
/// another string, of the same text in another encoding, or one inside a character is the end.
/// Checking costs nothing for fixed-width text and for the start, the end and the two positions
/// used last; otherwise it decodes from the nearest of those. Counts run from a position that belongs
/// and are cut at the end of the string. charAtUnchecked alone skips the test: it decodes at the
/// byte offset as it stands, within the bytes.
class IString : public virtual IComparable {
public:
    // Positions and characters.
    virtual StringPosition getPosition(int charIndex) const = 0;
    /// The position count code points away from from; a negative count counts again from the start.
    /// {-1, -1} stands for index -1 here, so one step from it is the start; a target beyond the end
    /// has byte offset -1.
    virtual StringPosition getPosition(StringPosition from, int count) const = 0;
    virtual bool canStepBackwards() const = 0;
    /// The code point at pos and pos moved past it; 0 and pos unchanged at the end.
    virtual CodePoint nextChar(StringPosition& pos) const = 0;
    /// The code point before pos and pos moved onto it; 0 at the start. Throws
    /// CMethodNotImplementedError for the code-page encoding, which cannot step backwards.
    virtual CodePoint previousChar(StringPosition& pos) const = 0;
    virtual CodePoint charAtUnchecked(int index) const = 0;
    virtual CodePoint charAtUnchecked(StringPosition pos) const = 0;
    /// 0 outside the string.
    virtual CodePoint charAt(int index) const = 0;
    virtual CodePoint charAt(StringPosition pos) const = 0;

    // Comparison: -1, 0 or 1; maxCount limits the code points compared, -1 means no limit.
    virtual int hashCode() const = 0;
    virtual int compare(const wchar_t* s, StringPosition start, int maxCount) const = 0;
    virtual int compare(const wchar_t* s, int startIndex, int maxCount) const = 0;
    virtual int compare(const char* s, StringPosition start, int maxCount) const = 0;
    virtual int compare(const char* s, int startIndex, int maxCount) const = 0;
    virtual int compare(const IString* s, StringPosition start, int maxCount) const = 0;
    virtual int compare(const IString* s, int startIndex, int maxCount) const = 0;
    virtual int compareIgnoreCase(const wchar_t* s, StringPosition start, int maxCount) const = 0;
    virtual int compareIgnoreCase(const wchar_t* s, int startIndex, int maxCount) const = 0;
    virtual int compareIgnoreCase(const char* s, StringPosition start, int maxCount) const = 0;
    virtual int compareIgnoreCase(const char* s, int startIndex, int maxCount) const = 0;
    virtual int compareIgnoreCase(const IString* s, StringPosition start, int maxCount) const = 0;
    virtual int compareIgnoreCase(const IString* s, int startIndex, int maxCount) const = 0;
    /// The runtime's collation in the current locale; the narrow form reads code-page text.
    virtual int collate(const wchar_t* s) const = 0;
    virtual int collate(const char* s) const = 0;
    virtual int collate(const IString* s) const = 0;
    virtual int collateIgnoreCase(const wchar_t* s) const = 0;
    virtual int collateIgnoreCase(const char* s) const = 0;
    virtual int collateIgnoreCase(const IString* s) const = 0;
    virtual bool equals(const wchar_t* s, StringPosition start, int maxCount) const = 0;
    virtual bool equals(const wchar_t* s, int startIndex, int maxCount) const = 0;
    virtual bool equals(const char* s, StringPosition start, int maxCount) const = 0;
    virtual bool equals(const char* s, int startIndex, int maxCount) const = 0;
    virtual bool equals(const IString* s, StringPosition start, int maxCount) const = 0;
    /// With start 0 and maxCount -1, the key equality of the hash tables.
    virtual bool equals(const IString* s, int startIndex, int maxCount) const = 0;
    virtual bool equalsIgnoreCase(const wchar_t* s, StringPosition start, int maxCount) const = 0;
    virtual bool equalsIgnoreCase(const wchar_t* s, int startIndex, int maxCount) const = 0;
    virtual bool equalsIgnoreCase(const char* s, StringPosition start, int maxCount) const = 0;
    virtual bool equalsIgnoreCase(const char* s, int startIndex, int maxCount) const = 0;
    virtual bool equalsIgnoreCase(const IString* s, StringPosition start, int maxCount) const = 0;
    virtual bool equalsIgnoreCase(const IString* s, int startIndex, int maxCount) const = 0;
    virtual bool startsWith(const wchar_t* s, StringPosition start) const = 0;
    virtual bool startsWith(const wchar_t* s, int startIndex) const = 0;
    virtual bool startsWith(const char* s, StringPosition start) const = 0;
    virtual bool startsWith(const char* s, int startIndex) const = 0;
    virtual bool startsWith(const IString* s, StringPosition start) const = 0;
    virtual bool startsWith(const IString* s, int startIndex) const = 0;
    virtual bool startsWithIgnoreCase(const wchar_t* s, StringPosition start) const = 0;
    virtual bool startsWithIgnoreCase(const wchar_t* s, int startIndex) const = 0;
    virtual bool startsWithIgnoreCase(const char* s, StringPosition start) const = 0;
    virtual bool startsWithIgnoreCase(const char* s, int startIndex) const = 0;
    virtual bool startsWithIgnoreCase(const IString* s, StringPosition start) const = 0;
    virtual bool startsWithIgnoreCase(const IString* s, int startIndex) const = 0;
    virtual bool endsWith(const wchar_t* s) const = 0;
    virtual bool endsWith(const char* s) const = 0;
    virtual bool endsWith(const IString* s) const = 0;
    virtual bool endsWithIgnoreCase(const wchar_t* s) const = 0;
    virtual bool endsWithIgnoreCase(const char* s) const = 0;
    virtual bool endsWithIgnoreCase(const IString* s) const = 0;

    // Search: the position where the match starts, or noPosition.
    virtual StringPosition find(CodePoint c, StringPosition start) const = 0;
    virtual StringPosition find(CodePoint c, int startIndex) const = 0;
    virtual StringPosition find(const wchar_t* s, StringPosition start) const = 0;
    virtual StringPosition find(const wchar_t* s, int startIndex) const = 0;
    virtual StringPosition find(const char* s, StringPosition start) const = 0;
    virtual StringPosition find(const char* s, int startIndex) const = 0;
    virtual StringPosition find(const IString* s, StringPosition start) const = 0;
    virtual StringPosition find(const IString* s, int startIndex) const = 0;
    virtual StringPosition findIgnoreCase(CodePoint c, StringPosition start) const = 0;
    virtual StringPosition findIgnoreCase(CodePoint c, int startIndex) const = 0;
    virtual StringPosition findIgnoreCase(const wchar_t* s, StringPosition start) const = 0;
    virtual StringPosition findIgnoreCase(const wchar_t* s, int startIndex) const = 0;
    virtual StringPosition findIgnoreCase(const char* s, StringPosition start) const = 0;
    virtual StringPosition findIgnoreCase(const char* s, int startIndex) const = 0;
    virtual StringPosition findIgnoreCase(const IString* s, StringPosition start) const = 0;
    virtual StringPosition findIgnoreCase(const IString* s, int startIndex) const = 0;
    /// The earliest match of any alternative; matchedIndex, when given, receives the index of the
    /// winning list item or set member, -1 when nothing matched.
    virtual StringPosition findAny(WCharStringListArg& list, StringPosition start,
                                   int* matchedIndex) const = 0;
    virtual StringPosition findAny(WCharStringListArg& list, int startIndex, int* matchedIndex) const = 0;
    virtual StringPosition findAny(Latin1StringListArg& list, StringPosition start,
                                   int* matchedIndex) const = 0;
    virtual StringPosition findAny(Latin1StringListArg& list, int startIndex, int* matchedIndex) const = 0;
    virtual StringPosition findAny(IStringListArg& list, StringPosition start, int* matchedIndex) const = 0;
    virtual StringPosition findAny(IStringListArg& list, int startIndex, int* matchedIndex) const = 0;
    virtual StringPosition findAny(WCharArrayArg& set, StringPosition start, int* matchedIndex) const = 0;
    virtual StringPosition findAny(WCharArrayArg& set, int startIndex, int* matchedIndex) const = 0;
    virtual StringPosition findAny(Latin1CharArrayArg& set, StringPosition start,
                                   int* matchedIndex) const = 0;
    virtual StringPosition findAny(Latin1CharArrayArg& set, int startIndex, int* matchedIndex) const = 0;
    virtual StringPosition findAny(UTF32CharArrayArg& set, StringPosition start, int* matchedIndex) const = 0;
    virtual StringPosition findAny(UTF32CharArrayArg& set, int startIndex, int* matchedIndex) const = 0;
    virtual StringPosition findAnyIgnoreCase(WCharStringListArg& list, StringPosition start,
                                             int* matchedIndex) const = 0;
    virtual StringPosition findAnyIgnoreCase(WCharStringListArg& list, int startIndex,
                                             int* matchedIndex) const = 0;
    virtual StringPosition findAnyIgnoreCase(Latin1StringListArg& list, StringPosition start,
                                             int* matchedIndex) const = 0;
    virtual StringPosition findAnyIgnoreCase(Latin1StringListArg& list, int startIndex,
                                             int* matchedIndex) const = 0;
    virtual StringPosition findAnyIgnoreCase(IStringListArg& list, StringPosition start,
                                             int* matchedIndex) const = 0;
    virtual StringPosition findAnyIgnoreCase(IStringListArg& list, int startIndex,
                                             int* matchedIndex) const = 0;
    virtual StringPosition findAnyIgnoreCase(WCharArrayArg& set, StringPosition start,
                                             int* matchedIndex) const = 0;
    virtual StringPosition findAnyIgnoreCase(WCharArrayArg& set, int startIndex, int* matchedIndex) const = 0;
    virtual StringPosition findAnyIgnoreCase(Latin1CharArrayArg& set, StringPosition start,
                                             int* matchedIndex) const = 0;
    virtual StringPosition findAnyIgnoreCase(Latin1CharArrayArg& set, int startIndex,
                                             int* matchedIndex) const = 0;
    virtual StringPosition findAnyIgnoreCase(UTF32CharArrayArg& set, StringPosition start,
                                             int* matchedIndex) const = 0;
    virtual StringPosition findAnyIgnoreCase(UTF32CharArrayArg& set, int startIndex,
                                             int* matchedIndex) const = 0;
    /// The match with the greatest start not after the start's index.
    virtual StringPosition findLast(const wchar_t* s, StringPosition start) const = 0;
    virtual StringPosition findLast(const wchar_t* s, int startIndex) const = 0;
    virtual StringPosition findLast(const char* s, StringPosition start) const = 0;
    virtual StringPosition findLast(const char* s, int startIndex) const = 0;
    virtual StringPosition findLast(const IString* s, StringPosition start) const = 0;
    virtual StringPosition findLast(const IString* s, int startIndex) const = 0;
    virtual StringPosition findLast(CodePoint c, StringPosition start) const = 0;
    virtual StringPosition findLast(CodePoint c, int startIndex) const = 0;
    virtual StringPosition findLastIgnoreCase(const wchar_t* s, StringPosition start) const = 0;
    virtual StringPosition findLastIgnoreCase(const wchar_t* s, int startIndex) const = 0;
    virtual StringPosition findLastIgnoreCase(const char* s, StringPosition start) const = 0;
    virtual StringPosition findLastIgnoreCase(const char* s, int startIndex) const = 0;
    virtual StringPosition findLastIgnoreCase(const IString* s, StringPosition start) const = 0;
    virtual StringPosition findLastIgnoreCase(const IString* s, int startIndex) const = 0;
    virtual StringPosition findLastIgnoreCase(CodePoint c, StringPosition start) const = 0;
    virtual StringPosition findLastIgnoreCase(CodePoint c, int startIndex) const = 0;
    virtual StringPosition findLastAny(WCharStringListArg& list, StringPosition start,
                                       int* matchedIndex) const = 0;
    virtual StringPosition findLastAny(WCharStringListArg& list, int startIndex, int* matchedIndex) const = 0;
    virtual StringPosition findLastAny(Latin1StringListArg& list, StringPosition start,
                                       int* matchedIndex) const = 0;
    virtual StringPosition findLastAny(Latin1StringListArg& list, int startIndex,
                                       int* matchedIndex) const = 0;
    virtual StringPosition findLastAny(IStringListArg& list, StringPosition start,
                                       int* matchedIndex) const = 0;
    virtual StringPosition findLastAny(IStringListArg& list, int startIndex, int* matchedIndex) const = 0;
    virtual StringPosition findLastAny(WCharArrayArg& set, StringPosition start, int* matchedIndex) const = 0;
    virtual StringPosition findLastAny(WCharArrayArg& set, int startIndex, int* matchedIndex) const = 0;
    virtual StringPosition findLastAny(Latin1CharArrayArg& set, StringPosition start,
                                       int* matchedIndex) const = 0;
    virtual StringPosition findLastAny(Latin1CharArrayArg& set, int startIndex, int* matchedIndex) const = 0;
    virtual StringPosition findLastAny(UTF32CharArrayArg& set, StringPosition start,
                                       int* matchedIndex) const = 0;
    virtual StringPosition findLastAny(UTF32CharArrayArg& set, int startIndex, int* matchedIndex) const = 0;
    virtual StringPosition findLastAnyIgnoreCase(WCharStringListArg& list, StringPosition start,
                                                 int* matchedIndex) const = 0;
    virtual StringPosition findLastAnyIgnoreCase(WCharStringListArg& list, int startIndex,
                                                 int* matchedIndex) const = 0;
    virtual StringPosition findLastAnyIgnoreCase(Latin1StringListArg& list, StringPosition start,
                                                 int* matchedIndex) const = 0;
    virtual StringPosition findLastAnyIgnoreCase(Latin1StringListArg& list, int startIndex,
                                                 int* matchedIndex) const = 0;
    virtual StringPosition findLastAnyIgnoreCase(IStringListArg& list, StringPosition start,
                                                 int* matchedIndex) const = 0;
    virtual StringPosition findLastAnyIgnoreCase(IStringListArg& list, int startIndex,
                                                 int* matchedIndex) const = 0;
    virtual StringPosition findLastAnyIgnoreCase(WCharArrayArg& set, StringPosition start,
                                                 int* matchedIndex) const = 0;
    virtual StringPosition findLastAnyIgnoreCase(WCharArrayArg& set, int startIndex,
                                                 int* matchedIndex) const = 0;
    virtual StringPosition findLastAnyIgnoreCase(Latin1CharArrayArg& set, StringPosition start,
                                                 int* matchedIndex) const = 0;
    virtual StringPosition findLastAnyIgnoreCase(Latin1CharArrayArg& set, int startIndex,
                                                 int* matchedIndex) const = 0;
    virtual StringPosition findLastAnyIgnoreCase(UTF32CharArrayArg& set, StringPosition start,
                                                 int* matchedIndex) const = 0;
    virtual StringPosition findLastAnyIgnoreCase(UTF32CharArrayArg& set, int startIndex,
                                                 int* matchedIndex) const = 0;

    // Slices and splices. A slice shares the receiver's bytes and keeps them alive; it is never
    // terminated. append, prepend and replaceRange make a new terminated string in the receiver's
    // encoding, also when they insert nothing. When that encoding cannot hold an inserted code
    // point the result is UTF-8 instead (a code page and what it cannot store, UTF-16 and a
    // surrogate); a code point above U+10FFFF, which only UTF-32 holds, is left out; Latin-1 holds
    // every code point, those above U+00FF as "?".
    /// The range [from, to); to = noPosition means the end, and a to before from gives an empty
    /// slice at from.
    virtual P<IString> slice(StringPosition from, StringPosition to) const = 0;
    /// toIndex -1 means the end.
    virtual P<IString> slice(int fromIndex, int toIndex) const = 0;
    virtual P<IString> append(const wchar_t* s) const = 0;
    virtual P<IString> append(const char* s) const = 0;
    virtual P<IString> append(const IString* s) const = 0;
    virtual P<IString> prepend(const wchar_t* s) const = 0;
    virtual P<IString> prepend(const char* s) const = 0;
    virtual P<IString> prepend(const IString* s) const = 0;
    /// count characters at from replaced by s; count -1, or one that runs past the end, means to
    /// the end; 0 and any other negative count insert without removing.
    virtual P<IString> replaceRange(StringPosition from, int count, const wchar_t* s) const = 0;
    virtual P<IString> replaceRange(int fromIndex, int count, const wchar_t* s) const = 0;
    virtual P<IString> replaceRange(StringPosition from, int count, const char* s) const = 0;
    virtual P<IString> replaceRange(int fromIndex, int count, const char* s) const = 0;
    virtual P<IString> replaceRange(StringPosition from, int count, const IString* s) const = 0;
    virtual P<IString> replaceRange(int fromIndex, int count, const IString* s) const = 0;

    // Tokens: the text from pos to the next separator, as a slice, pos moved past the separator;
    // when none follows, the rest of the string, pos then noPosition; null once pos is noPosition.
    // Start with startPosition: n separators give n + 1 tokens, and empty tokens are returned, not
    // skipped. An empty separator never matches, so the whole rest is one token; empty texts of a
    // list are passed over. matchedIndex, when not null, receives the index of the list item or
    // set member that ended the token, or -1.
    virtual P<IString> nextToken(StringPosition& pos, const wchar_t* separator) const = 0;
    virtual P<IString> nextToken(StringPosition& pos, const char* separator) const = 0;
    virtual P<IString> nextToken(StringPosition& pos, const IString* separator) const = 0;
    virtual P<IString> nextToken(StringPosition& pos, CodePoint separator) const = 0;
    virtual P<IString> nextTokenIgnoreCase(StringPosition& pos, const wchar_t* separator) const = 0;
    virtual P<IString> nextTokenIgnoreCase(StringPosition& pos, const char* separator) const = 0;
    virtual P<IString> nextTokenIgnoreCase(StringPosition& pos, const IString* separator) const = 0;
    virtual P<IString> nextTokenIgnoreCase(StringPosition& pos, CodePoint separator) const = 0;
    virtual P<IString> nextTokenAny(StringPosition& pos, WCharStringListArg& list,
                                    int* matchedIndex) const = 0;
    virtual P<IString> nextTokenAny(StringPosition& pos, Latin1StringListArg& list,
                                    int* matchedIndex) const = 0;
    virtual P<IString> nextTokenAny(StringPosition& pos, IStringListArg& list, int* matchedIndex) const = 0;
    virtual P<IString> nextTokenAny(StringPosition& pos, WCharArrayArg& set, int* matchedIndex) const = 0;
    virtual P<IString> nextTokenAny(StringPosition& pos, Latin1CharArrayArg& set,
                                    int* matchedIndex) const = 0;
    virtual P<IString> nextTokenAny(StringPosition& pos, UTF32CharArrayArg& set, int* matchedIndex) const = 0;
    virtual P<IString> nextTokenAnyIgnoreCase(StringPosition& pos, WCharStringListArg& list,
                                              int* matchedIndex) const = 0;
    virtual P<IString> nextTokenAnyIgnoreCase(StringPosition& pos, Latin1StringListArg& list,
                                              int* matchedIndex) const = 0;
    virtual P<IString> nextTokenAnyIgnoreCase(StringPosition& pos, IStringListArg& list,
                                              int* matchedIndex) const = 0;
    virtual P<IString> nextTokenAnyIgnoreCase(StringPosition& pos, WCharArrayArg& set,
                                              int* matchedIndex) const = 0;
    virtual P<IString> nextTokenAnyIgnoreCase(StringPosition& pos, Latin1CharArrayArg& set,
                                              int* matchedIndex) const = 0;
    virtual P<IString> nextTokenAnyIgnoreCase(StringPosition& pos, UTF32CharArrayArg& set,
                                              int* matchedIndex) const = 0;

    // Counts of non-overlapping occurrences over the whole receiver; an empty text occurs nowhere.
    virtual int count(const wchar_t* s) const = 0;
    virtual int count(const char* s) const = 0;
    virtual int count(const IString* s) const = 0;
    virtual int count(CodePoint c) const = 0;
    virtual int countIgnoreCase(const wchar_t* s) const = 0;
    virtual int countIgnoreCase(const char* s) const = 0;
    virtual int countIgnoreCase(const IString* s) const = 0;
    virtual int countIgnoreCase(CodePoint c) const = 0;
    virtual int countAny(WCharStringListArg& list) const = 0;
    virtual int countAny(Latin1StringListArg& list) const = 0;
    virtual int countAny(IStringListArg& list) const = 0;
    virtual int countAny(WCharArrayArg& set) const = 0;
    virtual int countAny(Latin1CharArrayArg& set) const = 0;
    virtual int countAny(UTF32CharArrayArg& set) const = 0;
    virtual int countAnyIgnoreCase(WCharStringListArg& list) const = 0;
    virtual int countAnyIgnoreCase(Latin1StringListArg& list) const = 0;
    virtual int countAnyIgnoreCase(IStringListArg& list) const = 0;
    virtual int countAnyIgnoreCase(WCharArrayArg& set) const = 0;
    virtual int countAnyIgnoreCase(Latin1CharArrayArg& set) const = 0;
    virtual int countAnyIgnoreCase(UTF32CharArrayArg& set) const = 0;

    // Trims: slices without the given code point, or the members of a set, at one or both ends,
    // also when nothing is cut. When nothing is left the result is an empty string in the
    // receiver's encoding, not the null string.
    virtual P<IString> trim(CodePoint c) const = 0;
    virtual P<IString> trimIgnoreCase(CodePoint c) const = 0;
    virtual P<IString> trimStart(CodePoint c) const = 0;
    virtual P<IString> trimStartIgnoreCase(CodePoint c) const = 0;
    virtual P<IString> trimEnd(CodePoint c) const = 0;
    virtual P<IString> trimEndIgnoreCase(CodePoint c) const = 0;
    virtual P<IString> trimAny(WCharArrayArg& set) const = 0;
    virtual P<IString> trimAny(Latin1CharArrayArg& set) const = 0;
    virtual P<IString> trimAny(UTF32CharArrayArg& set) const = 0;
    virtual P<IString> trimAnyIgnoreCase(WCharArrayArg& set) const = 0;
    virtual P<IString> trimAnyIgnoreCase(Latin1CharArrayArg& set) const = 0;
    virtual P<IString> trimAnyIgnoreCase(UTF32CharArrayArg& set) const = 0;
    virtual P<IString> trimStartAny(WCharArrayArg& set) const = 0;
    virtual P<IString> trimStartAny(Latin1CharArrayArg& set) const = 0;
    virtual P<IString> trimStartAny(UTF32CharArrayArg& set) const = 0;
    virtual P<IString> trimStartAnyIgnoreCase(WCharArrayArg& set) const = 0;
    virtual P<IString> trimStartAnyIgnoreCase(Latin1CharArrayArg& set) const = 0;
    virtual P<IString> trimStartAnyIgnoreCase(UTF32CharArrayArg& set) const = 0;
    virtual P<IString> trimEndAny(WCharArrayArg& set) const = 0;
    virtual P<IString> trimEndAny(Latin1CharArrayArg& set) const = 0;
    virtual P<IString> trimEndAny(UTF32CharArrayArg& set) const = 0;
    virtual P<IString> trimEndAnyIgnoreCase(WCharArrayArg& set) const = 0;
    virtual P<IString> trimEndAnyIgnoreCase(Latin1CharArrayArg& set) const = 0;
    virtual P<IString> trimEndAnyIgnoreCase(UTF32CharArrayArg& set) const = 0;

    // Replacing every non-overlapping occurrence, left to right; the receiver itself when nothing
    // matches. An empty text matches nothing, and inserted text is not searched again. The result
    // is in the receiver's encoding, or UTF-8 as for append.
    virtual P<IString> replace(const wchar_t* from, const wchar_t* to) const = 0;
    virtual P<IString> replace(const char* from, const char* to) const = 0;
    virtual P<IString> replace(const IString* from, const IString* to) const = 0;
    virtual P<IString> replace(CodePoint from, CodePoint to) const = 0;
    virtual P<IString> replaceIgnoreCase(const wchar_t* from, const wchar_t* to) const = 0;
    virtual P<IString> replaceIgnoreCase(const char* from, const char* to) const = 0;
    virtual P<IString> replaceIgnoreCase(const IString* from, const IString* to) const = 0;
    virtual P<IString> replaceIgnoreCase(CodePoint from, CodePoint to) const = 0;
    virtual P<IString> replaceAny(WCharStringListArg& list, const wchar_t* to) const = 0;
    virtual P<IString> replaceAny(Latin1StringListArg& list, const char* to) const = 0;
    virtual P<IString> replaceAny(IStringListArg& list, const IString* to) const = 0;
    virtual P<IString> replaceAny(WCharArrayArg& set, const IString* to) const = 0;
    virtual P<IString> replaceAny(Latin1CharArrayArg& set, const IString* to) const = 0;
    virtual P<IString> replaceAny(UTF32CharArrayArg& set, const IString* to) const = 0;
    virtual P<IString> replaceAny(WCharArrayArg& set, CodePoint to) const = 0;
    virtual P<IString> replaceAny(Latin1CharArrayArg& set, CodePoint to) const = 0;
    virtual P<IString> replaceAny(UTF32CharArrayArg& set, CodePoint to) const = 0;
    virtual P<IString> replaceAnyIgnoreCase(WCharStringListArg& list, const wchar_t* to) const = 0;
    virtual P<IString> replaceAnyIgnoreCase(Latin1StringListArg& list, const char* to) const = 0;
    virtual P<IString> replaceAnyIgnoreCase(IStringListArg& list, const IString* to) const = 0;
    virtual P<IString> replaceAnyIgnoreCase(WCharArrayArg& set, const IString* to) const = 0;
    virtual P<IString> replaceAnyIgnoreCase(Latin1CharArrayArg& set, const IString* to) const = 0;
    virtual P<IString> replaceAnyIgnoreCase(UTF32CharArrayArg& set, const IString* to) const = 0;
    virtual P<IString> replaceAnyIgnoreCase(WCharArrayArg& set, CodePoint to) const = 0;
    virtual P<IString> replaceAnyIgnoreCase(Latin1CharArrayArg& set, CodePoint to) const = 0;
    virtual P<IString> replaceAnyIgnoreCase(UTF32CharArrayArg& set, CodePoint to) const = 0;
    /// The simple case mappings, in the receiver's encoding; the receiver itself when nothing changes.
    /// A character whose mapping the encoding cannot store stays as it is; Latin-1 takes every
    /// mapping, writing "?" for those above U+00FF.
    virtual P<IString> toLowerCase() const = 0;
    virtual P<IString> toUpperCase() const = 0;

    // Properties.
    /// True only for the null strings, which stand for a missing text and are empty too.
    virtual bool isNull() const = 0;
    virtual std::uint32_t getEncodingId() const = 0;
    virtual bool hasEncoding(std::uint32_t id) const = 0;
    virtual P<const ICharEncoding> getEncoding() const = 0;
    /// The number of code points.
    virtual int getLength() const = 0;
    virtual bool isEmpty() const = 0;
    virtual bool isNullTerminated() const = 0;
    /// The string itself when its data end with a 0 unit, else a terminated copy.
    virtual P<IString> toNullTerminated() const = 0;
    virtual const void* getData() const = 0;
    /// Bytes, without the terminator.
    virtual int getByteLength() const = 0;
};

}  // namespace vora
