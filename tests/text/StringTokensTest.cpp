#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/guardedString.h"
#include "support/textKinds.h"
#include "support/textSupport.h"
#include "vora/text/CStringSlice.h"
#include "vora/text/String.h"

namespace vora {
namespace {

using test::allEncodings;
using test::encodingName;
using test::forEachListKind;
using test::forEachSetKind;
using test::forEachTextKind;
using test::inEncoding;
using test::toUtf8;

/// A token, and where pos stood after it: the character index, or -1 once it was noPosition.
using Token = std::pair<std::string, int>;
using Tokens = std::vector<Token>;

/// Every token that next gives from the start of s, checking that each is a slice of s and that
/// pos stays a position of s.
template <class Next>
Tokens tokensOf(const IString& s, Next next) {
    Tokens tokens;
    StringPosition pos = startPosition;
    while (P<IString> token = next(pos)) {
        EXPECT_TRUE(dynamic_cast<const CStringSlice*>(token.get()));
        if (pos != noPosition) {
            EXPECT_EQ(pos, s.getPosition(pos.charIndex));
        }
        tokens.emplace_back(toUtf8(token.get()), pos.charIndex);
        if (tokens.size() > 10) {
            ADD_FAILURE() << "the tokens do not end";
            break;
        }
    }
    EXPECT_EQ(pos, noPosition);
    return tokens;
}

// n separators give n + 1 tokens, empty ones included; an empty separator never matches, so the
// whole rest is one token and the walk still ends.
TEST(StringTokens, SplitAtEverySeparator) {
    const struct {
        const char* text;
        const char* separator;
        bool ignoreCase;
        Tokens tokens;
    } cases[] = {
        {"a,b", ",", false, {{"a", 2}, {"b", -1}}},
        {"a,", ",", false, {{"a", 2}, {"", -1}}},
        {"", ",", false, {{"", -1}}},
        {",,", ",", false, {{"", 1}, {"", 2}, {"", -1}}},
        {"x::y", "::", false, {{"x", 3}, {"y", -1}}},
        {"axb", "X", true, {{"a", 2}, {"b", -1}}},
        {"axb", "X", false, {{"axb", -1}}},
        {"a,b", "", false, {{"a,b", -1}}},
    };
    for (std::uint32_t id : allEncodings) {
        for (const auto& [text, separator, ignoreCase, tokens] : cases) {
            SCOPED_TRACE(std::string(encodingName(id)) + " '" + text + "' by '" + separator + "'");
            const String s = inEncoding(id, text);
            forEachTextKind(separator, [&](auto sep) {
                EXPECT_EQ(tokensOf(*s,
                                   [&](StringPosition& pos) {
                                       return ignoreCase ? s->nextTokenIgnoreCase(pos, sep)
                                                         : s->nextToken(pos, sep);
                                   }),
                          tokens);
            });
            if (std::char_traits<char>::length(separator) == 1) {
                const CodePoint c = static_cast<unsigned char>(separator[0]);
                EXPECT_EQ(tokensOf(*s,
                                   [&](StringPosition& pos) {
                                       return ignoreCase ? s->nextTokenIgnoreCase(pos, c)
                                                         : s->nextToken(pos, c);
                                   }),
                          tokens);
            }
        }
    }
}

// A pos of no character of the string reads as its end, a negative one as the end of the walk;
// neither reads outside the string. Fields each in range do not make a pos of the string.
TEST(StringTokens, StartOutsideTheStringEndsTheWalk) {
    for (auto guard : {test::GuardedString::guardAfter, test::GuardedString::guardBefore}) {
        const test::GuardedString s(inEncoding(utf8EncodingId, "a,b"), guard);
        StringPosition pos{99, 99};
        const P<IString> token = s->nextToken(pos, L",");
        ASSERT_TRUE(token);
        EXPECT_TRUE(token->isEmpty());
        EXPECT_EQ(pos, noPosition);
        for (const StringPosition wrong :
             {StringPosition{1, 999}, StringPosition{2, 1}, StringPosition{0, 2}}) {
            pos = wrong;
            const P<IString> rest = s->nextToken(pos, ',');
            ASSERT_TRUE(rest) << wrong;
            EXPECT_TRUE(rest->isEmpty()) << wrong;
            EXPECT_EQ(pos, noPosition) << wrong;
        }
        pos = {2, 2};
        EXPECT_EQ(toUtf8(s->nextToken(pos, ',').get()), "b");
        pos = {-5, 0};
        EXPECT_FALSE(s->nextToken(pos, ','));
        EXPECT_EQ(pos, noPosition);
    }
}

/// The tokens that next gives from the start, with the matched index of each, which is -1 once
/// the walk has ended.
template <class Next>
Tokens tokensAny(Next next) {
    Tokens tokens;
    StringPosition pos = startPosition;
    int matched = 99;
    while (P<IString> token = next(pos, &matched)) {
        tokens.emplace_back(toUtf8(token.get()), matched);
        if (tokens.size() > 10) {
            ADD_FAILURE() << "the tokens do not end";
            break;
        }
    }
    EXPECT_EQ(matched, -1);
    return tokens;
}

// The earliest occurrence of any alternative ends a token; at one start the earlier list item
// wins, and empty items are passed over. Sets report the member's index.
TEST(StringTokens, SplitAtAnyAlternative) {
    const struct {
        const char* text;
        std::vector<const char*> alternatives;
        bool ignoreCase;
        Tokens tokens;  // with the matched index
    } listCases[] = {
        {"xaby", {"ab", "a"}, false, {{"x", 0}, {"y", -1}}},
        {"xaby", {"b", "ab"}, false, {{"x", 1}, {"y", -1}}},
        {"a,b;c", {"", ";", ","}, false, {{"a", 2}, {"b", 1}, {"c", -1}}},
        {"aXbxc", {"x"}, true, {{"a", 0}, {"b", 0}, {"c", -1}}},
        {"abc", {""}, false, {{"abc", -1}}},
    };
    const struct {
        const char* text;
        const char* members;
        bool ignoreCase;
        Tokens tokens;
    } setCases[] = {
        {"a;b,c", ";,", false, {{"a", 0}, {"b", 1}, {"c", -1}}},
        {"a;b,c", ";B,", true, {{"a", 0}, {"", 1}, {"", 2}, {"c", -1}}},
        {"a;b,c", "", false, {{"a;b,c", -1}}},
    };
    for (std::uint32_t id : allEncodings) {
        for (const auto& [text, alternatives, ignoreCase, tokens] : listCases) {
            SCOPED_TRACE(std::string(encodingName(id)) + " '" + text + "'");
            const String s = inEncoding(id, text);
            forEachListKind(alternatives, [&](auto& list) {
                EXPECT_EQ(tokensAny([&](StringPosition& pos, int* matched) {
                              return ignoreCase ? s->nextTokenAnyIgnoreCase(pos, list, matched)
                                                : s->nextTokenAny(pos, list, matched);
                          }),
                          tokens);
                EXPECT_EQ(list.count, static_cast<int>(alternatives.size()));
            });
        }
        for (const auto& [text, members, ignoreCase, tokens] : setCases) {
            SCOPED_TRACE(std::string(encodingName(id)) + " '" + text + "' by '" + members + "'");
            const String s = inEncoding(id, text);
            forEachSetKind(members, [&](auto& set) {
                EXPECT_EQ(tokensAny([&](StringPosition& pos, int* matched) {
                              return ignoreCase ? s->nextTokenAnyIgnoreCase(pos, set, matched)
                                                : s->nextTokenAny(pos, set, matched);
                          }),
                          tokens);
            });
        }
    }
}

// Occurrences never overlap, the next search starting just after a match; an empty text occurs
// nowhere.
TEST(StringCounts, CountOccurrences) {
    const struct {
        const char* text;
        const char* needle;
        int count, countIgnoringCase;
    } cases[] = {
        {"aaaa", "aa", 2, 2}, {"", "x", 0, 0},      {"abc", "", 0, 0},      {"aAbA", "A", 2, 3},
        {"xAx", "x", 2, 2},   {"abab", "BA", 0, 1}, {"abcab", "abc", 1, 1}, {"ab", "abc", 0, 0},
    };
    for (std::uint32_t id : allEncodings) {
        for (const auto& [text, needle, count, countIgnoringCase] : cases) {
            SCOPED_TRACE(std::string(encodingName(id)) + " '" + needle + "' in '" + text + "'");
            const String s = inEncoding(id, text);
            forEachTextKind(needle, [&](auto n) {
                EXPECT_EQ(s->count(n), count);
                EXPECT_EQ(s->countIgnoreCase(n), countIgnoringCase);
            });
            if (std::char_traits<char>::length(needle) == 1) {
                EXPECT_EQ(s->count(CodePoint{static_cast<unsigned char>(needle[0])}), count);
                EXPECT_EQ(s->countIgnoreCase(CodePoint{static_cast<unsigned char>(needle[0])}),
                          countIgnoringCase);
            }
        }

        SCOPED_TRACE(encodingName(id));
        const String s = inEncoding(id, "abcAB");
        forEachSetKind("ab", [&](auto& set) {
            EXPECT_EQ(s->countAny(set), 2);
            EXPECT_EQ(s->countAnyIgnoreCase(set), 4);
        });
        forEachSetKind("", [&](auto& set) { EXPECT_EQ(s->countAny(set), 0); });
        // "ab" at 0 wins over "bc" at 1, which it overlaps; then "AB" only when case is ignored.
        forEachListKind({"", "bc", "ab"}, [&](auto& list) {
            EXPECT_EQ(s->countAny(list), 1);
            EXPECT_EQ(s->countAnyIgnoreCase(list), 2);
        });
    }
}

enum class Ends { both, start, end };

/// The trim of the ends by code point c, in the case-sensitive or the IgnoreCase form.
P<IString> trimmed(const IString& s, Ends ends, bool ignoreCase, CodePoint c) {
    switch (ends) {
        case Ends::both:
            return ignoreCase ? s.trimIgnoreCase(c) : s.trim(c);
        case Ends::start:
            return ignoreCase ? s.trimStartIgnoreCase(c) : s.trimStart(c);
        case Ends::end:
            return ignoreCase ? s.trimEndIgnoreCase(c) : s.trimEnd(c);
    }
    return nullptr;
}

/// The same by the members of a set.
template <class Set>
P<IString> trimmed(const IString& s, Ends ends, bool ignoreCase, Set& set) {
    switch (ends) {
        case Ends::both:
            return ignoreCase ? s.trimAnyIgnoreCase(set) : s.trimAny(set);
        case Ends::start:
            return ignoreCase ? s.trimStartAnyIgnoreCase(set) : s.trimStartAny(set);
        case Ends::end:
            return ignoreCase ? s.trimEndAnyIgnoreCase(set) : s.trimEndAny(set);
    }
    return nullptr;
}

// Trims are new slices, also when nothing is cut; when nothing is left they give an empty string
// in the receiver's encoding, which is not the null string.
TEST(StringTrims, CutAtTheEnds) {
    const struct {
        const char* text;
        Ends ends;
        const char* members;
        bool ignoreCase;
        const char* result;
    } cases[] = {
        {"  ab  ", Ends::both, " ", false, "ab"},
        {"  ab  ", Ends::start, " ", false, "ab  "},
        {"  ab  ", Ends::end, " ", false, "  ab"},
        {"   ", Ends::both, " ", false, ""},
        {"   ", Ends::start, " ", false, ""},
        {"   ", Ends::end, " ", false, ""},
        {"", Ends::both, " ", false, ""},
        {"", Ends::end, " ", false, ""},
        {"ab", Ends::both, " ", false, "ab"},
        {"XxaXx", Ends::both, "x", true, "a"},
        {"XxaXx", Ends::both, "x", false, "XxaX"},
        {"XxaXx", Ends::start, "X", true, "aXx"},
        {"-+a+-b-", Ends::both, "+-", false, "a+-b"},
        {"-+a+-b-", Ends::end, "-+", false, "-+a+-b"},
        {" a ", Ends::both, "", false, " a "},
    };
    for (std::uint32_t id : allEncodings) {
        for (const auto& [text, ends, members, ignoreCase, result] : cases) {
            SCOPED_TRACE(std::string(encodingName(id)) + " '" + text + "' by '" + members + "'");
            const String s = inEncoding(id, text);
            auto expectTrimmed = [&](const P<IString>& t) {
                EXPECT_EQ(toUtf8(t.get()), result);
                EXPECT_NE(t.get(), s.get());
                EXPECT_FALSE(t->isNull());
                EXPECT_EQ(t->getEncodingId(), id);
                EXPECT_EQ(t->getLength(), test::decodedLength(t.get()));
            };
            forEachSetKind(members, [&](auto& set) { expectTrimmed(trimmed(*s, ends, ignoreCase, set)); });
            if (std::char_traits<char>::length(members) == 1) {
                expectTrimmed(
                    trimmed(*s, ends, ignoreCase, CodePoint{static_cast<unsigned char>(members[0])}));
            }
        }
    }
}

// Text built on an empty trim result keeps what the receiver's encoding holds: a Latin-1 empty
// string would turn U+20AC into "?".
TEST(StringTrims, EmptyResultKeepsTheReceiversEncoding) {
    const String empty = inEncoding(utf16EncodingId, "   ")->trim(' ');
    const P<IString> euro = empty->append(L"\u20AC");
    EXPECT_EQ(toUtf8(euro.get()), "\u20AC");
    EXPECT_EQ(euro->getEncodingId(), utf16EncodingId);
    EXPECT_TRUE(empty->isNullTerminated());
}

}  // namespace
}  // namespace vora
