/*
 * Pins down the text CJsonPrinter writes and checks that CJsonParser turns it back into the same
 * values. Trees are built by hand or parsed from a literal, then printed. Exact checks go through
 * the printed() helpers and compare UTF-8, while round trips hand the printer's String straight to
 * the parser. The locale test needs its scoped locale in force before it prints anything.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "jsonSupport.h"
#include "support/localeSupport.h"
#include "support/textSupport.h"
#include "vora/core/queryInterface.h"
#include "vora/stores/CJsonParser.h"
#include "vora/stores/CJsonPrinter.h"
#include "vora/text/stringConv.h"
#include "vora/values/CVariant.h"
#include "vora/values/CVariantArray.h"
#include "vora/values/CVariantMap.h"

namespace vora {
namespace {

using test::parseUtf8;
using test::shape;
using test::toUtf8;
using test::utf8;

// A new printer for each call keeps one check from affecting the next. The result becomes UTF-8 so
// that it can be compared with plain char literals.
std::string printed(const IVariant* value, bool pretty = false) {
    return toUtf8(newObject<CJsonPrinter>(pretty)->print(value));
}

std::string printed(const P<IVariant>& value, bool pretty = false) {
    return printed(value.get(), pretty);
}

/// A list holding one value, so that the printer writes it as a JSON item.
template <class Variant, class Value>
P<IVariant> listOf(Value value) {
    const P<CVariantArray> list = newObject<CVariantArray>();
    // The caller names Variant because the class decides how the value is written. The item's own
    // P ends with this statement, so from here on the list's reference keeps it alive.
    list->add(newObject<Variant>(value).get());
    return list;
}

TEST(JsonPrinter, WritesCompactOrIndentedText) {
    const P<CVariantMap> map = newObject<CVariantMap>();
    // The keys go in as a, b, c, which is also their alphabetical order, so the expected text does
    // not tell which of the two orders the map follows.
    map->setInt64(utf8("a"), 1);
    const P<CVariantArray> list = newObject<CVariantArray>();
    list->add(newObject<CVariantBoolean>(true).get());
    list->add(newObject<CVariantNull>().get());
    map->set(utf8("b"), list.get());
    map->set(utf8("c"), newObject<CVariantMap>().get());

    EXPECT_EQ(printed(map), R"({"a":1,"b":[true,null],"c":{}})");
    // With indentation, an empty map or list still gets a line break after the opening bracket and
    // another before the closing one, which leaves an empty line between them.
    EXPECT_EQ(printed(map, true),
              "{\n\t\"a\": 1,\n\t\"b\": [\n\t\ttrue,\n\t\tnull\n\t],\n\t\"c\": {\n\n\t}\n}");
    EXPECT_EQ(printed(newObject<CVariantMap>(), true), "{\n\n}");
    EXPECT_EQ(printed(newObject<CVariantArray>(), true), "[\n\n]");
    EXPECT_EQ(printed(newObject<CVariantArray>()), "[]");

    // One printer is used twice here; printed() makes a new one per call and so could not show a
    // depth left over from an earlier print.
    const P<CJsonPrinter> printer = newObject<CJsonPrinter>(true);
    const String first = printer->print(map.get());
    EXPECT_EQ(toUtf8(printer->print(map.get())), toUtf8(first)) << "the indent starts again for every print";
}

TEST(JsonPrinter, WritesScalarsOfEveryClass) {
    const P<CVariantArray> unknown = newObject<CVariantArray>();
    // The null pointer has to count as an item: if it were skipped, the list would print as [] and
    // not as [null].
    unknown->add(nullptr);
    // The largest unsigned value has all 64 bits set, which is -1 in two's complement; unsigned
    // values from 2^63 up therefore print as negative numbers. A string made with nullStringTag
    // prints as an empty string, not as null.
    const struct {
        P<IVariant> value;
        const char* text;
    } cases[] = {
        {listOf<CVariantInt32>(-5), "[-5]"},
        {listOf<CVariantInt64>(std::numeric_limits<std::int64_t>::min()), "[-9223372036854775808]"},
        {listOf<CVariantUInt64>(std::numeric_limits<std::uint64_t>::max()),
         "[-1]"},  // its bits, read as signed
        {listOf<CVariantBoolean>(false), "[false]"},
        {listOf<CVariantString>(String()), "[\"\"]"},
        {listOf<CVariantString>(String(nullStringTag)), "[\"\"]"},
        {unknown, "[null]"},  // a missing item stays JSON
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(printed(value), text) << text;
}

TEST(JsonPrinter, EscapesQuotesBackslashesAndEveryControlCharacter) {
    const wchar_t units[] = L"q\"b\\s/t\tn\nr\rf\fb\b\x01\x1f\x7f\xE9\xD83D\xDE00";
    // Written out: U+0000 between a and z, then the text above.
    const String text = stringFromWChar(L"a\0z", 3) + stringFromWChar(units, -1);
    const String json = newObject<CJsonPrinter>(false)->print(listOf<CVariantString>(text).get());
    EXPECT_EQ(toUtf8(json),
              "[\"a\\u0000zq\\\"b\\\\s/t\\tn\\nr\\rf\\fb\\b\\u0001\\u001f\x7f\xC3\xA9\xF0\x9F\x98\x80\"]");

    // What is written reads back as the same text, U+0000 included.
    const P<IVariant> back = newObject<CJsonParser>()->parse(json);
    const String read =
        queryInterface<CVariantString>(queryInterface<CVariantArray>(back.get())->get(0).get())->get();
    EXPECT_EQ(read->compare(text.get(), 0, -1), 0);
    // Equal lengths rule out a text cut off at its U+0000, however compare treats that character.
    EXPECT_EQ(read->getLength(), text->getLength());
}

// A surrogate outside a pair would not survive the file's encoding as a unit: it is written as its
// escape, and reads back as the same unit. A pair stays as it is.
TEST(JsonPrinter, EscapesSurrogatesOutsideAPair) {
    // In the third case DBFF is followed by another high surrogate, so it stands alone, and D800
    // DC00 then form U+10000. In the fourth, D83D takes the first DE00 and the second is left
    // over. The letter k is no hex digit, so it ends the escape before it.
    const struct {
        const wchar_t* units;
        const char* json;
    } cases[] = {
        {L"k\xD800", "k\\ud800"},
        {L"\xDFFFk", "\\udfffk"},
        {L"\xDBFF\xD800\xDC00", "\\udbff\xF0\x90\x80\x80"},
        {L"\xD83D\xDE00\xDE00", "\xF0\x9F\x98\x80\\ude00"},
    };
    for (const auto& [units, json] : cases) {
        const String text = stringFromWChar(units, -1);
        const P<CVariantMap> map = newObject<CVariantMap>();
        // The same text serves as key and value, so both ways of writing a string are checked.
        map->setString(text, text);
        EXPECT_EQ(printed(map), "{\"" + std::string(json) + "\":\"" + json + "\"}");
        const P<IVariant> back =
            newObject<CJsonParser>()->parse(newObject<CJsonPrinter>(false)->print(map.get()));
        const P<CVariantMap> backMap = queryInterface<CVariantMap>(back.get());
        ASSERT_TRUE(backMap);
        const String value = backMap->getString(text, String(nullStringTag));
        // Stored bytes are compared because a lone surrogate has no valid UTF-8 form to compare
        // by. This holds only while both strings are stored in the same encoding.
        EXPECT_EQ(value->getByteLength(), text->getByteLength()) << json;
        EXPECT_EQ(
            std::memcmp(value->getData(), text->getData(), static_cast<std::size_t>(text->getByteLength())),
            0)
            << json;
    }
}

// A surrogate code point held by text of another encoding (UTF-8 bytes ED A0 80, a UTF-32 unit)
// is a key of its own in a map; it is written as its escape like a UTF-16 one, not dropped, so the
// keys "k" and "k" with it stay two keys in the text.
TEST(JsonPrinter, EscapesSurrogateCodePointsOfEveryEncoding) {
    // The closing 0 ends the text, as the length is passed as -1.
    const std::uint32_t utf32[] = {'k', 0xDFFF, 0};
    const struct {
        String text;
        const char* json;
    } cases[] = {
        {stringFromUTF8("k\xED\xA0\x80", -1), "k\\ud800"},
        {stringFromUTF32(utf32, -1), "k\\udfff"},
    };
    for (const auto& [text, json] : cases) {
        const P<CVariantMap> map = newObject<CVariantMap>();
        map->setInt64(String("k"), 1);
        map->setInt64(text, 2);
        // If the map took the two keys for one, the second call would replace the first value and
        // the printer would have nothing to tell apart.
        ASSERT_EQ(map->getCount(), 2) << json;
        EXPECT_EQ(printed(map), "{\"k\":1,\"" + std::string(json) + "\":2}");
    }
}

TEST(JsonPrinter, WritesTheShortestDoubleThatReadsBackWithAPeriodInAnyLocale) {
    // A whole double prints without a period, so 2.0 gives 2. One third needs 16 digits and
    // 0.30000000000000004 needs 17, while 5e-324, the smallest positive double, needs one. JSON
    // has no notation for infinity or NaN, hence null.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.1, "0.1"},
        {2.5, "2.5"},
        {-2.5, "-2.5"},
        {2.0, "2"},
        {1234567.0, "1234567"},
        {1.0 / 3, "0.3333333333333333"},
        {0.30000000000000004, "0.30000000000000004"},
        {1e21, "1e+21"},
        {1e-7, "1e-07"},
        {5e-324, "5e-324"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {std::numeric_limits<double>::infinity(), "null"},
        {-std::numeric_limits<double>::infinity(), "null"},
        {std::numeric_limits<double>::quiet_NaN(), "null"},
    };
    // Both asserts guard the premise: if the locale did not take effect, the cases below would
    // pass without a decimal comma ever having been in play.
    const test::ScopedLocale comma(test::decimalCommaLocale);
    ASSERT_TRUE(comma.isActive());
    ASSERT_EQ(toUtf8(doubleToString(2.5)), "2,5") << "the locale under test has a decimal comma";
    for (const auto& [value, text] : cases)
        EXPECT_EQ(printed(listOf<CVariantDouble>(value)), std::string("[") + text + "]") << text;
}

TEST(JsonPrinter, EveryFiniteDoubleReadsBackAsItself) {
    // The fixed seed gives the same sequence on every run, so a failing value can be found again.
    std::mt19937_64 random(20240611);
    const P<CJsonPrinter> printer = newObject<CJsonPrinter>(false);
    const P<CJsonParser> parser = newObject<CJsonParser>();
    int checked = 0;
    // Odd k takes raw bits; even k takes a multiple of 0.001 from -1000 to 1000, so a remainder of
    // 2500 gives 2.5 - 1000 = -997.5.
    for (int k = 0; k < 20000; ++k) {
        // Random bit patterns cover every exponent; the second half are short decimals.
        const double value = k % 2 ? std::bit_cast<double>(random())
                                   : static_cast<double>(random() % 2000001) / 1000.0 - 1000.0;
        // Infinity and NaN print as null and cannot come back as a number.
        if (!std::isfinite(value)) continue;
        const String text = printer->print(listOf<CVariantDouble>(value).get());
        const P<IVariant> list = parser->parse(text);
        const P<IVariant> item = queryInterface<CVariantArray>(list.get())->get(0);
        // A whole value may come back as an integer.
        const auto* asDouble = queryInterface<CVariantDouble>(item.get());
        const auto* asInteger = queryInterface<CVariantInt64>(item.get());
        ASSERT_TRUE(asDouble || asInteger) << toUtf8(text);
        const double back = asDouble ? asDouble->get() : static_cast<double>(asInteger->get());
        // Since -0.0 == 0.0 holds, the sign is compared separately. An integer has no negative
        // zero, so the sign check is waived for it.
        ASSERT_TRUE(back == value && (asInteger || std::signbit(back) == std::signbit(value)))
            << toUtf8(text) << " from " << value;
        ++checked;
    }
    // Only the 10000 raw patterns can be skipped, and about one in 2048 of those is not finite, so
    // a count near 20000 is expected.
    EXPECT_GT(checked, 19000);
}

TEST(JsonPrinter, ATreeSurvivesPrintingAndParsing) {
    const char* text =
        R"({"":[],"a":{"b":[1,-2.5,"x\ty",true,null,{"c":{}}]},"caf\u00e9":"\u65e5\"\\","n":-9223372036854775808})";
    const P<IVariant> tree = parseUtf8(text);
    for (bool pretty : {false, true}) {
        const P<IVariant> again =
            newObject<CJsonParser>()->parse(newObject<CJsonPrinter>(pretty)->print(tree.get()));
        EXPECT_EQ(shape(again), shape(tree)) << pretty;
    }
    // A mistake made alike by printer and parser could cancel out in the round trip above; the
    // literal text would still show it.
    EXPECT_EQ(printed(tree),
              "{\"\":[],\"a\":{\"b\":[1,-2.5,\"x\\ty\",true,null,{\"c\":{}}]},\"caf\xC3\xA9\":"
              "\"\xE6\x97\xA5\\\"\\\\\",\"n\":-9223372036854775808}");
}

}  // namespace
}  // namespace vora
