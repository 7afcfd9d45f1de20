#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <type_traits>

#include "support/textKinds.h"
#include "support/textSupport.h"
#include "vora/text/CStringSlice.h"
#include "vora/text/String.h"
#include "vora/text/StringClasses.h"

namespace vora {
namespace {

using test::allEncodings;
using test::encodingName;
using test::forEachListKind;
using test::forEachSetKind;
using test::forEachTextKind;
using test::inEncoding;
using test::toUtf8;

/// What every edit that changes text promises: a new terminated string whose count matches it.
void expectWellFormed(const IString& result) {
    EXPECT_TRUE(result.isNullTerminated());
    EXPECT_TRUE(test::hasTerminator(&result));
    EXPECT_EQ(result.getLength(), test::decodedLength(&result));
}

/// f(from, to) with both texts of one argument kind, for each kind.
template <class F>
void forEachPairOfKind(const char* from, const char* to, F&& f) {
    test::forEachTextKind(from, [&]<class From>(From fromText) {
        test::forEachTextKind(to, [&]<class To>(To toText) {
            if constexpr (std::is_same_v<From, To>) f(fromText, toText);
        });
    });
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
            SCOPED_TRACE(std::string(encodingName(id)) + " '" + from + "' in '" + text + "'");
            const String s = inEncoding(id, text);
            auto expectReplaced = [&](const P<IString>& r) {
                if (!result) {
                    EXPECT_EQ(r.get(), s.get());
                    return;
                }
                EXPECT_EQ(toUtf8(r.get()), result);
                EXPECT_EQ(r->getEncodingId(), id);
                expectWellFormed(*r);
            };
            forEachPairOfKind(from, to, [&](auto f, auto t) {
                expectReplaced(ignoreCase ? s->replaceIgnoreCase(f, t) : s->replace(f, t));
            });
            if (std::strlen(from) == 1 && std::strlen(to) == 1) {
                const CodePoint f = static_cast<unsigned char>(from[0]),
                                t = static_cast<unsigned char>(to[0]);
                expectReplaced(ignoreCase ? s->replaceIgnoreCase(f, t) : s->replace(f, t));
            }
        }
    }
}

// Of the listed texts, the one that starts first matches, and at one start the earlier item;
// empty items are passed over. Members of a set are replaced by a string or a code point.
TEST(StringReplace, ReplacesAnyAlternative) {
    for (std::uint32_t id : allEncodings) {
        SCOPED_TRACE(encodingName(id));
        const String s = inEncoding(id, "xaab");
        const String upper = inEncoding(id, "XAAB");
        forEachListKind({"", "ab", "a"}, [&](auto& list) {
            forEachTextKind("X", [&](auto x) {
                if constexpr (requires { s->replaceAny(list, x); }) {
                    const P<IString> r = s->replaceAny(list, x);
                    EXPECT_EQ(toUtf8(r.get()), "xXX");
                    expectWellFormed(*r);
                    EXPECT_EQ(list.count, 3);
                    EXPECT_EQ(toUtf8(upper->replaceAnyIgnoreCase(list, x).get()), "XXX");
                    EXPECT_EQ(upper->replaceAny(list, x).get(), upper.get());
                }
            });
        });

        const String t = inEncoding(id, "a b-c");
        const String dots = inEncoding(utf16EncodingId, "..");
        forEachSetKind(" -", [&](auto& set) {
            EXPECT_EQ(toUtf8(t->replaceAny(set, CodePoint{'_'}).get()), "a_b_c");
            const P<IString> r = t->replaceAny(set, dots.get());
            EXPECT_EQ(toUtf8(r.get()), "a..b..c");
            EXPECT_EQ(r->getEncodingId(), id);
            expectWellFormed(*r);
        });
        forEachSetKind("AC", [&](auto& set) {
            EXPECT_EQ(toUtf8(t->replaceAnyIgnoreCase(set, CodePoint{'*'}).get()), "* b-*");
            EXPECT_EQ(t->replaceAny(set, CodePoint{'*'}).get(), t.get());
        });
        forEachSetKind("", [&](auto& set) { EXPECT_EQ(t->replaceAny(set, dots.get()).get(), t.get()); });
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
        const std::string expected = toUtf8(test::utf32(result));
        SCOPED_TRACE(std::string(encodingName(receiverId)) + " -> " + expected);
        const String s = inEncoding(receiverId, "a,b,c");
        const P<IString> r = s->replace(test::utf8(",").get(), test::utf32(replacement).get());
        EXPECT_EQ(toUtf8(r.get()), expected);
        EXPECT_EQ(r->getLength(), static_cast<int>(result.size()));
        EXPECT_EQ(r->getEncodingId(), encodingId);
        expectWellFormed(*r);
        if (replacement.size() == 1) {
            const P<IString> byCodePoint = s->replace(CodePoint{','}, CodePoint{replacement[0]});
            EXPECT_EQ(toUtf8(byCodePoint.get()), expected);
            EXPECT_EQ(byCodePoint->getEncodingId(), encodingId);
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
            expectWellFormed(*r);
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
