// Seeded random trees through the printer and the parser, and random damage to their text: a tree
// comes back as it was, and damaged text gives a tree or one of the library's errors.

#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "jsonSupport.h"
#include "support/randomSupport.h"
#include "support/textSupport.h"
#include "vora/core/CException.h"
#include "vora/stores/CJsonParser.h"
#include "vora/stores/CJsonPrinter.h"
#include "vora/values/CVariant.h"
#include "vora/values/CVariantArray.h"
#include "vora/values/CVariantMap.h"

namespace vora {
namespace {

using test::shape;
using test::toUtf8;
using test::utf8;

/// Characters that need escaping, that a parser may trip over, and that lie beyond ASCII, up to
/// one beyond U+FFFF; never U+0000, where the parser stops reading.
const char* const stringPieces[] = {"a",
                                    "Z",
                                    " ",
                                    "\"",
                                    "\\",
                                    "/",
                                    "\b",
                                    "\f",
                                    "\n",
                                    "\r",
                                    "\t",
                                    "\x01",
                                    "\x1F",
                                    "\x7F",
                                    "\xC3\xA9",
                                    "\xE2\x82\xAC",
                                    "\xF0\x9F\x8E\xB5",
                                    "u",
                                    "{",
                                    "]",
                                    ",",
                                    ":",
                                    "\\u0041"};

String randomText(std::mt19937_64& random) {
    std::string text;
    for (std::uint64_t n = random() % 6; n > 0; --n) text += stringPieces[random() % std::size(stringPieces)];
    return utf8(text.c_str());
}

/// A double that is not whole, so that it comes back as a double: a whole one may come back as an
/// integer, which is the parser's rule.
double randomFraction(std::mt19937_64& random) {
    for (;;) {
        const double value =
            random() % 2 ? std::bit_cast<double>(random())
                         : static_cast<double>(static_cast<std::int64_t>(random() % 20001) - 10000) / 64;
        if (std::isfinite(value) && std::trunc(value) != value) return value;
    }
}

constexpr std::int64_t integerBoundaries[] = {0, INT32_MAX, INT32_MIN, std::int64_t{1} << 53,
                                              -(std::int64_t{1} << 53)};

P<IVariant> randomValue(std::mt19937_64& random, int depth) {
    switch (random() % (depth > 0 ? 8 : 6)) {
        case 0:
            return newObject<CVariantString>(randomText(random));
        case 1:
            return newObject<CVariantInt64>(test::edgyInt64(random, integerBoundaries));
        case 2:
            return newObject<CVariantDouble>(randomFraction(random));
        case 3:
            return newObject<CVariantBoolean>(random() % 2 == 0);
        case 4:
            return newObject<CVariantNull>();
        case 5:
        case 6: {
            const P<CVariantArray> list = newObject<CVariantArray>();
            for (std::uint64_t n = random() % 5; n > 0; --n) list->add(randomValue(random, depth - 1).get());
            return list;
        }
        default: {
            const P<CVariantMap> map = newObject<CVariantMap>();
            for (std::uint64_t n = random() % 5; n > 0; --n)
                map->set(randomText(random), randomValue(random, depth - 1).get());
            return map;
        }
    }
}

/// A root: a map or a list.
P<IVariant> randomRoot(std::mt19937_64& random) {
    for (;;) {
        P<IVariant> value = randomValue(random, 4);
        if (dynamic_cast<CVariantMap*>(value.get()) || dynamic_cast<CVariantArray*>(value.get()))
            return value;
    }
}

TEST(JsonParser, ReadsBackEveryRandomTreeThePrinterWrites) {
    const std::uint64_t seed = test::randomTestSeed(20'261'229);
    std::mt19937_64 random(seed);
    const P<CJsonParser> parser = newObject<CJsonParser>();
    for (int k = 0; k < 300; ++k) {
        const P<IVariant> tree = randomRoot(random);
        for (const bool pretty : {false, true}) {
            const String text = newObject<CJsonPrinter>(pretty)->print(tree.get());
            ASSERT_EQ(shape(parser->parse(text)), shape(tree))
                << "seed " << seed << ", tree " << k << ", text " << toUtf8(text);
        }
    }
}

/// Text damaged in a few places: characters replaced, removed, put in, or the end cut off.
std::string damaged(std::string text, std::mt19937_64& random) {
    static const char pieces[] = "{}[]\",:\\-+.0159eEtfnNuIi# x\x01";
    for (std::uint64_t n = 1 + random() % 4; n > 0 && !text.empty(); --n) {
        const std::size_t at = random() % text.size();
        const char piece = pieces[random() % (sizeof pieces - 1)];
        switch (random() % 4) {
            case 0:
                text[at] = piece;
                break;
            case 1:
                text.erase(at, 1 + random() % 3);
                break;
            case 2:
                text.insert(at, 1, piece);
                break;
            default:
                text.resize(at);
        }
    }
    return text;
}

TEST(JsonParser, DamagedTextGivesATreeOrAnError) {
    const std::uint64_t seed = test::randomTestSeed(20'261'230);
    std::mt19937_64 random(seed);
    const P<CJsonParser> parser = newObject<CJsonParser>();
    int refused = 0;
    for (int k = 0; k < 1500; ++k) {
        const std::string text =
            damaged(toUtf8(newObject<CJsonPrinter>(k % 2 == 0)->print(randomRoot(random).get())), random);
        SCOPED_TRACE(testing::Message() << "seed " << seed << ", text " << k << ": " << text);
        const String string = utf8(text.c_str());
        P<IVariant> tree;
        try {
            tree = parser->parse(string);
        } catch (const CException&) {
            ++refused;
            continue;
        }
        if (string->isEmpty()) {
            EXPECT_FALSE(tree) << "an empty text has no root";
            continue;
        }
        ASSERT_TRUE(dynamic_cast<CVariantMap*>(tree.get()) || dynamic_cast<CVariantArray*>(tree.get()));
        // Whatever was read, the printer writes text that reads back.
        const P<IVariant> again = parser->parse(newObject<CJsonPrinter>(false)->print(tree.get()));
        EXPECT_EQ(shape(again).front(), shape(tree).front());
    }
    EXPECT_GT(refused, 0) << "seed " << seed << ": damage that no parse refuses is no damage";
}

}  // namespace
}  // namespace vora
