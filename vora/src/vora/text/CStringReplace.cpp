// Replacing every occurrence of a text, a code point, a listed text or a set member, and the two
// case mappings.

#include <algorithm>
#include <memory>

#include "stringEditing.h"

namespace vora {

namespace {

/// The receiver itself, one more reference: what an edit that changes nothing returns.
P<IString> unchanged(const CString& receiver) {
    return P<IString>(const_cast<CString*>(&receiver));
}

/// A new string that adopts a buffer of byteLength bytes and a terminator.
P<IString> adopt(std::unique_ptr<unsigned char[]> buffer, int byteLength, int charCount,
                 const ICharEncoding& encoding) {
    P<IString> result =
        newCString(buffer.get(), byteLength, charCount, true, &encoding, CString::adoptStorage);
    static_cast<void>(buffer.release());
    return result;
}

/// Copies the bytes [from, to) of data to buffer at offset; returns the offset after them.
int copyBytes(const unsigned char* data, int from, int to, unsigned char* buffer, int offset) {
    std::copy(data + from, data + to, buffer + offset);
    return offset + (to - from);
}

/// Every match, from left to right and never overlapping, replaced by the replacement text, which
/// is not searched again. The stretches between matches are copied as they are. The receiver
/// itself when nothing matches; a UTF-8 string when the receiver's encoding cannot hold the
/// replacement. The matches are found twice, once to size the result and once to build it.
template <class Matcher>
P<IString> replaceAll(const CString& receiver, Matcher& matcher, CCharCursor& replacement) {
    int matches = 0;
    int removedBytes = 0;
    int removedChars = 0;
    Match match;
    for (StringPosition from = startPosition; matcher.find(receiver, from, match); from = match.end) {
        ++matches;
        removedBytes += match.end.byteOffset - match.start.byteOffset;
        removedChars += match.end.charIndex - match.start.charIndex;
    }
    if (matches == 0) return unchanged(receiver);

    const ICharEncoding& encoding = *receiver.encoding();
    const EncodedExtent inserted = measureText(encoding, replacement);
    if (inserted.needsUTF8) {
        const P<CString> copy = toUTF8Copy(receiver);
        return replaceAll(*copy, matcher, replacement);
    }

    const int newBytes = receiver.getByteLength() - removedBytes + matches * inserted.bytes;
    const int newChars = receiver.getLength() - removedChars + matches * inserted.chars;
    const int terminator = encoding.getEncodedSize(0);
    auto buffer = std::make_unique<unsigned char[]>(static_cast<std::size_t>(newBytes + terminator));
    const auto* data = static_cast<const unsigned char*>(receiver.getData());
    int copied = 0;
    int written = 0;
    for (StringPosition from = startPosition; matcher.find(receiver, from, match); from = match.end) {
        written = copyBytes(data, copied, match.start.byteOffset, buffer.get(), written);
        written = writeText(encoding, replacement, buffer.get(), newBytes, written);
        copied = match.end.byteOffset;
    }
    copyBytes(data, copied, receiver.getByteLength(), buffer.get(), written);
    encoding.encodeChar(0, buffer.get() + newBytes, terminator, 0);
    return adopt(std::move(buffer), newBytes, newChars, encoding);
}

template <class Matcher>
P<IString> replaceAll(const CString& receiver, Matcher&& matcher, CCharCursor&& replacement) {
    return replaceAll(receiver, matcher, replacement);
}

template <class Text>
P<IString> replaceText(const CString& receiver, Text from, Text to, bool caseSensitive) {
    CCharCursor text = textCursor(from);
    return replaceAll(receiver, TextMatcher(text, caseSensitive), textCursor(to));
}

P<IString> replaceCodePoint(const CString& receiver, CodePoint from, const CodePoint& to,
                            bool caseSensitive) {
    return replaceAll(receiver, CodePointMatcher(from, caseSensitive), codePointCursor(to));
}

template <class Item, class Text>
P<IString> replaceListed(const CString& receiver, StringListArg<Item>& list, Text to, bool caseSensitive) {
    return replaceAll(receiver, ListMatcher(list, caseSensitive), textCursor(to));
}

/// A set member's replacement: a string, or a code point that outlives the cursor.
CCharCursor replacementCursor(const IString* to) {
    return textCursor(to);
}
CCharCursor replacementCursor(const CodePoint& to) {
    return codePointCursor(to);
}

template <class Unit, class Text>
P<IString> replaceMembers(const CString& receiver, CharArrayArg<Unit>& set, const Text& to,
                          bool caseSensitive) {
    CCharCursor members = setCursor(set);
    return replaceAll(receiver, CharSetMatcher(members, caseSensitive), replacementCursor(to));
}

/// Every code point through one of the simple case mappings. A character whose mapping the
/// receiver's encoding cannot store keeps its own bytes, as unmapped characters do, so the
/// character count never changes. The receiver itself when nothing changes.
template <class Mapping>
P<IString> mapCase(const CString& receiver, Mapping mapping) {
    const ICharEncoding& encoding = *receiver.encoding();
    // Whether the cursor's character is written anew, as mapped, in size bytes.
    auto changes = [&](const CCharCursor& cursor, CodePoint& mapped, int& size) {
        mapped = mapping(cursor.current());
        if (mapped == cursor.current()) return false;
        size = encoding.getEncodedSize(mapped);
        return size > 0;
    };
    CodePoint mapped = 0;
    int size = 0;

    CCharCursor cursor(receiver);
    int newBytes = receiver.getByteLength();
    bool changed = false;
    while (cursor.next()) {
        if (!changes(cursor, mapped, size)) continue;
        changed = true;
        newBytes += size - (cursor.positionAfter().byteOffset - cursor.position().byteOffset);
    }
    if (!changed) return unchanged(receiver);

    const int terminator = encoding.getEncodedSize(0);
    auto buffer = std::make_unique<unsigned char[]>(static_cast<std::size_t>(newBytes + terminator));
    const auto* data = static_cast<const unsigned char*>(receiver.getData());
    int copied = 0;
    int written = 0;
    cursor.rewind();
    while (cursor.next()) {
        if (!changes(cursor, mapped, size)) continue;
        written = copyBytes(data, copied, cursor.position().byteOffset, buffer.get(), written);
        written = encoding.encodeChar(mapped, buffer.get(), newBytes, written);
        copied = cursor.positionAfter().byteOffset;
    }
    copyBytes(data, copied, receiver.getByteLength(), buffer.get(), written);
    encoding.encodeChar(0, buffer.get() + newBytes, terminator, 0);
    return adopt(std::move(buffer), newBytes, receiver.getLength(), encoding);
}

}  // namespace

P<IString> CString::replace(const wchar_t* from, const wchar_t* to) const {
    return replaceText(*this, from, to, exactCase);
}
P<IString> CString::replace(const char* from, const char* to) const {
    return replaceText(*this, from, to, exactCase);
}
P<IString> CString::replace(const IString* from, const IString* to) const {
    return replaceText(*this, from, to, exactCase);
}
P<IString> CString::replace(CodePoint from, CodePoint to) const {
    return replaceCodePoint(*this, from, to, exactCase);
}
P<IString> CString::replaceIgnoreCase(const wchar_t* from, const wchar_t* to) const {
    return replaceText(*this, from, to, anyCase);
}
P<IString> CString::replaceIgnoreCase(const char* from, const char* to) const {
    return replaceText(*this, from, to, anyCase);
}
P<IString> CString::replaceIgnoreCase(const IString* from, const IString* to) const {
    return replaceText(*this, from, to, anyCase);
}
P<IString> CString::replaceIgnoreCase(CodePoint from, CodePoint to) const {
    return replaceCodePoint(*this, from, to, anyCase);
}

P<IString> CString::replaceAny(WCharStringListArg& list, const wchar_t* to) const {
    return replaceListed(*this, list, to, exactCase);
}
P<IString> CString::replaceAny(Latin1StringListArg& list, const char* to) const {
    return replaceListed(*this, list, to, exactCase);
}
P<IString> CString::replaceAny(IStringListArg& list, const IString* to) const {
    return replaceListed(*this, list, to, exactCase);
}
P<IString> CString::replaceAny(WCharArrayArg& set, const IString* to) const {
    return replaceMembers(*this, set, to, exactCase);
}
P<IString> CString::replaceAny(Latin1CharArrayArg& set, const IString* to) const {
    return replaceMembers(*this, set, to, exactCase);
}
P<IString> CString::replaceAny(UTF32CharArrayArg& set, const IString* to) const {
    return replaceMembers(*this, set, to, exactCase);
}
P<IString> CString::replaceAny(WCharArrayArg& set, CodePoint to) const {
    return replaceMembers(*this, set, to, exactCase);
}
P<IString> CString::replaceAny(Latin1CharArrayArg& set, CodePoint to) const {
    return replaceMembers(*this, set, to, exactCase);
}
P<IString> CString::replaceAny(UTF32CharArrayArg& set, CodePoint to) const {
    return replaceMembers(*this, set, to, exactCase);
}
P<IString> CString::replaceAnyIgnoreCase(WCharStringListArg& list, const wchar_t* to) const {
    return replaceListed(*this, list, to, anyCase);
}
P<IString> CString::replaceAnyIgnoreCase(Latin1StringListArg& list, const char* to) const {
    return replaceListed(*this, list, to, anyCase);
}
P<IString> CString::replaceAnyIgnoreCase(IStringListArg& list, const IString* to) const {
    return replaceListed(*this, list, to, anyCase);
}
P<IString> CString::replaceAnyIgnoreCase(WCharArrayArg& set, const IString* to) const {
    return replaceMembers(*this, set, to, anyCase);
}
P<IString> CString::replaceAnyIgnoreCase(Latin1CharArrayArg& set, const IString* to) const {
    return replaceMembers(*this, set, to, anyCase);
}
P<IString> CString::replaceAnyIgnoreCase(UTF32CharArrayArg& set, const IString* to) const {
    return replaceMembers(*this, set, to, anyCase);
}
P<IString> CString::replaceAnyIgnoreCase(WCharArrayArg& set, CodePoint to) const {
    return replaceMembers(*this, set, to, anyCase);
}
P<IString> CString::replaceAnyIgnoreCase(Latin1CharArrayArg& set, CodePoint to) const {
    return replaceMembers(*this, set, to, anyCase);
}
P<IString> CString::replaceAnyIgnoreCase(UTF32CharArrayArg& set, CodePoint to) const {
    return replaceMembers(*this, set, to, anyCase);
}

P<IString> CString::toLowerCase() const {
    return mapCase(*this, [](CodePoint c) { return unicodeTables().toLower(c); });
}
P<IString> CString::toUpperCase() const {
    return mapCase(*this, [](CodePoint c) { return unicodeTables().toUpper(c); });
}

}  // namespace vora
