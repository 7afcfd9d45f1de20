#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "../../vora/src/vora/text/stringAlgorithms.h"
#include "support/guardedString.h"
#include "support/textKinds.h"
#include "support/textSupport.h"
#include "vora/text/StringClasses.h"

namespace vora {
namespace {

using test::allEncodings;
using test::encodingName;
using test::forEachListKind;
using test::forEachSetKind;
using test::forEachTextKind;
using test::inEncoding;

/// The position of an index of r, noPosition for -1.
StringPosition at(const String& r, int index) {
    return index < 0 ? noPosition : r->getPosition(index);
}

const CString& asCString(const String& s) {
    return dynamic_cast<const CString&>(*s);
}

// 40 code points, two runs of the alphabet's first 20 letters: longer than the cursor's buffer.
constexpr const char* twoRuns = "abcdefghijklmnopqrstabcdefghijklmnopqrst";

// The forward and backward text searches of every receiver encoding, every needle kind and both start
// forms. The code page cannot step backwards, so its findLast takes the forward path.
TEST(StringSearch, FindText) {
    const struct {
        const char* receiver;
        const char* needle;
        int start;
        int find;
        int findIgnoreCase;
    } cases[] = {
        {"hello world", "o", 0, 4, 4},
        {"hello world", "o", 5, 7, 7},
        {"hello world", "z", 0, -1, -1},
        {"hello", "lo", 0, 3, 3},
        {"hello", "LO", 0, -1, 3},
        {"hello", "hello", 0, 0, 0},
        {"aaab", "aab", 0, 1, 1},  // a partial match at 0 does not hide the match at 1
        {"abababc", "ababc", 0, 2, 2},
        {"\xC3\xA9\xC3\xA9x", "x", 0, 2, 2},
        {"\xC3\x89\xC3\x89X", "\xC3\xA9x", 0, -1, 1},
        {twoRuns, "abcdefghijklmnopqrstu", 0, -1, -1},
        {twoRuns, "pqrstabcdefghijklmnopq", 0, 15, 15},
        // The empty needle is found at the start itself; the end is a start, -1 is none.
        {"hello", "", 2, 2, 2},
        {"hello", "", 5, 5, 5},
        {"hello", "", 9, 5, 5},
        {"hello", "", -1, -1, -1},
        {"hello", "", -4, -1, -1},
        {"", "", 0, 0, 0},
        // Needles longer than the rest of the receiver, and starts at the end.
        {"hello", "llox", 0, -1, -1},
        {"hello", "lo", 4, -1, -1},
        {"hello", "o", -1, -1, -1},
        {"hello", "o", 5, -1, -1},
        {"", "a", 0, -1, -1},
    };
    for (const std::uint32_t id : allEncodings) {
        SCOPED_TRACE(encodingName(id));
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << '"' << c.needle << "\" in \"" << c.receiver << "\" from " << c.start);
            const String r = inEncoding(id, c.receiver);
            const StringPosition start = r->getPosition(c.start);
            forEachTextKind(c.needle, [&](auto s) {
                EXPECT_EQ(r->find(s, c.start), at(r, c.find));
                EXPECT_EQ(r->find(s, start), at(r, c.find));
                EXPECT_EQ(r->findIgnoreCase(s, c.start), at(r, c.findIgnoreCase));
                EXPECT_EQ(r->findIgnoreCase(s, start), at(r, c.findIgnoreCase));
            });
        }
    }
}

TEST(StringSearch, FindLastText) {
    const struct {
        const char* receiver;
        const char* needle;
        int start;
        int findLast;
        int findLastIgnoreCase;
    } cases[] = {
        {"aaaa", "aa", -1, 2, 2},  // overlapping matches are visited
        {"aaaa", "aa", 1, 1, 1},
        {"aaaa", "AA", -1, -1, 2},
        {"aaaa", "", -1, 4, 4},
        {"aaaa", "", 2, 2, 2},
        {"aaaa", "", 9, 4, 4},
        {"hello", "l", -1, 3, 3},
        {"hello", "l", 2, 2, 2},
        {"hello", "l", 1, -1, -1},
        {"hello", "lo", -1, 3, 3},
        {"hello", "HE", 0, -1, 0},
        {"hello", "hello!", -1, -1, -1},
        {"", "", -1, 0, 0},
        {"", "a", -1, -1, -1},
        {"\xC3\xA9t\xC3\xA9", "\xC3\x89", -1, -1, 2},
        {twoRuns, "abcdefghijklmnopqrst", -1, 20, 20},
        {twoRuns, "abcdefghijklmnopqrst", 19, 0, 0},
        {twoRuns, "ABCDEFGHIJKLMNOPQRSTA", -1, -1, 0},
    };
    for (const std::uint32_t id : allEncodings) {
        SCOPED_TRACE(encodingName(id));
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << '"' << c.needle << "\" in \"" << c.receiver << "\" from " << c.start);
            const String r = inEncoding(id, c.receiver);
            const StringPosition start = r->getPosition(c.start);
            forEachTextKind(c.needle, [&](auto s) {
                EXPECT_EQ(r->findLast(s, c.start), at(r, c.findLast));
                EXPECT_EQ(r->findLast(s, start), at(r, c.findLast));
                EXPECT_EQ(r->findLastIgnoreCase(s, c.start), at(r, c.findLastIgnoreCase));
                EXPECT_EQ(r->findLastIgnoreCase(s, start), at(r, c.findLastIgnoreCase));
            });
        }
    }
}

TEST(StringSearch, FindCodePoint) {
    const struct {
        const char* receiver;
        CodePoint c;
        int start;
        int find;
        int findIgnoreCase;
        int findLast;
        int findLastIgnoreCase;
    } cases[] = {
        {"hello world", 'o', 0, 4, 4, -1, -1},
        {"hello world", 'o', -1, -1, -1, 7, 7},
        {"hello world", 'o', 5, 7, 7, 4, 4},
        {"hello world", 'z', 0, -1, -1, -1, -1},
        {"hello", 'L', 0, -1, 2, -1, -1},
        {"hello", 'L', -1, -1, -1, -1, 3},
        {"hello", 'l', 2, 2, 2, 2, 2},
        {"hello", 'l', 1, 2, 2, -1, -1},
        // Forwards -1 and the end find nothing; backwards they bound nothing.
        {"hello", 'l', -1, -1, -1, 3, 3},
        {"hello", 'l', 5, -1, -1, 3, 3},
        {"hello", 'l', 9, -1, -1, 3, 3},
        {"hello", 'h', -3, -1, -1, 0, 0},
        {"\xC3\x89t\xC3\xA9", 0xE9, 0, 2, 0, -1, 0},
        {"\xC3\x89t\xC3\xA9", 0xE9, -1, -1, -1, 2, 2},
        {"\xC3\x89t\xC3\xA9", 0xC9, 1, -1, 2, 0, 0},
        {"", 'a', 0, -1, -1, -1, -1},
        {twoRuns, 't', 0, 19, 19, -1, -1},
        {twoRuns, 't', -1, -1, -1, 39, 39},
        {twoRuns, 'a', 35, -1, -1, 20, 20},
    };
    for (const std::uint32_t id : allEncodings) {
        SCOPED_TRACE(encodingName(id));
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "U+" << std::hex << c.c << std::dec << " in \"" << c.receiver
                                            << "\" from " << c.start);
            const String r = inEncoding(id, c.receiver);
            const StringPosition start = r->getPosition(c.start);
            EXPECT_EQ(r->find(c.c, c.start), at(r, c.find));
            EXPECT_EQ(r->find(c.c, start), at(r, c.find));
            EXPECT_EQ(r->findIgnoreCase(c.c, c.start), at(r, c.findIgnoreCase));
            EXPECT_EQ(r->findIgnoreCase(c.c, start), at(r, c.findIgnoreCase));
            EXPECT_EQ(r->findLast(c.c, c.start), at(r, c.findLast));
            EXPECT_EQ(r->findLast(c.c, start), at(r, c.findLast));
            EXPECT_EQ(r->findLastIgnoreCase(c.c, c.start), at(r, c.findLastIgnoreCase));
            EXPECT_EQ(r->findLastIgnoreCase(c.c, start), at(r, c.findLastIgnoreCase));
        }
    }
}

TEST(StringSearch, PositionsCarryTheByteOffsetOfTheEncoding) {
    const struct {
        std::uint32_t id;
        StringPosition x;
    } cases[] = {
        {utf8EncodingId, {2, 4}},   {utf16EncodingId, {2, 4}},    {utf32EncodingId, {2, 8}},
        {latin1EncodingId, {2, 2}}, {codePageEncodingId, {2, 2}},
    };
    for (const auto& [id, x] : cases) {
        const String r = inEncoding(id, "\xC3\xA9\xC3\xA9x");
        EXPECT_EQ(r->find('x', 0), x) << encodingName(id);
        EXPECT_EQ(r->findLast(L"x", -1), x) << encodingName(id);
    }
    const String wide(L"\U0001F600\U0001F600x");
    EXPECT_EQ(wide->find(CodePoint(0x1F600), 1), (StringPosition{1, 4}));
    EXPECT_EQ(wide->findLast(CodePoint(0x1F600), -1), (StringPosition{1, 4}));
    EXPECT_EQ(wide->find(L"\U0001F600x", 0), (StringPosition{1, 4}));
}

// The earliest match wins, among equal starts the earlier item (not the longer); backwards the
// latest match wins.
TEST(StringSearch, FindAnyOfAList) {
    const struct {
        const char* receiver;
        std::vector<const char*> items;
        int start;
        bool ignoreCase;
        int find;
        int findMatched;
        int findLast;
        int findLastMatched;
    } cases[] = {
        {"abcd", {"cd", "b", "bc"}, 0, false, 1, 1, -1, -1},
        {"abcd", {"cd", "b", "bc"}, -1, false, -1, -1, 2, 0},
        {"abcd", {"cd", "b", "bc"}, 1, false, 1, 1, 1, 1},
        {"abcd", {"x"}, 0, false, -1, -1, -1, -1},
        {"abcd", {}, 0, false, -1, -1, -1, -1},
        {"hello", {"l", "ll"}, 0, false, 2, 0, -1, -1},
        {"hello", {"ll", "l"}, 0, false, 2, 0, -1, -1},
        {"hello", {"l", "ll"}, -1, false, -1, -1, 3, 0},
        {"hello", {"ll", "l"}, -1, false, -1, -1, 3, 1},
        {"hello", {"ll", "l"}, 2, false, 2, 0, 2, 0},
        {"abcd", {"", "a"}, 2, false, 2, 0, 2, 0},  // an empty item matches at the start itself
        {"ABCD", {"cd", "b"}, 0, false, -1, -1, -1, -1},
        {"ABCD", {"cd", "b"}, 0, true, 1, 1, -1, -1},
        {"ABCD", {"cd", "b"}, -1, true, -1, -1, 2, 0},
        {twoRuns, {"tab", "st"}, 0, false, 18, 1, -1, -1},
        {twoRuns, {"tab", "st"}, -1, false, -1, -1, 38, 1},
    };
    for (const std::uint32_t id : allEncodings) {
        SCOPED_TRACE(encodingName(id));
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "case from " << c.start << " in \"" << c.receiver << '"'
                                            << (c.ignoreCase ? " ignoring case" : ""));
            const String r = inEncoding(id, c.receiver);
            const StringPosition start = r->getPosition(c.start);
            forEachListKind(c.items, [&](auto& list) {
                int matched = 99;
                EXPECT_EQ(c.ignoreCase ? r->findAnyIgnoreCase(list, c.start, &matched)
                                       : r->findAny(list, c.start, &matched),
                          at(r, c.find));
                EXPECT_EQ(matched, c.findMatched);
                EXPECT_EQ(list.count, static_cast<int>(c.items.size())) << "the count is written back";
                matched = 99;
                EXPECT_EQ(c.ignoreCase ? r->findAnyIgnoreCase(list, start, &matched)
                                       : r->findAny(list, start, &matched),
                          at(r, c.find));
                EXPECT_EQ(matched, c.findMatched);
                matched = 99;
                EXPECT_EQ(c.ignoreCase ? r->findLastAnyIgnoreCase(list, c.start, &matched)
                                       : r->findLastAny(list, c.start, &matched),
                          at(r, c.findLast));
                EXPECT_EQ(matched, c.findLastMatched);
                matched = 99;
                EXPECT_EQ(c.ignoreCase ? r->findLastAnyIgnoreCase(list, start, nullptr)
                                       : r->findLastAny(list, start, nullptr),
                          at(r, c.findLast));
            });
        }
    }
}

TEST(StringSearch, FindAnyOfASet) {
    const struct {
        const char* receiver;
        const char* members;
        int start;
        bool ignoreCase;
        int find;
        int findMatched;
        int findLast;
        int findLastMatched;
    } cases[] = {
        {"abcd", "dcb", 0, false, 1, 2, -1, -1},
        {"abcd", "dcb", -1, false, -1, -1, 3, 0},
        {"abcd", "dcb", 2, false, 2, 1, 2, 1},
        {"abcd", "DCB", -1, false, -1, -1, -1, -1},
        {"abcd", "DCB", 0, true, 1, 2, -1, -1},
        {"abcd", "DCB", -1, true, -1, -1, 3, 0},
        {"abcd", "", 0, false, -1, -1, -1, -1},
        {"abcd", "xa", -1, false, -1, -1, 0, 1},
        {"abcd", "bb", 1, false, 1, 0, 1, 0},  // the first of equal members
        {"a\xC3\x89"
         "b",
         "\xC3\xA9", 1, true, 1, 0, 1, 0},
        {twoRuns, "ts", 0, false, 18, 1, -1, -1},
        {twoRuns, "ts", -1, false, -1, -1, 39, 0},
        {twoRuns, "a", 39, false, -1, -1, 20, 0},
    };
    for (const std::uint32_t id : allEncodings) {
        SCOPED_TRACE(encodingName(id));
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "[" << c.members << "] from " << c.start << " in \""
                                            << c.receiver << '"' << (c.ignoreCase ? " ignoring case" : ""));
            const String r = inEncoding(id, c.receiver);
            const StringPosition start = r->getPosition(c.start);
            forEachSetKind(c.members, [&](auto& set) {
                int matched = 99;
                EXPECT_EQ(c.ignoreCase ? r->findAnyIgnoreCase(set, c.start, &matched)
                                       : r->findAny(set, c.start, &matched),
                          at(r, c.find));
                EXPECT_EQ(matched, c.findMatched);
                EXPECT_EQ(c.ignoreCase ? r->findAnyIgnoreCase(set, start, nullptr)
                                       : r->findAny(set, start, nullptr),
                          at(r, c.find));
                matched = 99;
                EXPECT_EQ(c.ignoreCase ? r->findLastAnyIgnoreCase(set, c.start, &matched)
                                       : r->findLastAny(set, c.start, &matched),
                          at(r, c.findLast));
                EXPECT_EQ(matched, c.findLastMatched);
                EXPECT_EQ(c.ignoreCase ? r->findLastAnyIgnoreCase(set, start, nullptr)
                                       : r->findLastAny(set, start, nullptr),
                          at(r, c.findLast));
            });
        }
    }
}

// The scans on which the trims are built, over the whole receiver in both directions.
TEST(StringSearch, FirstAndLastOthers) {
    const struct {
        const char* receiver;
        CodePoint c;
        const char* set;
        bool caseSensitive;
        int first;
        int last;
    } cases[] = {
        {"xxabxx", 'x', "x", true, 2, 3},
        {"XxabxX", 'x', "x", false, 2, 3},
        {"XxabxX", 'x', "x", true, 0, 5},
        {"xxxx", 'x', "x", true, -1, -1},
        {"", 'x', "x", true, -1, -1},
        {"ab", 'x', "x", true, 0, 1},
        {" \t a\tb \t", ' ', " \t", true, 3, 5},
        {"\xC3\x89\xC3\xA9z\xC3\xA9", 0xE9, "\xC3\xA9", false, 2, 2},
    };
    for (const std::uint32_t id : allEncodings) {
        SCOPED_TRACE(encodingName(id));
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << '"' << c.receiver << '"');
            const String r = inEncoding(id, c.receiver);
            if (test::utf8(c.set)->getLength() ==
                1) {  // one member: the code point scans must agree with the set scans
                EXPECT_EQ(findFirstOtherCodePoint(asCString(r), c.c, c.caseSensitive), at(r, c.first));
                EXPECT_EQ(findLastOtherCodePoint(asCString(r), c.c, c.caseSensitive), at(r, c.last));
            }
            forEachSetKind(c.set, [&](auto& set) {
                CCharCursor members = setCursor(set);
                EXPECT_EQ(findFirstNotInSet(asCString(r), members, c.caseSensitive), at(r, c.first));
                EXPECT_EQ(findLastNotInSet(asCString(r), members, c.caseSensitive), at(r, c.last));
            });
        }
    }
}

// The match ranges on which replace is built.
TEST(StringSearch, MatchRanges) {
    for (const std::uint32_t id : allEncodings) {
        SCOPED_TRACE(encodingName(id));
        const String r = inEncoding(id,
                                    "a\xC3\xA9"
                                    "bcd");  // a é b c d
        const CString& s = asCString(r);
        StringPosition from = noPosition;
        StringPosition to = noPosition;
        ASSERT_TRUE(findCodePointRange(s, 0xE9, nullptr, true, from, to));
        EXPECT_EQ(from, at(r, 1));
        EXPECT_EQ(to, at(r, 2));
        ASSERT_TRUE(findCodePointRange(s, 0xC9, nullptr, false, from, to));
        EXPECT_EQ(from, at(r, 1));
        EXPECT_FALSE(findCodePointRange(s, 0xC9, nullptr, true, from, to));
        EXPECT_EQ(from, noPosition);
        const StringPosition pastIt = at(r, 2);
        EXPECT_FALSE(findCodePointRange(s, 0xE9, &pastIt, true, from, to));

        forEachListKind({"cd", "BC", "b"}, [&](auto& list) {
            ASSERT_TRUE(findAnyRange(s, list, nullptr, true, from, to));
            EXPECT_EQ(from, at(r, 2));
            EXPECT_EQ(to, at(r, 3)) << "\"b\" matches first when case counts";
            ASSERT_TRUE(findAnyRange(s, list, nullptr, false, from, to));
            EXPECT_EQ(from, at(r, 2));
            EXPECT_EQ(to, at(r, 4)) << "\"BC\" comes before \"b\" in the list";
            const StringPosition atD = at(r, 4);
            EXPECT_FALSE(findAnyRange(s, list, &atD, true, from, to));
        });
        forEachListKind({"\xC3\xA9"
                         "b"},
                        [&](auto& list) {
                            ASSERT_TRUE(findAnyRange(s, list, nullptr, true, from, to));
                            EXPECT_EQ(to, at(r, 3));
                        });
    }
}

TEST(StringSearch, NullItemsOfACountedListMatchNothing) {
    const String r = test::utf8("abc");
    const wchar_t* wide[] = {nullptr, L"c", nullptr};
    WCharStringListArg wideList{wide, 3};
    int matched = 99;
    EXPECT_EQ(r->findAny(wideList, 0, &matched), (StringPosition{2, 2}));
    EXPECT_EQ(matched, 1);
    IString* strings[] = {nullptr};
    IStringListArg stringList{strings, 1};
    EXPECT_EQ(r->findLastAny(stringList, -1, &matched), noPosition);
    EXPECT_EQ(matched, -1);
    Latin1CharArrayArg noUnits{nullptr, 4};
    EXPECT_EQ(r->findAny(noUnits, 0, &matched), noPosition);
}

// Wrong starts, fields in range or not, are taken as the end, and nothing is read outside the
// receiver, whose bytes lie against memory that cannot be read.
TEST(StringSearch, WrongStartsReadNothingOutsideTheString) {
    for (const std::uint32_t id : allEncodings) {
        SCOPED_TRACE(encodingName(id));
        for (const auto guard : {test::GuardedString::guardAfter, test::GuardedString::guardBefore}) {
            const test::GuardedString g(inEncoding(id, "x\xC3\xA9y"), guard);
            const String& r = g.get();
            const int bytes = r->getByteLength();
            const StringPosition end = at(r, 3);
            for (const StringPosition start : test::wrongPositionsOfThree(bytes)) {
                SCOPED_TRACE(testing::Message() << "start " << start);
                EXPECT_EQ(r->find('y', start), noPosition);
                EXPECT_EQ(r->findLast('x', start), at(r, 0));
                EXPECT_EQ(r->findLast('y', start), at(r, 2));
                forEachTextKind("y", [&](auto s) {
                    EXPECT_EQ(r->find(s, start), noPosition);
                    EXPECT_EQ(r->findLast(s, start), at(r, 2));
                });
                EXPECT_EQ(r->find(L"", start), start.charIndex < 0 ? noPosition : end);
                EXPECT_EQ(r->findLast(L"", start), end);
                forEachSetKind("y", [&](auto& set) {
                    EXPECT_EQ(r->findAny(set, start, nullptr), noPosition);
                    EXPECT_EQ(r->findLastAny(set, start, nullptr), at(r, 2));
                });
                forEachListKind({"zz", "y"}, [&](auto& list) {
                    EXPECT_EQ(r->findAny(list, start, nullptr), noPosition);
                    EXPECT_EQ(r->findLastAny(list, start, nullptr), at(r, 2));
                });
            }
            for (const int index : {-7, 3, 4, 99}) {
                SCOPED_TRACE(testing::Message() << "index " << index);
                EXPECT_EQ(r->find('y', index), noPosition);
                EXPECT_EQ(r->find(L"y", index), noPosition);
                EXPECT_EQ(r->findLast('y', index), at(r, 2));
                EXPECT_EQ(r->findLast(L"y", index), at(r, 2));
            }
            EXPECT_EQ(findLastOtherCodePoint(asCString(r), 'y', true), at(r, 1));
            EXPECT_EQ(findFirstOtherCodePoint(asCString(r), 'x', true), at(r, 1));
        }
    }
}

}  // namespace
}  // namespace vora
