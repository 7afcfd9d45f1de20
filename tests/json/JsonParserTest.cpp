/*
 * Pins down what CJsonParser accepts, what values it makes and which error it raises for the rest.
 * Texts mostly go in through parseUtf8, and the resulting tree comes back as one line from shape,
 * where a trailing d marks a double and so tells 5 from 5d. Other tests call the parser itself, to
 * reuse one instance after a failure, to pass strings with a NUL inside, or to read bytes from a
 * stream or a file. Numbers, nesting depth and error texts are checked at their exact limits.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "jsonSupport.h"
#include "support/textSupport.h"
#include "vora/core/errors.h"
#include "vora/core/queryInterface.h"
#include "vora/stores/CJsonParser.h"
#include "vora/streams/CMemoryBlock.h"
#include "vora/streams/CMemoryIOStream.h"
#include "vora/text/stringConv.h"
#include "vora/values/CVariant.h"
#include "vora/values/CVariantArray.h"
#include "vora/values/CVariantMap.h"

namespace vora {
namespace {

using test::parseUtf8;
using test::shape;
using test::toUtf8;

TEST(JsonParser, ReadsEveryKindOfValue) {
    const struct {
        const char* text;
        const char* tree;
    } cases[] = {
        {R"({"s":"x","i":5,"d":2.5,"t":true,"f":false,"n":null,"a":[1,[]],"o":{}})",
         R"({a:[1,[]],d:2.5d,f:false,i:5,n:null,o:{},s:"x",t:true})"},
        {"[]", "[]"},
        {"{}", "{}"},
        {" \t\r\n[ 1 ,\n2\t]", "[1,2]"},
        {R"({ "a" : [ { "b" : "" } ] })", R"({a:[{b:""}]})"},
        {R"({"a":1,"a":2})", "{a:2}"},  // the last value of a key wins
        {R"(["caf\u00E9", "日本"])", "[\"caf\xC3\xA9\",\"日本\"]"},
    };
    for (const auto& [text, tree] : cases) EXPECT_EQ(shape(parseUtf8(text)), tree) << text;
    // Unlike a blank text, which raises an error in ReportsFaultsWithItsOwnMessages, an empty one
    // gives a null root that the caller has to check for.
    EXPECT_EQ(newObject<CJsonParser>()->parse(String()).get(), nullptr) << "an empty text has no root";
}

TEST(JsonParser, KeepsItsLeniencies) {
    const struct {
        const char* text;
        const char* tree;
    } cases[] = {
        {"xyz[1, 2]", "[1,2]"},  // text before the root is skipped
        {" {} trailing", "{}"},  // and text after it is never looked at
        {"[1]]] {", "[1]"},
        {"\xEF\xBB\xBF/* a comment */ {\"a\":1}", "{a:1}"},
        {R"([NULL, Null, nULl, null])", "[null,null,null,null]"},
        {"[\"a\tb\nc\x01\"]", "[\"a\tb\nc\x01\"]"},  // raw control characters stay in strings
        {"[-]", "[0]"},                              // a lone minus reads as 0
        {"[1e-+2]", "[0.01d]"},                      // the exponent may carry both signs
    };
    for (const auto& [text, tree] : cases) EXPECT_EQ(shape(parseUtf8(text)), tree) << text;
}

TEST(JsonParser, ReadsTheDoublesOfOlderPrinters) {
    // Older printers wrote doubles in the locale of the moment and spelt the values JSON has no
    // numbers for as their C runtime did. In an object a comma before a digit can only be a decimal
    // comma; in an array it stays a separator.
    const struct {
        const char* text;
        const char* tree;
    } cases[] = {
        {R"({"a":0,5,"b":1})", "{a:0.5d,b:1}"},
        {R"({"a":-12,25})", "{a:-12.25d}"},
        {R"({"a":1,5e+006})", "{a:1500000d}"},
        {"[0,5]", "[0,5]"},
        {R"({"a":1.#INF,"b":-1.#INF,"c":inf,"d":-Infinity})", "{a:infd,b:-infd,c:infd,d:-infd}"},
    };
    for (const auto& [text, tree] : cases) EXPECT_EQ(shape(parseUtf8(text)), tree) << text;
    // Only the letters nan are looked for, since the sign and the rest of the spelling may differ
    // between these values.
    for (const char* text : {R"({"n":-1.#IND})", R"({"n":1.#QNAN})", R"({"n":nan})", R"({"n":-nan})"})
        EXPECT_TRUE(shape(parseUtf8(text)).find("nan") != std::string::npos)
            << shape(parseUtf8(text)) << " " << text;
    // After 1.# only known names pass; another word is an error and not a plain 1.
    EXPECT_THROW(parseUtf8(R"({"a":1.#WHAT})"), CJsonParserError);
}

TEST(JsonParser, ReadsNumbersExactly) {
    // The type depends on the spelling as well as the value: 5e1 is the integer 50, but 5e2 is the
    // double 500 because its exponent is above 1. Limits apply to the final value and not to the
    // digits read, so 92233720368547758070e-1 still fits 64 bits, while 922337203685477581e1 is
    // just too large and becomes a double. Integers have no negative zero, so -0.0 gives 0,
    // whereas -0.0e5 is a double and keeps its sign.
    const struct {
        const char* text;
        const char* value;
    } cases[] = {
        // Whole values without an exponent, or with one of -1 to 1, are integers.
        {"5", "5"},
        {"5.0", "5"},
        {"5e1", "50"},
        {"5E+1", "50"},
        {"50e-1", "5"},
        {"-0", "0"},
        {"-0.0", "0"},
        {"0", "0"},
        {"9223372036854775807", "9223372036854775807"},
        {"-9223372036854775808", "-9223372036854775808"},
        {"92233720368547758070e-1", "9223372036854775807"},
        {"-92233720368547758080e-1", "-9223372036854775808"},
        {"92233720368547758080e-1", "9.2233720368547758e+18d"},
        {"922337203685477580.0e1", "9223372036854775800"},
        {"922337203685477581e1", "9.2233720368547758e+18d"},
        {"9007199254740993", "9007199254740993"},  // beyond a double's 53 bits
        // Everything else is the nearest double.
        {"5e2", "500d"},
        {"5e-1", "0.5d"},
        {"1.000001", "1.0000009999999999d"},
        {"1.0000001", "1.0000001000000001d"},
        {"2.5", "2.5d"},
        {"-2.5", "-2.5d"},
        {"51e-1", "5.0999999999999996d"},
        {"0.1", "0.10000000000000001d"},
        {"0.30000000000000004", "0.30000000000000004d"},
        {"9223372036854775808", "9.2233720368547758e+18d"},
        {"-9223372036854775809", "-9.2233720368547758e+18d"},
        {"922337203685477580.7e1", "9.2233720368547758e+18d"},
        {"123456789012345678901234567890", "1.2345678901234568e+29d"},
        {"0.0000000000000000000000000000001e31", "1d"},
        {"1.7976931348623157e308", "1.7976931348623157e+308d"},
        {"2.2250738585072011e-308", "2.2250738585072009e-308d"},
        {"4.9406564584124654e-324", "4.9406564584124654e-324d"},
        {"7.2057594037927933e16", "72057594037927936d"},
        {"0e5", "0d"},
        {"-0.0e5", "-0d"},
        {"1e400", "infd"},
        {"-1e400", "-infd"},
        {"1e-400", "0d"},
        {"1e99999999999999999999999999999", "infd"},
        {"1e-99999999999999999999999999999", "0d"},
    };
    // The brackets are needed because a number cannot be a root: text before the first bracket or
    // brace is skipped.
    for (const auto& [text, value] : cases)
        EXPECT_EQ(shape(parseUtf8(std::string("[") + text + "]")), std::string("[") + value + "]") << text;
}

TEST(JsonParser, TakesNoLongLoopForAHugeExponent) {
    // Each exponent has 200000 digits, more than an integer type can hold. The results must still
    // settle at infinity and 0, within a time that rules out work proportional to the exponent's
    // value.
    const std::string text = "[1e" + std::string(200000, '9') + ", 1e-" + std::string(200000, '9') + "]";
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(shape(parseUtf8(text)), "[infd,0d]");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

// Names the exception class a case must raise: CParseError, CJsonParserError or CEndOfStreamError.
enum class Fault { parse, json, endOfStream };

// Messages are compared whole, spelling included, so rewording one in the parser means changing it
// here too. The positions count two for each character, up to and including the one found: in
// [012] the 1 is the third character, hence 6.
TEST(JsonParser, ReportsFaultsWithItsOwnMessages) {
    const struct {
        const char* text;
        Fault fault;
        const char* message;
    } cases[] = {
        {"[1,]", Fault::json, "unknown object for parse value"},
        {"[,1]", Fault::json, "unknown object for parse value"},
        {"[012]", Fault::parse, "Expected char ']' not found at postion 6 - found '1'"},
        {"[1 2]", Fault::parse, "Expected char ']' not found at postion 8 - found '2'"},
        {"{\"a\" 1}", Fault::parse, "Expected char ':' not found at postion 12 - found '1'"},
        {"{,}", Fault::parse, "Expected char '\"' not found at postion 4 - found ','"},
        {"{\"a\":1,}", Fault::parse, "Expected char '\"' not found at postion 16 - found '}'"},
        {"{\"a\":1]", Fault::parse, "Expected char '}' not found at postion 14 - found ']'"},
        {"[True]", Fault::json, "could not parse boolean value"},
        {"[FALSE]", Fault::json, "could not parse boolean value"},
        {"[tru]", Fault::json, "could not parse boolean value"},
        {"[falsy]", Fault::json, "could not parse boolean value"},
        {"[tr", Fault::endOfStream, "Unexpected end of data stream."},
        {"[nul]", Fault::json, "Expected char 'l' not found at postion 10 - found ']'"},
        {"[nu", Fault::json, "unexspected end of stream"},
        {"no brackets", Fault::parse, "unexpected end of stream"},
        {"", Fault::parse, "unexpected end of stream"},  // a blank, not an empty text
        {"[", Fault::parse, "end of stream found while advancing ignored chars"},
        {"[1, ", Fault::parse, "end of stream found while advancing ignored chars"},
        {"[1", Fault::parse, "unexpected end of stream"},  // a number may not end the text
        {"[\"abc", Fault::parse, "unexpected end of stream"},
        {"[\"abc\\", Fault::json, "unexspected end of stream"},
        {"[\"\\u12\"]", Fault::json, "could not parse unicode escaped string"},
        {"[\"\\u12", Fault::json, "stream size to small for reading unicode char"},
        {"[\"\\x\"]", Fault::json, "unknown char in excaped string: x"},
        {"[\"\\'\"]", Fault::json, "unknown char in excaped string: '"},
        {"{\"a\":}", Fault::json, "unknown object for parse value"},
    };
    for (const auto& [text, fault, message] : cases) {
        // The empty text would have no root at all, so its case is a blank.
        const String input = *text ? stringFromUTF8(text, -1) : String(" ");
        // An exception of some other class would leave the loop, and the cases after it would go
        // unchecked.
        try {
            newObject<CJsonParser>()->parse(input);
            ADD_FAILURE() << text << " parsed";
        } catch (const CJsonParserError& error) {
            EXPECT_EQ(fault, Fault::json) << text;
            EXPECT_EQ(toUtf8(error.getDescription()), message) << text;
            EXPECT_EQ(toUtf8(error.getTitle()), "JSONParser Error") << text;
        } catch (const CParseError& error) {
            EXPECT_EQ(fault, Fault::parse) << text;
            EXPECT_EQ(toUtf8(error.getDescription()), message) << text;
        } catch (const CEndOfStreamError& error) {
            EXPECT_EQ(fault, Fault::endOfStream) << text;
            EXPECT_EQ(toUtf8(error.getDescription()), message) << text;
        }
    }
}

// Wraps a 1 in the given number of levels: depth 2 with square brackets gives [[1]].
std::string nested(const char* open, const char* close, int depth) {
    std::string text;
    for (int k = 0; k < depth; ++k) text += open;
    text += "1";
    for (int k = 0; k < depth; ++k) text += close;
    return text;
}

TEST(JsonParser, RefusesNestingDeeperThan512) {
    const P<IVariant> deepest = parseUtf8(nested("[", "]", CJsonParser::maxDepth));
    const P<IVariant> deepestObject = parseUtf8(nested("{\"a\":", "}", CJsonParser::maxDepth));
    int depth = 0;
    // Steps into the first element of each array and counts the arrays passed. The walk ends at
    // the innermost 1, which is no CVariantArray, or at an empty array.
    for (IVariant* level = deepest.get(); auto* list = queryInterface<CVariantArray>(level);
         level = list->getCount() ? list->get(0).get() : nullptr)
        ++depth;
    EXPECT_EQ(depth, CJsonParser::maxDepth);
    EXPECT_NE(deepestObject.get(), nullptr);

    // One level over the limit must fail for arrays and objects alike, and so must far deeper
    // mixtures. The last text never closes its million brackets; CJsonParserError shows that it is
    // refused for its depth, as running out of text there would raise CParseError.
    for (const std::string& text :
         {nested("[", "]", CJsonParser::maxDepth + 1), nested("{\"a\":", "}", CJsonParser::maxDepth + 1),
          nested("[{\"a\":", "}]", 100000), std::string(1000000, '[')})
        EXPECT_THROW(parseUtf8(text), CJsonParserError) << text.size();
    EXPECT_EQ(shape(parseUtf8("[[1],[2],[[3]]]")), "[[1],[2],[[3]]]") << "depth is counted, not breadth";
}

TEST(JsonParser, DecodesEscapes) {
    // The u of an escape may be a capital, and so may the hex digits.
    EXPECT_EQ(shape(parseUtf8(R"(["\u00E9\/", "\U00e9"])")), "[\"\xC3\xA9/\",\"\xC3\xA9\"]");
    // shape writes strings without escaping them, so the quote and the backslash stand bare in the
    // expected text.
    EXPECT_EQ(shape(parseUtf8(R"(["\"\\\/\b\f\n\r\t"])")), "[\"\"\\/\b\f\n\r\t\"]");

    // D83D and DE00 combine to U+1F600, whose UTF-8 form is the four bytes compared below.
    const P<IVariant> pair = parseUtf8(R"(["\ud83d\ude00"])");
    const String face =
        queryInterface<CVariantString>(queryInterface<CVariantArray>(pair.get())->get(0).get())->get();
    EXPECT_EQ(face->getLength(), 1) << "an escaped surrogate pair is one character";
    EXPECT_EQ(toUtf8(face), "\xF0\x9F\x98\x80");

    const P<IVariant> zero = parseUtf8(R"({"k\u0000":"a\u0000b"})");
    const auto* map = queryInterface<CVariantMap>(zero.get());
    const P<IArray> keys = map->getKeys();
    // The key is taken from the map itself, because a plain C string would end before its NUL.
    const String key(queryInterface<IString>(keys->get(0)));
    EXPECT_EQ(key->getLength(), 2);
    EXPECT_EQ(map->getString(key, String())->getLength(), 3) << "an escaped U+0000 stays in the string";
}

TEST(JsonParser, ReadsTheTextUpToItsFirstNul) {
    const P<CJsonParser> parser = newObject<CJsonParser>();
    // The length is passed so that the NUL gets into the string. What follows it is not read: the
    // first text ends as a complete [1], the second as [1, which is cut short.
    EXPECT_EQ(shape(parser->parse(stringFromWChar(L"[1]\0[", 5))), "[1]");
    EXPECT_THROW(parser->parse(stringFromWChar(L"[1,\0 2]", 7)), CParseError);
}

TEST(JsonParser, ReadsSeveralTextsInTurn) {
    const P<CJsonParser> parser = newObject<CJsonParser>();
    EXPECT_THROW(parser->parse(String("[[[[1,")), CException);
    EXPECT_EQ(shape(parser->parse(String("[1]"))), "[1]") << "a failed parse leaves nothing behind";
    // The unclosed brackets reach the depth limit without passing it, so the parse fails at the
    // end of the text with every level still open. The next text needs all 512 levels again and
    // would be refused if the count were not reset.
    EXPECT_THROW(parser->parse(String(std::string(CJsonParser::maxDepth, '[').c_str())), CParseError);
    // 512 opening and 512 closing brackets around a single digit make 1025 characters.
    EXPECT_EQ(shape(parser->parse(String(nested("[", "]", CJsonParser::maxDepth).c_str()))).size(),
              2 * CJsonParser::maxDepth + 1)
        << "the depth of a failed parse does not count against the next";
}

TEST(JsonParser, ReadsLongTextsAcrossItsBlocks) {
    // Strings, numbers and escapes that straddle the parser's blocks of input.
    std::string text = "[";
    std::string expected = "[";
    // The run of x grows from 0 to 36 and starts again, which keeps moving the escapes and numbers
    // to different places within a block. The products pass the 32-bit range, up to 2999008997,
    // hence LL. A fraction of .25 is exact in binary, so the expected text can be built without
    // rounding.
    for (int k = 0; k < 3000; ++k) {
        const std::string piece =
            std::string(static_cast<std::size_t>(k % 37), 'x') + "\\n" + std::to_string(k);
        text += (k ? ",\"" : "\"") + piece + "\"," + std::to_string(k * 1000003LL) + ".25";
        expected += (k ? ",\"" : "\"") + std::string(static_cast<std::size_t>(k % 37), 'x') + "\n" +
                    std::to_string(k) + "\"," + std::to_string(k * 1000003LL) + ".25d";
    }
    EXPECT_EQ(shape(parseUtf8(text + "]")), expected + "]");
}

// Takes the size from the view and does not look for a terminator, because the UTF-16 case has
// zero bytes inside.
P<CMemoryIOStream> streamOf(std::string_view bytes) {
    const P<CMemoryBlock> block = newObject<CMemoryBlock>(static_cast<int>(bytes.size()), bytes.data());
    return newObject<CMemoryIOStream>(block.get(), nullptr);
}

TEST(JsonParser, ReadsAStreamAsUtf8WhenItIsValidAndInTheCodePageOtherwise) {
    // The choice is made for the whole input, not byte by byte. In the third case C3 A9 would be
    // one character as UTF-8, but the E9 after it is invalid, so all three bytes are read as code
    // page characters. A mark at the start settles the encoding and does not appear in the tree.
    const struct {
        std::string bytes;
        const char* tree;
    } cases[] = {
        {"[\"\xC3\xA9\"]", "[\"\xC3\xA9\"]"},                          // UTF-8 without a mark
        {"[\"\xE9\"]", "[\"\xC3\xA9\"]"},                              // not UTF-8: code page 1252
        {"[\"\xC3\xA9\xE9\"]", "[\"\xC3\x83\xC2\xA9\xC3\xA9\"]"},      // one bad byte makes it all code page
        {"[\"\xED\xA0\x80\"]", "[\"\xC3\xAD\xC2\xA0\xE2\x82\xAC\"]"},  // an encoded surrogate is no UTF-8
        {"\xEF\xBB\xBF[\"\xC3\xA9\"]", "[\"\xC3\xA9\"]"},              // UTF-8 with its mark
        {std::string("\xFF\xFE[\0\"\0\xE9\0\"\0]\0", 12), "[\"\xC3\xA9\"]"},  // UTF-16 with its mark
    };
    for (const auto& [bytes, tree] : cases)
        EXPECT_EQ(shape(newObject<CJsonParser>()->parseStream(streamOf(bytes).get())), tree) << bytes;

    // Reading from a file must decode in the same way, and here the accented letter stands in a
    // key.
    const test::JsonFile file("parse-file");
    file.write("{\"caf\xC3\xA9\": [1]}");
    EXPECT_EQ(shape(newObject<CJsonParser>()->parseFile(file.uri().get())), "{caf\xC3\xA9:[1]}");
}

}  // namespace
}  // namespace vora
