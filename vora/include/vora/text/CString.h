#pragma once

#include <atomic>
#include <cstdint>

#include "vora/core/CObject.h"
#include "vora/core/P.h"
#include "vora/text/ICharEncoding.h"
#include "vora/text/IString.h"

namespace vora {

/// The one implementation of IString: an immutable run of encoded bytes, the encoding that reads
/// them and the number of code points they hold, counted once at construction. The concrete string
/// classes only choose the encoding. A string may be read by any number of threads once its
/// constructor has returned.
///
/// Storage modes of the raw constructor: adopt takes a buffer made by new[] and frees it; borrow
/// uses the caller's bytes, which must outlive the string and every slice of it; copy (any other
/// mode) copies the bytes and writes a terminator after them.
class CString : public CObject, public virtual IString {
public:
    enum StorageMode : int { copyStorage = 0, adoptStorage = 1, borrowStorage = 2 };

    /// byteLength -1 finds the length at the first 0 unit; charCount -1 counts the characters.
    CString(const void* data, int byteLength, int charCount, bool nullTerminated,
            const ICharEncoding* encoding, int mode);
    /// Always copies, with a terminator.
    CString(const CString& other);
    /// The source's code points re-encoded into target; code points that target cannot hold are
    /// dropped. The result is terminated and owns its buffer.
    CString(const IString* source, const ICharEncoding* target);
    /// Latin-1 text; length -1 means up to the first 0 byte.
    CString(const char* data, int length, int mode);
    ~CString() override;

    CString& operator=(const CString&) = delete;

    /// The encoding, without a new reference.
    const ICharEncoding* encoding() const noexcept { return encoding_.get(); }
    /// A position of this string: the position itself where it belongs to this string (it stands
    /// where its character starts, or in the undecodable bytes just before it, with that character's
    /// index; or on the end), and the end for anything else. O(1) for fixed-width text, the start,
    /// the end and the position checked last; otherwise it decodes from the nearest of those.
    StringPosition checkedPosition(StringPosition position) const noexcept;

    // Positions and characters.
    StringPosition getPosition(int charIndex) const override;
    StringPosition getPosition(StringPosition from, int count) const override;
    bool canStepBackwards() const override;
    CodePoint nextChar(StringPosition& pos) const override;
    CodePoint previousChar(StringPosition& pos) const override;
    CodePoint charAtUnchecked(int index) const override;
    CodePoint charAtUnchecked(StringPosition pos) const override;
    CodePoint charAt(int index) const override;
    CodePoint charAt(StringPosition pos) const override;

    // Comparison: -1, 0 or 1; maxCount limits the code points compared, -1 means no limit.
    int hashCode() const override;
    /// compare with another string; a non-string sorts by the type order and never equals.
    int compareTo(const IBase* other) const override;
    int compare(const wchar_t* s, StringPosition start, int maxCount) const override;
    int compare(const wchar_t* s, int startIndex, int maxCount) const override;
    int compare(const char* s, StringPosition start, int maxCount) const override;
    int compare(const char* s, int startIndex, int maxCount) const override;
    int compare(const IString* s, StringPosition start, int maxCount) const override;
    int compare(const IString* s, int startIndex, int maxCount) const override;
    int compareIgnoreCase(const wchar_t* s, StringPosition start, int maxCount) const override;
    int compareIgnoreCase(const wchar_t* s, int startIndex, int maxCount) const override;
    int compareIgnoreCase(const char* s, StringPosition start, int maxCount) const override;
    int compareIgnoreCase(const char* s, int startIndex, int maxCount) const override;
    int compareIgnoreCase(const IString* s, StringPosition start, int maxCount) const override;
    int compareIgnoreCase(const IString* s, int startIndex, int maxCount) const override;
    int collate(const wchar_t* s) const override;
    int collate(const char* s) const override;
    int collate(const IString* s) const override;
    int collateIgnoreCase(const wchar_t* s) const override;
    int collateIgnoreCase(const char* s) const override;
    int collateIgnoreCase(const IString* s) const override;
    bool equals(const wchar_t* s, StringPosition start, int maxCount) const override;
    bool equals(const wchar_t* s, int startIndex, int maxCount) const override;
    bool equals(const char* s, StringPosition start, int maxCount) const override;
    bool equals(const char* s, int startIndex, int maxCount) const override;
    bool equals(const IString* s, StringPosition start, int maxCount) const override;
    bool equals(const IString* s, int startIndex, int maxCount) const override;
    bool equalsIgnoreCase(const wchar_t* s, StringPosition start, int maxCount) const override;
    bool equalsIgnoreCase(const wchar_t* s, int startIndex, int maxCount) const override;
    bool equalsIgnoreCase(const char* s, StringPosition start, int maxCount) const override;
    bool equalsIgnoreCase(const char* s, int startIndex, int maxCount) const override;
    bool equalsIgnoreCase(const IString* s, StringPosition start, int maxCount) const override;
    bool equalsIgnoreCase(const IString* s, int startIndex, int maxCount) const override;
    bool startsWith(const wchar_t* s, StringPosition start) const override;
    bool startsWith(const wchar_t* s, int startIndex) const override;
    bool startsWith(const char* s, StringPosition start) const override;
    bool startsWith(const char* s, int startIndex) const override;
    bool startsWith(const IString* s, StringPosition start) const override;
    bool startsWith(const IString* s, int startIndex) const override;
    bool startsWithIgnoreCase(const wchar_t* s, StringPosition start) const override;
    bool startsWithIgnoreCase(const wchar_t* s, int startIndex) const override;
    bool startsWithIgnoreCase(const char* s, StringPosition start) const override;
    bool startsWithIgnoreCase(const char* s, int startIndex) const override;
    bool startsWithIgnoreCase(const IString* s, StringPosition start) const override;
    bool startsWithIgnoreCase(const IString* s, int startIndex) const override;
    bool endsWith(const wchar_t* s) const override;
    bool endsWith(const char* s) const override;
    bool endsWith(const IString* s) const override;
    bool endsWithIgnoreCase(const wchar_t* s) const override;
    bool endsWithIgnoreCase(const char* s) const override;
    bool endsWithIgnoreCase(const IString* s) const override;

    // Search: the position where the match starts, or noPosition.
    StringPosition find(CodePoint c, StringPosition start) const override;
    StringPosition find(CodePoint c, int startIndex) const override;
    StringPosition find(const wchar_t* s, StringPosition start) const override;
    StringPosition find(const wchar_t* s, int startIndex) const override;
    StringPosition find(const char* s, StringPosition start) const override;
    StringPosition find(const char* s, int startIndex) const override;
    StringPosition find(const IString* s, StringPosition start) const override;
    StringPosition find(const IString* s, int startIndex) const override;
    StringPosition findIgnoreCase(CodePoint c, StringPosition start) const override;
    StringPosition findIgnoreCase(CodePoint c, int startIndex) const override;
    StringPosition findIgnoreCase(const wchar_t* s, StringPosition start) const override;
    StringPosition findIgnoreCase(const wchar_t* s, int startIndex) const override;
    StringPosition findIgnoreCase(const char* s, StringPosition start) const override;
    StringPosition findIgnoreCase(const char* s, int startIndex) const override;
    StringPosition findIgnoreCase(const IString* s, StringPosition start) const override;
    StringPosition findIgnoreCase(const IString* s, int startIndex) const override;
    StringPosition findAny(WCharStringListArg& list, StringPosition start, int* matchedIndex) const override;
    StringPosition findAny(WCharStringListArg& list, int startIndex, int* matchedIndex) const override;
    StringPosition findAny(Latin1StringListArg& list, StringPosition start, int* matchedIndex) const override;
    StringPosition findAny(Latin1StringListArg& list, int startIndex, int* matchedIndex) const override;
    StringPosition findAny(IStringListArg& list, StringPosition start, int* matchedIndex) const override;
    StringPosition findAny(IStringListArg& list, int startIndex, int* matchedIndex) const override;
    StringPosition findAny(WCharArrayArg& set, StringPosition start, int* matchedIndex) const override;
    StringPosition findAny(WCharArrayArg& set, int startIndex, int* matchedIndex) const override;
    StringPosition findAny(Latin1CharArrayArg& set, StringPosition start, int* matchedIndex) const override;
    StringPosition findAny(Latin1CharArrayArg& set, int startIndex, int* matchedIndex) const override;
    StringPosition findAny(UTF32CharArrayArg& set, StringPosition start, int* matchedIndex) const override;
    StringPosition findAny(UTF32CharArrayArg& set, int startIndex, int* matchedIndex) const override;
    StringPosition findAnyIgnoreCase(WCharStringListArg& list, StringPosition start,
                                     int* matchedIndex) const override;
    StringPosition findAnyIgnoreCase(WCharStringListArg& list, int startIndex,
                                     int* matchedIndex) const override;
    StringPosition findAnyIgnoreCase(Latin1StringListArg& list, StringPosition start,
                                     int* matchedIndex) const override;
    StringPosition findAnyIgnoreCase(Latin1StringListArg& list, int startIndex,
                                     int* matchedIndex) const override;
    StringPosition findAnyIgnoreCase(IStringListArg& list, StringPosition start,
                                     int* matchedIndex) const override;
    StringPosition findAnyIgnoreCase(IStringListArg& list, int startIndex, int* matchedIndex) const override;
    StringPosition findAnyIgnoreCase(WCharArrayArg& set, StringPosition start,
                                     int* matchedIndex) const override;
    StringPosition findAnyIgnoreCase(WCharArrayArg& set, int startIndex, int* matchedIndex) const override;
    StringPosition findAnyIgnoreCase(Latin1CharArrayArg& set, StringPosition start,
                                     int* matchedIndex) const override;
    StringPosition findAnyIgnoreCase(Latin1CharArrayArg& set, int startIndex,
                                     int* matchedIndex) const override;
    StringPosition findAnyIgnoreCase(UTF32CharArrayArg& set, StringPosition start,
                                     int* matchedIndex) const override;
    StringPosition findAnyIgnoreCase(UTF32CharArrayArg& set, int startIndex,
                                     int* matchedIndex) const override;
    StringPosition findLast(const wchar_t* s, StringPosition start) const override;
    StringPosition findLast(const wchar_t* s, int startIndex) const override;
    StringPosition findLast(const char* s, StringPosition start) const override;
    StringPosition findLast(const char* s, int startIndex) const override;
    StringPosition findLast(const IString* s, StringPosition start) const override;
    StringPosition findLast(const IString* s, int startIndex) const override;
    StringPosition findLast(CodePoint c, StringPosition start) const override;
    StringPosition findLast(CodePoint c, int startIndex) const override;
    StringPosition findLastIgnoreCase(const wchar_t* s, StringPosition start) const override;
    StringPosition findLastIgnoreCase(const wchar_t* s, int startIndex) const override;
    StringPosition findLastIgnoreCase(const char* s, StringPosition start) const override;
    StringPosition findLastIgnoreCase(const char* s, int startIndex) const override;
    StringPosition findLastIgnoreCase(const IString* s, StringPosition start) const override;
    StringPosition findLastIgnoreCase(const IString* s, int startIndex) const override;
    StringPosition findLastIgnoreCase(CodePoint c, StringPosition start) const override;
    StringPosition findLastIgnoreCase(CodePoint c, int startIndex) const override;
    StringPosition findLastAny(WCharStringListArg& list, StringPosition start,
                               int* matchedIndex) const override;
    StringPosition findLastAny(WCharStringListArg& list, int startIndex, int* matchedIndex) const override;
    StringPosition findLastAny(Latin1StringListArg& list, StringPosition start,
                               int* matchedIndex) const override;
    StringPosition findLastAny(Latin1StringListArg& list, int startIndex, int* matchedIndex) const override;
    StringPosition findLastAny(IStringListArg& list, StringPosition start, int* matchedIndex) const override;
    StringPosition findLastAny(IStringListArg& list, int startIndex, int* matchedIndex) const override;
    StringPosition findLastAny(WCharArrayArg& set, StringPosition start, int* matchedIndex) const override;
    StringPosition findLastAny(WCharArrayArg& set, int startIndex, int* matchedIndex) const override;
    StringPosition findLastAny(Latin1CharArrayArg& set, StringPosition start,
                               int* matchedIndex) const override;
    StringPosition findLastAny(Latin1CharArrayArg& set, int startIndex, int* matchedIndex) const override;
    StringPosition findLastAny(UTF32CharArrayArg& set, StringPosition start,
                               int* matchedIndex) const override;
    StringPosition findLastAny(UTF32CharArrayArg& set, int startIndex, int* matchedIndex) const override;
    StringPosition findLastAnyIgnoreCase(WCharStringListArg& list, StringPosition start,
                                         int* matchedIndex) const override;
    StringPosition findLastAnyIgnoreCase(WCharStringListArg& list, int startIndex,
                                         int* matchedIndex) const override;
    StringPosition findLastAnyIgnoreCase(Latin1StringListArg& list, StringPosition start,
                                         int* matchedIndex) const override;
    StringPosition findLastAnyIgnoreCase(Latin1StringListArg& list, int startIndex,
                                         int* matchedIndex) const override;
    StringPosition findLastAnyIgnoreCase(IStringListArg& list, StringPosition start,
                                         int* matchedIndex) const override;
    StringPosition findLastAnyIgnoreCase(IStringListArg& list, int startIndex,
                                         int* matchedIndex) const override;
    StringPosition findLastAnyIgnoreCase(WCharArrayArg& set, StringPosition start,
                                         int* matchedIndex) const override;
    StringPosition findLastAnyIgnoreCase(WCharArrayArg& set, int startIndex,
                                         int* matchedIndex) const override;
    StringPosition findLastAnyIgnoreCase(Latin1CharArrayArg& set, StringPosition start,
                                         int* matchedIndex) const override;
    StringPosition findLastAnyIgnoreCase(Latin1CharArrayArg& set, int startIndex,
                                         int* matchedIndex) const override;
    StringPosition findLastAnyIgnoreCase(UTF32CharArrayArg& set, StringPosition start,
                                         int* matchedIndex) const override;
    StringPosition findLastAnyIgnoreCase(UTF32CharArrayArg& set, int startIndex,
                                         int* matchedIndex) const override;

    // Slices and splices. A slice shares the receiver's bytes and keeps them alive.
    P<IString> slice(StringPosition from, StringPosition to) const override;
    P<IString> slice(int fromIndex, int toIndex) const override;
    P<IString> append(const wchar_t* s) const override;
    P<IString> append(const char* s) const override;
    P<IString> append(const IString* s) const override;
    P<IString> prepend(const wchar_t* s) const override;
    P<IString> prepend(const char* s) const override;
    P<IString> prepend(const IString* s) const override;
    P<IString> replaceRange(StringPosition from, int count, const wchar_t* s) const override;
    P<IString> replaceRange(int fromIndex, int count, const wchar_t* s) const override;
    P<IString> replaceRange(StringPosition from, int count, const char* s) const override;
    P<IString> replaceRange(int fromIndex, int count, const char* s) const override;
    P<IString> replaceRange(StringPosition from, int count, const IString* s) const override;
    P<IString> replaceRange(int fromIndex, int count, const IString* s) const override;

    // Tokens: the text from pos to the next separator, pos moved past it; null once pos is
    // noPosition. Empty tokens are returned, not skipped.
    P<IString> nextToken(StringPosition& pos, const wchar_t* separator) const override;
    P<IString> nextToken(StringPosition& pos, const char* separator) const override;
    P<IString> nextToken(StringPosition& pos, const IString* separator) const override;
    P<IString> nextToken(StringPosition& pos, CodePoint separator) const override;
    P<IString> nextTokenIgnoreCase(StringPosition& pos, const wchar_t* separator) const override;
    P<IString> nextTokenIgnoreCase(StringPosition& pos, const char* separator) const override;
    P<IString> nextTokenIgnoreCase(StringPosition& pos, const IString* separator) const override;
    P<IString> nextTokenIgnoreCase(StringPosition& pos, CodePoint separator) const override;
    P<IString> nextTokenAny(StringPosition& pos, WCharStringListArg& list, int* matchedIndex) const override;
    P<IString> nextTokenAny(StringPosition& pos, Latin1StringListArg& list, int* matchedIndex) const override;
    P<IString> nextTokenAny(StringPosition& pos, IStringListArg& list, int* matchedIndex) const override;
    P<IString> nextTokenAny(StringPosition& pos, WCharArrayArg& set, int* matchedIndex) const override;
    P<IString> nextTokenAny(StringPosition& pos, Latin1CharArrayArg& set, int* matchedIndex) const override;
    P<IString> nextTokenAny(StringPosition& pos, UTF32CharArrayArg& set, int* matchedIndex) const override;
    P<IString> nextTokenAnyIgnoreCase(StringPosition& pos, WCharStringListArg& list,
                                      int* matchedIndex) const override;
    P<IString> nextTokenAnyIgnoreCase(StringPosition& pos, Latin1StringListArg& list,
                                      int* matchedIndex) const override;
    P<IString> nextTokenAnyIgnoreCase(StringPosition& pos, IStringListArg& list,
                                      int* matchedIndex) const override;
    P<IString> nextTokenAnyIgnoreCase(StringPosition& pos, WCharArrayArg& set,
                                      int* matchedIndex) const override;
    P<IString> nextTokenAnyIgnoreCase(StringPosition& pos, Latin1CharArrayArg& set,
                                      int* matchedIndex) const override;
    P<IString> nextTokenAnyIgnoreCase(StringPosition& pos, UTF32CharArrayArg& set,
                                      int* matchedIndex) const override;

    // Counts of non-overlapping occurrences over the whole receiver; an empty text occurs nowhere.
    int count(const wchar_t* s) const override;
    int count(const char* s) const override;
    int count(const IString* s) const override;
    int count(CodePoint c) const override;
    int countIgnoreCase(const wchar_t* s) const override;
    int countIgnoreCase(const char* s) const override;
    int countIgnoreCase(const IString* s) const override;
    int countIgnoreCase(CodePoint c) const override;
    int countAny(WCharStringListArg& list) const override;
    int countAny(Latin1StringListArg& list) const override;
    int countAny(IStringListArg& list) const override;
    int countAny(WCharArrayArg& set) const override;
    int countAny(Latin1CharArrayArg& set) const override;
    int countAny(UTF32CharArrayArg& set) const override;
    int countAnyIgnoreCase(WCharStringListArg& list) const override;
    int countAnyIgnoreCase(Latin1StringListArg& list) const override;
    int countAnyIgnoreCase(IStringListArg& list) const override;
    int countAnyIgnoreCase(WCharArrayArg& set) const override;
    int countAnyIgnoreCase(Latin1CharArrayArg& set) const override;
    int countAnyIgnoreCase(UTF32CharArrayArg& set) const override;

    // Trims: slices without the given code point, or the members of a set, at one or both ends.
    P<IString> trim(CodePoint c) const override;
    P<IString> trimIgnoreCase(CodePoint c) const override;
    P<IString> trimStart(CodePoint c) const override;
    P<IString> trimStartIgnoreCase(CodePoint c) const override;
    P<IString> trimEnd(CodePoint c) const override;
    P<IString> trimEndIgnoreCase(CodePoint c) const override;
    P<IString> trimAny(WCharArrayArg& set) const override;
    P<IString> trimAny(Latin1CharArrayArg& set) const override;
    P<IString> trimAny(UTF32CharArrayArg& set) const override;
    P<IString> trimAnyIgnoreCase(WCharArrayArg& set) const override;
    P<IString> trimAnyIgnoreCase(Latin1CharArrayArg& set) const override;
    P<IString> trimAnyIgnoreCase(UTF32CharArrayArg& set) const override;
    P<IString> trimStartAny(WCharArrayArg& set) const override;
    P<IString> trimStartAny(Latin1CharArrayArg& set) const override;
    P<IString> trimStartAny(UTF32CharArrayArg& set) const override;
    P<IString> trimStartAnyIgnoreCase(WCharArrayArg& set) const override;
    P<IString> trimStartAnyIgnoreCase(Latin1CharArrayArg& set) const override;
    P<IString> trimStartAnyIgnoreCase(UTF32CharArrayArg& set) const override;
    P<IString> trimEndAny(WCharArrayArg& set) const override;
    P<IString> trimEndAny(Latin1CharArrayArg& set) const override;
    P<IString> trimEndAny(UTF32CharArrayArg& set) const override;
    P<IString> trimEndAnyIgnoreCase(WCharArrayArg& set) const override;
    P<IString> trimEndAnyIgnoreCase(Latin1CharArrayArg& set) const override;
    P<IString> trimEndAnyIgnoreCase(UTF32CharArrayArg& set) const override;

    // Replacing every non-overlapping occurrence, left to right; the receiver itself when nothing
    // matches. An empty text matches nothing.
    P<IString> replace(const wchar_t* from, const wchar_t* to) const override;
    P<IString> replace(const char* from, const char* to) const override;
    P<IString> replace(const IString* from, const IString* to) const override;
    P<IString> replace(CodePoint from, CodePoint to) const override;
    P<IString> replaceIgnoreCase(const wchar_t* from, const wchar_t* to) const override;
    P<IString> replaceIgnoreCase(const char* from, const char* to) const override;
    P<IString> replaceIgnoreCase(const IString* from, const IString* to) const override;
    P<IString> replaceIgnoreCase(CodePoint from, CodePoint to) const override;
    P<IString> replaceAny(WCharStringListArg& list, const wchar_t* to) const override;
    P<IString> replaceAny(Latin1StringListArg& list, const char* to) const override;
    P<IString> replaceAny(IStringListArg& list, const IString* to) const override;
    P<IString> replaceAny(WCharArrayArg& set, const IString* to) const override;
    P<IString> replaceAny(Latin1CharArrayArg& set, const IString* to) const override;
    P<IString> replaceAny(UTF32CharArrayArg& set, const IString* to) const override;
    P<IString> replaceAny(WCharArrayArg& set, CodePoint to) const override;
    P<IString> replaceAny(Latin1CharArrayArg& set, CodePoint to) const override;
    P<IString> replaceAny(UTF32CharArrayArg& set, CodePoint to) const override;
    P<IString> replaceAnyIgnoreCase(WCharStringListArg& list, const wchar_t* to) const override;
    P<IString> replaceAnyIgnoreCase(Latin1StringListArg& list, const char* to) const override;
    P<IString> replaceAnyIgnoreCase(IStringListArg& list, const IString* to) const override;
    P<IString> replaceAnyIgnoreCase(WCharArrayArg& set, const IString* to) const override;
    P<IString> replaceAnyIgnoreCase(Latin1CharArrayArg& set, const IString* to) const override;
    P<IString> replaceAnyIgnoreCase(UTF32CharArrayArg& set, const IString* to) const override;
    P<IString> replaceAnyIgnoreCase(WCharArrayArg& set, CodePoint to) const override;
    P<IString> replaceAnyIgnoreCase(Latin1CharArrayArg& set, CodePoint to) const override;
    P<IString> replaceAnyIgnoreCase(UTF32CharArrayArg& set, CodePoint to) const override;
    P<IString> toLowerCase() const override;
    P<IString> toUpperCase() const override;

    // Properties.
    bool isNull() const override;
    std::uint32_t getEncodingId() const override;
    bool hasEncoding(std::uint32_t id) const override;
    P<const ICharEncoding> getEncoding() const override;
    int getLength() const override;
    bool isEmpty() const override;
    bool isNullTerminated() const override;
    P<IString> toNullTerminated() const override;
    const void* getData() const override;
    int getByteLength() const override;

protected:
    /// The end position {length, byte length}.
    StringPosition endPosition() const noexcept { return {charCount_, byteLength_}; }

private:
    void setUp(const void* data, int byteLength, int charCount, bool nullTerminated,
               const ICharEncoding* encoding, int mode);
    void setUniformWidth() noexcept;
    bool ownsPosition(StringPosition position) const noexcept;
    /// {index, offset just after the character before it}, decoded from the nearest known position
    /// and remembered; offset -1 when the text does not hold that many characters.
    StringPosition locate(int index) const noexcept;
    /// Stores the position in place of the remembered one nearest to it, so that the position used
    /// last is always among them.
    void remember(StringPosition position) const noexcept;
    StringPosition remembered(int slot) const noexcept;

    const unsigned char* data_ = nullptr;
    int byteLength_ = 0;
    bool nullTerminated_ = false;
    bool ownsBuffer_ = false;
    P<const ICharEncoding> encoding_;
    int charCount_ = 0;
    /// The bytes of every character when all take the same number and no byte is undecodable
    /// (Latin-1, the code page, UTF-32, ASCII-only UTF-8, UTF-16 without pairs); 0 otherwise.
    int uniformWidth_ = 0;
    /// The bytes of the encoding's unit (2 for UTF-16): a position lies on a unit's first byte.
    int unitSize_ = 1;
    /// Positions located last, each as {charIndex, byteOffset} in one word, so that a walk over the
    /// string checks each position from the one before; two, so that two walks at once (one from
    /// each end, say) each keep theirs. Any thread may store any position of this string into them.
    mutable std::atomic<std::uint64_t> knownPositions_[2] = {0, 0};
};

/// Makes a CString; the string algorithms hand over the buffer they have just built in adopt mode.
P<CString> newCString(const void* data, int byteLength, int charCount, bool nullTerminated,
                      const ICharEncoding* encoding, int mode);

}  // namespace vora
