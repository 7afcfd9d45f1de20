/*
 * Walks text of several encodings with a cursor that decodes one code point for each next() and
 * hands it out through current(). A position pairs a character index with a byte offset, and
 * seek() needs both. The tests cover walks in both directions, starts at or outside the ends, and
 * counts that are given, learnt on the way or written back to the caller's array argument.
 */
#include <gtest/gtest.h>

#include <vector>

#include "support/guardedString.h"
#include "support/textSupport.h"
#include "vora/text/CCharCursor.h"
#include "vora/text/CharEncodings.h"

namespace vora {
namespace {

std::vector<CodePoint> drain(CCharCursor& cursor) {
    std::vector<CodePoint> out;
    while (cursor.next()) out.push_back(cursor.current());
    return out;
}

TEST(CCharCursor, ForwardOverWideTextLearnsTheCount) {
    // More than one buffer of 16, with a surrogate pair and a lone surrogate that is skipped.
    std::wstring text = L"0123456789abcdefgh";
    text += L"\xD83D\xDE00";
    text += L'\xDC00';
    text += L"z";
    CCharCursor cursor(text.c_str(), -1);
    const std::vector<CodePoint> got = drain(cursor);
    // The text has 22 units: 18 letters and digits, two for the pair, the lone surrogate and the
    // z. The pair is one code point and the lone surrogate none, which leaves 20.
    ASSERT_EQ(got.size(), 20u);
    EXPECT_EQ(got[18], 0x1F600u);
    EXPECT_EQ(got[19], CodePoint('z'));
    EXPECT_EQ(cursor.getCount(), 20);
    cursor.seek(noPosition);  // uses the learnt count
    EXPECT_FALSE(cursor.next());
}

TEST(CCharCursor, PositionsAndSeekWithinAndOutsideTheBuffer) {
    const String s = test::utf8("\xC3\xA9\xC3\xA9xyz");
    CCharCursor cursor(*s);
    ASSERT_TRUE(cursor.next());
    ASSERT_TRUE(cursor.next());
    // Each é takes two bytes, so the second one is character 1 at byte 2, and x follows as
    // character 2 at byte 4. The y sought below is character 3 at byte 5.
    EXPECT_EQ(cursor.position(), (StringPosition{1, 2}));
    EXPECT_EQ(cursor.positionAfter(), (StringPosition{2, 4}));
    cursor.seek(StringPosition{3, 5});
    ASSERT_TRUE(cursor.next());
    EXPECT_EQ(cursor.current(), CodePoint('y'));
    cursor.rewind();
    ASSERT_TRUE(cursor.next());
    EXPECT_EQ(cursor.current(), 0xE9u);
}

TEST(CCharCursor, BackwardFromTheEnd) {
    const String s = test::utf8("abc");
    // The last argument, false, makes the cursor run backwards, and without a start position it
    // begins at the end.
    CCharCursor cursor(s->getData(), s->getByteLength(), s->getEncoding().get(), nullptr, s->getLength(),
                       false);
    EXPECT_EQ(cursor.getCount(), 3);
    EXPECT_EQ(drain(cursor), (std::vector<CodePoint>{'c', 'b', 'a'}));
}

TEST(CCharCursor, ForwardFromTheEndReadsNothing) {
    const String s = test::utf8("abc");
    const StringPosition end = noPosition;
    CCharCursor cursor(*s, &end);
    EXPECT_FALSE(cursor.next());
    // The count runs from the start position, so it is 0 although the string has three characters.
    EXPECT_EQ(cursor.getCount(), 0);
}

// A start or a seek outside the bytes is the end, in both directions, and reads nothing outside
// them: the text lies against memory that cannot be read.
TEST(CCharCursor, AStartOutsideTheBytesIsTheEnd) {
    for (const auto guard : {test::GuardedString::guardAfter, test::GuardedString::guardBefore}) {
        const test::GuardedString s(test::utf8("abc"), guard);
        for (const StringPosition start :
             {StringPosition{1, -5}, StringPosition{1, 99}, StringPosition{-3, 1}}) {
            CCharCursor forwards(*s.get(), &start);
            EXPECT_FALSE(forwards.next()) << start;
            CCharCursor backwards(s->getData(), s->getByteLength(), s->getEncoding().get(), &start, -1,
                                  false);
            // For a backward walk the end is where reading begins, so a bad start gives the whole
            // text instead of nothing.
            EXPECT_EQ(drain(backwards), (std::vector<CodePoint>{'c', 'b', 'a'})) << start;
            backwards.seek(start);
            EXPECT_EQ(drain(backwards), (std::vector<CodePoint>{'c', 'b', 'a'})) << start;
        }
    }
}

TEST(CCharCursor, SetsWriteTheirCountedLengthBack) {
    WCharArrayArg wide{L"xyz", -1};
    Latin1CharArrayArg latin1{"ab", -1};
    const std::uint32_t units[] = {'p', 0x10400, 0};
    UTF32CharArrayArg utf32{units, -1};
    CCharCursor a(wide);
    CCharCursor b(latin1);
    CCharCursor c(utf32);
    // The lengths are stored by the constructors, before anything is read, and leave the
    // terminator out.
    EXPECT_EQ(wide.length, 3);
    EXPECT_EQ(latin1.length, 2);
    EXPECT_EQ(utf32.length, 2);
    EXPECT_EQ(drain(c), (std::vector<CodePoint>{'p', 0x10400}));
}

}  // namespace
}  // namespace vora
