#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/textSupport.h"
#include "vora/text/CStringSlice.h"
#include "vora/text/String.h"
#include "vora/text/StringClasses.h"

namespace vora {
namespace {

using test::allEncodings;
using test::encodingName;
using test::inEncoding;
using test::toUtf8;

std::wstring wide(const char* ascii) {
    return std::wstring(ascii, ascii + std::strlen(ascii));
}

/// What every edit that changes text promises: a new terminated string whose count matches it.
void expectWellFormed(const IString& result, const std::string& where) {
    EXPECT_TRUE(result.isNullTerminated()) << where;
    EXPECT_TRUE(test::hasTerminator(&result)) << where;
    EXPECT_EQ(result.getLength(), test::decodedLength(&result)) << where;
}

// Matches never overlap and are taken from left to right; the inserted text is not searched
// again; an empty text matches nothing. Nothing to replace gives the receiver itself.
TEST(StringReplace, ReplacesEveryOccurrenceInEveryEncodingAndKind) {
    const struct {
        const char* text;
        const char* from;
        const char* to;
        bool ignoreCase;
        const char* result;  // null: the receiver itself
    } cases[] = {
        {"a,b,,c", ",", ";", false, "a;b;;c"}, {"a,b,,c", ",", "", false, "abc"},
        {"aaa", "aa", "b", false, "ba"},       {"aba", "a", "aa", false, "aabaa"},
        {"abc", "x", "y", false, nullptr},     {"abc", "", "x", false, nullptr},
        {"", "a", "b", false, nullptr},        {"aBcab", "AB", "x", true, "xcx"},
        {"aBcab", "AB", "x", false, nullptr},  {"banana", "a", "b", false, "bbnbnb"},
        {"banana", "A", "b", true, "bbnbnb"},
    };
    for (std::uint32_t id : allEncodings) {
        for (const auto& [text, from, to, ignoreCase, result] : cases) {
            const String s = inEncoding(id, text);
            const std::wstring wideFrom = wide(from), wideTo = wide(to);
            const String stringFrom = inEncoding(utf16EncodingId, from);
            const String stringTo = inEncoding(latin1EncodingId, to);
            std::vector<P<IString>> results = {
                ignoreCase ? s->replaceIgnoreCase(wideFrom.c_str(), wideTo.c_str())
                           : s->replace(wideFrom.c_str(), wideTo.c_str()),
                ignoreCase ? s->replaceIgnoreCase(from, to) : s->replace(from, to),
                ignoreCase ? s->replaceIgnoreCase(stringFrom.get(), stringTo.get())
                           : s->replace(stringFrom.get(), stringTo.get()),
            };
            if (std::strlen(from) == 1 && std::strlen(to) == 1) {
                const CodePoint f = static_cast<unsigned char>(from[0]),
                                t = static_cast<unsigned char>(to[0]);
                results.push_back(ignoreCase ? s->replaceIgnoreCase(f, t) : s->replace(f, t));
            }
            for (std::size_t kind = 0; kind < results.size(); ++kind) {
                const std::string where = std::string(encodingName(id)) + " '" + from + "' in '" + text +
                                          "' kind " + std::to_string(kind);
                const P<IString>& r = results[kind];
                if (!result) {
                    EXPECT_EQ(r.get(), s.get()) << where;
                    continue;
                }
                EXPECT_EQ(toUtf8(r.get()), result) << where;
                EXPECT_EQ(r->getEncodingId(), s->getEncodingId()) << where;
                expectWellFormed(*r, where);
            }
        }
    }
}

// Of the listed texts, the one that starts first matches, and at one start the earlier item;
// empty items are passed over. Members of a set are replaced by a string or a code point.
TEST(StringReplace, ReplacesAnyAlternative) {
    for (std::uint32_t id : allEncodings) {
        const std::string where = encodingName(id);
        const String s = inEncoding(id, "xaab");
        const char* latin1[] = {"", "ab", "a", nullptr};
        const wchar_t* wideItems[] = {L"", L"ab", L"a", nullptr};
        const P<IString> empty = test::utf32(U"").getP();
        const P<IString> ab = inEncoding(utf16EncodingId, "ab").getP();
        const P<IString> a = test::utf8("a").getP();
        IString* strings[] = {empty.get(), ab.get(), a.get(), nullptr};
        const String X = inEncoding(latin1EncodingId, "X");
        Latin1StringListArg latin1List{latin1, -1};
        WCharStringListArg wideList{wideItems, -1};
        IStringListArg stringList{strings, -1};
        for (const P<IString>& r : {s->replaceAny(latin1List, "X"), s->replaceAny(wideList, L"X"),
                                    s->replaceAny(stringList, X.get())}) {
            EXPECT_EQ(toUtf8(r.get()), "xXX") << where;
            expectWellFormed(*r, where);
        }
        EXPECT_EQ(latin1List.count, 3) << where;
        const String upper = inEncoding(id, "XAAB");
        EXPECT_EQ(toUtf8(upper->replaceAnyIgnoreCase(latin1List, "-").get()), "X--") << where;
        EXPECT_EQ(upper->replaceAny(wideList, L"-").get(), upper.get()) << where;

        const String t = inEncoding(id, "a b-c");
        Latin1CharArrayArg latin1Set{" -", -1};
        WCharArrayArg wideSet{L" -", 2};
        const std::uint32_t units[] = {' ', '-'};
        UTF32CharArrayArg utf32Set{units, 2};
        const String dots = inEncoding(utf16EncodingId, "..");
        for (const P<IString>& r :
             {t->replaceAny(latin1Set, '_'), t->replaceAny(wideSet, '_'), t->replaceAny(utf32Set, '_')}) {
            EXPECT_EQ(toUtf8(r.get()), "a_b_c") << where;
        }
        for (const P<IString>& r : {t->replaceAny(latin1Set, dots.get()), t->replaceAny(wideSet, dots.get()),
                                    t->replaceAny(utf32Set, dots.get())}) {
            EXPECT_EQ(toUtf8(r.get()), "a..b..c") << where;
            EXPECT_EQ(r->getEncodingId(), t->getEncodingId()) << where;
        }
        Latin1CharArrayArg letters{"AC", -1};
        EXPECT_EQ(toUtf8(t->replaceAnyIgnoreCase(letters, '*').get()), "* b-*") << where;
        EXPECT_EQ(t->replaceAny(letters, '*').get(), t.get()) << where;
    }
}

constexpr std::uint32_t euro = 0x20AC;
constexpr std::uint32_t han = 0x4E2D;
constexpr std::uint32_t beyondUnicode = 0x110000;

// The result is in the receiver's encoding unless that cannot store the replacement; then it is
// UTF-8 with every replacement in place. A replacement that no encoding but UTF-32 can store is
// left out, the count still matching the text.
TEST(StringReplace, SwitchesToUTF8OnlyForWhatItCannotStore) {
    const struct {
        std::uint32_t receiverId;
        std::u32string replacement;
        std::uint32_t encodingId;
        std::u32string result;
    } cases[] = {
        {utf16EncodingId, U";", utf16EncodingId, U"a;b;c"},
        {latin1EncodingId, {euro}, latin1EncodingId, U"a?b?c"},
        {codePageEncodingId, {han}, utf8EncodingId, {U'a', han, U'b', han, U'c'}},
        {codePageEncodingId, U"\u00E9", codePageEncodingId, U"a\u00E9b\u00E9c"},
        {utf8EncodingId, {beyondUnicode}, utf8EncodingId, U"abc"},
        {utf16EncodingId, {U'<', beyondUnicode, U'>'}, utf16EncodingId, U"a<>b<>c"},
        {utf32EncodingId, {beyondUnicode}, utf32EncodingId, {U'a', beyondUnicode, U'b', beyondUnicode, U'c'}},
    };
    for (const auto& [receiverId, replacement, encodingId, result] : cases) {
        const String s = inEncoding(receiverId, "a,b,c");
        const String comma = test::utf8(",");
        const P<IString> r = s->replace(comma.get(), test::utf32(replacement).get());
        const std::string expected = toUtf8(test::utf32(result).get());
        EXPECT_EQ(toUtf8(r.get()), expected) << encodingName(receiverId);
        EXPECT_EQ(r->getLength(), static_cast<int>(result.size()))
            << encodingName(receiverId) << " " << expected;
        EXPECT_EQ(r->getEncodingId(), encodingId) << encodingName(receiverId) << " " << expected;
        expectWellFormed(*r, std::string(encodingName(receiverId)) + " " + expected);
        if (replacement.size() == 1) {
            const P<IString> byCodePoint = s->replace(CodePoint{','}, CodePoint{replacement[0]});
            EXPECT_EQ(toUtf8(byCodePoint.get()), expected) << encodingName(receiverId);
            EXPECT_EQ(byCodePoint->getEncodingId(), encodingId) << encodingName(receiverId);
        }
    }
}

TEST(StringReplace, LeavesTheNullStringAsItIs) {
    const String null(nullStringTag);
    EXPECT_EQ(null->replace("a", "b").get(), null.get());
    EXPECT_EQ(null->replace(CodePoint{'a'}, CodePoint{'b'}).get(), null.get());
    EXPECT_EQ(null->toLowerCase().get(), null.get());
    EXPECT_EQ(null->toUpperCase().get(), null.get());
}

// The mappings keep the encoding and the count; nothing to change gives the receiver itself.
TEST(StringCase, MapsInEveryEncoding) {
    const struct {
        const char* text;
        bool upper;
        const char* result;  // null: the receiver itself
    } cases[] = {
        {"aBc1", true, "ABC1"},
        {"aBc1", false, "abc1"},
        {"abc", false, nullptr},
        {"", true, nullptr},
        {"\u00C9t\u00E9", true, "\u00C9T\u00C9"},
        {"\u00C9T\u00C9", false, "\u00E9t\u00E9"},
    };
    for (std::uint32_t id : allEncodings) {
        for (const auto& [text, upper, result] : cases) {
            const String s = inEncoding(id, text);
            const P<IString> r = upper ? s->toUpperCase() : s->toLowerCase();
            const std::string where = std::string(encodingName(id)) + " '" + text + "'";
            if (!result) {
                EXPECT_EQ(r.get(), s.get()) << where;
                continue;
            }
            EXPECT_EQ(toUtf8(r.get()), result) << where;
            EXPECT_EQ(r->getEncodingId(), s->getEncodingId()) << where;
            EXPECT_EQ(r->getLength(), s->getLength()) << where;
            expectWellFormed(*r, where);
        }
    }
}

TEST(StringCase, OfASliceIsAPlainStringOrTheSlice) {
    const String s = inEncoding(utf16EncodingId, "xABab");
    const P<IString> upperSlice = s->slice(1, 3);
    const P<IString> lower = upperSlice->toLowerCase();
    EXPECT_EQ(toUtf8(lower.get()), "ab");
    EXPECT_FALSE(dynamic_cast<const CStringSlice*>(lower.get()));
    EXPECT_TRUE(lower->isNullTerminated());
    const P<IString> lowerSlice = s->slice(3, 5);
    EXPECT_EQ(lowerSlice->toLowerCase().get(), lowerSlice.get());
}

// A character whose mapping the encoding cannot store keeps its bytes; so does every character
// that does not change, also one that the code page reads but cannot write back. Latin-1 takes
// every mapping, writing "?" for those above U+00FF.
TEST(StringCase, KeepsWhatTheEncodingCannotStore) {
    // In the code page of the test machine (1252) 0x80 reads as U+20AC and 0x8A as U+0160, neither
    // of which the runtime's "C" locale can write.
    const P<IString> cp = newObject<CCPString>("\xC9\x80\x8A\xFF", 4, -1, CString::copyStorage);
    const P<IString> lower = cp->toLowerCase();
    EXPECT_EQ(toUtf8(lower.get()), "\u00E9\u20AC\u0160\u00FF");
    EXPECT_EQ(lower->getEncodingId(), codePageEncodingId);
    EXPECT_EQ(lower->getLength(), 4);
    const P<IString> upper = cp->toUpperCase();
    EXPECT_EQ(upper.get(), cp.get());  // the upper-case form of U+00FF, U+0178, cannot be written

    const String latin1 = inEncoding(latin1EncodingId, "\u00FFa");
    EXPECT_EQ(toUtf8(latin1->toUpperCase().get()), "?A");
}

}  // namespace
}  // namespace vora
