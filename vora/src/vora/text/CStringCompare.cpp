// CString's comparison family: the hash, compare, collate, equals, startsWith and endsWith, with
// their IgnoreCase twins. All but collate work on code points, so the same text compares, tests
// equal and hashes alike in every encoding.

#include <cstring>
#include <cwchar>
#include <typeinfo>

#include "stringAlgorithms.h"
#include "vora/core/queryInterface.h"
#include "vora/text/StringClasses.h"
#include "vora/text/stringConv.h"

namespace vora {

namespace {

/// The argument's length in code points where it is known without decoding; -1 for wide text.
int lengthBeforeDecoding(const wchar_t*) {
    // The value -1 is never greater than a remaining length, so equalsText cannot reject wide text
    // early and has to compare it.
    return -1;
}
int lengthBeforeDecoding(const char* s) {
    return s ? static_cast<int>(std::strlen(s)) : 0;
}
int lengthBeforeDecoding(const IString* s) {
    return s ? s->getLength() : 0;
}

/// compareCodePoints and its folding twin; S is read before T in every step, so that when both end
/// together the result is 0.
int compareRun(const CString& receiver, CCharCursor& argument, const StringPosition* start, int maxCount,
               bool prefix, bool caseSensitive) {
    // A null start means the beginning. A position that does not belong to the receiver becomes
    // its end, so the receiver then counts as empty text.
    const StringPosition from = receiver.checkedPosition(start ? *start : startPosition);
    CCharCursor text(receiver.getData(), receiver.getByteLength(), receiver.encoding(), &from,
                     receiver.getLength(), true);
    // Callers may already have run the cursor, as endsWithText does to count, so the comparison
    // starts it over.
    argument.rewind();
    for (int i = 0;; ++i) {
        // Any maxCount other than -1 is a limit; a negative one compares nothing.
        if (maxCount != -1 && i >= maxCount) return 0;
        // The argument ended first. Receiver "abc" against "ab" gives 1 in a plain comparison,
        // because the receiver still has 'c', but 0 in prefix mode, where the whole argument has
        // been matched. If both end here the result is 0 in either mode.
        if (!argument.next()) return prefix ? 0 : text.next() ? 1 : 0;
        // The receiver ended while the argument still has a character, so it sorts first; in
        // prefix mode this means the prefix did not match.
        if (!text.next()) return -1;
        const CodePoint a = text.current();
        const CodePoint b = argument.current();
        if (a == b) continue;
        if (caseSensitive) return a < b ? -1 : 1;
        // Folding is done only for a pair that differs. The order then follows the folded values,
        // so 'a' against 'B' is decided by what fold returns for each and not by the raw codes 97
        // and 66.
        const CodePoint foldedA = fold(a);
        const CodePoint foldedB = fold(b);
        if (foldedA != foldedB) return foldedA < foldedB ? -1 : 1;
    }
}

template <class Text>
int compareText(const CString& receiver, Text s, StringPosition start, int maxCount, bool caseSensitive) {
    // The cursor is built over the caller's text and used only within this call, so the text has
    // to stay valid just that long.
    CCharCursor argument = textCursor(s);
    return compareRun(receiver, argument, &start, maxCount, false, caseSensitive);
}

template <class Text>
bool equalsText(const CString& receiver, Text s, StringPosition start, int maxCount, bool caseSensitive) {
    // The start is checked in the same way as in compareRun, so both measure from the same
    // character; a foreign position leaves a rest of 0.
    const int rest = receiver.getLength() - receiver.checkedPosition(start).charIndex;
    // An argument longer than the rest cannot be equal when there is no limit. With a limit the
    // shortcut would be wrong: "abc" and "abcdef" are equal for a maxCount of 3.
    if (maxCount == -1 && lengthBeforeDecoding(s) > rest) return false;
    return compareText(receiver, s, start, maxCount, caseSensitive) == 0;
}

template <class Text>
bool startsWithText(const CString& receiver, Text s, StringPosition start, bool caseSensitive) {
    // There is no count limit; prefix mode ends the comparison successfully as soon as the
    // argument runs out.
    CCharCursor argument = textCursor(s);
    return compareRun(receiver, argument, &start, -1, true, caseSensitive) == 0;
}

template <class Text>
bool endsWithText(const CString& receiver, Text s, bool caseSensitive) {
    CCharCursor argument = textCursor(s);
    // The length is needed first to find where the tail starts. For "report.txt" and ".txt" n is
    // 4, the receiver's length is 10, and the comparison starts at index 6.
    const int n = argument.getCount();
    // Without this test the index below would be negative.
    if (n > receiver.getLength()) return false;
    const StringPosition from = receiver.getPosition(receiver.getLength() - n);
    // The limit n ends the run after the last argument character. An empty argument gives a limit
    // of 0 and so matches every receiver.
    return compareRun(receiver, argument, &from, n, false, caseSensitive) == 0;
}

/// The string's text as zero-terminated UTF-16: the string itself when it is already so.
String wideCopy(const IString* s) {
    return toWCharString(String(s));
}

const wchar_t* wideText(const String& copy) {
    // The pointer belongs to the copy and must not outlive it. Callers pass a temporary String,
    // which lives until the end of the full expression that also holds the wcscoll call.
    return static_cast<const wchar_t*>(copy->getData());
}

/// Code-page text wrapped without a copy; null is the null string.
String codePageText(const char* s) {
    // The object refers to the caller's bytes, so it may be used only while s is valid. The two -1
    // values leave the length and the character count to be found from the text.
    return s ? String(newObject<CCPString>(s, -1, -1, CString::borrowStorage)) : String(nullCPString());
}

/// Wide text wrapped without a copy; null is the null string.
String wideString(const wchar_t* s) {
    // As with code-page text, the caller's buffer has to outlive the returned string.
    return s ? String(newObject<CWCharString>(s, -1, -1, CString::borrowStorage)) : String(nullWCharString());
}

}  // namespace

// The result is negative, zero or positive as the receiver sorts before, with or after the
// argument. With prefix set, zero means that the receiver has the argument at the start position.
int compareCodePoints(const CString& receiver, CCharCursor& argument, const StringPosition* start,
                      int maxCount, bool prefix) {
    return compareRun(receiver, argument, start, maxCount, prefix, true);
}

int compareCodePointsNoCase(const CString& receiver, CCharCursor& argument, const StringPosition* start,
                            int maxCount, bool prefix) {
    return compareRun(receiver, argument, start, maxCount, prefix, false);
}

// Starts from 0 and mixes each code point with shifted copies of the running value, so the order
// of characters matters and empty text hashes to 0. For "ab" the value is 97 after 'a', then 98 ^
// 24 ^ 776 = 882.
int CString::hashCode() const {
    CCharCursor text(*this);
    // Unsigned, so that the left shift may lose high bits; the mask keeps 31 bits, which makes the
    // returned int non-negative.
    std::uint32_t h = 0;
    while (text.next()) h = (text.current() ^ (h >> 2) ^ (h << 3)) & 0x7fffffffu;
    return static_cast<int>(h);
}

int CString::compareTo(const IBase* other) const {
    if (!other) return 1;  // outside the contract; a string sorts after nothing
    // Any object that offers IString is compared by its text from the first character without a
    // limit, whatever its class or encoding.
    if (const IString* s = queryInterface<IString>(const_cast<IBase*>(other))) return compare(s, 0, -1);
    // Never 0: a string equals no other kind of object.
    return typeid(*this).before(typeid(*other)) ? -1 : 1;
}

// compare

int CString::compare(const wchar_t* s, StringPosition start, int maxCount) const {
    return compareText(*this, s, start, maxCount, true);
}
// The index overloads turn the index into a position and forward. An index below 0 or beyond the
// length yields a position outside the string, which the comparison takes as the end, so only
// empty text compares equal there.
int CString::compare(const wchar_t* s, int startIndex, int maxCount) const {
    return compare(s, getPosition(startIndex), maxCount);
}
int CString::compare(const char* s, StringPosition start, int maxCount) const {
    return compareText(*this, s, start, maxCount, true);
}
int CString::compare(const char* s, int startIndex, int maxCount) const {
    return compare(s, getPosition(startIndex), maxCount);
}
int CString::compare(const IString* s, StringPosition start, int maxCount) const {
    return compareText(*this, s, start, maxCount, true);
}
int CString::compare(const IString* s, int startIndex, int maxCount) const {
    return compare(s, getPosition(startIndex), maxCount);
}

// Follows the same path as compare, with folding switched on for characters that differ.
int CString::compareIgnoreCase(const wchar_t* s, StringPosition start, int maxCount) const {
    return compareText(*this, s, start, maxCount, false);
}
int CString::compareIgnoreCase(const wchar_t* s, int startIndex, int maxCount) const {
    return compareIgnoreCase(s, getPosition(startIndex), maxCount);
}
int CString::compareIgnoreCase(const char* s, StringPosition start, int maxCount) const {
    return compareText(*this, s, start, maxCount, false);
}
int CString::compareIgnoreCase(const char* s, int startIndex, int maxCount) const {
    return compareIgnoreCase(s, getPosition(startIndex), maxCount);
}
int CString::compareIgnoreCase(const IString* s, StringPosition start, int maxCount) const {
    return compareText(*this, s, start, maxCount, false);
}
int CString::compareIgnoreCase(const IString* s, int startIndex, int maxCount) const {
    return compareIgnoreCase(s, getPosition(startIndex), maxCount);
}

// collate: the runtime's wcscoll over wide copies. Only the sign of the result is defined.

int CString::collate(const wchar_t* s) const {
    // A null argument is collated as empty text. The order comes from the locale's collation
    // rules, so it can differ from the code point order of compare, and both texts are read only
    // up to their first zero.
    return std::wcscoll(wideText(wideCopy(this)), s ? s : L"");
}
int CString::collate(const char* s) const {
    // The wrapper is a temporary that lasts through the call, so borrowing the caller's bytes is
    // enough.
    return collate(codePageText(s).get());
}
int CString::collate(const IString* s) const {
    const String argument(s);  // null is the null string, whose copy is empty text
    return std::wcscoll(wideText(wideCopy(this)), wideText(wideCopy(argument.get())));
}

int CString::collateIgnoreCase(const wchar_t* s) const {
    // Wrapped as a string object first, because lower-casing is done by IString's method and not
    // on raw text.
    return collateIgnoreCase(wideString(s).get());
}
int CString::collateIgnoreCase(const char* s) const {
    return collateIgnoreCase(codePageText(s).get());
}
int CString::collateIgnoreCase(const IString* s) const {
    const String argument(s);
    // Both sides are lower-cased as whole strings and then collated, so case is removed by
    // toLowerCase and not by the fold used in compareIgnoreCase.
    return String(toLowerCase())->collate(argument->toLowerCase().get());
}

// equals

bool CString::equals(const wchar_t* s, StringPosition start, int maxCount) const {
    // Equal means that the whole rest of the receiver from start matches the whole argument,
    // unless maxCount limits the run: "abcdef" from index 3 equals "def" but not "de".
    return equalsText(*this, s, start, maxCount, true);
}
bool CString::equals(const wchar_t* s, int startIndex, int maxCount) const {
    return equals(s, getPosition(startIndex), maxCount);
}
bool CString::equals(const char* s, StringPosition start, int maxCount) const {
    return equalsText(*this, s, start, maxCount, true);
}
bool CString::equals(const char* s, int startIndex, int maxCount) const {
    return equals(s, getPosition(startIndex), maxCount);
}
bool CString::equals(const IString* s, StringPosition start, int maxCount) const {
    return equalsText(*this, s, start, maxCount, true);
}
bool CString::equals(const IString* s, int startIndex, int maxCount) const {
    return equals(s, getPosition(startIndex), maxCount);
}

// The length shortcut applies here too, so a folded match needs the same number of code points on
// both sides.
bool CString::equalsIgnoreCase(const wchar_t* s, StringPosition start, int maxCount) const {
    return equalsText(*this, s, start, maxCount, false);
}
bool CString::equalsIgnoreCase(const wchar_t* s, int startIndex, int maxCount) const {
    return equalsIgnoreCase(s, getPosition(startIndex), maxCount);
}
bool CString::equalsIgnoreCase(const char* s, StringPosition start, int maxCount) const {
    return equalsText(*this, s, start, maxCount, false);
}
bool CString::equalsIgnoreCase(const char* s, int startIndex, int maxCount) const {
    return equalsIgnoreCase(s, getPosition(startIndex), maxCount);
}
bool CString::equalsIgnoreCase(const IString* s, StringPosition start, int maxCount) const {
    return equalsText(*this, s, start, maxCount, false);
}
bool CString::equalsIgnoreCase(const IString* s, int startIndex, int maxCount) const {
    return equalsIgnoreCase(s, getPosition(startIndex), maxCount);
}

// startsWith: an empty argument is a prefix everywhere, the end included.

bool CString::startsWith(const wchar_t* s, StringPosition start) const {
    // The argument may be shorter than the rest of the receiver, which is the difference from
    // equals.
    return startsWithText(*this, s, start, true);
}
bool CString::startsWith(const wchar_t* s, int startIndex) const {
    return startsWith(s, getPosition(startIndex));
}
bool CString::startsWith(const char* s, StringPosition start) const {
    return startsWithText(*this, s, start, true);
}
bool CString::startsWith(const char* s, int startIndex) const {
    return startsWith(s, getPosition(startIndex));
}
bool CString::startsWith(const IString* s, StringPosition start) const {
    return startsWithText(*this, s, start, true);
}
bool CString::startsWith(const IString* s, int startIndex) const {
    return startsWith(s, getPosition(startIndex));
}

// Matches as startsWith does, but a pair that differs is compared again after folding.
bool CString::startsWithIgnoreCase(const wchar_t* s, StringPosition start) const {
    return startsWithText(*this, s, start, false);
}
bool CString::startsWithIgnoreCase(const wchar_t* s, int startIndex) const {
    return startsWithIgnoreCase(s, getPosition(startIndex));
}
bool CString::startsWithIgnoreCase(const char* s, StringPosition start) const {
    return startsWithText(*this, s, start, false);
}
bool CString::startsWithIgnoreCase(const char* s, int startIndex) const {
    return startsWithIgnoreCase(s, getPosition(startIndex));
}
bool CString::startsWithIgnoreCase(const IString* s, StringPosition start) const {
    return startsWithText(*this, s, start, false);
}
bool CString::startsWithIgnoreCase(const IString* s, int startIndex) const {
    return startsWithIgnoreCase(s, getPosition(startIndex));
}

// endsWith

bool CString::endsWith(const wchar_t* s) const {
    // The tail's position is worked out from the argument's length, so no start is passed.
    return endsWithText(*this, s, true);
}
bool CString::endsWith(const char* s) const {
    return endsWithText(*this, s, true);
}
bool CString::endsWith(const IString* s) const {
    return endsWithText(*this, s, true);
}
bool CString::endsWithIgnoreCase(const wchar_t* s) const {
    return endsWithText(*this, s, false);
}
bool CString::endsWithIgnoreCase(const char* s) const {
    return endsWithText(*this, s, false);
}
bool CString::endsWithIgnoreCase(const IString* s) const {
    return endsWithText(*this, s, false);
}

}  // namespace vora
