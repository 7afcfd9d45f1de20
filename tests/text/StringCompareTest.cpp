/*
 * Checks that strings hash, compare and collate by their characters, whatever encoding holds them.
 * The tables give their texts in UTF-8; inEncoding rebuilds the receiver in each encoding, and
 * forEachTextKind hands the argument over in each kind of text, so one row exercises many
 * overloads. Starts are given both as an index and as a StringPosition taken from the same
 * receiver, and both must agree. The collation tests depend on the process being in the C locale
 * and assert that first. The last test places the receiver's bytes against unreadable memory, so a
 * stray read ends the run.
 */
#include <gtest/gtest.h>

#include <vector>

#include <clocale>
#include <cstdint>

#include "support/guardedString.h"
#include "support/textKinds.h"
#include "support/textSupport.h"
#include "vora/text/CharEncodings.h"
#include "vora/text/StringClasses.h"

namespace vora {
namespace {

using test::allEncodings;
using test::encodingName;
using test::forEachTextKind;
using test::inEncoding;

// The hash is worked out from code points, not from stored bytes, so a text has one hash in
// whatever encoding it is held. The numbers are fixed results: a change of the hash function has
// to change this table too.
TEST(StringCompare, HashIsTheSameInEveryEncoding) {
    const struct {
        const char* text;
        int hash;
    } cases[] = {
        {"", 0},
        {"a", 97},
        {"ab", 882},
        {"abc", 6959},
        {"hello", 414791},
        {"hello world, hello", 1484020608},  // long enough for the 31-bit mask to change later steps
    };
    for (const std::uint32_t id : allEncodings) {
        SCOPED_TRACE(encodingName(id));
        for (const auto& [text, hash] : cases) EXPECT_EQ(inEncoding(id, text)->hashCode(), hash) << text;
    }
    // The null string must hash like "", because the two compare as equal and equal strings need
    // equal hashes.
    EXPECT_EQ(String(nullStringTag)->hashCode(), 0);
    // Five UTF-8 bytes against three wide units, but the same three code points on both sides.
    EXPECT_EQ(test::utf8("\xC3\xA9t\xC3\xA9")->hashCode(), String(L"\u00e9t\u00e9")->hashCode());
}

// One table for compare, equals and their IgnoreCase twins, run for every receiver encoding, every
// argument kind and both start forms.
TEST(StringCompare, CompareAndEquals) {
    const struct {
        const char* receiver;
        const char* argument;
        // Index of the receiver's first compared character, counted in code points. The argument
        // is read from its beginning regardless.
        int start;
        // At most this many characters of each side count, and -1 means no limit. With "abcdef"
        // and "abc" a limit of 3 gives 0, while a limit of 5 sets "abcde" against "abc" and gives
        // 1.
        int maxCount;
        // The exact result, -1, 0 or 1, and not just its sign. The expectation for equals is
        // derived from it.
        int compare;
        // Folding can turn the order round: 'B' (66) is below 'a' (97), but as 'b' (98) it is
        // above.
        int compareIgnoreCase;
    } cases[] = {
        {"abc", "abc", 0, -1, 0, 0},
        {"abc", "abd", 0, -1, -1, -1},
        {"abd", "abc", 0, -1, 1, 1},
        {"ab", "abc", 0, -1, -1, -1},
        {"abc", "ab", 0, -1, 1, 1},
        {"", "", 0, -1, 0, 0},
        {"", "a", 0, -1, -1, -1},
        {"hello", "llo", 2, -1, 0, 0},
        {"hello", "LLO", 2, -1, 1, 0},
        // Code-point order, not the alphabet's: 'é' sorts above 'z', 'B' below 'a'.
        {"\xC3\xA9", "z", 0, -1, 1, 1},
        {"B", "a", 0, -1, -1, 1},
        {"a", "B", 0, -1, 1, -1},
        {"STRASSE", "strasse", 0, -1, -1, 0},
        {"\xC3\x89t\xC3\xA9", "\xC3\xA9T\xC3\x89", 0, -1, -1, 0},  // É and é fold together
        {"stra\xC3\x9F"
         "e",
         "strasse", 0, -1, 1, 1},  // no full case mapping for ß
        // maxCount limits both sides; an argument shorter than the limit must end with the receiver.
        {"abcdef", "abcxyz", 0, 3, 0, 0},
        {"abcdef", "abc", 0, 3, 0, 0},
        {"abcdef", "abc", 0, 5, 1, 1},
        {"abc", "xyz", 0, 0, 0, 0},
        {"abc", "xyz", 0, -5, 0, 0},  // any other negative limit compares nothing
        {"abcdef", "cdx", 2, 2, 0, 0},
        // A start at the end reads the receiver as empty text: index = length, -1, or wrong ones.
        {"abc", "", 3, -1, 0, 0},
        {"abc", "a", 3, -1, -1, -1},
        {"abc", "", -1, -1, 0, 0},
        {"abc", "c", -1, -1, -1, -1},
        {"abc", "", 4, -1, 0, 0},
        {"abc", "c", 99, -1, -1, -1},
        {"abc", "", -7, -1, 0, 0},
    };
    for (const std::uint32_t id : allEncodings) {
        SCOPED_TRACE(encodingName(id));
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << '"' << c.receiver << "\" against \"" << c.argument
                                            << "\" from " << c.start << ", maxCount " << c.maxCount);
            const String r = inEncoding(id, c.receiver);
            // A position holds a byte offset beside the index, so it has to come from this very
            // receiver in its present encoding. Index 2 is byte 2 in a UTF-8 "hello", but byte 4
            // in UTF-16.
            const StringPosition start = r->getPosition(c.start);
            // The lambda is generic because s has a different type for each kind of text, which
            // makes the same eight calls reach different overloads.
            forEachTextKind(c.argument, [&](auto s) {
                EXPECT_EQ(r->compare(s, c.start, c.maxCount), c.compare);
                EXPECT_EQ(r->compare(s, start, c.maxCount), c.compare);
                EXPECT_EQ(r->compareIgnoreCase(s, c.start, c.maxCount), c.compareIgnoreCase);
                EXPECT_EQ(r->compareIgnoreCase(s, start, c.maxCount), c.compareIgnoreCase);
                // Equality has no column of its own: it must hold exactly where compare gives 0,
                // also when the limit is 0 and nothing is compared.
                EXPECT_EQ(r->equals(s, c.start, c.maxCount), c.compare == 0);
                EXPECT_EQ(r->equals(s, start, c.maxCount), c.compare == 0);
                EXPECT_EQ(r->equalsIgnoreCase(s, c.start, c.maxCount), c.compareIgnoreCase == 0);
                EXPECT_EQ(r->equalsIgnoreCase(s, start, c.maxCount), c.compareIgnoreCase == 0);
            });
        }
    }
}

// A prefix is looked for at the start given, a suffix at the receiver's end. As a wrong start is
// taken as the end, "hello" from 42 starts with "" but not with "o".
TEST(StringCompare, StartsWithAndEndsWith) {
    const struct {
        const char* receiver;
        const char* argument;
        // Used by the two prefix columns only. In the row with "o" from 5 no characters are left
        // for a prefix, yet the suffix still matches.
        int start;
        bool startsWith;
        bool startsWithIgnoreCase;
        bool endsWith;
        bool endsWithIgnoreCase;
    } cases[] = {
        {"hello", "he", 0, true, true, false, false},
        {"hello", "HE", 0, false, true, false, false},
        {"hello", "llo", 2, true, true, true, true},
        {"hello", "LLO", 2, false, true, false, true},
        {"hello", "hello!", 0, false, false, false, false},  // longer than the receiver
        {"hello", "", 0, true, true, true, true},
        {"hello", "", 5, true, true, true, true},  // an empty prefix also at the end
        {"hello", "", -1, true, true, true, true},
        {"hello", "o", 5, false, false, true, true},
        {"hello", "o", 42, false, false, true, true},
        {"", "", 0, true, true, true, true},
        {"", "a", 0, false, false, false, false},
        {"na\xC3\xAFve", "\xC3\x8FVE", 2, false, true, false, true},
    };
    for (const std::uint32_t id : allEncodings) {
        SCOPED_TRACE(encodingName(id));
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << '"' << c.receiver << "\" with \"" << c.argument << "\" from " << c.start);
            const String r = inEncoding(id, c.receiver);
            const StringPosition start = r->getPosition(c.start);
            forEachTextKind(c.argument, [&](auto s) {
                EXPECT_EQ(r->startsWith(s, c.start), c.startsWith);
                EXPECT_EQ(r->startsWith(s, start), c.startsWith);
                EXPECT_EQ(r->startsWithIgnoreCase(s, c.start), c.startsWithIgnoreCase);
                EXPECT_EQ(r->startsWithIgnoreCase(s, start), c.startsWithIgnoreCase);
                // There is no start to pass here, so these two calls stand outside the pairs of
                // index and position.
                EXPECT_EQ(r->endsWith(s), c.endsWith);
                EXPECT_EQ(r->endsWithIgnoreCase(s), c.endsWithIgnoreCase);
            });
        }
    }
}

// A wide argument holds U+1F600 as two units, while the receiver holds it as four UTF-8 bytes.
// Both must be decoded to one code point before they are compared.
TEST(StringCompare, WideArgumentsMaySpanSurrogatePairs) {
    const String r = test::utf8("x\xF0\x9F\x98\x80y");  // x U+1F600 y
    EXPECT_EQ(r->compare(L"x\U0001F600y", 0, -1), 0);
    EXPECT_TRUE(r->endsWith(L"\U0001F600y"));
    // Index 1 counts code points: it is the place right after the x.
    EXPECT_TRUE(r->startsWith(L"\U0001F600", 1));
    // After the x, 0x1F600 meets 0xFFFF and is greater. Comparing UTF-16 units would set 0xD83D
    // against 0xFFFF and give the opposite order.
    EXPECT_EQ(r->compare(L"x\uFFFF", 0, -1), 1) << "code points compare unsigned, above U+FFFF";
}

TEST(StringCompare, NullEqualsEmptyAndInvalidBytesAreSkipped) {
    const String null(nullStringTag);
    const String empty;
    EXPECT_TRUE(null->equals(empty.get(), 0, -1));
    EXPECT_TRUE(empty->equals(null.get(), 0, -1));
    EXPECT_EQ(null->compare("", 0, -1), 0);

    // The literal is split because a hex escape takes in as many hex digits as follow, and 'b' is
    // one. The byte 0xFF can't occur in UTF-8, so the three bytes count as two characters.
    const String broken = newObject<CUTF8String>(
        "a\xFF"
        "b",
        -1, -1, CString::copyStorage);
    ASSERT_EQ(broken->getLength(), 2);
    EXPECT_TRUE(broken->equals("ab", 0, -1));
    EXPECT_TRUE(broken->endsWith(L"b"));
    EXPECT_EQ(broken->hashCode(), test::utf8("ab")->hashCode());
    // 0xD800 opens a surrogate pair, but 'b' can't close one. The lone unit is skipped as the bad
    // byte was above, which leaves "ab".
    const wchar_t loneSurrogate[] = {L'a', 0xD800, L'b', 0};
    EXPECT_TRUE(test::utf8("ab")->equals(loneSurrogate, 0, -1));
}

TEST(StringCompare, CompareToAgreesWithCompareAndNeverEqualsAnotherKind) {
    const String abc = test::utf8("abc");
    const String abd(L"abd");
    EXPECT_EQ(abc->compareTo(abd.get()), -1);
    EXPECT_EQ(abd->compareTo(abc.get()), 1);
    // The encoding takes no part in the order: UTF-8 and UTF-32 copies of a text compare as 0.
    EXPECT_EQ(abc->compareTo(inEncoding(utf32EncodingId, "abc").get()), 0);
    // An object that isn't a string at all. The result must differ from 0, and must be the same
    // for "abc" and for "", which shows that the text isn't looked at.
    const P<const ICharEncoding> notAString = CUTF8CharEncoding::get();
    const int order = abc->compareTo(notAString.get());
    EXPECT_NE(order, 0);
    EXPECT_EQ(test::utf8("")->compareTo(notAString.get()), order) << "the order of types, not of texts";
}

TEST(StringCompare, CollateFollowsTheCLocale) {
    // With a null name setlocale only reports the current locale. The signs expected below hold
    // for the C locale, where 'B' sorts before 'a', and may differ in others.
    ASSERT_STREQ(std::setlocale(LC_COLLATE, nullptr), "C");
    const String r = test::utf8("abc");
    EXPECT_EQ(r->collate(L"abc"), 0);
    EXPECT_LT(r->collate(L"abd"), 0);
    EXPECT_GT(r->collate("abb"), 0);
    EXPECT_LT(r->collate(String(L"b").get()), 0);
    // The casts choose the overload, since a bare nullptr would fit more than one pointer type.
    EXPECT_GT(r->collate(static_cast<const IString*>(nullptr)), 0) << "null reads as the null string";
    EXPECT_GT(r->collate(static_cast<const char*>(nullptr)), 0);
    EXPECT_EQ(String(nullStringTag)->collate(L""), 0);
    EXPECT_LT(test::utf8("B")->collate(L"a"), 0);

    // The narrow form reads the code page, where compare reads Latin-1.
    const char byte[] = "\x80";
    // What 0x80 stands for depends on the code page of the machine, so the test asks a code page
    // string instead of naming a character. Borrowing is enough, as the array outlives the
    // temporary string.
    const CodePoint inCodePage =
        String(newObject<CCPString>(byte, -1, -1, CString::borrowStorage))->charAt(0);
    const std::uint32_t units[] = {inCodePage, 0};
    const String same = newObject<CUTF32String>(units, -1, CString::copyStorage);
    EXPECT_EQ(same->collate(byte), 0);
    // Under code page 1252, for instance, the byte is U+20AC: collate finds it equal, while
    // compare reads U+0080 and finds a difference. Only a code page that maps the byte to U+0080
    // makes both agree.
    EXPECT_EQ(same->compare(byte, 0, -1) == 0, inCodePage == 0x80);
}

// Both sides are lower-cased before collation; in the C locale that is code-point order.
TEST(StringCompare, CollateIgnoreCaseFoldsBothSides) {
    ASSERT_STREQ(std::setlocale(LC_COLLATE, nullptr), "C");
    const String r = test::utf8("B");
    // Without folding "B" sorts below "a", so the opposite sign in the next checks can come only
    // from lower-casing.
    ASSERT_LT(r->collate(L"a"), 0);
    EXPECT_GT(r->collateIgnoreCase(L"a"), 0);
    EXPECT_GT(r->collateIgnoreCase("a"), 0);
    EXPECT_GT(r->collateIgnoreCase(String(L"a").get()), 0);
    EXPECT_LT(r->collateIgnoreCase(L"c"), 0);
    EXPECT_EQ(test::utf8("HeLLo")->collateIgnoreCase(L"hEllO"), 0);
    // Folding reaches beyond ASCII, and the two sides are held in different encodings.
    EXPECT_EQ(test::utf8("\xC3\x89T\xC3\x89")->collateIgnoreCase(L"\u00e9t\u00e9"), 0);
    EXPECT_GT(r->collateIgnoreCase(static_cast<const wchar_t*>(nullptr)), 0)
        << "null reads as the null string";
    EXPECT_GT(r->collateIgnoreCase(static_cast<const char*>(nullptr)), 0);
    EXPECT_GT(r->collateIgnoreCase(static_cast<const IString*>(nullptr)), 0);
}

// Wrong starts, fields in range or not, are taken as the end, and nothing is read outside the
// receiver, whose bytes lie against memory that cannot be read.
TEST(StringCompare, WrongStartsReadNothingOutsideTheString) {
    for (const std::uint32_t id : allEncodings) {
        SCOPED_TRACE(encodingName(id));
        // Guarding one side at a time catches both directions: reads past the last byte and reads
        // before the first.
        for (const auto guard : {test::GuardedString::guardAfter, test::GuardedString::guardBefore}) {
            const test::GuardedString r(inEncoding(id, "x\xC3\xA9y"), guard);
            // Three characters take 3 bytes in Latin-1, 4 in UTF-8, 6 in UTF-16 and 12 in UTF-32,
            // so which positions are wrong depends on this size.
            const int bytes = r->getByteLength();
            for (const StringPosition start : test::wrongPositionsOfThree(bytes)) {
                SCOPED_TRACE(testing::Message() << "start " << start);
                EXPECT_EQ(r->compare("", start, -1), 0);
                // The receiver does end in 'y', so a start wrongly resolved to that character
                // would give 0 here. Taken as the end, it leaves empty text, which is less.
                EXPECT_EQ(r->compare("y", start, -1), -1);
                // The limit of 7 goes beyond both texts and must not lead the reading on past the
                // end.
                EXPECT_EQ(r->compare("\xFF", start, 7), -1);
                EXPECT_TRUE(r->equals("", start, -1));
                EXPECT_FALSE(r->equals(L"y", start, -1));
                EXPECT_TRUE(r->startsWith("", start));
                EXPECT_FALSE(r->startsWith("y", start));
            }
            // Index 3 is the true end of the three characters. The others lie outside and must
            // behave just like it.
            for (const int index : {-7, 3, 4, 99}) {
                EXPECT_EQ(r->compare(L"", index, -1), 0) << index;
                EXPECT_EQ(r->compare(L"y", index, 1000), -1) << index;
            }
            EXPECT_TRUE(r->endsWith("\xE9y"));
            // One character longer than the receiver, with the rest matching. A search that
            // stepped back from the end without checking the length would read the byte before the
            // first.
            EXPECT_FALSE(r->endsWith("wx\xE9y"));
            EXPECT_EQ(r->hashCode(), inEncoding(id, "x\xC3\xA9y")->hashCode());
        }
    }
}

}  // namespace
}  // namespace vora
