#include <gtest/gtest.h>

#include <string>

#include "support/EncodedStrings.h"
#include "vora/text/String.h"

namespace vora {
namespace {

using test::allStorages;
using test::makeString;
using test::nameOf;
using test::Storage;
using test::textOf;

constexpr std::uint32_t euro = 0x20AC;
constexpr std::uint32_t han = 0x4E2D;             // U+4E2D, which no single-byte code page holds
constexpr std::uint32_t highSurrogate = 0xD800;  // a code point that UTF-16 cannot store
constexpr std::uint32_t beyondUnicode = 0x110000;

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
        {3, 1, ""},   // to before from
        {-1, 2, ""},  // from -1 is the end
        {4, 99, "o"}, // beyond the end is the end
        {99, 2, ""},
        {-7, -9, ""},
    };
    for (Storage storage : allStorages) {
        const P<IString> s = makeString(storage, U"h\u00E9llo");
        for (const auto& [from, to, text] : cases) {
            const P<IString> slice = s->slice(from, to);
            const std::string where = std::string(nameOf(storage)) + " " + std::to_string(from) + ".." +
                                      std::to_string(to);
            EXPECT_EQ(textOf(*slice), text) << where;
            EXPECT_EQ(slice->getLength(), test::decodedLength(*slice)) << where;
            EXPECT_EQ(slice->getEncodingId(), s->getEncodingId()) << where;
            EXPECT_FALSE(slice->isNullTerminated()) << where;
            EXPECT_FALSE(slice->isNull()) << where;
            const auto* bytes = static_cast<const unsigned char*>(slice->getData());
            const auto* sBytes = static_cast<const unsigned char*>(s->getData());
            EXPECT_TRUE(bytes >= sBytes && bytes + slice->getByteLength() <= sBytes + s->getByteLength()) << where;
        }
        // Positions: to noPosition is the end; positions of no character of s are clamped.
        EXPECT_EQ(textOf(*s->slice(s->getPosition(1), noPosition)), "\u00E9llo") << nameOf(storage);
        EXPECT_EQ(textOf(*s->slice(StringPosition{2, 999}, StringPosition{3, -4})), "l") << nameOf(storage);
        EXPECT_EQ(textOf(*s->slice(StringPosition{-3, 1}, s->getPosition(2))), "") << nameOf(storage);
    }
}

TEST(StringSlice, OutlivesItsSourceAndCopiesWhenTerminated) {
    P<IString> source = makeString(Storage::utf16, U"abcdef");
    const String outer = source->slice(1, -1);
    const String inner = outer.slice(1, 3);
    const auto* bytes = static_cast<const unsigned char*>(source->getData());
    source = nullptr;
    EXPECT_EQ(textOf(*inner), "cd");
    EXPECT_EQ(inner->getData(), bytes + 2 * 2);  // a slice of a slice reads the first string's bytes

    const String terminated = inner.toNullTerminated();
    EXPECT_NE(terminated.get(), inner.get());
    EXPECT_TRUE(terminated->isNullTerminated());
    EXPECT_TRUE(test::hasTerminator(*terminated));
    EXPECT_EQ(textOf(*terminated), "cd");
}

// Each slice holds the string that owns the bytes, not the slice it was cut from, so releasing the
// last of a long line of slices releases one string, not a chain deep enough to exhaust the stack.
TEST(StringSlice, NestsWithoutChaining) {
    constexpr int depth = 100000;
    String s = String(L"abc").slice(0, -1);
    for (int k = 0; k < depth; ++k) s = s.slice(0, -1);
    EXPECT_EQ(textOf(*s), "abc");
    s = String();
}

TEST(StringSlice, OfTheNullStringIsEmptyNotNull) {
    const String null(nullStringTag);
    const String slice = null.slice(0, -1);
    EXPECT_TRUE(slice->isEmpty());
    EXPECT_FALSE(slice->isNull());
    const String appended = null + "x";
    EXPECT_EQ(textOf(*appended), "x");
    EXPECT_FALSE(appended->isNull());
    EXPECT_EQ(appended->getEncodingId(), null->getEncodingId());
}

enum class Edit { append, prepend, replaceRange };
enum class Kind { wide, latin1, string };
constexpr Kind allKinds[] = {Kind::wide, Kind::latin1, Kind::string};

/// The edit with the inserted text given as the kind of argument; text holds ASCII only.
P<IString> edit(const IString& s, Edit op, int from, int count, Kind kind, const char* text) {
    const std::wstring wide(text, text + std::char_traits<char>::length(text));
    const P<IString> string = makeString(Storage::utf8, std::u32string(wide.begin(), wide.end()));
    switch (op) {
        case Edit::append:
            return kind == Kind::wide ? s.append(wide.c_str()) : kind == Kind::latin1 ? s.append(text)
                                                                                      : s.append(string.get());
        case Edit::prepend:
            return kind == Kind::wide ? s.prepend(wide.c_str()) : kind == Kind::latin1 ? s.prepend(text)
                                                                                       : s.prepend(string.get());
        case Edit::replaceRange:
            return kind == Kind::wide     ? s.replaceRange(from, count, wide.c_str())
                   : kind == Kind::latin1 ? s.replaceRange(from, count, text)
                                          : s.replaceRange(from, count, string.get());
    }
    return nullptr;
}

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
        {Edit::append, 0, 0, "xy", "abcdxy"},
        {Edit::append, 0, 0, "", "abcd"},
        {Edit::prepend, 0, 0, "xy", "xyabcd"},
        {Edit::replaceRange, 1, -1, "X", "aX"},
        {Edit::replaceRange, 1, 0, "X", "aXbcd"},
        {Edit::replaceRange, 1, 2, "XYZ", "aXYZd"},
        {Edit::replaceRange, 0, 0, "", "abcd"},
        {Edit::replaceRange, 1, 99, "X", "aX"},
        {Edit::replaceRange, 1, -5, "X", "aXbcd"},
        {Edit::replaceRange, 99, 1, "X", "abcdX"},
        {Edit::replaceRange, -1, 2, "X", "abcdX"},
        {Edit::replaceRange, 4, -1, "", "abcd"},
    };
    for (Storage storage : allStorages) {
        const P<IString> s = makeString(storage, U"abcd");
        for (Kind kind : allKinds) {
            for (const auto& [op, from, count, inserted, result] : cases) {
                const P<IString> edited = edit(*s, op, from, count, kind, inserted);
                const std::string where = std::string(nameOf(storage)) + " kind " +
                                          std::to_string(static_cast<int>(kind)) + " -> " + result;
                EXPECT_EQ(textOf(*edited), result) << where;
                EXPECT_NE(edited.get(), s.get()) << where;
                EXPECT_EQ(edited->getEncodingId(), s->getEncodingId()) << where;
                EXPECT_EQ(edited->getLength(), test::decodedLength(*edited)) << where;
                EXPECT_TRUE(edited->isNullTerminated()) << where;
                EXPECT_TRUE(test::hasTerminator(*edited)) << where;
            }
        }
    }
}

TEST(StringSplice, TakesClampedPositions) {
    const String s(L"abcd");
    EXPECT_EQ(textOf(*s->replaceRange(StringPosition{2, 999}, 1, "X")), "abXd");
    EXPECT_EQ(textOf(*s->replaceRange(StringPosition{-7, 3}, 1, "X")), "abcdX");
    EXPECT_EQ(textOf(*s->replaceRange(noPosition, -1, "X")), "abcdX");
}

TEST(StringSplice, OfASliceIsAPlainString) {
    const P<IString> s = makeString(Storage::utf16, U"abcd");
    const P<IString> slice = s->slice(1, 3);
    const P<IString> edited = slice->append("x");
    EXPECT_EQ(textOf(*edited), "bcx");
    EXPECT_FALSE(test::isSlice(*edited));
    EXPECT_TRUE(edited->isNullTerminated());
    EXPECT_EQ(edited->getEncodingId(), utf16EncodingId);
}

// The result is in the receiver's encoding unless that cannot store an inserted code point which
// UTF-8 can; then it is UTF-8, with the receiver's text and the insertion at the same character.
// Latin-1 and UTF-32 store every code point; one above U+10FFFF is left out where it cannot be
// stored, so the count always matches what the result holds.
TEST(StringSplice, SwitchesToUTF8OnlyForWhatItCannotStore) {
    const struct {
        Storage storage;
        std::u32string receiver;
        int at;
        std::u32string inserted;
        std::uint32_t encodingId;
        std::u32string result;
    } cases[] = {
        {Storage::utf16, U"ab", 2, U"\u00E9", utf16EncodingId, U"ab\u00E9"},
        {Storage::latin1, U"ab", 2, {euro}, latin1EncodingId, U"ab?"},
        {Storage::codePage, U"ab", 2, {han}, utf8EncodingId, {U'a', U'b', han}},
        {Storage::codePage, U"ab", 2, {euro}, utf8EncodingId, {U'a', U'b', euro}},
        {Storage::codePage, U"\u00E9a", 1, U"x", codePageEncodingId, U"\u00E9xa"},
        {Storage::codePage, U"\u00E9a", 1, {han}, utf8EncodingId, {0xE9, han, U'a'}},
        {Storage::utf16, U"ab", 1, {highSurrogate}, utf8EncodingId, {U'a', highSurrogate, U'b'}},
        {Storage::utf32, U"ab", 2, {beyondUnicode}, utf32EncodingId, {U'a', U'b', beyondUnicode}},
        {Storage::utf8, U"ab", 1, {beyondUnicode, U'x'}, utf8EncodingId, U"axb"},
        {Storage::utf16, U"ab", 1, {beyondUnicode}, utf16EncodingId, U"ab"},
        {Storage::codePage, U"ab", 1, {beyondUnicode}, codePageEncodingId, U"ab"},
        {Storage::utf16, U"ab", 2, {beyondUnicode, highSurrogate}, utf8EncodingId, {U'a', U'b', highSurrogate}},
    };
    for (const auto& [storage, receiver, at, inserted, encodingId, result] : cases) {
        const P<IString> s = makeString(storage, receiver);
        const P<IString> edited = s->replaceRange(at, 0, test::utf32String(inserted).get());
        const P<IString> expected = test::utf32String(result);
        EXPECT_EQ(textOf(*edited), textOf(*expected)) << nameOf(storage) << " " << textOf(*expected);
        EXPECT_EQ(edited->getEncodingId(), encodingId) << nameOf(storage) << " " << textOf(*expected);
        EXPECT_EQ(edited->getLength(), test::decodedLength(*edited)) << nameOf(storage) << " " << textOf(*expected);
    }
}

}  // namespace
}  // namespace vora
