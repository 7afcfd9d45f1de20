#pragma once

#include <cstdint>

#include "vora/core/CObject.h"
#include "vora/core/P.h"
#include "vora/text/ICharEncoding.h"

namespace vora {

/// The operations that several encodings share, written once over the derived class's own
/// non-virtual decoders so that a batch costs one virtual call, not one per code point.
template <class Derived>
class TCharEncoding : public CObject, public virtual ICharEncoding {
public:
    int decodeChars(std::uint32_t* codePoints, int maxCount, int& count, const void* data, int size,
                    int position, int* positions) const override {
        const Derived& self = static_cast<const Derived&>(*this);
        count = 0;
        while (count < maxCount) {
            if (positions) positions[count] = position;
            const int next = self.Derived::decodeChar(codePoints[count], data, size, position);
            if (next < 0) break;
            position = next;
            ++count;
        }
        return position;
    }

    int decodeCharsBackwards(std::uint32_t* codePoints, int maxCount, int& count, const void* data, int size,
                             int position, int* positions) const override {
        const Derived& self = static_cast<const Derived&>(*this);
        count = 0;
        while (count < maxCount) {
            const int previous = self.Derived::decodePreviousChar(codePoints[count], data, size, position);
            if (previous < 0) break;
            if (positions) positions[count] = previous;
            ++count;
            position = previous;
        }
        return position;
    }

protected:
    /// Counting by the characters' sizes, passing over bytes that start none.
    int countBySize(const void* data, int size, int start) const {
        const Derived& self = static_cast<const Derived&>(*this);
        int count = 0;
        for (int position = start; position < size; ++count) {
            int length = self.Derived::getCharSize(data, size, position);
            if (length < 0) {
                position = self.Derived::findCharStart(data, size, position);
                if (position < 0) break;
                length = self.Derived::getCharSize(data, size, position);
            }
            position += length;
        }
        return count;
    }
};

/// Text in the current locale's multibyte code page, read one byte per character through the
/// system's ANSI code page and written with the runtime's wctomb. It cannot step backwards: its
/// backward operations throw CMethodNotImplementedError.
class CCPCharEncoding final : public TCharEncoding<CCPCharEncoding> {
public:
    std::uint32_t getId() const override { return codePageEncodingId; }
    const char* getName() const override { return "CodePage"; }
    int getMaxCharSize() const override;
    int encodeChar(std::uint32_t codePoint, void* buffer, int bufferSize, int position) const override;
    int getEncodedSize(std::uint32_t codePoint) const override;
    int getCharSize(const void* data, int size, int position) const override;
    int countChars(const void* data, int size, int start) const override;
    int getTerminatedSize(const void* data) const override;
    int getCharOffset(const void* data, int size, int n) const override;
    int findCharStart(const void* data, int size, int position) const override;
    int decodeCharStrict(std::uint32_t& codePoint, const void* data, int size, int position) const override;
    int decodeChar(std::uint32_t& codePoint, const void* data, int size, int position) const override;
    bool canStepBackwards() const override { return false; }
    int getPreviousCharOffset(const void* data, int size, int position) const override;
    int decodePreviousCharStrict(std::uint32_t& codePoint, const void* data, int size,
                                 int position) const override;
    int decodePreviousChar(std::uint32_t& codePoint, const void* data, int size, int position) const override;
    int decodeCharsBackwards(std::uint32_t* codePoints, int maxCount, int& count, const void* data, int size,
                             int position, int* positions) const override;

    static const P<CCPCharEncoding>& get();
};

/// Little-endian UTF-16 in 16-bit units; a lone surrogate is no character.
class CUTF16CharEncoding final : public TCharEncoding<CUTF16CharEncoding> {
public:
    std::uint32_t getId() const override { return utf16EncodingId; }
    const char* getName() const override { return "UTF-16"; }
    int getMaxCharSize() const override { return 4; }
    int encodeChar(std::uint32_t codePoint, void* buffer, int bufferSize, int position) const override;
    int getEncodedSize(std::uint32_t codePoint) const override;
    int getCharSize(const void* data, int size, int position) const override;
    int countChars(const void* data, int size, int start) const override;
    int getTerminatedSize(const void* data) const override;
    int getCharOffset(const void* data, int size, int n) const override;
    int findCharStart(const void* data, int size, int position) const override;
    int decodeCharStrict(std::uint32_t& codePoint, const void* data, int size, int position) const override;
    int decodeChar(std::uint32_t& codePoint, const void* data, int size, int position) const override;
    bool canStepBackwards() const override { return true; }
    int getPreviousCharOffset(const void* data, int size, int position) const override;
    int decodePreviousCharStrict(std::uint32_t& codePoint, const void* data, int size,
                                 int position) const override;
    int decodePreviousChar(std::uint32_t& codePoint, const void* data, int size, int position) const override;

    static const P<CUTF16CharEncoding>& get();
};

/// 32-bit units in the machine's order; every value is taken as it is.
class CUTF32CharEncoding final : public TCharEncoding<CUTF32CharEncoding> {
public:
    std::uint32_t getId() const override { return utf32EncodingId; }
    const char* getName() const override { return "UTF-32"; }
    int getMaxCharSize() const override { return 4; }
    int encodeChar(std::uint32_t codePoint, void* buffer, int bufferSize, int position) const override;
    int getEncodedSize(std::uint32_t) const override { return 4; }
    int getCharSize(const void* data, int size, int position) const override;
    int countChars(const void* data, int size, int start) const override;
    int getTerminatedSize(const void* data) const override;
    int getCharOffset(const void* data, int size, int n) const override;
    int findCharStart(const void* data, int size, int position) const override;
    int decodeCharStrict(std::uint32_t& codePoint, const void* data, int size, int position) const override;
    int decodeChar(std::uint32_t& codePoint, const void* data, int size, int position) const override;
    bool canStepBackwards() const override { return true; }
    int getPreviousCharOffset(const void* data, int size, int position) const override;
    int decodePreviousCharStrict(std::uint32_t& codePoint, const void* data, int size,
                                 int position) const override;
    int decodePreviousChar(std::uint32_t& codePoint, const void* data, int size, int position) const override;

    static const P<CUTF32CharEncoding>& get();
};

/// UTF-8 up to U+10FFFF. The strict decoder refuses the lead byte 0xC0 but, as stored text relies
/// on, takes other overlong forms and encoded surrogates.
class CUTF8CharEncoding final : public TCharEncoding<CUTF8CharEncoding> {
public:
    std::uint32_t getId() const override { return utf8EncodingId; }
    const char* getName() const override { return "UTF-8"; }
    int getMaxCharSize() const override { return 4; }
    int encodeChar(std::uint32_t codePoint, void* buffer, int bufferSize, int position) const override;
    int getEncodedSize(std::uint32_t codePoint) const override;
    int getCharSize(const void* data, int size, int position) const override;
    int countChars(const void* data, int size, int start) const override;
    int getTerminatedSize(const void* data) const override;
    int getCharOffset(const void* data, int size, int n) const override;
    int findCharStart(const void* data, int size, int position) const override;
    int decodeCharStrict(std::uint32_t& codePoint, const void* data, int size, int position) const override;
    int decodeChar(std::uint32_t& codePoint, const void* data, int size, int position) const override;
    bool canStepBackwards() const override { return true; }
    int getPreviousCharOffset(const void* data, int size, int position) const override;
    int decodePreviousCharStrict(std::uint32_t& codePoint, const void* data, int size,
                                 int position) const override;
    int decodePreviousChar(std::uint32_t& codePoint, const void* data, int size, int position) const override;

    static const P<CUTF8CharEncoding>& get();
};

/// One byte per character; a code point above 0xFF is written as "?".
class CLatin1CharEncoding final : public TCharEncoding<CLatin1CharEncoding> {
public:
    std::uint32_t getId() const override { return latin1EncodingId; }
    const char* getName() const override { return "Latin-1"; }
    int getMaxCharSize() const override { return 1; }
    int encodeChar(std::uint32_t codePoint, void* buffer, int bufferSize, int position) const override;
    int getEncodedSize(std::uint32_t) const override { return 1; }
    int getCharSize(const void* data, int size, int position) const override;
    int countChars(const void* data, int size, int start) const override;
    int getTerminatedSize(const void* data) const override;
    int getCharOffset(const void* data, int size, int n) const override;
    int findCharStart(const void* data, int size, int position) const override;
    int decodeCharStrict(std::uint32_t& codePoint, const void* data, int size, int position) const override;
    int decodeChar(std::uint32_t& codePoint, const void* data, int size, int position) const override;
    bool canStepBackwards() const override { return true; }
    int getPreviousCharOffset(const void* data, int size, int position) const override;
    int decodePreviousCharStrict(std::uint32_t& codePoint, const void* data, int size,
                                 int position) const override;
    int decodePreviousChar(std::uint32_t& codePoint, const void* data, int size, int position) const override;

    static const P<CLatin1CharEncoding>& get();
};

/// The strict UTF-8 decoder: the next position, or -1 when the bytes at position are not one
/// valid character.
int utf8DecodeChar(std::uint32_t& codePoint, const unsigned char* data, int size, int position);
/// The skipping UTF-8 decoder: the first valid character at or after position.
int utf8DecodeCharSkipping(std::uint32_t& codePoint, const unsigned char* data, int size, int position);
/// Writes one code point; the position unchanged when it is above U+10FFFF or does not fit.
int utf8EncodeChar(std::uint32_t codePoint, unsigned char* buffer, int bufferSize, int position);
/// The length of the sequence that a lead byte starts, -1 for a continuation or invalid byte.
int utf8SequenceLength(unsigned char leadByte);

}  // namespace vora
