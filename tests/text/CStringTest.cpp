/*
 * Covers the string class from construction to random access: null against empty, who owns the
 * bytes, how lengths are found, conversion between encodings, and positions. A position holds a
 * character index and a byte offset that must agree, because characters may differ in size; the
 * string checks both before it reads. Several tests build the same text in each encoding and
 * expect the same answers, except that the code page cannot step backwards.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>

#include "support/textSupport.h"
#include "vora/core/errors.h"
#include "vora/text/CharEncodings.h"
#include "vora/text/String.h"
#include "vora/text/StringClasses.h"

namespace vora {
namespace {

using test::allEncodings;
using test::encodingName;
using test::inEncoding;
using test::toUtf8;

TEST(CString, NullAndEmptyStringsDiffer) {
    const String empty;
    const String null(nullStringTag);
    const String fromNullPointer(static_cast<const IString*>(nullptr));
    const String nullCP(static_cast<const char*>(nullptr));
    // A null string also has length 0 and counts as empty, so isNull() is what tells the two
    // apart. A null char pointer still gives the string an encoding, the code page.
    EXPECT_FALSE(empty->isNull());
    EXPECT_TRUE(null->isNull());
    EXPECT_TRUE(fromNullPointer->isNull());
    EXPECT_TRUE(nullCP->isNull());
    EXPECT_EQ(nullCP->getEncodingId(), codePageEncodingId);
    for (const String& s : {empty, null, fromNullPointer, nullCP}) {
        EXPECT_EQ(s->getLength(), 0);
        EXPECT_TRUE(s->isEmpty());
    }
    // The pointers are compared, not the texts: each default-constructed string refers to one
    // object.
    EXPECT_EQ(String().get(), empty.get()) << "the empty string is shared";
}

TEST(CString, LiteralsAreBorrowedAndPointersCopied) {
    // An array of const characters is taken for a literal and its bytes are used in place, so it
    // must outlive the string. A writable array is copied, which is why the later change to buffer
    // does not show in the string.
    static const char literal[] = "abc";
    const String borrowed(literal);
    EXPECT_EQ(borrowed->getData(), literal);
    EXPECT_TRUE(borrowed->isNullTerminated());
    char buffer[] = "abc";
    const String copied(buffer);
    EXPECT_NE(copied->getData(), buffer);
    buffer[0] = 'x';
    EXPECT_EQ(toUtf8(copied), "abc");
    const wchar_t* wide = L"d\u00e9f";
    const String wideCopy(wide);
    EXPECT_NE(wideCopy->getData(), wide);
    EXPECT_EQ(wideCopy->getEncodingId(), utf16EncodingId);
    // The literal is split because f is a hex digit and would otherwise be read as part of the
    // escape before it.
    EXPECT_EQ(toUtf8(wideCopy),
              "d\xC3\xA9"
              "f");
    const unsigned int utf32[] = {0x1F600, 'x', 0};
    // The cast turns the array into a plain pointer, so the length has to come from the closing
    // zero: two characters.
    const String fromUtf32(static_cast<const unsigned int*>(utf32));
    EXPECT_EQ(fromUtf32->getLength(), 2);
    EXPECT_EQ(fromUtf32->charAt(0), 0x1F600u);
}

TEST(CString, StorageModes) {
    const char text[] = {'a', 'b', 'c', 'X'};  // no terminator after "abc"
    // The arguments after the data are the byte length, the character count, with -1 for not known
    // yet, and whether a terminator follows. Here none does, and the X would be read as text if
    // the length were ignored.
    const P<CString> copy =
        newCString(text, 3, -1, false, CUTF8CharEncoding::get().get(), CString::copyStorage);
    EXPECT_TRUE(copy->isNullTerminated());
    // A copy gets a terminator of its own, even when the source has none.
    EXPECT_EQ(static_cast<const char*>(copy->getData())[3], '\0');
    const P<CString> borrowed =
        newCString(text, 3, -1, false, CUTF8CharEncoding::get().get(), CString::borrowStorage);
    EXPECT_FALSE(borrowed->isNullTerminated());
    EXPECT_EQ(borrowed->getData(), text);
    // A borrowed string cannot write behind bytes it does not own, so a terminated version is a
    // new object. A string that already has a terminator returns itself, as the copy does below.
    const P<IString> terminated = borrowed->toNullTerminated();
    EXPECT_NE(terminated.get(), static_cast<IString*>(borrowed.get()));
    EXPECT_TRUE(terminated->isNullTerminated());
    EXPECT_EQ(toUtf8(terminated.get()), "abc");
    EXPECT_EQ(copy->toNullTerminated().get(), static_cast<IString*>(copy.get()));

    // The array passes to the string, so the test does not delete it. The 2 given as byte length
    // leaves out the terminator.
    char* adopted = new char[3]{'h', 'i', '\0'};
    const P<CString> owner =
        newCString(adopted, 2, 2, true, CUTF8CharEncoding::get().get(), CString::adoptStorage);
    EXPECT_EQ(owner->getData(), adopted);
}

TEST(CString, LengthsFromTerminatorsOfEachUnitSize) {
    const char16_t wide[] = u"h\u00e9llo";
    const std::uint32_t utf32[] = {'a', 0x10400, 'b', 0};
    const struct {
        const void* data;
        const ICharEncoding* encoding;
        int byteLength;
        int length;
    } cases[] = {
        {"h\xC3\xA9llo", CUTF8CharEncoding::get().get(), 6, 5},
        {wide, CUTF16CharEncoding::get().get(), 10, 5},
        {utf32, CUTF32CharEncoding::get().get(), 12, 3},
        {"abc", CLatin1CharEncoding::get().get(), 3, 3},
    };
    for (const auto& [data, encoding, byteLength, length] : cases) {
        // With both lengths at -1 the string looks for a zero as wide as one unit of the encoding.
        // A search for a single zero byte would stop inside the first UTF-16 letter, since h is
        // stored as 0x68 0x00.
        const P<CString> s = newCString(data, -1, -1, true, encoding, CString::borrowStorage);
        EXPECT_EQ(s->getByteLength(), byteLength) << encoding->getName();
        EXPECT_EQ(s->getLength(), length) << encoding->getName();
    }
    // This constructor takes a number of units, not of bytes: 3 units of 4 bytes are 12.
    EXPECT_EQ(newObject<CUTF32String>(utf32, 3, CString::borrowStorage)->getByteLength(), 12);
}

TEST(CString, TranscodingDropsOrReplacesWhatTheTargetCannotHold) {
    const String source(L"a\u20ac\U0001F600b");
    // The source has four characters. Latin-1 puts one question mark for each it cannot hold, so
    // the length stays 4 and indexes still match; the code page drops both and keeps only a and b.
    const P<IString> latin1 = newLatin1String(source.get());
    EXPECT_EQ(toUtf8(latin1.get()), "a??b");
    EXPECT_EQ(latin1->getLength(), 4);
    const P<IString> codePage = newCPString(source.get());
    EXPECT_EQ(codePage->getLength(), 2)
        << "the code page holds nothing above U+FFFF, nor U+20AC in the C locale";
    const P<IString> utf8 = newUTF8String(source.get());
    EXPECT_EQ(toUtf8(utf8.get()),
              "a\xE2\x82\xAC\xF0\x9F\x98\x80"
              "b");
    EXPECT_TRUE(utf8->isNullTerminated());
}

TEST(CString, PositionsAndCharactersInEveryEncoding) {
    for (const std::uint32_t id : allEncodings) {
        SCOPED_TRACE(encodingName(id));
        const String s = inEncoding(id, "a\xC3\xA9z");  // a é z
        const int n = s->getLength();
        ASSERT_EQ(n, 3);
        EXPECT_EQ(s->getPosition(-1), noPosition);
        // The index n, one past the last character, is still a valid position, and its offset is
        // the byte length. An index below 0 gives noPosition instead.
        EXPECT_EQ(s->getPosition(n), (StringPosition{n, s->getByteLength()}));
        const StringPosition second = s->getPosition(1);
        // The second argument moves a known position by that many characters, backwards when
        // negative. Even a step of -1 works in the code page, although previousChar() throws
        // there.
        EXPECT_EQ(s->getPosition(second, 0), second);
        EXPECT_EQ(s->getPosition(s->getPosition(2), -1), second);
        EXPECT_EQ(s->getPosition(startPosition, 2), s->getPosition(2));
        EXPECT_EQ(s->charAt(1), 0xE9u);
        EXPECT_EQ(s->charAt(second), 0xE9u);
        // An index outside the string answers 0 and does not throw.
        EXPECT_EQ(s->charAt(-1), 0u);
        EXPECT_EQ(s->charAt(n), 0u);
        StringPosition pos = startPosition;
        EXPECT_EQ(s->nextChar(pos), CodePoint('a'));
        EXPECT_EQ(pos, second);
        StringPosition end = s->getPosition(n);
        // At the end nextChar() returns 0 and leaves the position where it is, so a loop must test
        // the result or the position to stop.
        EXPECT_EQ(s->nextChar(end), 0u);
        EXPECT_EQ(end, s->getPosition(n));
        if (s->canStepBackwards()) {
            EXPECT_EQ(s->previousChar(end), CodePoint('z'));
            EXPECT_EQ(end, s->getPosition(2));
        }
    }
}

TEST(CString, CodePageCannotStepBackwards) {
    const String s = inEncoding(codePageEncodingId, "ab");
    StringPosition start = startPosition;
    // At the start there is nothing to step over, so the answer is 0 before the encoding is asked.
    // Only a real step backwards throws.
    EXPECT_EQ(s->previousChar(start), 0u);
    StringPosition second = s->getPosition(1);
    EXPECT_THROW(s->previousChar(second), CMethodNotImplementedError);
}

TEST(CString, WrongPositionsNeverReadOutsideTheString) {
    const String s = inEncoding(utf8EncodingId, "\xC3\xA9t\xC3\xA9");  // é t é, 5 bytes
    // The wrong positions include offsets outside the bytes and offsets inside them whose index
    // does not belong there, such as index -5 with byte 3, where the last é begins.
    const StringPosition wrong[] = {{-5, 3}, {2, 400}, {2, -7}, {99, 99}, {1, 5}, {-1, -1}};
    for (const StringPosition position : wrong) {
        // The cast reaches checkedPosition() of the concrete class, to see the corrected offset
        // itself and not just what is read there.
        const StringPosition checked = dynamic_cast<const CString*>(s.get())->checkedPosition(position);
        EXPECT_GE(checked.byteOffset, 0) << position;
        EXPECT_LE(checked.byteOffset, s->getByteLength()) << position;
        StringPosition pos = position;
        s->nextChar(pos);  // must not read out of bounds (checked builds trap)
        s->charAtUnchecked(position);
        s->charAt(position);
    }
    // A byte in the middle of a character decodes the next valid one, never beyond the end.
    EXPECT_EQ(s->charAtUnchecked(StringPosition{0, 1}), CodePoint('t'));
    EXPECT_EQ(s->charAtUnchecked(StringPosition{0, 5}), 0u);
    // Byte 2 is the t, with one character after it, so five steps lead past the end.
    EXPECT_EQ(s->getPosition(StringPosition{1, 2}, 5).byteOffset, -1) << "past the end has no offset";
}

// A position is checked from the nearest one the string knows: two walks at once, one from each
// end, each keep theirs, so meeting in the middle is linear. Checked from the start or the end
// instead, 100,000 characters take half a minute here; linear, a few milliseconds.
TEST(CString, TwoWalksFromBothEndsTakeLinearTime) {
    constexpr int n = 100000;
    constexpr auto budget = std::chrono::seconds(2);
    std::string bytes;
    // Two bytes a character keep the text from being pure ASCII, where index and offset would be
    // equal.
    for (int k = 0; k < n; ++k) bytes += "\xC3\xA9";
    const String s = inEncoding(utf8EncodingId, bytes.c_str());
    ASSERT_EQ(s->getLength(), n);
    StringPosition front = startPosition;
    StringPosition back = s->getPosition(n);
    int steps = 0;
    const auto start = std::chrono::steady_clock::now();
    while (front.charIndex < back.charIndex) {
        // A step counts only if it decodes é, so the total equals n only when both walks read
        // every character rightly. Each round moves both ends by one and n is even, so they meet
        // exactly at 50,000.
        steps += s->nextChar(front) == 0xE9;
        steps += s->previousChar(back) == 0xE9;
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, budget);
    EXPECT_EQ(steps, n);
    EXPECT_EQ(front, back);
}

TEST(CString, PropertiesAndEncodingObjects) {
    const String s(L"xy");
    EXPECT_TRUE(s->hasEncoding(utf16EncodingId));
    EXPECT_FALSE(s->hasEncoding(utf8EncodingId));
    EXPECT_EQ(s->getEncoding().get(), static_cast<const ICharEncoding*>(CUTF16CharEncoding::get().get()));
    EXPECT_EQ(s->getByteLength(), 4);
    // The description names the concrete class: a wide literal is held as UTF-16, the empty string
    // as UTF-8, and the null string has a class of its own.
    EXPECT_EQ(test::toUtf8(s->toString()), "class vora::CWCharString object") << "not the text itself";
    EXPECT_EQ(test::toUtf8(String()->toString()), "class vora::CUTF8String object");
    EXPECT_EQ(test::toUtf8(String(nullStringTag)->toString()),
              "class vora::TNullString<unsigned char, class vora::CUTF8String> object");
}

}  // namespace
}  // namespace vora
