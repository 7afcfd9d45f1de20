/*
 * Fixes the byte-level rules of the encoding objects: decoding single characters and batches,
 * stepping back, counting, finding offsets and encoding. Positions are byte offsets; decoding
 * forwards returns the offset after the character, decoding backwards the offset where it begins.
 * The strict decoders answer -1 for a sequence they refuse, while the others go on to the next
 * valid character. The encoders return the offset after what they wrote.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "vora/core/errors.h"
#include "vora/text/CharEncodings.h"
#include "vora/text/String.h"

namespace vora {
namespace {

using Bytes = std::vector<unsigned char>;

std::uint32_t decodeStrict(const ICharEncoding& encoding, const Bytes& bytes, int position, int* next) {
    // The start value keeps an output that was never written from passing for a decoded character,
    // as none of the expected values equals it.
    std::uint32_t codePoint = 0xDEAD;
    *next = encoding.decodeCharStrict(codePoint, bytes.data(), static_cast<int>(bytes.size()), position);
    return codePoint;
}

TEST(CharEncodings, Utf8StrictDecoder) {
    // The bytes 0xC1 0x81 give 1 * 64 + 1 = 0x41, a longer spelling of A that is accepted. The
    // bytes 0xF4 0x90 0x80 0x80 would give 0x110000, just past the last code point.
    const struct {
        Bytes bytes;
        int next;
        std::uint32_t codePoint;
    } cases[] = {
        {{0x41}, 1, 0x41},
        {{0xC0, 0x80}, -1, 0},    // lead byte 0xC0 is refused
        {{0xC1, 0x81}, 2, 0x41},  // while 0xC1 is taken
        {{0xC3, 0xA9}, 2, 0xE9},
        {{0xED, 0xA0, 0x80}, 3, 0xD800},  // encoded surrogates are taken
        {{0xF0, 0x9F, 0x98, 0x80}, 4, 0x1F600},
        {{0xF4, 0x90, 0x80, 0x80}, -1, 0},  // above U+10FFFF
        {{0x80}, -1, 0},
        {{0xC3}, -1, 0},  // cut short
        {{0xF8, 0x80, 0x80, 0x80}, -1, 0},
    };
    const ICharEncoding& utf8 = *CUTF8CharEncoding::get();
    for (const auto& [bytes, next, codePoint] : cases) {
        int got = 0;
        const std::uint32_t decoded = decodeStrict(utf8, bytes, 0, &got);
        EXPECT_EQ(got, next) << std::hex << int(bytes[0]);
        // After a refusal only the -1 counts; what the decoder leaves in the code point is not
        // fixed here.
        if (next >= 0) {
            EXPECT_EQ(decoded, codePoint) << std::hex << int(bytes[0]);
        }
    }
}

TEST(CharEncodings, SkippingDecodersPassInvalidBytesOver) {
    const ICharEncoding& utf8 = *CUTF8CharEncoding::get();
    const Bytes skip = {0x80, 0x41};
    std::uint32_t codePoint = 0;
    // The stray byte at 0 is passed over and A is read at 1, so the result is 2, the offset after
    // A.
    EXPECT_EQ(utf8.decodeChar(codePoint, skip.data(), 2, 0), 2);
    EXPECT_EQ(codePoint, 0x41u);
    const Bytes aInvalidB = {'a', 0xFF, 'b'};
    EXPECT_EQ(utf8.countChars(aInvalidB.data(), 3, 0), 2);
    // The invalid byte is no character, so the text has two. Index 2 is therefore the end, at byte
    // 3, and index 3 does not exist.
    EXPECT_EQ(utf8.getCharOffset(aInvalidB.data(), 3, 2), 3);
    EXPECT_EQ(utf8.getCharOffset(aInvalidB.data(), 3, 3), -1);
    // Going back from b at byte 2, the invalid byte at 1 is passed over and a is found at 0.
    EXPECT_EQ(utf8.decodePreviousChar(codePoint, aInvalidB.data(), 3, 2), 0);
    EXPECT_EQ(codePoint, std::uint32_t('a'));

    const ICharEncoding& utf16 = *CUTF16CharEncoding::get();
    // The units are stored low byte first. The pair gives 0x10000 + 0x3D * 0x400 + 0x200 =
    // 0x1F600.
    const Bytes pair = {0x3D, 0xD8, 0x00, 0xDE};  // D83D DE00
    EXPECT_EQ(utf16.decodeChar(codePoint, pair.data(), 4, 0), 4);
    EXPECT_EQ(codePoint, 0x1F600u);
    const Bytes loneLow = {0x00, 0xDE, 0x41, 0x00};
    EXPECT_EQ(utf16.decodeCharStrict(codePoint, loneLow.data(), 4, 0), -1);
    EXPECT_EQ(utf16.decodeChar(codePoint, loneLow.data(), 4, 0), 4);
    EXPECT_EQ(codePoint, 0x41u);
    const Bytes loneHigh = {0x41, 0x00, 0x3D, 0xD8};
    // The strict decoder hands out a lone high surrogate as it stands when going backwards,
    // although it refuses a lone low one going forwards. Callers that want whole characters need
    // the skipping form below.
    EXPECT_EQ(utf16.decodePreviousCharStrict(codePoint, loneHigh.data(), 4, 4), 2);
    EXPECT_EQ(codePoint, 0xD83Du);
    EXPECT_EQ(utf16.decodePreviousChar(codePoint, loneHigh.data(), 4, 4), 0);  // passed over backwards
    EXPECT_EQ(codePoint, 0x41u);
    EXPECT_EQ(utf16.decodePreviousChar(codePoint, pair.data(), 4, 2), 0) << "from inside a pair: the pair";
    EXPECT_EQ(codePoint, 0x1F600u);
}

TEST(CharEncodings, EncodersRefuseWhatTheyCannotHold) {
    const struct {
        const ICharEncoding* encoding;
        std::uint32_t codePoint;
        // A size of 0 means the character is refused. Latin-1 never refuses here but writes a
        // question mark, and UTF-32 takes any 32-bit value, even one beyond Unicode.
        int size;
        Bytes written;
    } cases[] = {
        {CUTF16CharEncoding::get().get(), 0xD800, 0, {}},
        {CUTF16CharEncoding::get().get(), 0x110000, 0, {}},
        {CUTF16CharEncoding::get().get(), 0x1F600, 4, {0x3D, 0xD8, 0x00, 0xDE}},
        {CUTF8CharEncoding::get().get(), 0x110000, 0, {}},
        {CUTF8CharEncoding::get().get(), 0x20AC, 3, {0xE2, 0x82, 0xAC}},
        {CLatin1CharEncoding::get().get(), 0x20AC, 1, {'?'}},
        {CLatin1CharEncoding::get().get(), 0xE9, 1, {0xE9}},
        {CUTF32CharEncoding::get().get(), 0xFFFFFFFF, 4, {0xFF, 0xFF, 0xFF, 0xFF}},
        {CCPCharEncoding::get().get(), 0x1F600, 0, {}},
    };
    for (const auto& [encoding, codePoint, size, written] : cases) {
        SCOPED_TRACE(encoding->getName());
        EXPECT_EQ(encoding->getEncodedSize(codePoint), size) << std::hex << codePoint;
        Bytes buffer(8, 0);
        // Writing starts at offset 1, so the result is 1 plus the size. A refused character
        // returns 1 unchanged, the same answer as for a full buffer in the last check.
        EXPECT_EQ(encoding->encodeChar(codePoint, buffer.data(), 8, 1), 1 + static_cast<int>(written.size()));
        EXPECT_EQ(Bytes(buffer.begin() + 1, buffer.begin() + 1 + written.size()), written);
        EXPECT_EQ(encoding->encodeChar(0x41, buffer.data(), 1, 1), 1) << "no room left";
    }
}

TEST(CharEncodings, ArithmeticEncodingsCountWithoutReading) {
    const ICharEncoding& utf32 = *CUTF32CharEncoding::get();
    // The null pointer shows that the bytes are not touched. Seven bytes hold one whole UTF-32
    // unit, and the three left over do not count.
    EXPECT_EQ(utf32.countChars(nullptr, 7, 0), 1);
    EXPECT_EQ(utf32.getCharOffset(nullptr, 8, 2), 8);
    EXPECT_EQ(utf32.getCharOffset(nullptr, 8, 3), -1);
    const ICharEncoding& latin1 = *CLatin1CharEncoding::get();
    EXPECT_EQ(latin1.getCharOffset(nullptr, 3, 3), 3);
    EXPECT_EQ(latin1.getCharOffset(nullptr, 3, 4), -1);
}

TEST(CharEncodings, CodePageReadsOneByteACharacterAndCannotStepBack) {
    const ICharEncoding& cp = *CCPCharEncoding::get();
    const Bytes text = {'a', 0xE9, 'b'};
    EXPECT_EQ(cp.countChars(text.data(), 3, 0), 3);
    std::uint32_t codePoints[4];
    int count = 0;
    int positions[4];
    // The count and the positions are outputs: each position is the offset where its character
    // begins, and the result is where the next call would go on.
    EXPECT_EQ(cp.decodeChars(codePoints, 4, count, text.data(), 3, 0, positions), 3);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(codePoints[1], 0xE9u);  // Windows-1252 holds é at 0xE9
    EXPECT_EQ(positions[2], 2);
    EXPECT_FALSE(cp.canStepBackwards());
    // Even asking for the offset of the previous character throws, so callers must test
    // canStepBackwards() first.
    EXPECT_THROW(cp.getPreviousCharOffset(text.data(), 3, 2), CMethodNotImplementedError);
    std::uint32_t codePoint = 0;
    EXPECT_THROW(cp.decodePreviousChar(codePoint, text.data(), 3, 2), CMethodNotImplementedError);
}

TEST(CharEncodings, BatchesDecodeBothWays) {
    const ICharEncoding& utf8 = *CUTF8CharEncoding::get();
    const Bytes text = {'x', 0xC3, 0xA9, 0xF0, 0x9F, 0x98, 0x80, 'y'};
    std::uint32_t codePoints[8];
    int positions[8];
    int count = 0;
    // The batch starts at the end and fills the arrays in reading order, last character first. The
    // positions are still the first bytes of the characters, so the four-byte one is at 3.
    EXPECT_EQ(utf8.decodeCharsBackwards(codePoints, 8, count, text.data(), 8, 8, positions), 0);
    ASSERT_EQ(count, 4);
    EXPECT_EQ(codePoints[0], std::uint32_t('y'));
    EXPECT_EQ(codePoints[1], 0x1F600u);
    EXPECT_EQ(positions[1], 3);
    EXPECT_EQ(codePoints[2], 0xE9u);
    // Room for two characters ends the batch after x and é, and the 3 returned is where the next
    // batch must start.
    EXPECT_EQ(utf8.decodeChars(codePoints, 2, count, text.data(), 8, 0, positions), 3);
    EXPECT_EQ(count, 2);
}

TEST(CharEncodings, IdsAndNames) {
    EXPECT_EQ(CCPCharEncoding::get()->getId(), 0x47504443u);
    EXPECT_EQ(CUTF16CharEncoding::get()->getId(), 0x36314655u);
    EXPECT_EQ(CUTF32CharEncoding::get()->getId(), 0x32334655u);
    EXPECT_EQ(CUTF8CharEncoding::get()->getId(), 0x38465455u);
    EXPECT_EQ(CLatin1CharEncoding::get()->getId(), 0x3154414Cu);
    EXPECT_STREQ(CUTF16CharEncoding::get()->getName(), "UTF-16");
    // A character that Latin-1 cannot hold also fits in one byte, as its question mark.
    EXPECT_EQ(CLatin1CharEncoding::get()->getMaxCharSize(), 1);
}

}  // namespace
}  // namespace vora

namespace vora {
namespace {

TEST(CharEncodings, CodePageWritesOnlyWhatReadsBack) {
    const ICharEncoding& cp = *CCPCharEncoding::get();
    EXPECT_EQ(cp.getEncodedSize(0xE9), 1);
    EXPECT_EQ(cp.getEncodedSize(0x80), 0) << "the byte 0x80 reads back as U+20AC in code page 1252";
    // The narrow literal is in the code page, which cannot hold the appended character. The whole
    // result changes to UTF-8 so that nothing is lost.
    const String appended = String("ab") + L"\u0080";
    EXPECT_EQ(appended->getEncodingId(), utf8EncodingId) << "kept, in UTF-8";
    EXPECT_EQ(appended->charAt(2), 0x80u);
}

}  // namespace
}  // namespace vora
