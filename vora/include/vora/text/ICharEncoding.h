#pragma once

#include <cstdint>

#include "vora/core/IBase.h"

namespace vora {

/// One of the five storage encodings of strings: a stateless, process-wide singleton that reads
/// and writes code points in raw byte buffers given as (data, size in bytes, byte position).
/// Positions and sizes are byte counts; -1 means none where a position is returned. Decoding comes
/// strict (an invalid sequence is -1) and skipping (invalid bytes are passed over); the string
/// operations use the skipping kind. Any thread may call any operation.
class ICharEncoding : public virtual IBase {
public:
    /// The four-character id, compared as one 32-bit integer.
    virtual std::uint32_t getId() const = 0;
    virtual const char* getName() const = 0;
    /// The most bytes one character takes.
    virtual int getMaxCharSize() const = 0;
    /// The position after the written character; unchanged when it does not fit or cannot be
    /// encoded.
    virtual int encodeChar(std::uint32_t codePoint, void* buffer, int bufferSize, int position) const = 0;
    /// Bytes needed, 0 when the code point cannot be encoded; for code point 0 the terminator size.
    virtual int getEncodedSize(std::uint32_t codePoint) const = 0;
    /// Byte length of the valid character at the position, -1 when there is none.
    virtual int getCharSize(const void* data, int size, int position) const = 0;
    /// Number of valid characters from start to size.
    virtual int countChars(const void* data, int size, int start) const = 0;
    /// Bytes before the first 0 unit.
    virtual int getTerminatedSize(const void* data) const = 0;
    /// The offset just after the n-th valid character (0 for n <= 0), -1 when fewer are there.
    virtual int getCharOffset(const void* data, int size, int n) const = 0;
    /// The first position at or after the given one where a valid character starts, -1 if none.
    virtual int findCharStart(const void* data, int size, int position) const = 0;
    /// The next position, -1 when the bytes at the position are not one valid character.
    virtual int decodeCharStrict(std::uint32_t& codePoint, const void* data, int size,
                                 int position) const = 0;
    /// The position after the first valid character at or after the position, -1 at the end.
    virtual int decodeChar(std::uint32_t& codePoint, const void* data, int size, int position) const = 0;
    /// False only for the code page, whose backward operations throw.
    virtual bool canStepBackwards() const = 0;
    /// The start of the character before the position, -1 if none.
    virtual int getPreviousCharOffset(const void* data, int size, int position) const = 0;
    /// The start of the character ending at the position, -1 when invalid.
    virtual int decodePreviousCharStrict(std::uint32_t& codePoint, const void* data, int size,
                                         int position) const = 0;
    /// The start of the nearest valid character before the position, -1 if none.
    virtual int decodePreviousChar(std::uint32_t& codePoint, const void* data, int size,
                                   int position) const = 0;
    /// Decodes up to maxCount code points forwards; positions, when given, receive the start of
    /// each. Returns the position after the last one decoded.
    virtual int decodeChars(std::uint32_t* codePoints, int maxCount, int& count, const void* data, int size,
                            int position, int* positions) const = 0;
    /// The same backwards; returns the start of the last character decoded.
    virtual int decodeCharsBackwards(std::uint32_t* codePoints, int maxCount, int& count, const void* data,
                                     int size, int position, int* positions) const = 0;
};

/// The four-character ids, as their bytes lie in memory.
inline constexpr std::uint32_t codePageEncodingId = 0x47504443;  // "CDPG"
inline constexpr std::uint32_t utf16EncodingId = 0x36314655;     // "UF16"
inline constexpr std::uint32_t utf32EncodingId = 0x32334655;     // "UF32"
inline constexpr std::uint32_t utf8EncodingId = 0x38465455;      // "UTF8"
inline constexpr std::uint32_t latin1EncodingId = 0x3154414C;    // "LAT1"

}  // namespace vora
