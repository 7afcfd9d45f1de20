// Tokens, counts and trims: walks over the receiver with the match finders, answered with slices
// of it or with numbers.

#include <cstdint>

#include "stringEditing.h"

namespace vora {

namespace {

// Where the trims cut.
constexpr bool cutStart = true;
constexpr bool keepStart = false;
constexpr bool cutEnd = true;
constexpr bool keepEnd = false;

/// Wide enough to end text of every encoding, so an empty string over it is terminated.
const std::uint32_t emptyText[1] = {0};

/// The text from pos to the next match, pos moved past the match; the rest of the receiver, pos
/// then noPosition, when there is none; null once pos is noPosition.
template <class Matcher>
P<IString> nextTokenOf(const CString& receiver, StringPosition& pos, Matcher&& separator, int* matchedIndex) {
    // Reset before the first return, so the last token and the null after it report -1, not an
    // index left by an earlier call.
    if (matchedIndex) *matchedIndex = -1;
    // Any negative character index counts as finished. "a,b" split at ',' gives "a", "b", then
    // null; "a," gives "a", an empty token, then null, because a pos at the very end is still a
    // valid start.
    if (pos.charIndex < 0) {
        pos = noPosition;
        return nullptr;
    }
    // A pos that does not belong to the receiver becomes its end. The checked copy is also needed
    // because pos is overwritten before the token is cut.
    const StringPosition start = receiver.checkedPosition(pos);
    Match match;
    if (!separator.find(receiver, start, match)) {
        pos = noPosition;
        // slice takes noPosition as the receiver's end, so a receiver without a separator comes
        // back whole.
        return receiver.slice(start, noPosition);
    }
    // The next call resumes after the separator. Neighbouring separators enclose an empty token,
    // not null: in "a,,b" the first call leaves pos at 2, the second matches from 2 to 3 and
    // slices from 2 to 2.
    pos = match.end;
    if (matchedIndex) *matchedIndex = match.index;
    return receiver.slice(start, match.start);
}

// The cursor is a named local so that it outlives the temporary matcher built on it. A single
// separator has no index to report, hence the null.
template <class Text>
P<IString> nextTokenOfText(const CString& receiver, StringPosition& pos, Text separator, bool caseSensitive) {
    CCharCursor text = textCursor(separator);
    return nextTokenOf(receiver, pos, TextMatcher(text, caseSensitive), nullptr);
}

// setCursor brings arrays of each unit type to the same cursor form, so one matcher serves them
// all.
template <class Unit>
P<IString> nextTokenOfSet(const CString& receiver, StringPosition& pos, CharArrayArg<Unit>& set,
                          int* matchedIndex, bool caseSensitive) {
    CCharCursor members = setCursor(set);
    return nextTokenOf(receiver, pos, CharSetMatcher(members, caseSensitive), matchedIndex);
}

// Matches are counted without overlap, because each search resumes at the end of the match before:
// "aa" is found twice in "aaaa" but once in "aaa". A matcher used here has to report an end beyond
// the position it was given; with an end equal to from, the loop would find the same match
// forever.
template <class Matcher>
int countOf(const CString& receiver, Matcher&& matcher) {
    int count = 0;
    Match match;
    for (StringPosition from = startPosition; matcher.find(receiver, from, match); from = match.end) ++count;
    return count;
}

template <class Text>
int countOfText(const CString& receiver, Text text, bool caseSensitive) {
    CCharCursor cursor = textCursor(text);
    return countOf(receiver, TextMatcher(cursor, caseSensitive));
}

// Each member found counts by itself: "a,;b" with the set of ',' and ';' gives 2, where a list
// holding the one string ",;" gives 1.
template <class Unit>
int countOfSet(const CString& receiver, CharArrayArg<Unit>& set, bool caseSensitive) {
    CCharCursor members = setCursor(set);
    return countOf(receiver, CharSetMatcher(members, caseSensitive));
}

/// An empty string in the receiver's encoding, so that text built on it keeps every character the
/// receiver's encoding can hold. It is not the null string.
P<IString> emptyIn(const CString& receiver) {
    // The array is static, so it can be borrowed without a copy or an owner. The flag is true
    // because zero bytes do follow the empty text; spliceString passes true as well after writing
    // its terminator, while a slice passes false.
    return newCString(emptyText, 0, 0, true, receiver.encoding(), CString::borrowStorage);
}

/// The slice from the first kept character (atStart) to just after the last one (atEnd); an empty
/// string when no character is kept.
template <class FindFirst, class FindLast>
P<IString> trimBetween(const CString& receiver, bool atStart, bool atEnd, FindFirst firstKept,
                       FindLast lastKept) {
    // These defaults span the whole receiver, so a side that is not cut needs no search.
    StringPosition start = startPosition;
    StringPosition end = noPosition;
    // The assignment runs only when atStart is set. A negative index means that every character
    // would be trimmed.
    if (atStart && (start = firstKept()).charIndex < 0) return emptyIn(receiver);
    if (atEnd) {
        const StringPosition last = lastKept();
        // When only the end is cut, this is the check that catches a receiver made up entirely of
        // trimmed characters.
        if (last.charIndex < 0) return emptyIn(receiver);
        // last is the kept character itself, and slice stops before its second position, so the
        // end lies one character further. Trimming 'x' from "xxabx" finds 2 and 3, moves the end
        // to 4 and returns "ab".
        end = receiver.getPosition(last, 1);
    }
    return receiver.slice(start, end);
}

// The finders look for characters other than c, that is, the ones to keep. They are passed as
// lambdas so that trimBetween runs only the searches it needs.
P<IString> trimCodePoint(const CString& receiver, CodePoint c, bool atStart, bool atEnd, bool caseSensitive) {
    return trimBetween(
        receiver, atStart, atEnd, [&] { return findFirstOtherCodePoint(receiver, c, caseSensitive); },
        [&] { return findLastOtherCodePoint(receiver, c, caseSensitive); });
}

// Both finders get the same cursor, one after the other, so neither may depend on where the other
// left it.
template <class Unit>
P<IString> trimCharSet(const CString& receiver, CharArrayArg<Unit>& set, bool atStart, bool atEnd,
                       bool caseSensitive) {
    CCharCursor members = setCursor(set);
    return trimBetween(
        receiver, atStart, atEnd, [&] { return findFirstNotInSet(receiver, members, caseSensitive); },
        [&] { return findLastNotInSet(receiver, members, caseSensitive); });
}

}  // namespace

// Tokens.

P<IString> CString::nextToken(StringPosition& pos, const wchar_t* separator) const {
    // A caller starts with pos at startPosition and passes the same variable to each call until
    // null comes back. The separator may change between calls: on "k=v;x", '=' gives "k" and then
    // ';' gives "v".
    return nextTokenOfText(*this, pos, separator, exactCase);
}
P<IString> CString::nextToken(StringPosition& pos, const char* separator) const {
    return nextTokenOfText(*this, pos, separator, exactCase);
}
P<IString> CString::nextToken(StringPosition& pos, const IString* separator) const {
    return nextTokenOfText(*this, pos, separator, exactCase);
}
P<IString> CString::nextToken(StringPosition& pos, CodePoint separator) const {
    return nextTokenOf(*this, pos, CodePointMatcher(separator, exactCase), nullptr);
}
P<IString> CString::nextTokenIgnoreCase(StringPosition& pos, const wchar_t* separator) const {
    // Case is ignored only in the search. The token is a slice and keeps the receiver's own
    // letters.
    return nextTokenOfText(*this, pos, separator, anyCase);
}
P<IString> CString::nextTokenIgnoreCase(StringPosition& pos, const char* separator) const {
    return nextTokenOfText(*this, pos, separator, anyCase);
}
P<IString> CString::nextTokenIgnoreCase(StringPosition& pos, const IString* separator) const {
    return nextTokenOfText(*this, pos, separator, anyCase);
}
P<IString> CString::nextTokenIgnoreCase(StringPosition& pos, CodePoint separator) const {
    return nextTokenOf(*this, pos, CodePointMatcher(separator, anyCase), nullptr);
}

// The index tells which separator ended the token. It is -1 for the last token, which no separator
// ended, so a caller can tell that token from one followed by a match.
P<IString> CString::nextTokenAny(StringPosition& pos, WCharStringListArg& list, int* matchedIndex) const {
    return nextTokenOf(*this, pos, ListMatcher(list, exactCase), matchedIndex);
}
P<IString> CString::nextTokenAny(StringPosition& pos, Latin1StringListArg& list, int* matchedIndex) const {
    return nextTokenOf(*this, pos, ListMatcher(list, exactCase), matchedIndex);
}
P<IString> CString::nextTokenAny(StringPosition& pos, IStringListArg& list, int* matchedIndex) const {
    return nextTokenOf(*this, pos, ListMatcher(list, exactCase), matchedIndex);
}
P<IString> CString::nextTokenAny(StringPosition& pos, WCharArrayArg& set, int* matchedIndex) const {
    return nextTokenOfSet(*this, pos, set, matchedIndex, exactCase);
}
P<IString> CString::nextTokenAny(StringPosition& pos, Latin1CharArrayArg& set, int* matchedIndex) const {
    return nextTokenOfSet(*this, pos, set, matchedIndex, exactCase);
}
P<IString> CString::nextTokenAny(StringPosition& pos, UTF32CharArrayArg& set, int* matchedIndex) const {
    return nextTokenOfSet(*this, pos, set, matchedIndex, exactCase);
}
P<IString> CString::nextTokenAnyIgnoreCase(StringPosition& pos, WCharStringListArg& list,
                                           int* matchedIndex) const {
    return nextTokenOf(*this, pos, ListMatcher(list, anyCase), matchedIndex);
}
P<IString> CString::nextTokenAnyIgnoreCase(StringPosition& pos, Latin1StringListArg& list,
                                           int* matchedIndex) const {
    return nextTokenOf(*this, pos, ListMatcher(list, anyCase), matchedIndex);
}
P<IString> CString::nextTokenAnyIgnoreCase(StringPosition& pos, IStringListArg& list,
                                           int* matchedIndex) const {
    return nextTokenOf(*this, pos, ListMatcher(list, anyCase), matchedIndex);
}
P<IString> CString::nextTokenAnyIgnoreCase(StringPosition& pos, WCharArrayArg& set, int* matchedIndex) const {
    return nextTokenOfSet(*this, pos, set, matchedIndex, anyCase);
}
P<IString> CString::nextTokenAnyIgnoreCase(StringPosition& pos, Latin1CharArrayArg& set,
                                           int* matchedIndex) const {
    return nextTokenOfSet(*this, pos, set, matchedIndex, anyCase);
}
P<IString> CString::nextTokenAnyIgnoreCase(StringPosition& pos, UTF32CharArrayArg& set,
                                           int* matchedIndex) const {
    return nextTokenOfSet(*this, pos, set, matchedIndex, anyCase);
}

// Counts.

int CString::count(const wchar_t* s) const {
    // Counting and splitting both resume at the end of a match, so a full token walk with the same
    // separator and case rule yields one token more than this count: "a,b,c" counts 2 and splits
    // into three.
    return countOfText(*this, s, exactCase);
}
int CString::count(const char* s) const {
    return countOfText(*this, s, exactCase);
}
int CString::count(const IString* s) const {
    return countOfText(*this, s, exactCase);
}
int CString::count(CodePoint c) const {
    return countOf(*this, CodePointMatcher(c, exactCase));
}
int CString::countIgnoreCase(const wchar_t* s) const {
    return countOfText(*this, s, anyCase);
}
int CString::countIgnoreCase(const char* s) const {
    return countOfText(*this, s, anyCase);
}
int CString::countIgnoreCase(const IString* s) const {
    return countOfText(*this, s, anyCase);
}
int CString::countIgnoreCase(CodePoint c) const {
    return countOf(*this, CodePointMatcher(c, anyCase));
}
int CString::countAny(WCharStringListArg& list) const {
    // A list is searched in one walk, so entries that overlap in the text are not counted
    // separately. With "ab" and "b", the text "ab" counts 1, although counting each entry alone
    // would add up to 2.
    return countOf(*this, ListMatcher(list, exactCase));
}
int CString::countAny(Latin1StringListArg& list) const {
    return countOf(*this, ListMatcher(list, exactCase));
}
int CString::countAny(IStringListArg& list) const {
    return countOf(*this, ListMatcher(list, exactCase));
}
int CString::countAny(WCharArrayArg& set) const {
    return countOfSet(*this, set, exactCase);
}
int CString::countAny(Latin1CharArrayArg& set) const {
    return countOfSet(*this, set, exactCase);
}
int CString::countAny(UTF32CharArrayArg& set) const {
    return countOfSet(*this, set, exactCase);
}
int CString::countAnyIgnoreCase(WCharStringListArg& list) const {
    return countOf(*this, ListMatcher(list, anyCase));
}
int CString::countAnyIgnoreCase(Latin1StringListArg& list) const {
    return countOf(*this, ListMatcher(list, anyCase));
}
int CString::countAnyIgnoreCase(IStringListArg& list) const {
    return countOf(*this, ListMatcher(list, anyCase));
}
int CString::countAnyIgnoreCase(WCharArrayArg& set) const {
    return countOfSet(*this, set, anyCase);
}
int CString::countAnyIgnoreCase(Latin1CharArrayArg& set) const {
    return countOfSet(*this, set, anyCase);
}
int CString::countAnyIgnoreCase(UTF32CharArrayArg& set) const {
    return countOfSet(*this, set, anyCase);
}

// Trims.

P<IString> CString::trim(CodePoint c) const {
    // Only the runs at the two ends go: trimming '-' from "--a-b--" gives "a-b".
    return trimCodePoint(*this, c, cutStart, cutEnd, exactCase);
}
P<IString> CString::trimIgnoreCase(CodePoint c) const {
    return trimCodePoint(*this, c, cutStart, cutEnd, anyCase);
}
P<IString> CString::trimStart(CodePoint c) const {
    return trimCodePoint(*this, c, cutStart, keepEnd, exactCase);
}
P<IString> CString::trimStartIgnoreCase(CodePoint c) const {
    return trimCodePoint(*this, c, cutStart, keepEnd, anyCase);
}
P<IString> CString::trimEnd(CodePoint c) const {
    // With the start kept, the slice begins at startPosition and only the search for the last kept
    // character runs.
    return trimCodePoint(*this, c, keepStart, cutEnd, exactCase);
}
P<IString> CString::trimEndIgnoreCase(CodePoint c) const {
    return trimCodePoint(*this, c, keepStart, cutEnd, anyCase);
}
P<IString> CString::trimAny(WCharArrayArg& set) const {
    // The members may be mixed in any order at either end: the set of '-' and '+' trims "-+a+-" to
    // "a".
    return trimCharSet(*this, set, cutStart, cutEnd, exactCase);
}
P<IString> CString::trimAny(Latin1CharArrayArg& set) const {
    return trimCharSet(*this, set, cutStart, cutEnd, exactCase);
}
P<IString> CString::trimAny(UTF32CharArrayArg& set) const {
    return trimCharSet(*this, set, cutStart, cutEnd, exactCase);
}
P<IString> CString::trimAnyIgnoreCase(WCharArrayArg& set) const {
    return trimCharSet(*this, set, cutStart, cutEnd, anyCase);
}
P<IString> CString::trimAnyIgnoreCase(Latin1CharArrayArg& set) const {
    return trimCharSet(*this, set, cutStart, cutEnd, anyCase);
}
P<IString> CString::trimAnyIgnoreCase(UTF32CharArrayArg& set) const {
    return trimCharSet(*this, set, cutStart, cutEnd, anyCase);
}
P<IString> CString::trimStartAny(WCharArrayArg& set) const {
    return trimCharSet(*this, set, cutStart, keepEnd, exactCase);
}
P<IString> CString::trimStartAny(Latin1CharArrayArg& set) const {
    return trimCharSet(*this, set, cutStart, keepEnd, exactCase);
}
P<IString> CString::trimStartAny(UTF32CharArrayArg& set) const {
    return trimCharSet(*this, set, cutStart, keepEnd, exactCase);
}
P<IString> CString::trimStartAnyIgnoreCase(WCharArrayArg& set) const {
    return trimCharSet(*this, set, cutStart, keepEnd, anyCase);
}
P<IString> CString::trimStartAnyIgnoreCase(Latin1CharArrayArg& set) const {
    return trimCharSet(*this, set, cutStart, keepEnd, anyCase);
}
P<IString> CString::trimStartAnyIgnoreCase(UTF32CharArrayArg& set) const {
    return trimCharSet(*this, set, cutStart, keepEnd, anyCase);
}
P<IString> CString::trimEndAny(WCharArrayArg& set) const {
    // Members before the last kept character stay: with '.' and ',' in the set, "a.b,." becomes
    // "a.b".
    return trimCharSet(*this, set, keepStart, cutEnd, exactCase);
}
P<IString> CString::trimEndAny(Latin1CharArrayArg& set) const {
    return trimCharSet(*this, set, keepStart, cutEnd, exactCase);
}
P<IString> CString::trimEndAny(UTF32CharArrayArg& set) const {
    return trimCharSet(*this, set, keepStart, cutEnd, exactCase);
}
P<IString> CString::trimEndAnyIgnoreCase(WCharArrayArg& set) const {
    return trimCharSet(*this, set, keepStart, cutEnd, anyCase);
}
P<IString> CString::trimEndAnyIgnoreCase(Latin1CharArrayArg& set) const {
    return trimCharSet(*this, set, keepStart, cutEnd, anyCase);
}
P<IString> CString::trimEndAnyIgnoreCase(UTF32CharArrayArg& set) const {
    return trimCharSet(*this, set, keepStart, cutEnd, anyCase);
}

}  // namespace vora
