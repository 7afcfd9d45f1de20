/*
 * Checks a printf-like formatter that takes its arguments one by one. Arg wraps an argument of any
 * kind so that tables can list them, push hands it to the matching operation, and formatted and
 * failure run a whole format and return its text or its error. Tests about the formatter's state
 * between arguments drive it directly, through << or the do operations. The order matters there:
 * arguments go to the fields from left to right, and the text can be read only when no field is
 * still waiting.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>

#include "support/localeSupport.h"
#include "support/textSupport.h"
#include "vora/core/errors.h"
#include "vora/text/CStringFormat.h"
#include "vora/text/stringConv.h"

namespace vora {
namespace {

using test::toUtf8;

/// One argument for a formatter, of the kind of one of its push operations.
struct Arg {
    // Decides which of the members below counts. The others keep their defaults.
    enum Kind { signedInt, unsignedInt, real, character, text } kind;
    // Shared by three kinds: signed values, the bits of unsigned ones, and code points.
    std::int64_t integer = 0;
    double value = 0;
    // Not copied, so the text must outlive the Arg. The tests pass string literals.
    const char* utf8 = nullptr;
};

Arg sInt(std::int64_t v) {
    return {Arg::signedInt, v};
}
Arg uInt(std::uint64_t v) {
    // The cast keeps the 64 bits. UINT64_MAX is stored as -1 and prints as 18446744073709551615
    // again, because push passes false for the signedness.
    return {Arg::unsignedInt, static_cast<std::int64_t>(v)};
}
Arg dbl(double v) {
    return {Arg::real, 0, v};
}
Arg chr(CodePoint c) {
    // A code point fits into 64 bits without changing its value, so even 0x80000000 stays positive
    // and can be tested as too large.
    return {Arg::character, c};
}
Arg str(const char* utf8) {
    return {Arg::text, 0, 0, utf8};
}

void push(CStringFormat& format, const Arg& arg) {
    switch (arg.kind) {
        case Arg::signedInt:
            // The flag tells how the 64 bits are to be read. It belongs to the argument, not to
            // the letter in the format.
            format.doInt(arg.integer, true);
            break;
        case Arg::unsignedInt:
            format.doInt(arg.integer, false);
            break;
        case Arg::real:
            format.doDouble(arg.value);
            break;
        case Arg::character:
            format.doChar(static_cast<CodePoint>(arg.integer));
            break;
        case Arg::text:
            format.doString(test::utf8(arg.utf8));
            break;
    }
}

/// The text of a UTF-8 format fed the arguments, as UTF-8.
std::string formatted(const char* format, std::initializer_list<Arg> args) {
    CStringFormat formatter(test::utf8(format));
    for (const Arg& arg : args) push(formatter, arg);
    // toString throws while a field still lacks its argument, so a row with too few arguments
    // can't pass unnoticed.
    return toUtf8(formatter.toString());
}

/// What a formatter throws while it reads the format and takes the arguments.
struct Failure {
    std::string argument;
    std::string method;
};

Failure failure(const char* format, std::initializer_list<Arg> args) {
    try {
        // Constructed inside the try block, because the formatter runs ahead to the first field at
        // once. A bad first field throws here, before an argument is pushed.
        CStringFormat formatter(test::utf8(format));
        for (const Arg& arg : args) push(formatter, arg);
    } catch (const CInvalidArgError& e) {
        return {toUtf8(e.getArgument()), toUtf8(e.getMethod())};
    }
    // Reached when the arguments are taken without an error. The text isn't asked for, so missing
    // arguments don't count as a failure here. The wording matches none of the expected messages.
    return {"nothing thrown", ""};
}

TEST(StringFormat, LiteralTextInEveryEncoding) {
    const struct {
        const char* format;
        const char* text;
    } cases[] = {
        {"", ""},
        {"abc", "abc"},
        {"100%% sure", "100% sure"},
        {"%%%%", "%%"},
        {"\xC3\xA9t\xC3\xA9 %%", "\xC3\xA9t\xC3\xA9 %"},
    };
    for (const std::uint32_t id : test::allEncodings) {
        for (const auto& [format, text] : cases) {
            CStringFormat formatter(test::inEncoding(id, format));
            EXPECT_EQ(toUtf8(formatter.toString()), text) << test::encodingName(id) << ": " << format;
        }
    }
    CStringFormat wide(String(L"\U0001F600 %% \u20ac"));
    EXPECT_EQ(toUtf8(wide.toString()), "\xF0\x9F\x98\x80 % \xE2\x82\xAC");
    // For this wide format the result is UTF-16 as well.
    EXPECT_EQ(wide.toString()->getEncodingId(), utf16EncodingId);
}

TEST(StringFormat, Integers) {
    const struct {
        const char* format;
        Arg arg;
        const char* text;
    } cases[] = {
        // The width counts the digits, not the sign.
        {"%5d", sInt(-42), "   -42"},
        {"%05d", sInt(-42), "-00042"},
        {"%-5d|", sInt(-42), "-42   |"},
        {"%5d", sInt(42), "   42"},
        {"%05d", sInt(42), "00042"},
        {"%-5d|", sInt(42), "42   |"},
        {"%+d", sInt(5), "+5"},
        {"%+d", sInt(-5), "-5"},
        // The argument's signedness decides, not the letter.
        {"%u", sInt(-1), "-1"},
        {"%d", uInt(4294967295u), "4294967295"},
        {"%i", uInt(UINT64_MAX), "18446744073709551615"},
        {"%d", sInt(INT64_MIN), "-9223372036854775808"},
        {"%d", sInt(INT64_MAX), "9223372036854775807"},
        {"%x", sInt(-1), "ffffffffffffffff"},
        {"%X", sInt(INT64_MIN), "8000000000000000"},
        {"%o", sInt(-1), "1777777777777777777777"},
        {"%+x", sInt(10), "a"},
        {"%#x", sInt(255), "0xff"},
        {"%#X", sInt(255), "0XFF"},
        {"%#o", sInt(8), "010"},
        {"%#08x", sInt(255), "0x0000ff"},
        {"%#8x|", sInt(255), "    0xff|"},
        {"%#d", sInt(7), "7"},
        {"%.0d", sInt(0), ""},
        {"%d", sInt(0), "0"},
        {"%.3d", sInt(-7), "-007"},
        {"%6.3d", sInt(7), "   007"},
        {"%.1x", sInt(0xABC), "abc"},
        {"% d", sInt(5), " 5"},
        {"%+u", uInt(3), "+3"},
        {"%hhd", sInt(300), "300"},  // length modifiers are read and ignored
    };
    // For "%5d" and -42 the digits are padded to five places and the sign is added: "   -42", six
    // characters. The 0x of "%#08x" does count: two characters and six digits make eight.
    for (const auto& [format, arg, text] : cases) EXPECT_EQ(formatted(format, {arg}), text) << format;
    // Eight modifiers in one format show that each is skipped and leaves the next field in its
    // place. None of them narrows the value, as the row with 300 for "%hhd" shows.
    EXPECT_EQ(formatted("%hd|%ld|%lld|%zd|%jd|%td|%I64d|%Lu",
                        {sInt(1), sInt(2), sInt(3), sInt(4), sInt(5), sInt(6), sInt(7), uInt(8)}),
              "1|2|3|4|5|6|7|8");
}

// Doubles print as the runtime's printf does in the "C" locale, which is this process's locale.
TEST(StringFormat, DoublesAsPrintf) {
    const char* const formats[] = {
        "%f",     "%e",      "%E",       "%g",    "%G",      "%.0f", "%#.0f", "%.3e",  "%#.0e", "%.0e",
        "%10.2f", "%-10.2f", "%+f",      "% f",   "%010.3f", "%#g",  "%#.3g", "%.10g", "%.0g",  "%.1g",
        "%+.3g",  "%012.4e", "%-+12.1e", "%.17g", "%.20f",   "%#G",  "%5.0f", "%lf",
    };
    // Chosen for the hard spots of printing: both zeros, exact ties such as 0.5 and 2.5, values
    // that round up to another digit like 9.9999999, and the largest, smallest normal and smallest
    // subnormal double.
    const double values[] = {
        0.0, -0.0,      1.5,      -42.0,   0.0001,  0.00001, 123456.0,  1234567.0, 1e100, 1e-300, 2.5, 0.125,
        0.5, 9.9999999, 99999.95, DBL_MAX, DBL_MIN, 5e-324,  1.0 / 3.0, -1e-5,     100.0, 1e15,   0.1,
    };
    for (const char* format : formats) {
        for (const double value : values) {
            // Large enough for the longest result: DBL_MAX with "%.20f" has 309 digits, a period
            // and 20 decimals.
            char expected[512];
            // The runtime's own printf supplies the expected text, so the table needs no results.
            // It would print another separator if the process left the C locale.
            std::snprintf(expected, sizeof expected, format, value);
            EXPECT_EQ(formatted(format, {dbl(value)}), expected) << format << " of " << value;
        }
    }
}

TEST(StringFormat, DoublesOfEveryKind) {
    const struct {
        const char* format;
        Arg arg;
        const char* text;
    } cases[] = {
        {"%5.0f", dbl(-42.0), "  -42"},  // unlike an integer, the width counts the sign
        {"%.2f", dbl(0.125), "0.12"},    // exact binary ties round to even
        {"%f", dbl(INFINITY), "inf"},
        {"%E", dbl(-INFINITY), "-INF"},
        {"%06f", dbl(INFINITY), "   inf"},
        {"%G", dbl(NAN), "NAN"},
        {"%+.1f", dbl(-0.0), "-0.0"},
        {"%.1f", sInt(3), "3.0"},
        {"%.0f", uInt(UINT64_MAX), "18446744073709551616"},
        {"%.0f", sInt(-1), "-1"},
        {"%Lg", dbl(1.5), "1.5"},
    };
    // A floating-point field takes integers too and converts them: UINT64_MAX has no exact double,
    // so the nearest one, 18446744073709551616, is printed. Infinity is padded with blanks even
    // under the 0 flag.
    for (const auto& [format, arg, text] : cases) EXPECT_EQ(formatted(format, {arg}), text) << format;
}

TEST(StringFormat, DoublesAlwaysUseAPeriod) {
    const test::ScopedLocale locale(test::decimalCommaLocale);
    if (!locale.isActive()) GTEST_SKIP() << "no locale " << test::decimalCommaLocale;
    // Unlike doubleToString, which follows the locale, the formatter writes a period here as well.
    // Its output can go into files that are read elsewhere.
    EXPECT_EQ(formatted("%f %g %.1e", {dbl(1.5), dbl(0.25), dbl(1234.0)}), "1.500000 0.25 1.2e+03");
}

TEST(StringFormat, CharactersAndStrings) {
    const struct {
        const char* format;
        Arg arg;
        const char* text;
    } cases[] = {
        {"%c", chr('A'), "A"},
        {"%C", chr('A'), "A"},
        {"%3c|", chr('A'), "  A|"},
        {"%-3c|", chr('A'), "A  |"},
        {"%03c", chr('A'), "00A"},
        {"%.0c", chr('A'), "A"},
        {"%c", chr(233), "\xC3\xA9"},
        {"%.0c|", chr(233), "|"},  // above 127 the field is a string field: the precision cuts
        {"%03c", chr(233), "00\xC3\xA9"},
        {"%c", sInt(-1), "\xC3\xBF"},                 // a signed 8-bit character
        {"%3c", chr(0x1F600), "  \xF0\x9F\x98\x80"},  // one code point, two UTF-16 units
        {"%c", sInt(66), "B"},
        {"%c", uInt(0x20AC), "\xE2\x82\xAC"},
        {"%d", chr('A'), "65"},
        {"%x", chr(0x10FFFF), "10ffff"},
        {"%10.3s", str("abcdef"), "abc"},  // cut: no padding
        {"%10s", str("abc"), "       abc"},
        {"%010s", str("abc"), "0000000abc"},
        {"%-5s|", str("ab"), "ab   |"},
        {"%-05s|", str("ab"), "ab000|"},
        {"%.2s", str("\xC3\xA9\xF0\x9F\x98\x80x"), "\xC3\xA9\xF0\x9F\x98\x80"},  // code points, not units
        {"%3s|", str("\xF0\x9F\x98\x80"), "  \xF0\x9F\x98\x80|"},
        {"%.9s", str("abc"), "abc"},
        {"[%S]", str(""), "[]"},
    };
    // Width and precision count code points: "%.2s" keeps the é and the whole emoji, two
    // characters in six bytes. For "%10.3s" the cut to "abc" also drops the padding, where printf
    // would still fill up to 10.
    for (const auto& [format, arg, text] : cases) EXPECT_EQ(formatted(format, {arg}), text) << format;

    CStringFormat null(L"[%5s]");
    // The null string is formatted like empty text, so the width of 5 gives five blanks.
    null.doString(String(nullStringTag));
    EXPECT_EQ(toUtf8(null.toString()), "[     ]");
    CStringFormat latin1(L"%s/%s");
    const std::uint32_t smiley[] = {0x1F600, 0};
    // Latin-1 and UTF-32 arguments go into one wide format, each converted as it is added.
    latin1 << stringFromLatin1("\xE9t\xE9", -1) << stringFromUTF32(smiley, -1);
    EXPECT_EQ(toUtf8(latin1.toString()), "\xC3\xA9t\xC3\xA9/\xF0\x9F\x98\x80");
}

TEST(StringFormat, StarsTakeIntegersWidthFirst) {
    const struct {
        const char* format;
        // The list only refers to its array. Initialised right in the table, that array lives as
        // long as cases does.
        std::initializer_list<Arg> args;
        const char* text;
    } cases[] = {
        {"%*d", {sInt(5), sInt(42)}, "   42"},
        {"%*d", {sInt(-5), sInt(42)}, "42"},
        {"%.*f", {sInt(2), dbl(1.5)}, "1.50"},
        {"%.*f", {sInt(-1), dbl(1.5)}, "2"},
        {"%*.*d", {sInt(6), uInt(3), sInt(7)}, "   007"},
        {"%*.*s|", {sInt(6), sInt(2), str("abcdef")}, "ab|"},
        {"%-*s|", {chr(4), str("ab")}, "ab  |"},
        {"%*c", {sInt(3), chr('x')}, "  x"},
    };
    // Negative values from a star differ from printf: a width of -5 gives no padding and no left
    // alignment, and a precision of -1 acts as 0, so 1.5 prints as "2". For "%*.*d" the 6 is the
    // width, the 3 the precision and the 7 the value.
    for (const auto& [format, args, text] : cases) EXPECT_EQ(formatted(format, args), text) << format;
}

TEST(StringFormat, ArgumentsFeedTheFieldsInOrder) {
    CStringFormat format(L"%s=%d (%.1f%%) %c");
    format << String(L"x") << 3 << 2.25 << 'y';
    // 2.25 is an exact binary tie and rounds to the even digit, giving 2.2.
    EXPECT_EQ(toUtf8(format.toString()), "x=3 (2.2%) y");
    EXPECT_EQ(toUtf8(format.toString()), "x=3 (2.2%) y") << "the text can be read again";
}

TEST(StringFormat, RefusesWhatTheFieldDoesNotTake) {
    // Both prefixes leave the quote open. Each row adds the format text and the closing quote,
    // because the message cites the whole format and not just the field.
    const std::string mismatch = "argument does not match the field's format specification for '";
    const std::string invalid = "invalid format string in '";
    const struct {
        const char* format;
        std::initializer_list<Arg> args;
        std::string argument;
        // Tells who noticed the problem: the operation that got the argument, or the step that
        // moves on to the next field and reads its specification.
        const char* method;
    } cases[] = {
        {"%d", {dbl(1)}, mismatch + "%d'", "CStringFormat::doDouble"},
        {"%s", {sInt(1)}, mismatch + "%s'", "CStringFormat::doInt"},
        {"%f", {str("x")}, mismatch + "%f'", "CStringFormat::doString"},
        {"%f", {chr('x')}, mismatch + "%f'", "CStringFormat::doChar"},
        {"%s", {chr('x')}, mismatch + "%s'", "CStringFormat::doChar"},
        {"%c", {uInt(0x110000)}, mismatch + "%c'", "CStringFormat::doInt"},
        {"%c", {chr(0x110000)}, mismatch + "%c'", "CStringFormat::doChar"},
        {"done", {sInt(1)}, mismatch + "done'", "CStringFormat::doInt"},
        {"%d", {sInt(1), sInt(2)}, mismatch + "%d'", "CStringFormat::doInt"},
        {"%*d", {dbl(1)}, "expected integer value (field width) in '%*d'", "CStringFormat::doDouble"},
        {"%.*s", {str("x")}, "expected integer value (field precision) in '%.*s'", "CStringFormat::doString"},
        {"%*d", {uInt(2147483648u)}, invalid + "%*d'", "CStringFormat::doInt"},
        {"%.*d", {sInt(INT64_MAX)}, invalid + "%.*d'", "CStringFormat::doInt"},
        {"%*d", {chr(0x80000000u)}, invalid + "%*d'", "CStringFormat::doChar"},
        // Errors of the format itself, found when the formatter reaches the field.
        {"%p", {}, invalid + "%p'", "CStringFormat::goToNextFormatField"},
        {"%F", {}, invalid + "%F'", "CStringFormat::goToNextFormatField"},
        {"%n", {}, invalid + "%n'", "CStringFormat::goToNextFormatField"},
        {"abc%", {}, invalid + "abc%'", "CStringFormat::goToNextFormatField"},
        {"%5", {}, invalid + "%5'", "CStringFormat::goToNextFormatField"},
        {"%I32d", {}, invalid + "%I32d'", "CStringFormat::goToNextFormatField"},
        {"%hld", {}, invalid + "%hld'", "CStringFormat::goToNextFormatField"},
        {"%*5d", {}, invalid + "%*5d'", "CStringFormat::goToNextFormatField"},
        {"%99999999999d", {}, invalid + "%99999999999d'", "CStringFormat::goToNextFormatField"},
        {"%.2147483648f", {}, invalid + "%.2147483648f'", "CStringFormat::goToNextFormatField"},
        {"%d %q", {sInt(1)}, invalid + "%d %q'", "CStringFormat::goToNextFormatField"},
        {"%-+ #0-d",
         {},
         "too many field flags specified in '%-+ #0-d'",
         "CStringFormat::goToNextFormatField"},
        {"\xC3\xA9%k", {}, invalid + "\xC3\xA9%k'", "CStringFormat::goToNextFormatField"},
    };
    for (const auto& [format, args, argument, method] : cases) {
        // Widths and precisions must fit an int, so 2147483648 is refused from a star and in the
        // format alike. In "%d %q" the 1 is accepted, and the error arises when the formatter
        // moves on to the second field.
        const Failure f = failure(format, args);
        EXPECT_EQ(f.argument, argument) << format;
        EXPECT_EQ(f.method, method) << format;
    }
    // With both sign flags given, the plus wins over the blank.
    EXPECT_EQ(formatted("%-+ #0d", {sInt(1)}), "+1") << "five flags are allowed";
}

TEST(StringFormat, TextBeforeAnErrorStays) {
    CStringFormat format(L"ab%dcd%p");
    // The 1 itself is accepted and written. The exception comes from the same call, when the
    // formatter goes on past "cd" and meets "%p".
    EXPECT_THROW(format.doInt(1, true), CInvalidArgError);
    // The error doesn't block toString: it returns what was written up to the bad field.
    EXPECT_EQ(toUtf8(format.toString()), "ab1cd");
    // The bad field can't be passed, so a further argument is refused too.
    EXPECT_THROW(format.doInt(2, true), CInvalidArgError);

    CStringFormat mismatched(L"<%s>");
    EXPECT_THROW(mismatched.doInt(1, true), CInvalidArgError);
    // The "%s" is still waiting after the refusal, so a caller can catch the error and push an
    // argument that fits.
    mismatched.doString(String(L"ok"));
    EXPECT_EQ(toUtf8(mismatched.toString()), "<ok>") << "a refused argument leaves the field open";
}

TEST(StringFormat, TextOnlyOnceEveryFieldIsFed) {
    // Needs three arguments for two fields, as the star takes one of its own.
    CStringFormat format(L"%d/%*d");
    EXPECT_THROW(format.toString(), CInvalidObjectStateError);
    format << 1;
    EXPECT_THROW(format.toString(), CInvalidObjectStateError);
    // This is the width of the second field, not its value, so the text still can't be read.
    format << 3;
    // A try block instead of EXPECT_THROW, because the reason inside the exception is to be
    // checked as well.
    try {
        format.toString();
        ADD_FAILURE() << "the value of the second field is missing";
    } catch (const CInvalidObjectStateError& e) {
        EXPECT_EQ(toUtf8(e.getReason()), "CStringFormat: not all parameters have been pushed in yet.");
    }
    // The failed calls of toString changed nothing: the last value completes the field, padded to
    // the width of 3.
    format << 2;
    EXPECT_EQ(toUtf8(format.toString()), "1/  2");
}

}  // namespace
}  // namespace vora
