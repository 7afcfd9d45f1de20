#include <gtest/gtest.h>

#include <string>

#include "support/guardedString.h"
#include "support/textKinds.h"
#include "support/textSupport.h"
#include "vora/text/CStringSlice.h"
#include "vora/text/CharEncodings.h"
#include "vora/text/String.h"
#include "vora/text/stringConv.h"

namespace vora {
namespace {

using test::allEncodings;
using test::encodingName;
using test::forEachTextKind;
using test::inEncoding;
using test::toUtf8;

constexpr char32_t highSurrogate = 0xD800;    // UTF-16 cannot store it; UTF-8 can
constexpr char32_t beyondUnicode = 0x110000;  // only UTF-32 can store it

bool isSlice(const IString* string) {
    return dynamic_cast<const CStringSlice*>(string) != nullptr;
}

// A slice shares its receiver's bytes and encoding, is never terminated, and clamps every index
// or position that does not belong to the receiver instead of reading outside it.
TEST(StringSlice, CutsRangesAndClampsWrongOnes) {
    const struct {
        int from, to;
        const char* text;
    } cases[] = {
        {0, -1, "h\u00E9llo"},
        {1, -1, "\u00E9llo"},
        {1, 2, "\u00E9"},
        {2, 2, ""},
        {3, 1, ""},    // to before from
        {-1, 2, ""},   // from -1 is the end
        {4, 99, "o"},  // beyond the end is the end
        {99, 2, ""},
        {-7, -9, ""},
    };
    for (std::uint32_t id : allEncodings) {
        const String s = inEncoding(id, "h\u00E9llo");
        const auto* bytes = static_cast<const unsigned char*>(s->getData());
        for (const auto& [from, to, text] : cases) {
            const P<IString> slice = s->slice(from, to);
            const std::string where =
                std::string(encodingName(id)) + " " + std::to_string(from) + ".." + std::to_string(to);
            EXPECT_EQ(toUtf8(slice.get()), text) << where;
            EXPECT_EQ(slice->getLength(), test::decodedLength(slice.get())) << where;
            EXPECT_EQ(slice->getEncodingId(), id) << where;
            EXPECT_FALSE(slice->isNullTerminated()) << where;
            EXPECT_FALSE(slice->isNull()) << where;
            const auto* sliceBytes = static_cast<const unsigned char*>(slice->getData());
            EXPECT_TRUE(sliceBytes >= bytes &&
                        sliceBytes + slice->getByteLength() <= bytes + s->getByteLength())
                << where;
        }
        // Positions: to noPosition is the end; so is every position of no character of s.
        EXPECT_EQ(toUtf8(s->slice(s->getPosition(1), noPosition).get()), "\u00E9llo") << encodingName(id);
        EXPECT_EQ(toUtf8(s->slice(StringPosition{2, 999}, StringPosition{3, -4}).get()), "")
            << encodingName(id);
        EXPECT_EQ(toUtf8(s->slice(StringPosition{-3, 1}, s->getPosition(2)).get()), "") << encodingName(id);
    }
}

// {4, 8} is index 4 of the UTF-16 text of six euro signs, and lies inside the third one of its
// UTF-8 text: there it is the end. Slices hold what they claim, so what is made of them stays
// inside their bytes, which lie against memory that cannot be read.
TEST(StringSlice, APositionOfTheSameTextInAnotherEncodingIsTheEnd) {
    const char* euros = "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC";
    const StringPosition wideFourth = inEncoding(utf16EncodingId, euros)->getPosition(4);
    ASSERT_EQ(wideFourth, (StringPosition{4, 8}));
    for (auto guard : {test::GuardedString::guardAfter, test::GuardedString::guardBefore}) {
        const test::GuardedString s(inEncoding(utf8EncodingId, euros), guard);
        const String all = s.get().slice(startPosition, wideFourth);
        EXPECT_EQ(all->getLength(), 6);
        EXPECT_EQ(test::decodedLength(all.get()), 6);
        EXPECT_EQ(s->slice(wideFourth, noPosition)->getLength(), 0);
        const String two = all.slice(1, 3);
        EXPECT_EQ(toUtf8(two), "\xE2\x82\xAC\xE2\x82\xAC");
        const P<IString> edited = two->replaceRange(1, 1, "x");
        EXPECT_EQ(toUtf8(edited.get()),
                  "\xE2\x82\xAC"
                  "x");
        EXPECT_TRUE(test::hasTerminator(edited.get()));
        EXPECT_EQ(edited->getLength(), test::decodedLength(edited.get()));
        EXPECT_EQ(two->hashCode(), inEncoding(utf16EncodingId, "\xE2\x82\xAC\xE2\x82\xAC")->hashCode());
        EXPECT_EQ(toUtf8(toWCharString(two)), toUtf8(two));
        EXPECT_EQ(s->replaceRange(wideFourth, 1, "x")->getLength(), 7) << "appended at the end";
    }
}

TEST(StringSlice, OutlivesItsSourceAndCopiesWhenTerminated) {
    String source = inEncoding(utf16EncodingId, "abcdef");
    const String outer = source.slice(1, -1);
    const String inner = outer.slice(1, 3);
    const auto* bytes = static_cast<const unsigned char*>(source->getData());
    source = String();
    EXPECT_EQ(toUtf8(inner), "cd");
    EXPECT_EQ(inner->getData(), bytes + 2 * 2);  // a slice of a slice reads the first string's bytes

    const String terminated = inner.toNullTerminated();
    EXPECT_NE(terminated.get(), inner.get());
    EXPECT_TRUE(terminated->isNullTerminated());
    EXPECT_TRUE(test::hasTerminator(terminated.get()));
    EXPECT_EQ(toUtf8(terminated), "cd");
}

// Each slice holds the string that owns the bytes, not the slice it was cut from, so releasing the
// last of a long line of slices releases one string, not a chain deep enough to exhaust the stack.
TEST(StringSlice, NestsWithoutChaining) {
    constexpr int depth = 100000;
    String s = inEncoding(utf8EncodingId, "abc").slice(0, -1);
    for (int k = 0; k < depth; ++k) s = s.slice(0, -1);
    EXPECT_EQ(toUtf8(s), "abc");
    s = String();
}

TEST(StringSlice, OfTheNullStringIsEmptyNotNull) {
    const String null(nullStringTag);
    const String slice = null.slice(0, -1);
    EXPECT_TRUE(slice->isEmpty());
    EXPECT_FALSE(slice->isNull());
    const String appended = null + "x";
    EXPECT_EQ(toUtf8(appended), "x");
    EXPECT_FALSE(appended->isNull());
    EXPECT_EQ(appended->getEncodingId(), null->getEncodingId());
}

enum class Edit { append, prepend, replaceRange };

// The splices give a new terminated string in the receiver's encoding, whichever argument kind
// carries the text; a from beyond the end is the end, a count past the end runs to the end, and a
// negative count other than -1 removes nothing.
TEST(StringSplice, EditsInEveryEncodingAndArgumentKind) {
    const struct {
        Edit op;
        int from, count;
        const char* inserted;
        const char* result;
    } cases[] = {
        {Edit::append, 0, 0, "xy", "abcdxy"},      {Edit::append, 0, 0, "", "abcd"},
        {Edit::prepend, 0, 0, "xy", "xyabcd"},     {Edit::replaceRange, 1, -1, "X", "aX"},
        {Edit::replaceRange, 1, 0, "X", "aXbcd"},  {Edit::replaceRange, 1, 2, "XYZ", "aXYZd"},
        {Edit::replaceRange, 0, 0, "", "abcd"},    {Edit::replaceRange, 1, 99, "X", "aX"},
        {Edit::replaceRange, 1, -5, "X", "aXbcd"}, {Edit::replaceRange, 99, 1, "X", "abcdX"},
        {Edit::replaceRange, -1, 2, "X", "abcdX"}, {Edit::replaceRange, 4, -1, "", "abcd"},
    };
    for (std::uint32_t id : allEncodings) {
        const String s = inEncoding(id, "abcd");
        for (const auto& [op, from, count, inserted, result] : cases) {
            SCOPED_TRACE(std::string(encodingName(id)) + " -> " + result);
            forEachTextKind(inserted, [&](auto text) {
                const P<IString> edited = op == Edit::append    ? s->append(text)
                                          : op == Edit::prepend ? s->prepend(text)
                                                                : s->replaceRange(from, count, text);
                EXPECT_EQ(toUtf8(edited.get()), result);
                EXPECT_NE(edited.get(), s.get());
                EXPECT_EQ(edited->getEncodingId(), id);
                EXPECT_EQ(edited->getLength(), test::decodedLength(edited.get()));
                EXPECT_TRUE(edited->isNullTerminated());
                EXPECT_TRUE(test::hasTerminator(edited.get()));
            });
        }
    }
}

// Positions of no character of the string are taken as its end, also where each field is in
// range; counts are cut at the end. Nothing reads past either end of the bytes.
TEST(StringSplice, TakesWrongPositionsWithoutReadingOutside) {
    for (auto guard : {test::GuardedString::guardAfter, test::GuardedString::guardBefore}) {
        for (std::uint32_t id : allEncodings) {
            SCOPED_TRACE(encodingName(id));
            const test::GuardedString s(inEncoding(id, "abcd"), guard);
            EXPECT_EQ(toUtf8(s->replaceRange(StringPosition{2, 999}, 1, "X").get()), "abcdX");
            EXPECT_EQ(toUtf8(s->replaceRange(StringPosition{-7, 3}, 1, "X").get()), "abcdX");
            EXPECT_EQ(toUtf8(s->replaceRange(noPosition, -1, "X").get()), "abcdX");
            EXPECT_EQ(toUtf8(s->replaceRange(StringPosition{3, -2}, 99, L"X").get()), "abcdX");
            EXPECT_EQ(toUtf8(s->replaceRange(StringPosition{1, 3}, 1, L"X").get()), "abcdX");
            EXPECT_EQ(toUtf8(s->replaceRange(1, 99, L"X").get()), "aX");
            EXPECT_EQ(toUtf8(s->replaceRange(1, -5, L"X").get()), "aXbcd");
            EXPECT_EQ(toUtf8(s->slice(StringPosition{1, -1}, StringPosition{99, 99}).get()), "");
            EXPECT_EQ(toUtf8(s->slice(startPosition, StringPosition{2, 3}).get()), "abcd");
            EXPECT_EQ(toUtf8(s->slice(7, 2).get()), "");
        }
    }
}

// A stray lead byte (or high surrogate) before a character and a stray continuation byte (or low
// surrogate) after it would decode as one character once the character between is removed: the
// stray bytes before the range go with it, whichever position of the character is given.
TEST(StringSplice, NeverJoinsUndecodableBytesIntoACharacter) {
    static const unsigned char utf8Bytes[] = {0xC3, 'a', 0x80, 'b'};
    static const char16_t utf16Units[] = {0xD800, u'a', 0xDC00, u'b'};
    const String receivers[] = {
        newCString(utf8Bytes, 4, -1, false, CUTF8CharEncoding::get().get(), CString::copyStorage),
        newCString(utf16Units, 8, -1, false, CUTF16CharEncoding::get().get(), CString::copyStorage)};
    for (const String& s : receivers) {
        SCOPED_TRACE(encodingName(s->getEncodingId()));
        ASSERT_EQ(s->getLength(), 2);
        const StringPosition onA = s->findLast('a', -1);  // where 'a' itself starts
        ASSERT_GT(onA.byteOffset, 0);
        for (const StringPosition from : {startPosition, onA}) {
            const P<IString> edited = s->replaceRange(from, 1, "");
            EXPECT_EQ(toUtf8(edited.get()), "b") << from;
            EXPECT_EQ(edited->getLength(), 1) << from;
        }
    }
}

TEST(StringSplice, OfASliceIsAPlainString) {
    const String slice = inEncoding(utf16EncodingId, "abcd").slice(1, 3);
    const P<IString> edited = slice->append("x");
    EXPECT_EQ(toUtf8(edited.get()), "bcx");
    EXPECT_FALSE(isSlice(edited.get()));
    EXPECT_TRUE(edited->isNullTerminated());
    EXPECT_EQ(edited->getEncodingId(), utf16EncodingId);
}

// The result is in the receiver's encoding unless that cannot store an inserted code point which
// UTF-8 can; then it is UTF-8, with the receiver's text and the insertion at the same character.
// Latin-1 and UTF-32 store every code point; one above U+10FFFF is left out where it cannot be
// stored, so the count always matches what the result holds.
TEST(StringSplice, SwitchesToUTF8OnlyForWhatItCannotStore) {
    const struct {
        std::uint32_t receiverId;
        const char* receiver;
        int at;
        std::u32string inserted;
        std::uint32_t resultId;
        std::u32string result;
    } cases[] = {
        {utf16EncodingId, "ab", 2, U"\u00E9", utf16EncodingId, U"ab\u00E9"},
        {latin1EncodingId, "ab", 2, U"\u20AC", latin1EncodingId, U"ab?"},
        {codePageEncodingId, "ab", 2, U"\u4E2D", utf8EncodingId, U"ab\u4E2D"},
        {codePageEncodingId, "ab", 2, U"\u20AC", utf8EncodingId, U"ab\u20AC"},
        {codePageEncodingId, "\u00E9a", 1, U"x", codePageEncodingId, U"\u00E9xa"},
        {codePageEncodingId, "\u00E9a", 1, U"\u4E2D", utf8EncodingId, U"\u00E9\u4E2Da"},
        {utf16EncodingId, "ab", 1, {highSurrogate}, utf8EncodingId, {U'a', highSurrogate, U'b'}},
        {utf32EncodingId, "ab", 2, {beyondUnicode}, utf32EncodingId, {U'a', U'b', beyondUnicode}},
        {utf8EncodingId, "ab", 1, {beyondUnicode, U'x'}, utf8EncodingId, U"axb"},
        {utf16EncodingId, "ab", 1, {beyondUnicode}, utf16EncodingId, U"ab"},
        {codePageEncodingId, "ab", 1, {beyondUnicode}, codePageEncodingId, U"ab"},
        {utf16EncodingId,
         "ab",
         2,
         {beyondUnicode, highSurrogate},
         utf8EncodingId,
         {U'a', U'b', highSurrogate}},
    };
    for (const auto& [receiverId, receiver, at, inserted, resultId, result] : cases) {
        const P<IString> edited =
            inEncoding(receiverId, receiver)->replaceRange(at, 0, test::utf32(inserted).get());
        const String expected = test::utf32(result);
        const std::string where = std::string(encodingName(receiverId)) + " -> " + toUtf8(expected);
        EXPECT_EQ(toUtf8(edited.get()), toUtf8(expected)) << where;
        EXPECT_EQ(edited->getLength(), expected->getLength()) << where;
        EXPECT_EQ(edited->getLength(), test::decodedLength(edited.get())) << where;
        EXPECT_EQ(edited->getEncodingId(), resultId) << where;
    }
}

}  // namespace
}  // namespace vora
