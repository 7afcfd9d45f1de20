/*
 * Reads a whole text input at construction, decodes it once and then hands it out line by line.
 * load looks for a byte order mark, which takes precedence over the encoding the caller names, and
 * keeps the decoded text in text_. The reading methods share the tokenizer lines_ and so one
 * reading position; rewind replaces the tokenizer without touching the input again.
 */
#include "vora/streams/CTextFileReader.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>
#include <vector>

#include "vora/core/CException.h"
#include "vora/streams/CMemoryIOStream.h"
#include "vora/streams/IStreamManager.h"
#include "vora/text/stringConv.h"

namespace vora {

namespace {

constexpr int copyBufferSize = 1024;

// Bytes beyond length are zero filler and must not be compared: FE FF is stored with zeros after
// it, which are not part of the mark.
struct MarkPattern {
    std::array<unsigned char, CTextFileReader::longestMark> bytes;
    int length;
    CTextFileReader::MarkKind kind;
};

using Kind = CTextFileReader::MarkKind;

// Longest first, so that FF FE 00 00 wins over FF FE.
constexpr MarkPattern markPatterns[] = {
    {{0x00, 0x00, 0xFE, 0xFF}, 4, Kind::utf32BigEndian},
    {{0xFF, 0xFE, 0x00, 0x00}, 4, Kind::utf32LittleEndian},
    {{0xDD, 0x73, 0x66, 0x73}, 4, Kind::utfEbcdic},
    {{0x84, 0x31, 0x95, 0x33}, 4, Kind::gb18030},
    {{0x2B, 0x2F, 0x76, 0x38}, 4, Kind::utf7},
    {{0x2B, 0x2F, 0x76, 0x39}, 4, Kind::utf7},
    {{0x2B, 0x2F, 0x76, 0x2B}, 4, Kind::utf7},
    {{0x2B, 0x2F, 0x76, 0x2F}, 4, Kind::utf7},
    {{0xEF, 0xBB, 0xBF}, 3, Kind::utf8},
    {{0xF7, 0x64, 0x4C}, 3, Kind::utf1},
    {{0x0E, 0xFE, 0xFF}, 3, Kind::scsu},
    {{0xFE, 0xFF}, 2, Kind::utf16BigEndian},
    {{0xFF, 0xFE}, 2, Kind::utf16LittleEndian},
    {{0xFB, 0xEE}, 2, Kind::bocu1},
};

/// The UTF-32 units of the bytes in the given order; trailing bytes of an incomplete unit are dropped.
std::vector<std::uint32_t> utf32Units(const unsigned char* bytes, int length, bool bigEndian) {
    // Integer division leaves out the incomplete unit: 10 bytes give 2 units.
    std::vector<std::uint32_t> units(static_cast<std::size_t>(length / 4));
    for (std::size_t k = 0; k < units.size(); ++k) {
        const unsigned char* unit = bytes + 4 * k;
        // Each byte is widened to 32 unsigned bits before the shift, since a byte of 0x80 or more
        // shifted by 24 would not fit a signed int. Big-endian 00 00 20 AC and little-endian AC 20
        // 00 00 both give 0x20AC.
        units[k] = bigEndian ? std::uint32_t{unit[0]} << 24 | std::uint32_t{unit[1]} << 16 |
                                   std::uint32_t{unit[2]} << 8 | unit[3]
                             : std::uint32_t{unit[3]} << 24 | std::uint32_t{unit[2]} << 16 |
                                   std::uint32_t{unit[1]} << 8 | unit[0];
    }
    return units;
}

/// UTF-32 goes through a zero-terminated wide copy, so the text ends at its first U+0000 as the
/// other wide decodings do.
String fromUTF32(const unsigned char* bytes, int length, bool bigEndian) {
    const std::vector<std::uint32_t> units = utf32Units(bytes, length, bigEndian);
    const String wide = toWCharString(stringFromUTF32(units.data(), static_cast<int>(units.size())));
    return stringFromWChar(static_cast<const wchar_t*>(wide->getData()), -1);
}

// Any encoding value without a case of its own is read through stringFromCP.
String decodeWithoutMark(int encoding, const unsigned char* bytes, int length) {
    const auto* chars = reinterpret_cast<const char*>(bytes);
    switch (encoding) {
        case CTextFileReader::encodingLatin1:
            return stringFromLatin1(chars, length);
        case CTextFileReader::encodingUTF8:
            return utf8ToWCharString(chars, length);
        case CTextFileReader::encodingUTF16LittleEndian:
            return utf16ToWCharString(bytes, length);
        case CTextFileReader::encodingUTF32LittleEndian:
            return fromUTF32(bytes, length, false);
        default:
            return stringFromCP(chars, length);
    }
}

/// Decodes the bytes after a mark; bytes of UTF-16 big-endian text are swapped in place.
String decodeAfterMark(Kind kind, unsigned char* bytes, int length) {
    switch (kind) {
        case Kind::utf16BigEndian:
            // 00 41 becomes 41 00, which the little-endian decoder reads as U+0041. The bound k +
            // 1 < length leaves an odd last byte where it is instead of reaching past the end.
            for (int k = 0; k + 1 < length; k += 2) std::swap(bytes[k], bytes[k + 1]);
            return utf16ToWCharString(bytes, length);
        case Kind::utf16LittleEndian:
            return utf16ToWCharString(bytes, length);
        case Kind::utf32BigEndian:
            return fromUTF32(bytes, length, true);
        case Kind::utf32LittleEndian:
            return fromUTF32(bytes, length, false);
        default:
            // The other marks are only recognised; their text is taken as UTF-8.
            return utf8ToWCharString(reinterpret_cast<const char*>(bytes), length);
    }
}

}  // namespace

// The first pattern that matches wins, so the order of the table matters. FF FE 41 00 fails the
// four-byte FF FE 00 00 and then matches FF FE, giving utf16LittleEndian with length 2.
CTextFileReader::ByteOrderMark CTextFileReader::detectByteOrderMark(std::span<const unsigned char> leading) {
    const std::size_t available = std::min<std::size_t>(leading.size(), longestMark);
    for (const MarkPattern& pattern : markPatterns) {
        const auto length = static_cast<std::size_t>(pattern.length);
        // The length is tested first, so that input shorter than a pattern is not read past its
        // end.
        if (length <= available &&
            std::equal(pattern.bytes.begin(), pattern.bytes.begin() + length, leading.begin()))
            return {pattern.kind, pattern.length};
    }
    return {MarkKind::none, 0};
}

CTextFileReader::CTextFileReader(const P<IURI>& uri, int encodingWithoutMark)
    : CTextFileReader(IStreamManager::get()->openInStream(uri.get(), IStreamFactory::shareReadWrite),
                      encodingWithoutMark) {}

// input_ is set before load runs, because load reads from it. Errors in reading or decoding
// therefore surface from the constructor.
CTextFileReader::CTextFileReader(P<IInStream> input, int encodingWithoutMark) : input_(std::move(input)) {
    load(encodingWithoutMark);
}

void CTextFileReader::load(int encodingWithoutMark) {
    const P<CMemoryIOStream> whole = newObject<CMemoryIOStream>();
    whole->copyFrom(input_.get(), nullptr, copyBufferSize, nullptr);
    // Copying leaves the position behind the last byte; without the seek the mark would be looked
    // for at the end.
    whole->seek(0);
    std::array<unsigned char, longestMark> leading{};
    const int count = whole->read(std::as_writable_bytes(std::span(leading)));
    const ByteOrderMark mark = detectByteOrderMark(std::span(leading).first(static_cast<std::size_t>(count)));

    const P<IMemoryBlock> block = whole->getMemoryBlock();
    auto* bytes = static_cast<unsigned char*>(block->getData());
    const int size = block->getSize();
    // The mark is cut off before decoding, so it does not appear in the text: with EF BB BF the
    // decoder starts at byte 3 and gets size - 3 bytes.
    text_ = mark.kind == MarkKind::none ? decodeWithoutMark(encodingWithoutMark, bytes, size)
                                        : decodeAfterMark(mark.kind, bytes + mark.length, size - mark.length);
    lines_ = newObject<CStringLineTokenizerEnum>(text_);
}

bool CTextFileReader::hasMoreLines() {
    return lines_->hasMoreElements();
}

void CTextFileReader::rewind() {
    lines_ = newObject<CStringLineTokenizerEnum>(text_);
}

String CTextFileReader::readLine() {
    if (!lines_->hasMoreElements())
        throw CException("Error readline. No more lines to read", String(nullStringTag));
    return lines_->nextElement();
}

// Takes the lines still unread and joins them with "\n", whatever separated them before. After one
// readLine on the lines a, b and c the result is "b\nc". The tokenizer is then used up until
// rewind.
String CTextFileReader::readToEnd() {
    String result;
    while (lines_->hasMoreElements()) {
        if (!result->isEmpty()) result += "\n";
        result += lines_->nextElement();
    }
    return result;
}

// Counts with a tokenizer of its own, so the reading position stays put and lines already read are
// included. The text is walked again on every call.
int CTextFileReader::getLineCount() {
    const P<CStringLineTokenizerEnum> counter = newObject<CStringLineTokenizerEnum>(text_);
    int count = 0;
    for (; counter->hasMoreElements(); counter->nextElement()) ++count;
    return count;
}

}  // namespace vora
