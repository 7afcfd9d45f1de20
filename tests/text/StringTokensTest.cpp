#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/textSupport.h"
#include "vora/text/CStringSlice.h"
#include "vora/text/String.h"

namespace vora {
namespace {

using test::allEncodings;
using test::encodingName;
using test::inEncoding;
using test::toUtf8;
using Texts = std::vector<std::string>;

/// The separator or text of a case in each argument kind; text holds ASCII only.
struct TextArg {
    explicit TextArg(const char* text)
        : latin1(text), wide(text, text + std::strlen(text)), string(test::utf8(text).getP()) {}
    const char* latin1;
    std::wstring wide;
    P<IString> string;
};

enum class Kind { wide, latin1, string, codePoint };
constexpr Kind allKinds[] = {Kind::wide, Kind::latin1, Kind::string, Kind::codePoint};

/// Every token of s, and after each the character index pos moved to (-1 once it is noPosition).
Texts tokensOf(const IString& s, Kind kind, const TextArg& separator, bool ignoreCase,
               std::vector<int>& stops) {
    Texts tokens;
    StringPosition pos = startPosition;
    for (int guard = 0; guard < 100; ++guard) {
        P<IString> token;
        switch (kind) {
            case Kind::wide:
                token = ignoreCase ? s.nextTokenIgnoreCase(pos, separator.wide.c_str())
                                   : s.nextToken(pos, separator.wide.c_str());
                break;
            case Kind::latin1:
                token = ignoreCase ? s.nextTokenIgnoreCase(pos, separator.latin1)
                                   : s.nextToken(pos, separator.latin1);
                break;
            case Kind::string:
                token = ignoreCase ? s.nextTokenIgnoreCase(pos, separator.string.get())
                                   : s.nextToken(pos, separator.string.get());
                break;
            case Kind::codePoint: {
                const CodePoint c = static_cast<unsigned char>(separator.latin1[0]);
                token = ignoreCase ? s.nextTokenIgnoreCase(pos, c) : s.nextToken(pos, c);
                break;
            }
        }
        if (!token) {
            EXPECT_EQ(pos, noPosition);
            return tokens;
        }
        EXPECT_TRUE(dynamic_cast<const CStringSlice*>(token.get()));
        tokens.push_back(toUtf8(token.get()));
        stops.push_back(pos.charIndex);
        if (pos != noPosition) {
            EXPECT_EQ(pos, s.getPosition(pos.charIndex));
        }
    }
    ADD_FAILURE() << "the tokens do not end";
    return tokens;
}

// n separators give n + 1 tokens, empty ones included; an empty separator never matches, so the
// whole rest is one token and the walk still ends.
TEST(StringTokens, SplitAtEverySeparatorInEveryEncodingAndKind) {
    const struct {
        const char* text;
        const char* separator;
        bool ignoreCase;
        Texts tokens;
        std::vector<int> stops;
    } cases[] = {
        {"a,b", ",", false, {"a", "b"}, {2, -1}},
        {"a,", ",", false, {"a", ""}, {2, -1}},
        {"", ",", false, {""}, {-1}},
        {",,", ",", false, {"", "", ""}, {1, 2, -1}},
        {"x::y", "::", false, {"x", "y"}, {3, -1}},
        {"axb", "X", true, {"a", "b"}, {2, -1}},
        {"axb", "X", false, {"axb"}, {-1}},
        {"a,b", "", false, {"a,b"}, {-1}},
    };
    for (std::uint32_t id : allEncodings) {
        for (const auto& c : cases) {
            const String s = inEncoding(id, c.text);
            const TextArg separator(c.separator);
            for (Kind kind : allKinds) {
                if (kind == Kind::codePoint && std::strlen(c.separator) != 1)
                    continue;
                std::vector<int> stops;
                EXPECT_EQ(tokensOf(*s, kind, separator, c.ignoreCase, stops), c.tokens)
                    << encodingName(id) << " '" << c.text << "' by '" << c.separator << "' kind "
                    << static_cast<int>(kind);
                EXPECT_EQ(stops, c.stops)
                    << encodingName(id) << " '" << c.text << "' by '" << c.separator << "'";
            }
        }
    }
}

TEST(StringTokens, StartOutsideTheStringEndsTheWalk) {
    const String s(L"a,b");
    StringPosition pos{99, 99};
    const P<IString> token = s->nextToken(pos, L",");
    ASSERT_TRUE(token);
    EXPECT_TRUE(token->isEmpty());
    EXPECT_EQ(pos, noPosition);
    pos = {-5, 0};
    EXPECT_FALSE(s->nextToken(pos, ','));
    EXPECT_EQ(pos, noPosition);
}

/// The tokens that split gives from the start, with the matched index of each.
template <class Split>
std::vector<std::pair<std::string, int>> tokensAny(Split split) {
    std::vector<std::pair<std::string, int>> tokens;
    StringPosition pos = startPosition;
    int matched = 99;
    while (P<IString> token = split(pos, &matched)) {
        tokens.emplace_back(toUtf8(token.get()), matched);
        if (tokens.size() > 10)
            break;
    }
    EXPECT_EQ(matched, -1);
    return tokens;
}

using IndexedTexts = std::vector<std::pair<std::string, int>>;

// The earliest occurrence of any alternative ends a token; at one start the earlier list item
// wins, and empty items are passed over. Sets report the member's index.
TEST(StringTokens, SplitAtAnyAlternative) {
    const struct {
        const char* text;
        std::vector<const char*> list;
        bool ignoreCase;
        IndexedTexts tokens;
    } listCases[] = {
        {"xaby", {"ab", "a"}, false, {{"x", 0}, {"y", -1}}},
        {"xaby", {"b", "ab"}, false, {{"x", 1}, {"y", -1}}},
        {"a,b;c", {"", ";", ","}, false, {{"a", 2}, {"b", 1}, {"c", -1}}},
        {"aXbxc", {"x"}, true, {{"a", 0}, {"b", 0}, {"c", -1}}},
        {"abc", {""}, false, {{"abc", -1}}},
    };
    for (std::uint32_t id : allEncodings) {
        for (const auto& c : listCases) {
            const String s = inEncoding(id, c.text);
            std::vector<TextArg> args(c.list.begin(), c.list.end());
            std::vector<const char*> latin1;
            std::vector<const wchar_t*> wide;
            std::vector<IString*> strings;
            for (const TextArg& arg : args) {
                latin1.push_back(arg.latin1);
                wide.push_back(arg.wide.c_str());
                strings.push_back(arg.string.get());
            }
            latin1.push_back(nullptr);
            wide.push_back(nullptr);
            strings.push_back(nullptr);
            const std::string where = std::string(encodingName(id)) + " '" + c.text + "'";
            Latin1StringListArg latin1List{latin1.data(), -1};
            EXPECT_EQ(tokensAny([&](StringPosition& pos, int* m) {
                          return c.ignoreCase ? s->nextTokenAnyIgnoreCase(pos, latin1List, m)
                                              : s->nextTokenAny(pos, latin1List, m);
                      }),
                      c.tokens)
                << where;
            EXPECT_EQ(latin1List.count, static_cast<int>(c.list.size())) << where;
            WCharStringListArg wideList{wide.data(), static_cast<int>(c.list.size())};
            EXPECT_EQ(tokensAny([&](StringPosition& pos, int* m) {
                          return c.ignoreCase ? s->nextTokenAnyIgnoreCase(pos, wideList, m)
                                              : s->nextTokenAny(pos, wideList, m);
                      }),
                      c.tokens)
                << where;
            IStringListArg stringList{strings.data(), -1};
            EXPECT_EQ(tokensAny([&](StringPosition& pos, int* m) {
                          return c.ignoreCase ? s->nextTokenAnyIgnoreCase(pos, stringList, m)
                                              : s->nextTokenAny(pos, stringList, m);
                      }),
                      c.tokens)
                << where;
        }

        const String s = inEncoding(id, "a;b,c");
        const IndexedTexts bySet = {{"a", 0}, {"b", 1}, {"c", -1}};
        Latin1CharArrayArg latin1Set{";,", -1};
        WCharArrayArg wideSet{L";,", 2};
        const std::uint32_t units[] = {';', ','};
        UTF32CharArrayArg utf32Set{units, 2};
        EXPECT_EQ(tokensAny([&](StringPosition& pos, int* m) { return s->nextTokenAny(pos, latin1Set, m); }),
                  bySet)
            << encodingName(id);
        EXPECT_EQ(latin1Set.length, 2);
        EXPECT_EQ(tokensAny([&](StringPosition& pos, int* m) { return s->nextTokenAny(pos, wideSet, m); }),
                  bySet)
            << encodingName(id);
        EXPECT_EQ(tokensAny([&](StringPosition& pos, int* m) { return s->nextTokenAny(pos, utf32Set, m); }),
                  bySet)
            << encodingName(id);
        Latin1CharArrayArg upperSet{";B,", -1};
        EXPECT_EQ(tokensAny([&](StringPosition& pos, int* m) {
                      return s->nextTokenAnyIgnoreCase(pos, upperSet, m);
                  }),
                  (IndexedTexts{{"a", 0}, {"", 1}, {"", 2}, {"c", -1}}))
            << encodingName(id);
    }
}

// Occurrences never overlap, the next search starting just after a match; an empty text occurs
// nowhere.
TEST(StringCounts, CountOccurrencesInEveryEncodingAndKind) {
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
            const String s = inEncoding(id, text);
            const TextArg arg(needle);
            const std::string where = std::string(encodingName(id)) + " '" + needle + "' in '" + text + "'";
            EXPECT_EQ(s->count(arg.wide.c_str()), count) << where;
            EXPECT_EQ(s->count(arg.latin1), count) << where;
            EXPECT_EQ(s->count(arg.string.get()), count) << where;
            EXPECT_EQ(s->countIgnoreCase(arg.wide.c_str()), countIgnoringCase) << where;
            EXPECT_EQ(s->countIgnoreCase(arg.latin1), countIgnoringCase) << where;
            EXPECT_EQ(s->countIgnoreCase(arg.string.get()), countIgnoringCase) << where;
            if (std::strlen(needle) == 1) {
                EXPECT_EQ(s->count(static_cast<CodePoint>(needle[0])), count) << where;
                EXPECT_EQ(s->countIgnoreCase(static_cast<CodePoint>(needle[0])), countIgnoringCase) << where;
            }
        }

        const String s = inEncoding(id, "abcAB");
        Latin1CharArrayArg latin1Set{"ab", -1};
        WCharArrayArg wideSet{L"ab", -1};
        const std::uint32_t units[] = {'a', 'b'};
        UTF32CharArrayArg utf32Set{units, 2};
        EXPECT_EQ(s->countAny(latin1Set), 2) << encodingName(id);
        EXPECT_EQ(s->countAny(wideSet), 2) << encodingName(id);
        EXPECT_EQ(s->countAny(utf32Set), 2) << encodingName(id);
        EXPECT_EQ(s->countAnyIgnoreCase(latin1Set), 4) << encodingName(id);
        EXPECT_EQ(s->countAnyIgnoreCase(wideSet), 4) << encodingName(id);
        EXPECT_EQ(s->countAnyIgnoreCase(utf32Set), 4) << encodingName(id);

        const char* latin1[] = {"", "bc", "ab", nullptr};
        const wchar_t* wide[] = {L"", L"bc", L"ab", nullptr};
        const P<IString> bc = inEncoding(utf16EncodingId, "bc").getP();
        const P<IString> ab = inEncoding(latin1EncodingId, "ab").getP();
        const P<IString> none = test::utf32(U"").getP();
        IString* strings[] = {none.get(), bc.get(), ab.get(), nullptr};
        Latin1StringListArg latin1List{latin1, -1};
        WCharStringListArg wideList{wide, -1};
        IStringListArg stringList{strings, 3};
        // "ab" at 0 wins over "bc" at 1, which it overlaps; then "AB" only when case is ignored.
        EXPECT_EQ(s->countAny(latin1List), 1) << encodingName(id);
        EXPECT_EQ(s->countAny(wideList), 1) << encodingName(id);
        EXPECT_EQ(s->countAny(stringList), 1) << encodingName(id);
        EXPECT_EQ(s->countAnyIgnoreCase(latin1List), 2) << encodingName(id);
        EXPECT_EQ(s->countAnyIgnoreCase(wideList), 2) << encodingName(id);
        EXPECT_EQ(s->countAnyIgnoreCase(stringList), 2) << encodingName(id);
    }
}

enum class Ends { both, start, end };

/// One trim of s, by a code point or by a set in one of its three kinds.
P<IString> trimmed(const IString& s, Ends ends, bool ignoreCase, const char* members, int setKind) {
    if (setKind < 0) {
        const CodePoint c = static_cast<unsigned char>(members[0]);
        switch (ends) {
            case Ends::both:
                return ignoreCase ? s.trimIgnoreCase(c) : s.trim(c);
            case Ends::start:
                return ignoreCase ? s.trimStartIgnoreCase(c) : s.trimStart(c);
            case Ends::end:
                return ignoreCase ? s.trimEndIgnoreCase(c) : s.trimEnd(c);
        }
    }
    const int length = static_cast<int>(std::strlen(members));
    const std::wstring wideUnits(members, members + length);
    const std::vector<std::uint32_t> utf32Units(members, members + length);
    Latin1CharArrayArg latin1{members, length};
    WCharArrayArg wide{wideUnits.c_str(), length};
    UTF32CharArrayArg utf32{utf32Units.data(), length};
    auto pick = [&](auto trim) {
        return setKind == 0 ? trim(latin1) : setKind == 1 ? trim(wide) : trim(utf32);
    };
    switch (ends) {
        case Ends::both:
            return pick([&](auto& set) { return ignoreCase ? s.trimAnyIgnoreCase(set) : s.trimAny(set); });
        case Ends::start:
            return pick(
                [&](auto& set) { return ignoreCase ? s.trimStartAnyIgnoreCase(set) : s.trimStartAny(set); });
        case Ends::end:
            return pick(
                [&](auto& set) { return ignoreCase ? s.trimEndAnyIgnoreCase(set) : s.trimEndAny(set); });
    }
    return nullptr;
}

// Trims are new slices, also when nothing is cut; when nothing is left they give an empty string
// in the receiver's encoding, which is not the null string.
TEST(StringTrims, CutAtTheEndsInEveryEncodingAndKind) {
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
    };
    for (std::uint32_t id : allEncodings) {
        for (const auto& [text, ends, members, ignoreCase, result] : cases) {
            const String s = inEncoding(id, text);
            for (int setKind = std::strlen(members) == 1 ? -1 : 0; setKind < 3; ++setKind) {
                const P<IString> t = trimmed(*s, ends, ignoreCase, members, setKind);
                const std::string where = std::string(encodingName(id)) + " '" + text + "' by '" + members +
                                          "' kind " + std::to_string(setKind);
                EXPECT_EQ(toUtf8(t.get()), result) << where;
                EXPECT_NE(t.get(), s.get()) << where;
                EXPECT_FALSE(t->isNull()) << where;
                EXPECT_EQ(t->getEncodingId(), s->getEncodingId()) << where;
                EXPECT_EQ(t->getLength(), test::decodedLength(t.get())) << where;
            }
        }
    }
}

// Text built on an empty trim result keeps what the receiver's encoding holds: a Latin-1 empty
// string would turn U+20AC into "?".
TEST(StringTrims, EmptyResultKeepsTheReceiversEncoding) {
    const String s = inEncoding(utf16EncodingId, "   ");
    const P<IString> empty = s->trim(' ');
    const P<IString> euro = empty->append(L"\u20AC");
    EXPECT_EQ(toUtf8(euro.get()), "\u20AC");
    EXPECT_EQ(euro->getEncodingId(), utf16EncodingId);
    EXPECT_TRUE(empty->isNullTerminated());
}

}  // namespace
}  // namespace vora
