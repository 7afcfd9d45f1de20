// CString's search family (find, findAny, findLast, findLastAny and their IgnoreCase twins) and the
// search routines that the token, count, trim and replace families are built on. Every search
// reads code points through cursors on the stack and allocates nothing.

#include <algorithm>
#include <cstring>

#include "stringAlgorithms.h"

namespace vora {

namespace {

/// What a test gives, and matchedIndex receives, when nothing matches.
constexpr int noMatch = -1;

// A cursor over the receiver's own bytes in its own encoding. Going forwards, the first next()
// reads the character at start; going backwards, it reads the character before start.
CCharCursor receiverCursor(const CString& receiver, StringPosition start, bool forwards) {
    return CCharCursor(receiver.getData(), receiver.getByteLength(), receiver.encoding(), &start,
                       receiver.getLength(), forwards);
}

// Callers that don't need the index pass null, so every search can report without checking first.
void report(int* matchedIndex, int index) {
    if (matchedIndex) *matchedIndex = index;
}

/// The first code point from start on for which test gives an index other than noMatch; the
/// index goes to matchedIndex.
template <class Test>
StringPosition scanForward(const CString& receiver, StringPosition start, Test test, int* matchedIndex) {
    // A start of -1 is turned into the end by checkedPosition, so a forward scan from there reads
    // nothing and gives noPosition.
    CCharCursor text = receiverCursor(receiver, receiver.checkedPosition(start), true);
    while (text.next()) {
        const int index = test(text.current());
        if (index != noMatch) {
            report(matchedIndex, index);
            return text.position();
        }
    }
    // The index is written on failure too, so a caller never sees a value left over from an
    // earlier search.
    report(matchedIndex, noMatch);
    return noPosition;
}

/// The last code point at or before start's index (anywhere when start is the end or -1) for which
/// test gives an index other than noMatch. Read backwards where the encoding can step backwards;
/// the code page cannot, so there it is read forwards and the last match remembered.
template <class Test>
StringPosition scanBackward(const CString& receiver, StringPosition start, Test test, int* matchedIndex) {
    // After this check a start of -1 has become the end, so one comparison with the length covers
    // both forms of "anywhere".
    const StringPosition bound = receiver.checkedPosition(start);
    const bool bounded = bound.charIndex < receiver.getLength();
    if (receiver.canStepBackwards()) {
        // A backward cursor reads the character before its position, so it has to begin one past
        // the bound for the bound itself to be tested. With "abc" and start 1, from is index 2 and
        // the first character read is 'b' at 1. When unbounded there is no character to step over,
        // and noPosition makes the cursor begin at the end.
        const StringPosition from = bounded ? receiver.getPosition(bound, 1) : noPosition;
        CCharCursor text = receiverCursor(receiver, from, false);
        while (text.next()) {
            const int index = test(text.current());
            if (index != noMatch) {
                report(matchedIndex, index);
                // The first hit going backwards is the last one in the text, so the scan can stop
                // here.
                return text.position();
            }
        }
        report(matchedIndex, noMatch);
        return noPosition;
    }
    // Without backward steps the scan has to read everything from the beginning to the bound,
    // however close to the bound the match lies.
    CCharCursor text = receiverCursor(receiver, startPosition, true);
    StringPosition last = noPosition;
    int lastIndex = noMatch;
    while (text.next()) {
        const StringPosition at = text.position();
        // The bound is inclusive: a character at exactly that index is still tested. When the
        // bound is the end, no character's index exceeds it and the loop runs until the text is
        // used up.
        if (at.charIndex > bound.charIndex) break;
        const int index = test(text.current());
        if (index != noMatch) {
            // Position and index are replaced together, so the reported index always belongs to
            // the returned position.
            last = at;
            lastIndex = index;
        }
    }
    // With no hit both still hold their starting values, which gives the same noMatch and
    // noPosition as the backward branch.
    report(matchedIndex, lastIndex);
    return last;
}

/// A test for one code point, folded once when case is ignored.
auto isCodePoint(CodePoint c, bool caseSensitive) {
    // Both sides must be folded for the comparison to hold, so each character read is folded in
    // the test as well. A hit gives 0, since there is just one candidate and the scans only look
    // for something other than noMatch.
    const CodePoint wanted = caseSensitive ? c : fold(c);
    return [wanted, caseSensitive](CodePoint x) {
        return (caseSensitive ? x : fold(x)) == wanted ? 0 : noMatch;
    };
}

// The opposite of isCodePoint: a hit becomes noMatch and a miss becomes 0. The scans can then look
// for the first or last character that differs, without a second kind of loop.
auto isOtherCodePoint(CodePoint c, bool caseSensitive) {
    return [is = isCodePoint(c, caseSensitive)](CodePoint x) { return is(x) == noMatch ? 0 : noMatch; };
}

/// A test for membership of a set: the member's index.
auto isInSet(CCharCursor& set, bool caseSensitive) {
    // The set cursor is captured by reference, so it must outlive the test, and all calls of the
    // test move that same cursor. Nothing else may be reading through it while a scan runs.
    return [&set, caseSensitive](CodePoint x) {
        // indexInCharSet reads on from wherever the cursor stands and leaves it after the member
        // it found. Without the rewind, the next character would be compared with only the
        // remaining members.
        set.rewind();
        return indexInCharSet(set, x, caseSensitive);
    };
}

// Holds a copy of the isInSet test, which still refers to the caller's cursor, so the same
// lifetime rule applies. With an empty set every character passes.
auto isNotInSet(CCharCursor& set, bool caseSensitive) {
    return [in = isInSet(set, caseSensitive)](CodePoint x) { return in(x) == noMatch ? 0 : noMatch; };
}

/// Counts a list given with count -1 (or any negative count) up to its first null item and writes
/// the count back into the caller's record.
template <class Item>
int itemCount(StringListArg<Item>& list) {
    // A count of zero or more is taken as given. For a negative count the items must end in a null
    // one, as that is the only thing that stops the loop; a null items pointer stops it at once
    // and gives 0.
    if (list.count < 0) {
        int n = 0;
        while (list.items && list.items[n]) ++n;
        // With items "a", "b", null and count -1, the count becomes 2, and later searches with the
        // same record skip the counting. A caller that then changes the items has to set the count
        // again.
        list.count = n;
    }
    // A null items pointer counts as an empty list, whatever the count says.
    return list.items ? list.count : 0;
}

/// Code points of one list item.
int codePointCount(const wchar_t* item) {
    // Counted through a cursor and not by wide units, since a surrogate pair is two UTF-16 units
    // but one code point.
    return textCursor(item).getCount();
}
// Each byte of a Latin-1 text is one code point, so the byte length is already the answer.
int codePointCount(const char* item) {
    return item ? static_cast<int>(std::strlen(item)) : 0;
}
// The string's own length is already in characters, whatever its encoding.
int codePointCount(const IString* item) {
    return item ? item->getLength() : 0;
}

/// The alternative whose match is best by better (earliest or latest start); among equal starts
/// the earlier item wins. Null items inside a counted list match nothing.
template <class Item, class Find, class Better>
StringPosition findBestItem(StringListArg<Item>& list, int* matchedIndex, Find find, Better better) {
    StringPosition best = noPosition;
    int bestIndex = noMatch;
    const int count = itemCount(list);
    for (int i = 0; i < count; ++i) {
        // Skipped items still use up their number, so the reported index fits the caller's own
        // list.
        if (!list.items[i]) continue;
        CCharCursor needle = textCursor(list.items[i]);
        const StringPosition p = find(needle);
        // The first match is taken without asking better, because best is still noPosition with a
        // negative index, and no real match would ever start earlier than that.
        if (p.charIndex >= 0 && (bestIndex == noMatch || better(p, best))) {
            best = p;
            bestIndex = i;
        }
    }
    report(matchedIndex, bestIndex);
    return best;
}

// Earliest start wins. The comparison is strict, which is what leaves a tie with the item listed
// first, even if a later item would match more text.
template <class Item>
StringPosition findFirstItem(const CString& receiver, StringListArg<Item>& list, StringPosition start,
                             int* matchedIndex, bool caseSensitive) {
    return findBestItem(
        list, matchedIndex,
        [&](CCharCursor& needle) { return findSubstring(receiver, needle, start, caseSensitive); },
        [](StringPosition p, StringPosition best) { return p.charIndex < best.charIndex; });
}

// Latest start wins, whatever the lengths: in "ab", the item "b" at 1 beats the item "ab" at 0.
// The start limits where a match may begin, not where it ends.
template <class Item>
StringPosition findLastItem(const CString& receiver, StringListArg<Item>& list, StringPosition start,
                            int* matchedIndex, bool caseSensitive) {
    return findBestItem(
        list, matchedIndex,
        [&](CCharCursor& needle) { return findLastSubstring(receiver, needle, start, caseSensitive); },
        [](StringPosition p, StringPosition best) { return p.charIndex > best.charIndex; });
}

// Finds the earliest listed item and gives its match as a half-open range. A null start means from
// the beginning. On failure matchStart is noPosition and matchEnd is left as it was.
template <class Item>
bool findItemRange(const CString& receiver, StringListArg<Item>& list, const StringPosition* start,
                   bool caseSensitive, StringPosition& matchStart, StringPosition& matchEnd) {
    int matched = noMatch;
    matchStart = findAnyString(receiver, list, start ? *start : startPosition, &matched, caseSensitive);
    if (matched == noMatch) return false;
    // Matching pairs one code point of the item with one of the receiver, so the item's code point
    // count is also the number of receiver characters to step over, even when case is ignored. The
    // item can't be null here, as null items never match. An empty item gives an end equal to the
    // start.
    matchEnd = receiver.getPosition(matchStart, codePointCount(list.items[matched]));
    return true;
}

// Wraps the text in a cursor for the length of one search. The needle is read as code points, so
// it need not share the receiver's encoding.
template <class Text>
StringPosition findText(const CString& receiver, Text s, StringPosition start, bool caseSensitive) {
    CCharCursor needle = textCursor(s);
    return findSubstring(receiver, needle, start, caseSensitive);
}

template <class Text>
StringPosition findLastText(const CString& receiver, Text s, StringPosition start, bool caseSensitive) {
    CCharCursor needle = textCursor(s);
    return findLastSubstring(receiver, needle, start, caseSensitive);
}

// One cursor over the set serves the whole scan; the membership test rewinds it for each character
// of the receiver.
template <class Unit>
StringPosition findInSet(const CString& receiver, CharArrayArg<Unit>& set, StringPosition start,
                         int* matchedIndex, bool caseSensitive) {
    CCharCursor members = setCursor(set);
    return findCharInSet(receiver, members, start, matchedIndex, caseSensitive);
}

template <class Unit>
StringPosition findLastInSet(const CString& receiver, CharArrayArg<Unit>& set, StringPosition start,
                             int* matchedIndex, bool caseSensitive) {
    CCharCursor members = setCursor(set);
    return findLastCharInSet(receiver, members, start, matchedIndex, caseSensitive);
}

}  // namespace

// The routines.

StringPosition findSubstring(const CString& receiver, CCharCursor& needle, StringPosition start,
                             bool caseSensitive) {
    // Every negative index reads as -1: a forward search from there finds nothing, not even "".
    if (start.charIndex < 0) return noPosition;
    // This has to come after the test for negative indexes, because it would turn -1 into the end,
    // where an empty needle does match.
    start = receiver.checkedPosition(start);
    // Both sides are counted in code points. In "abc" from index 2, the needle "cd" needs 2
    // characters and only 1 is left, so nothing is read at all.
    if (needle.getCount() > receiver.getLength() - start.charIndex) return noPosition;
    // The caller may pass a needle cursor that an earlier search has moved, as findLastSubstring
    // does on each round.
    needle.rewind();
    // An empty needle matches right at the start, including a start at the very end of the
    // receiver.
    if (!needle.next()) return start;
    // Kept apart so that the needle cursor is touched only when a character of the receiver could
    // begin a match.
    const CodePoint first = needle.current();
    CCharCursor outer = receiverCursor(receiver, start, true);
    while (outer.next()) {
        if (!sameCodePoint(outer.current(), first, caseSensitive)) continue;
        // The copy reads on from the candidate while outer stays on it, so a failed comparison
        // loses no ground. Looking for "ab" in "aab", the candidate at 0 fails on its second
        // character, outer moves to 1, and the match there is found.
        CCharCursor inner = outer;
        // Rewinds the needle and steps over its first code point, which has just been compared.
        // The loop then begins at the second one.
        needle.rewind();
        needle.next();
        for (;;) {
            // Running out of needle means all of it matched. It is tested before the receiver
            // moves on, so a match that ends exactly at the receiver's end is still found.
            if (!needle.next()) return outer.position();
            // The rest of the receiver is shorter than the needle, and later candidates shorter still.
            if (!inner.next()) return noPosition;
            if (!sameCodePoint(inner.current(), needle.current(), caseSensitive)) break;
        }
    }
    return noPosition;
}

// The start is the highest index at which a match may begin; the match itself may run past it. A
// start of -1 or the end allows a match anywhere.
StringPosition findLastSubstring(const CString& receiver, CCharCursor& needle, StringPosition start,
                                 bool caseSensitive) {
    const int n = needle.getCount();
    // The highest index a match can start at: there must be room for the needle, and the caller's
    // start must not be passed. For "bc" in "abcabc" the room gives 6 - 2 = 4; a start of 3 lowers
    // that to 3, so the match at 1 is returned and not the one at 4.
    const int limit = std::min(receiver.getLength() - n, receiver.checkedPosition(start).charIndex);
    // Negative only when the needle is longer than the receiver.
    if (limit < 0) return noPosition;
    // An empty needle matches everywhere, so its last match is the limit itself. The loop below
    // would reach the same place one character at a time.
    if (n == 0) return receiver.getPosition(limit);
    // Forward searches from one past each match, so overlapping matches are all visited and every
    // encoding is served.
    StringPosition last = noPosition;
    // For "aa" in "aaaa" the limit is 2, and the rounds find 0, 1 and 2. The last of these equals
    // the limit and is returned without another search.
    for (;;) {
        // Only the first round starts at the beginning. Later rounds step one character and not
        // one needle length, or the match at 1 in "aaaa" would be passed over.
        const StringPosition from = last.charIndex < 0 ? startPosition : receiver.getPosition(last, 1);
        const StringPosition p = findSubstring(receiver, needle, from, caseSensitive);
        // A match beyond the limit ends the search just as no match does. The answer is the one
        // remembered before it, or noPosition if there was none.
        if (p.charIndex < 0 || p.charIndex > limit) return last;
        last = p;
        if (p.charIndex == limit) return p;
    }
}

// The overloads of findAnyString differ only in the item type of the list. matchedIndex may be
// null; otherwise it receives the item's place in the list, or -1 when nothing matches.
StringPosition findAnyString(const CString& receiver, WCharStringListArg& list, StringPosition start,
                             int* matchedIndex, bool caseSensitive) {
    return findFirstItem(receiver, list, start, matchedIndex, caseSensitive);
}
StringPosition findAnyString(const CString& receiver, Latin1StringListArg& list, StringPosition start,
                             int* matchedIndex, bool caseSensitive) {
    return findFirstItem(receiver, list, start, matchedIndex, caseSensitive);
}
StringPosition findAnyString(const CString& receiver, IStringListArg& list, StringPosition start,
                             int* matchedIndex, bool caseSensitive) {
    return findFirstItem(receiver, list, start, matchedIndex, caseSensitive);
}

// Each item gets its own limit from its own length, so a short item can match closer to the end
// than a long one.
StringPosition findLastAnyString(const CString& receiver, WCharStringListArg& list, StringPosition start,
                                 int* matchedIndex, bool caseSensitive) {
    return findLastItem(receiver, list, start, matchedIndex, caseSensitive);
}
StringPosition findLastAnyString(const CString& receiver, Latin1StringListArg& list, StringPosition start,
                                 int* matchedIndex, bool caseSensitive) {
    return findLastItem(receiver, list, start, matchedIndex, caseSensitive);
}
StringPosition findLastAnyString(const CString& receiver, IStringListArg& list, StringPosition start,
                                 int* matchedIndex, bool caseSensitive) {
    return findLastItem(receiver, list, start, matchedIndex, caseSensitive);
}

// The position is that of the first receiver character found in the set, and the index tells which
// member it was. The order of the members has no effect on the position.
StringPosition findCharInSet(const CString& receiver, CCharCursor& set, StringPosition start,
                             int* matchedIndex, bool caseSensitive) {
    return scanForward(receiver, start, isInSet(set, caseSensitive), matchedIndex);
}

// The index is the matching member's place counted from the front of the set, although the
// receiver is searched from its end.
StringPosition findLastCharInSet(const CString& receiver, CCharCursor& set, StringPosition start,
                                 int* matchedIndex, bool caseSensitive) {
    return scanBackward(receiver, start, isInSet(set, caseSensitive), matchedIndex);
}

// Compares from the cursor's present place, so the caller must rewind the set first for the index
// to count from its beginning. Members are counted in code points, and a member listed twice is
// reported at its first place. When case is ignored, each member is folded again on every call.
int indexInCharSet(CCharCursor& set, CodePoint c, bool caseSensitive) {
    const CodePoint wanted = caseSensitive ? c : fold(c);
    for (int index = 0; set.next(); ++index) {
        if ((caseSensitive ? set.current() : fold(set.current())) == wanted) return index;
    }
    return noMatch;
}

// In "  ab " with a space as c, the result is index 2, the first character to keep when trimming
// the front. A receiver that is empty or holds nothing but c gives noPosition.
StringPosition findFirstOtherCodePoint(const CString& receiver, CodePoint c, bool caseSensitive) {
    return scanForward(receiver, startPosition, isOtherCodePoint(c, caseSensitive), nullptr);
}

// noPosition as the start means no bound, so the search covers the whole receiver. In "  ab " with
// a space as c, the result is 3, the last character itself and not the place after it.
StringPosition findLastOtherCodePoint(const CString& receiver, CodePoint c, bool caseSensitive) {
    return scanBackward(receiver, noPosition, isOtherCodePoint(c, caseSensitive), nullptr);
}

// The set cursor is only borrowed and is left moved after the call. An empty set gives the
// receiver's first character.
StringPosition findFirstNotInSet(const CString& receiver, CCharCursor& set, bool caseSensitive) {
    return scanForward(receiver, startPosition, isNotInSet(set, caseSensitive), nullptr);
}

// Gives noPosition for a receiver made up entirely of set members, so callers must handle that
// case apart from a normal position.
StringPosition findLastNotInSet(const CString& receiver, CCharCursor& set, bool caseSensitive) {
    return scanBackward(receiver, noPosition, isNotInSet(set, caseSensitive), nullptr);
}

// Gives one matching character as a half-open range, so a caller can continue searching from
// matchEnd. A null start means the beginning. On failure matchStart is noPosition and matchEnd is
// not written.
bool findCodePointRange(const CString& receiver, CodePoint c, const StringPosition* start, bool caseSensitive,
                        StringPosition& matchStart, StringPosition& matchEnd) {
    matchStart =
        scanForward(receiver, start ? *start : startPosition, isCodePoint(c, caseSensitive), nullptr);
    if (matchStart.charIndex < 0) return false;
    // Steps one character and not one byte, since a character may take several bytes in the
    // receiver's encoding.
    matchEnd = receiver.getPosition(matchStart, 1);
    return true;
}

// The list is taken by non-const reference because a negative count is replaced by the real one.
// Repeated calls with the same record, each starting from the last matchEnd, therefore count the
// items just once.
bool findAnyRange(const CString& receiver, WCharStringListArg& list, const StringPosition* start,
                  bool caseSensitive, StringPosition& matchStart, StringPosition& matchEnd) {
    return findItemRange(receiver, list, start, caseSensitive, matchStart, matchEnd);
}
bool findAnyRange(const CString& receiver, Latin1StringListArg& list, const StringPosition* start,
                  bool caseSensitive, StringPosition& matchStart, StringPosition& matchEnd) {
    return findItemRange(receiver, list, start, caseSensitive, matchStart, matchEnd);
}
bool findAnyRange(const CString& receiver, IStringListArg& list, const StringPosition* start,
                  bool caseSensitive, StringPosition& matchStart, StringPosition& matchEnd) {
    return findItemRange(receiver, list, start, caseSensitive, matchStart, matchEnd);
}

// find

StringPosition CString::find(CodePoint c, StringPosition start) const {
    // A single code point is scanned for directly, without a needle cursor. The true passed here
    // and in the forms below asks for an exact comparison.
    return scanForward(*this, start, isCodePoint(c, true), nullptr);
}
// The forms with a startIndex first turn the index into a position, which also holds a byte
// offset. A caller that already has a position from an earlier search can pass that and skip the
// conversion.
StringPosition CString::find(CodePoint c, int startIndex) const {
    return find(c, getPosition(startIndex));
}
StringPosition CString::find(const wchar_t* s, StringPosition start) const {
    return findText(*this, s, start, true);
}
StringPosition CString::find(const wchar_t* s, int startIndex) const {
    return find(s, getPosition(startIndex));
}
StringPosition CString::find(const char* s, StringPosition start) const {
    return findText(*this, s, start, true);
}
StringPosition CString::find(const char* s, int startIndex) const {
    return find(s, getPosition(startIndex));
}
// The other string may be stored in a different encoding, because code points are compared and not
// bytes.
StringPosition CString::find(const IString* s, StringPosition start) const {
    return findText(*this, s, start, true);
}
StringPosition CString::find(const IString* s, int startIndex) const {
    return find(s, getPosition(startIndex));
}

// Folds the wanted code point once and each character of the receiver as it is read.
StringPosition CString::findIgnoreCase(CodePoint c, StringPosition start) const {
    return scanForward(*this, start, isCodePoint(c, false), nullptr);
}
StringPosition CString::findIgnoreCase(CodePoint c, int startIndex) const {
    return findIgnoreCase(c, getPosition(startIndex));
}
// Case is ignored one code point at a time, so a match has exactly as many characters as the
// needle. A single character never matches a needle of two, even where the two are case variants
// of each other in some language.
StringPosition CString::findIgnoreCase(const wchar_t* s, StringPosition start) const {
    return findText(*this, s, start, false);
}
StringPosition CString::findIgnoreCase(const wchar_t* s, int startIndex) const {
    return findIgnoreCase(s, getPosition(startIndex));
}
StringPosition CString::findIgnoreCase(const char* s, StringPosition start) const {
    return findText(*this, s, start, false);
}
StringPosition CString::findIgnoreCase(const char* s, int startIndex) const {
    return findIgnoreCase(s, getPosition(startIndex));
}
StringPosition CString::findIgnoreCase(const IString* s, StringPosition start) const {
    return findText(*this, s, start, false);
}
StringPosition CString::findIgnoreCase(const IString* s, int startIndex) const {
    return findIgnoreCase(s, getPosition(startIndex));
}

// findAny

StringPosition CString::findAny(WCharStringListArg& list, StringPosition start, int* matchedIndex) const {
    // The item that starts earliest decides the result, not the one listed first; list order only
    // settles ties. matchedIndex is set to -1 when nothing matches.
    return findAnyString(*this, list, start, matchedIndex, true);
}
StringPosition CString::findAny(WCharStringListArg& list, int startIndex, int* matchedIndex) const {
    return findAny(list, getPosition(startIndex), matchedIndex);
}
StringPosition CString::findAny(Latin1StringListArg& list, StringPosition start, int* matchedIndex) const {
    return findAnyString(*this, list, start, matchedIndex, true);
}
StringPosition CString::findAny(Latin1StringListArg& list, int startIndex, int* matchedIndex) const {
    return findAny(list, getPosition(startIndex), matchedIndex);
}
StringPosition CString::findAny(IStringListArg& list, StringPosition start, int* matchedIndex) const {
    return findAnyString(*this, list, start, matchedIndex, true);
}
StringPosition CString::findAny(IStringListArg& list, int startIndex, int* matchedIndex) const {
    return findAny(list, getPosition(startIndex), matchedIndex);
}
// Here each member of the set is a single character to look for, unlike the list forms, whose
// items are whole strings. matchedIndex receives the member's place in code points.
StringPosition CString::findAny(WCharArrayArg& set, StringPosition start, int* matchedIndex) const {
    return findInSet(*this, set, start, matchedIndex, true);
}
StringPosition CString::findAny(WCharArrayArg& set, int startIndex, int* matchedIndex) const {
    return findAny(set, getPosition(startIndex), matchedIndex);
}
StringPosition CString::findAny(Latin1CharArrayArg& set, StringPosition start, int* matchedIndex) const {
    return findInSet(*this, set, start, matchedIndex, true);
}
StringPosition CString::findAny(Latin1CharArrayArg& set, int startIndex, int* matchedIndex) const {
    return findAny(set, getPosition(startIndex), matchedIndex);
}
StringPosition CString::findAny(UTF32CharArrayArg& set, StringPosition start, int* matchedIndex) const {
    return findInSet(*this, set, start, matchedIndex, true);
}
StringPosition CString::findAny(UTF32CharArrayArg& set, int startIndex, int* matchedIndex) const {
    return findAny(set, getPosition(startIndex), matchedIndex);
}

// With items that differ only in case, such as "Ab" and "aB", both match at the same places, so
// the one listed first is reported.
StringPosition CString::findAnyIgnoreCase(WCharStringListArg& list, StringPosition start,
                                          int* matchedIndex) const {
    return findAnyString(*this, list, start, matchedIndex, false);
}
StringPosition CString::findAnyIgnoreCase(WCharStringListArg& list, int startIndex, int* matchedIndex) const {
    return findAnyIgnoreCase(list, getPosition(startIndex), matchedIndex);
}
StringPosition CString::findAnyIgnoreCase(Latin1StringListArg& list, StringPosition start,
                                          int* matchedIndex) const {
    return findAnyString(*this, list, start, matchedIndex, false);
}
StringPosition CString::findAnyIgnoreCase(Latin1StringListArg& list, int startIndex,
                                          int* matchedIndex) const {
    return findAnyIgnoreCase(list, getPosition(startIndex), matchedIndex);
}
StringPosition CString::findAnyIgnoreCase(IStringListArg& list, StringPosition start,
                                          int* matchedIndex) const {
    return findAnyString(*this, list, start, matchedIndex, false);
}
StringPosition CString::findAnyIgnoreCase(IStringListArg& list, int startIndex, int* matchedIndex) const {
    return findAnyIgnoreCase(list, getPosition(startIndex), matchedIndex);
}
// If the set holds both 'a' and 'A', each matches either letter and the index reported is that of
// whichever comes first in the set.
StringPosition CString::findAnyIgnoreCase(WCharArrayArg& set, StringPosition start, int* matchedIndex) const {
    return findInSet(*this, set, start, matchedIndex, false);
}
StringPosition CString::findAnyIgnoreCase(WCharArrayArg& set, int startIndex, int* matchedIndex) const {
    return findAnyIgnoreCase(set, getPosition(startIndex), matchedIndex);
}
StringPosition CString::findAnyIgnoreCase(Latin1CharArrayArg& set, StringPosition start,
                                          int* matchedIndex) const {
    return findInSet(*this, set, start, matchedIndex, false);
}
StringPosition CString::findAnyIgnoreCase(Latin1CharArrayArg& set, int startIndex, int* matchedIndex) const {
    return findAnyIgnoreCase(set, getPosition(startIndex), matchedIndex);
}
StringPosition CString::findAnyIgnoreCase(UTF32CharArrayArg& set, StringPosition start,
                                          int* matchedIndex) const {
    return findInSet(*this, set, start, matchedIndex, false);
}
StringPosition CString::findAnyIgnoreCase(UTF32CharArrayArg& set, int startIndex, int* matchedIndex) const {
    return findAnyIgnoreCase(set, getPosition(startIndex), matchedIndex);
}

// findLast

StringPosition CString::findLast(const wchar_t* s, StringPosition start) const {
    // Finds the last match that begins at or before start. In "abcabc", "abc" with a start of 2
    // gives 0, while a start of 3 or more gives 3.
    return findLastText(*this, s, start, true);
}
StringPosition CString::findLast(const wchar_t* s, int startIndex) const {
    return findLast(s, getPosition(startIndex));
}
StringPosition CString::findLast(const char* s, StringPosition start) const {
    return findLastText(*this, s, start, true);
}
StringPosition CString::findLast(const char* s, int startIndex) const {
    return findLast(s, getPosition(startIndex));
}
StringPosition CString::findLast(const IString* s, StringPosition start) const {
    return findLastText(*this, s, start, true);
}
StringPosition CString::findLast(const IString* s, int startIndex) const {
    return findLast(s, getPosition(startIndex));
}
// Uses the backward scan and not the repeated forward searches of the string forms, so where the
// encoding can step backwards it reads only from the bound down to the match.
StringPosition CString::findLast(CodePoint c, StringPosition start) const {
    return scanBackward(*this, start, isCodePoint(c, true), nullptr);
}
StringPosition CString::findLast(CodePoint c, int startIndex) const {
    return findLast(c, getPosition(startIndex));
}

// The bound works as in findLast; only the comparison of code points changes.
StringPosition CString::findLastIgnoreCase(const wchar_t* s, StringPosition start) const {
    return findLastText(*this, s, start, false);
}
StringPosition CString::findLastIgnoreCase(const wchar_t* s, int startIndex) const {
    return findLastIgnoreCase(s, getPosition(startIndex));
}
StringPosition CString::findLastIgnoreCase(const char* s, StringPosition start) const {
    return findLastText(*this, s, start, false);
}
StringPosition CString::findLastIgnoreCase(const char* s, int startIndex) const {
    return findLastIgnoreCase(s, getPosition(startIndex));
}
StringPosition CString::findLastIgnoreCase(const IString* s, StringPosition start) const {
    return findLastText(*this, s, start, false);
}
StringPosition CString::findLastIgnoreCase(const IString* s, int startIndex) const {
    return findLastIgnoreCase(s, getPosition(startIndex));
}
// The character at start itself is included, so to go on to an earlier match the caller must pass
// a position before the one just found.
StringPosition CString::findLastIgnoreCase(CodePoint c, StringPosition start) const {
    return scanBackward(*this, start, isCodePoint(c, false), nullptr);
}
StringPosition CString::findLastIgnoreCase(CodePoint c, int startIndex) const {
    return findLastIgnoreCase(c, getPosition(startIndex));
}

// findLastAny

StringPosition CString::findLastAny(WCharStringListArg& list, StringPosition start, int* matchedIndex) const {
    // The match that begins latest wins among all items, and the bound applies to each item's
    // beginning.
    return findLastAnyString(*this, list, start, matchedIndex, true);
}
StringPosition CString::findLastAny(WCharStringListArg& list, int startIndex, int* matchedIndex) const {
    return findLastAny(list, getPosition(startIndex), matchedIndex);
}
StringPosition CString::findLastAny(Latin1StringListArg& list, StringPosition start,
                                    int* matchedIndex) const {
    return findLastAnyString(*this, list, start, matchedIndex, true);
}
StringPosition CString::findLastAny(Latin1StringListArg& list, int startIndex, int* matchedIndex) const {
    return findLastAny(list, getPosition(startIndex), matchedIndex);
}
StringPosition CString::findLastAny(IStringListArg& list, StringPosition start, int* matchedIndex) const {
    return findLastAnyString(*this, list, start, matchedIndex, true);
}
StringPosition CString::findLastAny(IStringListArg& list, int startIndex, int* matchedIndex) const {
    return findLastAny(list, getPosition(startIndex), matchedIndex);
}
// Stops at the last character that is in the set at or before start, then reports which member it
// was.
StringPosition CString::findLastAny(WCharArrayArg& set, StringPosition start, int* matchedIndex) const {
    return findLastInSet(*this, set, start, matchedIndex, true);
}
StringPosition CString::findLastAny(WCharArrayArg& set, int startIndex, int* matchedIndex) const {
    return findLastAny(set, getPosition(startIndex), matchedIndex);
}
StringPosition CString::findLastAny(Latin1CharArrayArg& set, StringPosition start, int* matchedIndex) const {
    return findLastInSet(*this, set, start, matchedIndex, true);
}
StringPosition CString::findLastAny(Latin1CharArrayArg& set, int startIndex, int* matchedIndex) const {
    return findLastAny(set, getPosition(startIndex), matchedIndex);
}
StringPosition CString::findLastAny(UTF32CharArrayArg& set, StringPosition start, int* matchedIndex) const {
    return findLastInSet(*this, set, start, matchedIndex, true);
}
StringPosition CString::findLastAny(UTF32CharArrayArg& set, int startIndex, int* matchedIndex) const {
    return findLastAny(set, getPosition(startIndex), matchedIndex);
}

// Ties on the latest start go to the item listed first, just as in the forward search.
StringPosition CString::findLastAnyIgnoreCase(WCharStringListArg& list, StringPosition start,
                                              int* matchedIndex) const {
    return findLastAnyString(*this, list, start, matchedIndex, false);
}
StringPosition CString::findLastAnyIgnoreCase(WCharStringListArg& list, int startIndex,
                                              int* matchedIndex) const {
    return findLastAnyIgnoreCase(list, getPosition(startIndex), matchedIndex);
}
StringPosition CString::findLastAnyIgnoreCase(Latin1StringListArg& list, StringPosition start,
                                              int* matchedIndex) const {
    return findLastAnyString(*this, list, start, matchedIndex, false);
}
StringPosition CString::findLastAnyIgnoreCase(Latin1StringListArg& list, int startIndex,
                                              int* matchedIndex) const {
    return findLastAnyIgnoreCase(list, getPosition(startIndex), matchedIndex);
}
StringPosition CString::findLastAnyIgnoreCase(IStringListArg& list, StringPosition start,
                                              int* matchedIndex) const {
    return findLastAnyString(*this, list, start, matchedIndex, false);
}
StringPosition CString::findLastAnyIgnoreCase(IStringListArg& list, int startIndex, int* matchedIndex) const {
    return findLastAnyIgnoreCase(list, getPosition(startIndex), matchedIndex);
}
// Members and receiver characters are both folded, so the case in which the set is written does
// not affect which position is found.
StringPosition CString::findLastAnyIgnoreCase(WCharArrayArg& set, StringPosition start,
                                              int* matchedIndex) const {
    return findLastInSet(*this, set, start, matchedIndex, false);
}
StringPosition CString::findLastAnyIgnoreCase(WCharArrayArg& set, int startIndex, int* matchedIndex) const {
    return findLastAnyIgnoreCase(set, getPosition(startIndex), matchedIndex);
}
StringPosition CString::findLastAnyIgnoreCase(Latin1CharArrayArg& set, StringPosition start,
                                              int* matchedIndex) const {
    return findLastInSet(*this, set, start, matchedIndex, false);
}
StringPosition CString::findLastAnyIgnoreCase(Latin1CharArrayArg& set, int startIndex,
                                              int* matchedIndex) const {
    return findLastAnyIgnoreCase(set, getPosition(startIndex), matchedIndex);
}
StringPosition CString::findLastAnyIgnoreCase(UTF32CharArrayArg& set, StringPosition start,
                                              int* matchedIndex) const {
    return findLastInSet(*this, set, start, matchedIndex, false);
}
StringPosition CString::findLastAnyIgnoreCase(UTF32CharArrayArg& set, int startIndex,
                                              int* matchedIndex) const {
    return findLastAnyIgnoreCase(set, getPosition(startIndex), matchedIndex);
}

}  // namespace vora
