/*
 * Checks the functions that make strings from raw buffers, convert them between encodings, parse
 * and print numbers, and code bytes as Base64. Most tests walk a table and turn the result back
 * into UTF-8 with toUtf8, so strings of different classes can be compared with one literal. Beside
 * the text they look at what a caller relies on: the encoding, the terminator, and whether the
 * buffer or the object is kept or copied. Parse failures are compared by their message, through
 * parseError. One test switches the locale, and only for its own scope.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <string>
#include <string_view>
#include <vector>

#include "support/localeSupport.h"
#include "support/textSupport.h"
#include "vora/core/errors.h"
#include "vora/streams/CMemoryBlock.h"
#include "vora/streams/IMemoryManager.h"
#include "vora/text/CharEncodings.h"
#include "vora/text/StringClasses.h"
#include "vora/text/stringConv.h"

namespace vora {
namespace {

using namespace std::literals;
using test::encodingName;
using test::toUtf8;

/// The description of the CParseError that parse throws, "" when it returns.
template <class Parse>
std::string parseError(Parse parse) {
    // Only CParseError is caught. An exception of another type leaves the helper and fails the
    // test that called it.
    try {
        parse();
    } catch (const CParseError& e) {
        return toUtf8(e.getDescription());
    }
    // A parse that wrongly succeeds gives "", which differs from the messages expected and so
    // fails the comparison.
    return "";
}

/// Whether the data end with a 0 unit of the string's encoding.
bool endsWithTerminator(const String& s) {
    // Reads one unit beyond getByteLength(), so the caller must know that the buffer goes on that
    // far.
    const auto* bytes = static_cast<const unsigned char*>(s->getData());
    // A terminator is as wide as the unit: one zero byte after UTF-16 text could be half of a
    // character.
    const int unit = s->hasEncoding(utf32EncodingId) ? 4 : s->hasEncoding(utf16EncodingId) ? 2 : 1;
    for (int i = 0; i < unit; ++i)
        if (bytes[s->getByteLength() + i] != 0) return false;
    return true;
}

// Lengths aren't counted alike. The makers for wchar_t and UTF-32 take units, while
// stringFromUTF16 and utf16ToWCharString take bytes: "x" and a surrogate pair are 3 units, passed
// as 6. For all of them -1 means up to the terminator.
TEST(StringConv, MakersCopyIntoTheirClass) {
    static const char cp[] = "abcdef";
    static const char latin1[] = "\xE9t\xE9";
    static const wchar_t wide[] = L"h\u00e9!";
    static const char16_t utf16[] = u"x\U0001F600";
    static const std::uint32_t utf32[] = {0x1F600, 'y', 0};
    static const char utf8[] = "\xC3\xA9\xE2\x82\xAC";
    const struct {
        String made;
        // Kept to show that the string has its own copy and doesn't point into the caller's array.
        const void* source;
        std::uint32_t encoding;
        const char* text;
    } cases[] = {
        {stringFromCP(cp, 3), cp, codePageEncodingId, "abc"},
        {stringFromCP(cp, -1), cp, codePageEncodingId, "abcdef"},
        {stringFromLatin1(latin1, -1), latin1, latin1EncodingId, "\xC3\xA9t\xC3\xA9"},
        {stringFromLatin1(latin1, 1), latin1, latin1EncodingId, "\xC3\xA9"},
        {stringFromWChar(wide, 2), wide, utf16EncodingId, "h\xC3\xA9"},
        {stringFromWChar(wide, -1), wide, utf16EncodingId, "h\xC3\xA9!"},
        {stringFromUTF16(utf16, 6), utf16, utf16EncodingId, "x\xF0\x9F\x98\x80"},
        {stringFromUTF16(utf16, -1), utf16, utf16EncodingId, "x\xF0\x9F\x98\x80"},
        {stringFromUTF32(utf32, 1), utf32, utf32EncodingId, "\xF0\x9F\x98\x80"},
        {stringFromUTF32(utf32, -1), utf32, utf32EncodingId, "\xF0\x9F\x98\x80y"},
        {stringFromUTF8(utf8, 2), utf8, utf8EncodingId, "\xC3\xA9"},
        {stringFromUTF8(utf8, -1), utf8, utf8EncodingId, "\xC3\xA9\xE2\x82\xAC"},
        {utf16ToWCharString(utf16, 6), utf16, utf16EncodingId, "x\xF0\x9F\x98\x80"},
        {utf16ToWCharString(utf16, 7), utf16, utf16EncodingId, "x\xF0\x9F\x98\x80"},  // odd byte left out
        {utf8ToWCharString(utf8, -1), utf8, utf16EncodingId, "\xC3\xA9\xE2\x82\xAC"},
        {utf8ToWCharString(utf8, 2), utf8, utf16EncodingId, "\xC3\xA9"},
    };
    for (const auto& [made, source, encoding, text] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(made->getEncodingId(), encoding) << encodingName(made->getEncodingId());
        EXPECT_EQ(toUtf8(made), text);
        EXPECT_NE(made->getData(), source);
        EXPECT_FALSE(made->isNull());
        // Holds also where the length cuts the source short: "abc" made from "abcdef" gets a
        // terminator of its own, though the source goes on with 'd'.
        EXPECT_TRUE(endsWithTerminator(made));
    }
}

// Null data win over the length, so a length of 3 or 4 is not used to read anything. The result
// still belongs to a class and reports that encoding, which lets later calls treat it as an empty
// text.
TEST(StringConv, NullDataGivesTheNullStringOfTheClass) {
    const struct {
        String made;
        std::uint32_t encoding;
    } cases[] = {
        {stringFromCP(nullptr, -1), codePageEncodingId},    {stringFromLatin1(nullptr, 3), latin1EncodingId},
        {stringFromWChar(nullptr, -1), utf16EncodingId},    {stringFromUTF16(nullptr, -1), utf16EncodingId},
        {stringFromUTF32(nullptr, -1), utf32EncodingId},    {stringFromUTF8(nullptr, -1), utf8EncodingId},
        {utf16ToWCharString(nullptr, -1), utf16EncodingId}, {utf8ToWCharString(nullptr, 4), utf16EncodingId},
        {adoptCPString(nullptr), codePageEncodingId},       {adoptWCharString(nullptr), utf16EncodingId},
        {wrapWCharString(nullptr, 2), utf16EncodingId},
    };
    for (const auto& [made, encoding] : cases) {
        EXPECT_TRUE(made->isNull()) << encodingName(encoding);
        EXPECT_EQ(made->getEncodingId(), encoding) << encodingName(encoding);
    }
}

// UTF-16 and UTF-32 text is taken in whole units: a trailing part of a unit is dropped, so the
// end, and all that is built there, stays on the unit grid.
TEST(StringConv, UnitTextKeepsWholeUnitsOnly) {
    static const char odd[] = {'A', 0, ' ', 0, 'B'};  // "A ", then a stray byte
    // Five bytes hold two whole units, so the byte length becomes 4 and the terminator stands at
    // byte 4.
    const String s = stringFromUTF16(odd, 5);
    EXPECT_EQ(s->getLength(), 2);
    EXPECT_EQ(s->getByteLength(), 4);
    EXPECT_TRUE(test::hasTerminator(s.get()));
    // The end is index 2, byte 4. Stepping back from it reads bytes 2 and 3, the blank. From byte
    // 5 it would join halves of two units.
    StringPosition end = s->getPosition(2);
    EXPECT_EQ(end, (StringPosition{2, 4}));
    EXPECT_EQ(s->previousChar(end), CodePoint(' '));
    EXPECT_EQ(s->findLast('A', -1), startPosition);
    WCharArrayArg blank{L" ", 1};
    // The backward search starts from the end as well, and must land on a whole unit: index 1,
    // byte 2.
    EXPECT_EQ(s->findLastAny(blank, -1, nullptr), (StringPosition{1, 2}));
    EXPECT_EQ(toUtf8(s->trimEnd(' ').get()), "A");
    // Appending writes at the end of the old text, so the "x" has to land at byte 4 to give "A x".
    EXPECT_EQ(toUtf8(s->append(L"x").get()), "A x");
    const String wide = toWCharString(s);
    // wcslen stops only at a full zero unit, so it shows that the terminator follows directly
    // after the second character.
    EXPECT_EQ(std::wcslen(static_cast<const wchar_t*>(wide->getData())), 2u);
    EXPECT_EQ(toUtf8(utf16ToWCharString(odd, 3)), "A");

    // The same in every storage mode of the raw constructor; a borrowed or adopted text whose
    // stray part was dropped is no longer followed by its terminator.
    static const char borrowed[] = {'x', 0, 'y', 0, 0, 0};
    // Three bytes are one unit and a half. Only "x" remains, and the string still points at the
    // borrowed bytes.
    const String lent = newObject<CUTF16String>(borrowed, 3, -1, CString::borrowStorage);
    EXPECT_EQ(lent->getByteLength(), 2);
    EXPECT_EQ(toUtf8(lent), "x");
    static const std::uint32_t units[] = {'a', 'b', 0};
    // Seven bytes shrink to 4, one UTF-32 unit. The unit after it is 'b', so the string must
    // report itself as unterminated although true was passed for it.
    const P<IString> utf32 =
        newCString(units, 7, -1, true, CUTF32CharEncoding::get().get(), CString::borrowStorage);
    EXPECT_EQ(utf32->getByteLength(), 4);
    EXPECT_EQ(utf32->getLength(), 1);
    EXPECT_FALSE(utf32->isNullTerminated());
    EXPECT_EQ(toUtf8(utf32->append("c").get()), "ac");

    // A length below -1 is no length: nothing is read.
    EXPECT_TRUE(stringFromUTF8("abc", -7)->isEmpty());
    EXPECT_TRUE(stringFromUTF32(units, -2)->isEmpty());
    // The character count of -9 isn't believed. It is worked out from the two bytes instead, which
    // gives 2.
    EXPECT_EQ(
        newCString("abc", 2, -9, false, CUTF8CharEncoding::get().get(), CString::copyStorage)->getLength(),
        2);
}

TEST(StringConv, AdoptingAndWrappingKeepTheBuffer) {
    // Comes from new[] and isn't deleted in this test, since the string takes the buffer over.
    // Deleting it here as well would free it twice.
    char* narrow = new char[4]{'a', 'b', 'c', '\0'};
    const String adopted = adoptCPString(narrow);
    EXPECT_EQ(adopted->getData(), narrow);
    EXPECT_EQ(toUtf8(adopted), "abc");
    wchar_t* wide = new wchar_t[3]{L'\u00e9', L'z', L'\0'};
    const String adoptedWide = adoptWCharString(wide);
    EXPECT_EQ(adoptedWide->getData(), wide);
    EXPECT_EQ(toUtf8(adoptedWide), "\xC3\xA9z");

    // A wrapped buffer is only borrowed, so it must stay in place for as long as the string is
    // used.
    static const wchar_t units[] = L"wxyz";
    const String wrapped = wrapWCharString(units, 3);
    EXPECT_EQ(wrapped->getData(), units);
    EXPECT_EQ(wrapped->getLength(), 3);
    // Three units make six bytes, as wchar_t is two bytes wide here.
    EXPECT_EQ(wrapped->getByteLength(), 6);
    // The unit after the third is 'z', so code that needs a terminated text can't use this data
    // directly.
    EXPECT_FALSE(wrapped->isNullTerminated());
    EXPECT_EQ(toUtf8(wrapped), "wxy");
}

TEST(StringConv, ToEncodingKeepsATerminatedStringOfThatEncoding) {
    // The 'X' right after the two bytes used makes a missing terminator visible.
    static const char unterminated[] = {'A', 'b', 'X'};
    const String borrowedUtf8 = newObject<CUTF8String>(unterminated, 2, -1, CString::borrowStorage);
    const String utf8 = stringFromUTF8("Ab", -1);
    const String wide = stringFromWChar(L"Ab", -1);
    const String utf16 = stringFromUTF16(u"Ab", -1);
    const String latin1 = stringFromLatin1("Ab", -1);
    const String cp = stringFromCP("Ab", -1);
    const struct {
        const char* name;
        String (*convert)(const String&);
        String source;
        // Whether the very same object must come back. That needs both the target encoding and a
        // terminator, so the unterminated UTF-8 text is copied although its encoding already fits.
        bool same;
        std::uint32_t encoding;
    } cases[] = {
        {"UTF-8 of UTF-8", toUTF8String, utf8, true, utf8EncodingId},
        {"UTF-8 of unterminated UTF-8", toUTF8String, borrowedUtf8, false, utf8EncodingId},
        {"UTF-8 of wide", toUTF8String, wide, false, utf8EncodingId},
        {"wide of wide", toWCharString, wide, true, utf16EncodingId},
        {"wide of UTF-16", toWCharString, utf16, true, utf16EncodingId},
        {"wide of Latin-1", toWCharString, latin1, false, utf16EncodingId},
        {"Latin-1 of Latin-1", toLatin1String, latin1, true, latin1EncodingId},
        {"Latin-1 of code page", toLatin1String, cp, false, latin1EncodingId},
        {"code page of code page", toCPString, cp, true, codePageEncodingId},
        {"code page of UTF-8", toCPString, utf8, false, codePageEncodingId},
    };
    for (const auto& [name, convert, source, same, encoding] : cases) {
        SCOPED_TRACE(name);
        const String result = convert(source);
        EXPECT_EQ(result.get() == source.get(), same);
        EXPECT_EQ(result->getEncodingId(), encoding);
        // This is what callers get from a conversion in each case, kept or copied: data that can
        // go to functions expecting a terminated text.
        EXPECT_TRUE(result->isNullTerminated());
        EXPECT_TRUE(endsWithTerminator(result));
        EXPECT_EQ(toUtf8(result), "Ab");
    }
}

TEST(StringConv, ToEncodingOfNullAndOfWhatTheTargetCannotHold) {
    const String null = nullWCharString();
    for (String (*convert)(const String&) : {toUTF8String, toCPString, toLatin1String, toWCharString}) {
        const String result = convert(null);
        // A null string stays null through the conversion and isn't turned into an empty one. The
        // target's encoding is still taken on, as the next checks show.
        EXPECT_TRUE(result->isNull());
    }
    EXPECT_EQ(toUTF8String(null)->getEncodingId(), utf8EncodingId);
    EXPECT_EQ(toCPString(stringFromUTF8(nullptr, -1))->getEncodingId(), codePageEncodingId);

    const String smiley = stringFromWChar(L"a\U0001F600b", -1);
    // What a target can't hold is treated in two ways: the code page conversion leaves the
    // character out, Latin-1 puts '?' in its place. It is one '?' although the wide source has two
    // units, because the replacement is made per code point.
    EXPECT_EQ(toUtf8(toCPString(smiley)), "ab") << "the code page holds nothing above U+FFFF";
    EXPECT_EQ(toUtf8(toLatin1String(smiley)), "a?b");
    EXPECT_EQ(toUtf8(toWCharString(stringFromUTF8("\xF0\x9F\x98\x80", -1))), "\xF0\x9F\x98\x80");
}

// Integers: what fits the unsigned width converts (a signed form then takes the bits), what does
// not is an error rather than a wrapped value.
TEST(StringConv, ParsesWholeIntegers) {
    // One message covers each kind of failure, so it doesn't tell a bad digit from an overflow or
    // a bad radix.
    const char* const integerError = "Error parsing integer.";
    const struct {
        const char* text;
        int radix;
        std::int64_t value;  // of parseInt
    } ints[] = {
        {"-12", 10, -12},
        {"+7", 10, 7},
        {"ff", 16, 255},
        {"Z", 36, 35},
        {"0017", 8, 15},
        {"2147483647", 10, INT_MAX},
        {"-2147483648", 10, INT_MIN},
        {"FFFFFFFF", 16, -1},
        {"4294967295", 10, -1},
    };
    // "FFFFFFFF" is 4294967295, which fits 32 unsigned bits and becomes -1 when those bits are
    // read as an int. "4294967295" in radix 10 goes the same way.
    for (const auto& [text, radix, value] : ints) EXPECT_EQ(parseInt(text, radix), value) << text;

    // The whole text must be the number: blanks on either side, a second sign or a trailing letter
    // are errors. 4294967296 is 2 to the power 32, the first value that no longer fits.
    const char* const badInts[] = {"12a",        "-",           "",           " 1", "1 ", "+-1",
                                   "4294967296", "-4294967296", "99999999999"};
    for (const char* text : badInts) EXPECT_EQ(parseError([&] { parseInt(text, 10); }), integerError) << text;
    // Valid radixes run from 2 to 36, as many as ten digits and 26 letters can serve.
    EXPECT_EQ(parseError([] { parseInt("1", 1); }), integerError) << "radix 1 has no digits";
    EXPECT_EQ(parseError([] { parseInt("9", 37); }), integerError);
    EXPECT_EQ(parseError([] { parseInt("8", 8); }), integerError);

    EXPECT_EQ(parseUInt("4294967295", 10), 4294967295u);
    EXPECT_EQ(parseUInt("zik0zj", 36), 2147483647u);
    // The unsigned forms take no sign at all, so "+1" is refused here though parseInt reads it.
    const struct {
        const char* text;
        int radix;
    } badUInts[] = {{"4294967296", 10}, {"100000000", 16}, {"-1", 10}, {"+1", 10}};
    for (const auto& [text, radix] : badUInts)
        EXPECT_EQ(parseError([&] { parseUInt(text, radix); }), integerError) << text;

    EXPECT_EQ(parseInt64("-9223372036854775808", 10), INT64_MIN);
    EXPECT_EQ(parseInt64("9223372036854775807", 10), INT64_MAX);
    // Sixteen F digits fill all 64 bits, so the signed result is -1, the same rule as for 32 bits.
    EXPECT_EQ(parseInt64("FFFFFFFFFFFFFFFF", 16), -1);
    // The value that parseInt refuses fits here. The limit follows the width of the result.
    EXPECT_EQ(parseInt64("4294967296", 10), 4294967296);
    EXPECT_EQ(parseUInt64("18446744073709551615", 10), UINT64_MAX);
    for (const char* text : {"18446744073709551616", "-18446744073709551616", "x"})
        EXPECT_EQ(parseError([&] { parseInt64(text, 10); }), integerError) << text;
    EXPECT_EQ(parseError([] { parseUInt64("18446744073709551616", 10); }), integerError);
    EXPECT_EQ(parseError([] { parseUInt64("-5", 10); }), integerError);
}

TEST(StringConv, IntegerPrefixesCountWhatTheyRead) {
    const struct {
        const char* text;
        int radix;
        std::int64_t value;
        // The number of characters read, with the sign included: "-3x" gives 2.
        int consumed;
    } cases[] = {
        {"12a", 10, 12, 2},         {"-3x", 10, -3, 2}, {"+5!", 10, 5, 2},
        {"7z", 36, 7 * 36 + 35, 2}, {"0x10", 16, 0, 1}, {"777", 8, 511, 3},
    };
    for (const auto& [text, radix, value, consumed] : cases) {
        // Starts at a value that no row expects, so a count left unwritten shows up. It is reset
        // before the second call for the same reason.
        int count = -1;
        // In radix 16 "0x10" yields 0 with one character read: a "0x" prefix isn't known, so
        // reading stops at the 'x'.
        EXPECT_EQ(parseIntPrefix(text, &count, radix), value) << text;
        EXPECT_EQ(count, consumed) << text;
        count = -1;
        EXPECT_EQ(parseInt64Prefix(text, &count, radix), value) << text;
        EXPECT_EQ(count, consumed) << text;
    }
    int count = -1;
    EXPECT_EQ(parseUIntPrefix(L"42\u00e9", &count, 10), 42u);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(parseUInt64Prefix("18446744073709551615 ", &count, 10), UINT64_MAX);
    EXPECT_EQ(count, 20);
    // The count is optional, and null may be passed for it. A text without a single digit to read
    // is still an error, not a prefix of length 0.
    EXPECT_EQ(parseError([] { parseUIntPrefix("-1", nullptr, 10); }), "Error parsing integer.");
    EXPECT_EQ(parseError([] { parseIntPrefix("", nullptr, 10); }), "Error parsing integer.");
    EXPECT_EQ(parseError([] { parseIntPrefix(L"\u0664", nullptr, 10); }), "Error parsing integer.")
        << "only ASCII digits";
}

TEST(StringConv, ParseIntDefaultTurnsEveryErrorIntoTheDefault) {
    EXPECT_EQ(parseIntDefault("42", 7, 10), 42);
    // A parsed 0 must stay 0. Only an error may bring in the default of 7.
    EXPECT_EQ(parseIntDefault("-0", 7, 10), 0);
    for (const char* text : {"", "x", "4 2", "99999999999"})
        EXPECT_EQ(parseIntDefault(text, 7, 10), 7) << text;
}

TEST(StringConv, ParsesDoubles) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"1.5", 1.5}, {"1.5e3", 1500},    {".5", 0.5},    {"5.", 5},           {"1e", 1},
        {"1E+", 1},   {"-2.5E-1", -0.25}, {"+4", 4},      {"1d2", 100},        {"2D-1", 0.2},
        {"007", 7},   {"0", 0},           {"-0.0", -0.0}, {"1e999", HUGE_VAL}, {"0.1", 0.1},
    };
    // An exponent letter without digits counts as part of the number, so "1e" is 1, and 'd' works
    // like 'e': "1d2" is 100. Overflow gives HUGE_VAL instead of an error.
    for (const auto& [text, value] : cases) EXPECT_EQ(parseDouble(text), value) << text;

    // Spellings that strtod would take, such as leading blanks, "inf" and "nan", are refused. So
    // is the comma, as long as the locale doesn't use it.
    const char* const bad[] = {" 1",   "\t1",  "abc", "0x",  "",    "-",   ".",
                               "+.e1", "1.5 ", "1,5", "inf", "nan", "1e5x"};
    for (const char* text : bad)
        EXPECT_EQ(parseError([&] { parseDouble(text); }), "Error parsing floating point value.") << text;
}

TEST(StringConv, DoublePrefixesCountWhatTheyRead) {
    const struct {
        const char* text;
        double value;
        int consumed;
    } cases[] = {
        {"12abc", 12, 2}, {"3.25kg", 3.25, 4}, {"1e+", 1, 3}, {"-1.5e2,", -150, 6}, {"9\xE9", 9, 1},
    };
    for (const auto& [text, value, consumed] : cases) {
        int count = -1;
        EXPECT_EQ(parseDoublePrefix(text, &count), value) << text;
        // "1e+" counts 3, because the unfinished exponent is consumed too, while "-1.5e2," stops
        // at the comma after 6.
        EXPECT_EQ(count, consumed) << text;
        EXPECT_EQ(parseDoublePrefix(text, nullptr), value) << text;
    }
    EXPECT_EQ(parseError([] { parseDoublePrefix("abc", nullptr); }), "Error parsing floating point value.");
}

TEST(StringConv, DoublesFollowTheLocaleDecimalSeparator) {
    const test::ScopedLocale locale(test::decimalCommaLocale);
    // The locale may not be installed. Skipping keeps that apart from a failure of the parser.
    if (!locale.isActive()) GTEST_SKIP() << "no locale " << test::decimalCommaLocale;
    // A period must go on working where the locale writes a comma, since number texts often come
    // from files and not from the user.
    EXPECT_EQ(parseDouble("1.5"), 1.5);
    EXPECT_EQ(parseDouble("-2.5e-1"), -0.25);
    EXPECT_EQ(parseDouble("1,5"), 1.5) << "the locale's own separator is read too";
    int count = -1;
    EXPECT_EQ(parseDoublePrefix("0.5;", &count), 0.5);
    EXPECT_EQ(count, 3);
    // Printing does follow the locale, so text printed here has a comma and can be parsed back
    // only where that comma is accepted.
    EXPECT_EQ(toUtf8(doubleToString(1.5)), "1,5");
}

// Doubles are printed with six significant digits, as %g does: -1234567 becomes -1.23457e+06,
// while 100000 still fits without an exponent. Printing and parsing back can therefore lose
// digits.
TEST(StringConv, PrintsNumbersAsWideText) {
    const struct {
        String printed;
        const char* text;
    } cases[] = {
        {intToString(0), "0"},
        {intToString(-42), "-42"},
        {intToString(INT_MIN), "-2147483648"},
        {intToString(INT_MAX), "2147483647"},
        {int64ToString(INT64_MIN), "-9223372036854775808"},
        {int64ToString(INT64_MAX), "9223372036854775807"},
        {doubleToString(1.5), "1.5"},
        {doubleToString(0.1), "0.1"},
        {doubleToString(-1234567.0), "-1.23457e+06"},
        {doubleToString(1e-10), "1e-10"},
        {doubleToString(-1.7976931348623157e308), "-1.79769e+308"},
        {doubleToString(100000), "100000"},
    };
    for (const auto& [printed, text] : cases) {
        EXPECT_EQ(toUtf8(printed), text);
        EXPECT_EQ(printed->getEncodingId(), utf16EncodingId) << text;
    }
}

// RFC 4648's test vectors, and bytes that reach the alphabet's last two characters.
TEST(StringConv, Base64EncodesByGroupsOfThree) {
    const struct {
        // A view carries its length, so zero bytes count as data. The two zero bytes need the sv
        // suffix, as a plain literal would end at the first.
        std::string_view bytes;
        const char* text;
    } cases[] = {
        {"", ""},
        {"M", "TQ=="},
        {"Ma", "TWE="},
        {"Man", "TWFu"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xFB\xFF\xBF", "+/+/"},
        {"\0\0"sv, "AAA="},
    };
    for (const auto& [bytes, text] : cases) {
        const String encoded = base64Encode(reinterpret_cast<const unsigned char*>(bytes.data()),
                                            static_cast<int>(bytes.size()));
        // FB FF BF splits into the six-bit values 62, 63, 62, 63, which gives "+/+/". One byte
        // left over makes two characters and "==", two bytes make three and "=".
        EXPECT_EQ(toUtf8(encoded), text);
        EXPECT_EQ(encoded->getEncodingId(), codePageEncodingId);
        // No input gives an empty string, which callers can tell from the null one.
        EXPECT_FALSE(encoded->isNull());
    }
}

// Copies just getSize() bytes, so what a block may hold beyond its reported size doesn't enter the
// comparison.
std::vector<unsigned char> bytesOf(const P<IMemoryBlock>& block) {
    const auto* data = static_cast<const unsigned char*>(block->getData());
    return {data, data + block->getSize()};
}

TEST(StringConv, Base64DecodesWholeGroupsOnly) {
    using Bytes = std::vector<unsigned char>;
    const struct {
        const char* text;
        Bytes bytes;
    } cases[] = {
        {"TWE=", {0x4D, 0x61}},
        {"TWFuTQ", {0x4D, 0x61, 0x6E}},  // the partial group is ignored
        {"TQ==", {0x4D}},
        {"", {}},
        {"TWF", {}},
        {"+/+/", {0xFB, 0xFF, 0xBF}},
        {"!!!!", {0xFF, 0xFF, 0xFF}},  // outside the alphabet: the bits of 0xFF
        // Padding inside: every group keeps its three-byte place, but the size counts only what
        // the groups yield, so the end is cut off.
        {"TQ==TWFu", {0x4D, 0x00, 0x00, 0x4D}},
    };
    for (const auto& [text, bytes] : cases) {
        // The length leaves out the terminator. With null for the pool the decoder has to provide
        // the block itself.
        const P<IMemoryBlock> block = base64Decode(text, static_cast<int>(std::strlen(text)), nullptr);
        // A block is returned even when there is nothing in it, as for "" and the partial group
        // "TWF".
        ASSERT_TRUE(block) << text;
        // In "TQ==TWFu" the first group writes 4D 00 00 and the second 4D 61 6E behind it. The
        // size is 1 + 3 = 4, so the result ends after the second 4D.
        EXPECT_EQ(bytesOf(block), bytes) << text;
    }
}

TEST(StringConv, Base64RoundTrips) {
    std::vector<unsigned char> bytes;
    // At the top of each round the vector holds exactly length bytes. Lengths 0 to 69 pass many
    // times through the three possible remainders of a group.
    for (int length = 0; length < 70; ++length) {
        const String text = base64Encode(bytes.data(), length);
        // Rounded up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters, padding
        // included.
        EXPECT_EQ(text->getLength(), (length + 2) / 3 * 4);
        const P<IMemoryBlock> block =
            base64Decode(static_cast<const char*>(text->getData()), text->getLength(), nullptr);
        EXPECT_EQ(bytesOf(block), bytes) << length;
        // Added only after the check, to keep size and length in step for the next round. The cast
        // keeps the low eight bits, so the bytes begin 7, 158, 53.
        bytes.push_back(static_cast<unsigned char>(length * 151 + 7));
    }
}

/// A pool that hands out plain blocks and records the sizes asked for.
class CRecordingPool : public CObject, public virtual IMemoryManager {
public:
    // Notes the size before making the block, so the test sees what the decoder asked for and not
    // the size that the block reports later.
    P<IMemoryBlock> getBlock(int length) override {
        lengths.push_back(length);
        return newObject<CMemoryBlock>(length, nullptr);
    }
    void purge() override {}
    int getCachedSize() override { return 0; }

    std::vector<int> lengths;
};

TEST(StringConv, Base64DecodesIntoABlockOfThePool) {
    CRecordingPool pool;
    // Nine characters hold two whole groups, and the final 'X' is left out.
    const P<IMemoryBlock> block = base64Decode("TWE=TWFuX", 9, &pool);
    // The pool is asked once, for three bytes per group: 6. The "=" in the first group takes one
    // off the size afterwards, so the block ends up with 5 bytes, a 00 in the place of the
    // padding.
    EXPECT_EQ(pool.lengths, std::vector<int>{6});
    EXPECT_EQ(bytesOf(block), (std::vector<unsigned char>{0x4D, 0x61, 0x00, 0x4D, 0x61}));
}

}  // namespace
}  // namespace vora
