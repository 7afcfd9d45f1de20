// Slices, and the splice behind append, prepend and replaceRange.

#include <algorithm>
#include <memory>

#include "stringEditing.h"
#include "vora/text/CStringSlice.h"

namespace vora {

P<IString> CString::slice(StringPosition from, StringPosition to) const {
    from = checkedPosition(from);
    to = checkedPosition(to);
    if (to.charIndex < from.charIndex || to.byteOffset < from.byteOffset) to = from;
    return newCStringSlice(data_ + from.byteOffset, to.byteOffset - from.byteOffset,
                           to.charIndex - from.charIndex, encoding(), this);
}

P<IString> CString::slice(int fromIndex, int toIndex) const {
    return slice(getPosition(fromIndex), getPosition(toIndex));
}

P<IString> CString::append(const wchar_t* s) const {
    CCharCursor text = textCursor(s);
    return spliceString(*this, endPosition(), 0, text);
}

P<IString> CString::append(const char* s) const {
    CCharCursor text = textCursor(s);
    return spliceString(*this, endPosition(), 0, text);
}

P<IString> CString::append(const IString* s) const {
    CCharCursor text = textCursor(s);
    return spliceString(*this, endPosition(), 0, text);
}

P<IString> CString::prepend(const wchar_t* s) const {
    CCharCursor text = textCursor(s);
    return spliceString(*this, startPosition, 0, text);
}

P<IString> CString::prepend(const char* s) const {
    CCharCursor text = textCursor(s);
    return spliceString(*this, startPosition, 0, text);
}

P<IString> CString::prepend(const IString* s) const {
    CCharCursor text = textCursor(s);
    return spliceString(*this, startPosition, 0, text);
}

P<IString> CString::replaceRange(StringPosition from, int count, const wchar_t* s) const {
    CCharCursor text = textCursor(s);
    return spliceString(*this, from, count, text);
}

P<IString> CString::replaceRange(int fromIndex, int count, const wchar_t* s) const {
    return replaceRange(getPosition(fromIndex), count, s);
}

P<IString> CString::replaceRange(StringPosition from, int count, const char* s) const {
    CCharCursor text = textCursor(s);
    return spliceString(*this, from, count, text);
}

P<IString> CString::replaceRange(int fromIndex, int count, const char* s) const {
    return replaceRange(getPosition(fromIndex), count, s);
}

P<IString> CString::replaceRange(StringPosition from, int count, const IString* s) const {
    CCharCursor text = textCursor(s);
    return spliceString(*this, from, count, text);
}

P<IString> CString::replaceRange(int fromIndex, int count, const IString* s) const {
    return replaceRange(getPosition(fromIndex), count, s);
}

EncodedExtent measureText(const ICharEncoding& encoding, CCharCursor& text) {
    const ICharEncoding& utf8 = *CUTF8CharEncoding::get();
    EncodedExtent extent;
    text.rewind();
    while (text.next()) {
        const int size = encoding.getEncodedSize(text.current());
        if (size > 0) {
            extent.bytes += size;
            ++extent.chars;
        } else if (utf8.getEncodedSize(text.current()) > 0) {
            extent.needsUTF8 = true;
            break;
        }
    }
    return extent;
}

int writeText(const ICharEncoding& encoding, CCharCursor& text, unsigned char* buffer, int limit,
              int offset) {
    text.rewind();
    while (text.next()) offset = encoding.encodeChar(text.current(), buffer, limit, offset);
    return offset;
}

// The receiver's bytes before and after the range are copied as they are; only the insertion is
// encoded. Any from that does not belong to the receiver is its end, and count is clamped to the
// characters after from, with -1 meaning all of them and any other negative count none. Every
// extent below therefore lies inside the receiver's bytes, whatever the caller gave.
P<IString> spliceString(const CString& receiver, StringPosition from, int count, CCharCursor& insertion) {
    from = receiver.checkedPosition(from);
    const int length = receiver.getLength();
    // Undecodable bytes just before from's character go with the range, as they do with a match of
    // the replace family: kept, they could meet undecodable bytes after the range and decode as a
    // character that neither side held. The position was just checked, so this finds it at once.
    if (from.charIndex < length) from = receiver.getPosition(from.charIndex);
    const int byteLength = receiver.getByteLength();
    const int rest = length - from.charIndex;
    const int removeCount = count == -1 ? rest : std::clamp(count, 0, rest);

    const ICharEncoding& encoding = *receiver.encoding();
    const EncodedExtent inserted = measureText(encoding, insertion);
    if (inserted.needsUTF8) {
        const P<CString> copy = toUTF8Copy(receiver);
        return spliceString(*copy, copy->getPosition(from.charIndex), removeCount, insertion);
    }

    StringPosition end = receiver.getPosition(from, removeCount);
    if (end.byteOffset < from.byteOffset || end.byteOffset > byteLength) end = {length, byteLength};
    const auto* data = static_cast<const unsigned char*>(receiver.getData());
    const int prefixBytes = from.byteOffset;
    const int suffixBytes = byteLength - end.byteOffset;
    const int newBytes = prefixBytes + inserted.bytes + suffixBytes;
    const int newChars = from.charIndex + inserted.chars + (length - end.charIndex);
    const int terminator = encoding.getEncodedSize(0);

    auto buffer = std::make_unique<unsigned char[]>(static_cast<std::size_t>(newBytes + terminator));
    std::copy_n(data, prefixBytes, buffer.get());
    writeText(encoding, insertion, buffer.get(), prefixBytes + inserted.bytes, prefixBytes);
    std::copy_n(data + end.byteOffset, suffixBytes, buffer.get() + prefixBytes + inserted.bytes);
    encoding.encodeChar(0, buffer.get() + newBytes, terminator, 0);
    P<IString> result = newCString(buffer.get(), newBytes, newChars, true, &encoding, CString::adoptStorage);
    static_cast<void>(buffer.release());
    return result;
}

P<CString> toUTF8Copy(const CString& receiver) {
    return newObject<CString>(static_cast<const IString*>(&receiver), CUTF8CharEncoding::get().get());
}

}  // namespace vora
