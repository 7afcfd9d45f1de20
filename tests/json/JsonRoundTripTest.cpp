// Seeded random trees through the printer, UTF-8 text (the form a file holds) and the parser: what
// comes back is the tree itself, unit for unit in every string and key. A failure names its seed.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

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

// Case k uses baseSeed + k, so the seeds run from 20261229 to 20261378.
constexpr std::uint32_t baseSeed = 20261229;
constexpr int caseCount = 150;
// The root has depth 0 and lists and maps arise at depths 0 to 2; at depth 3 there are only
// scalars.
constexpr int maxDepth = 3;
constexpr int maxItems = 4;

/// UTF-16 text of up to six units: what JSON escapes, what it does not, pairs and surrogates alone.
String randomText(std::mt19937& random) {
    // Units are drawn one by one, so a pair forms only when D83D or D800 happens to be followed by
    // DE00 or DFFF; other surrogates stand alone. The final 0 is a unit to draw, not a terminator.
    static const char16_t units[] = {u'a', u'"',   u'\\',  u'/',   u'\n',  0x01,   0x1F,   0x7F,
                                     0xE9, 0x20AC, 0xFFFF, 0xD83D, 0xDE00, 0xD800, 0xDFFF, 0};
    std::u16string text;
    for (int k = static_cast<int>(random() % 7); k > 0; --k)
        text.push_back(units[random() % std::size(units)]);
    // The length is in bytes, so three units give 6. It must be passed explicitly because the text
    // may contain U+0000.
    return stringFromUTF16(text.data(), static_cast<int>(2 * text.size()));
}

P<IVariant> randomTree(std::mt19937& random, int depth) {
    // Five kinds leave out cases 5 and 6, the list and the map, which is what ends the recursion.
    const int kinds = depth < maxDepth ? 7 : 5;
    switch (random() % kinds) {
        case 0:
            return newObject<CVariantString>(randomText(random));
        case 1: {
            // 9007199254740993 is 2^53 + 1, the first positive integer a double cannot hold; a
            // parser going through double would return it as 9007199254740992.
            static const std::int64_t edges[] = {0, -1, std::numeric_limits<std::int64_t>::min(),
                                                 std::numeric_limits<std::int64_t>::max(), 9007199254740993};
            // The other half runs from -2^30 to 3221225471, on both sides of zero and past the
            // 32-bit signed maximum.
            const std::int64_t value = random() % 2 ? edges[random() % std::size(edges)]
                                                    : static_cast<std::int64_t>(random()) - (1 << 30);
            return newObject<CVariantInt64>(value);
        }
        case 2:  // never whole, which would come back as an integer
            // The sum is (2n + 1) / 2048, whose odd numerator cannot give a whole number: n = 1024
            // gives 1.00048828125. The numerator fits in 53 bits, so the value is exact.
            return newObject<CVariantDouble>(
                static_cast<double>(static_cast<std::int32_t>(random())) / 1024.0 + 1.0 / 2048.0);
        case 3:
            return newObject<CVariantBoolean>(random() % 2 == 0);
        case 4:
            return newObject<CVariantNull>();
        case 5: {
            const P<CVariantArray> list = newObject<CVariantArray>();
            for (int k = static_cast<int>(random() % (maxItems + 1)); k > 0; --k)
                list->add(randomTree(random, depth + 1).get());
            return list;
        }
        default: {
            const P<CVariantMap> map = newObject<CVariantMap>();
            // Two equal keys, such as two empty ones, share one entry, so a map may hold fewer
            // items than were drawn.
            for (int k = static_cast<int>(random() % (maxItems + 1)); k > 0; --k)
                map->set(randomText(random), randomTree(random, depth + 1).get());
            return map;
        }
    }
}

bool sameUnits(const IString* a, const IString* b) {
    // The two strings may be stored in different encodings, so both are brought to wide characters
    // first. The length test comes before memcmp, which then reads within both buffers.
    const String x = toWCharString(String(const_cast<IString*>(a)));
    const String y = toWCharString(String(const_cast<IString*>(b)));
    return x->getByteLength() == y->getByteLength() &&
           std::memcmp(x->getData(), y->getData(), static_cast<std::size_t>(x->getByteLength())) == 0;
}

/// Where the trees first differ, empty when they are the same.
std::string difference(const IVariant* a, const IVariant* b, const std::string& where = "at the top") {
    // The class of a picks the branch and b must have that same class, so an integer that came
    // back as a double is reported, not converted. The path grows from the inside out, as in
    // "integer item 2 of at the top".
    if (const auto* s = queryInterface<CVariantString>(const_cast<IVariant*>(a))) {
        const auto* t = queryInterface<CVariantString>(const_cast<IVariant*>(b));
        return t && sameUnits(s->get().get(), t->get().get()) ? "" : "string " + where;
    }
    if (const auto* i = queryInterface<CVariantInt64>(const_cast<IVariant*>(a))) {
        const auto* j = queryInterface<CVariantInt64>(const_cast<IVariant*>(b));
        return j && i->get() == j->get() ? "" : "integer " + where;
    }
    if (const auto* d = queryInterface<CVariantDouble>(const_cast<IVariant*>(a))) {
        const auto* e = queryInterface<CVariantDouble>(const_cast<IVariant*>(b));
        // Plain equality is enough because randomTree makes neither NaN, which never equals
        // itself, nor zero, whose sign would go unnoticed.
        return e && d->get() == e->get() ? "" : "double " + where;
    }
    if (const auto* f = queryInterface<CVariantBoolean>(const_cast<IVariant*>(a))) {
        const auto* g = queryInterface<CVariantBoolean>(const_cast<IVariant*>(b));
        return g && f->get() == g->get() ? "" : "boolean " + where;
    }
    if (queryInterface<CVariantNull>(const_cast<IVariant*>(a)))
        return queryInterface<CVariantNull>(const_cast<IVariant*>(b)) ? "" : "null " + where;
    if (const auto* list = queryInterface<CVariantArray>(const_cast<IVariant*>(a))) {
        const auto* other = queryInterface<CVariantArray>(const_cast<IVariant*>(b));
        // Equal counts are checked first, so the loop stays within the other list and extra items
        // in it are not missed.
        if (!other || other->getCount() != list->getCount()) return "list " + where;
        for (int k = 0; k < list->getCount(); ++k) {
            const std::string inner = difference(list->get(k).get(), other->get(k).get(),
                                                 "item " + std::to_string(k) + " of " + where);
            if (!inner.empty()) return inner;
        }
        return "";
    }
    // Whatever is left is taken for a map, so a value of a class not asked about above is reported
    // as a map difference.
    const auto* map = queryInterface<CVariantMap>(const_cast<IVariant*>(a));
    const auto* other = queryInterface<CVariantMap>(const_cast<IVariant*>(b));
    if (!map || !other || map->getCount() != other->getCount()) return "map " + where;
    std::string found;
    // The callback returns nothing and cannot stop the walk, so after the first difference it
    // skips the remaining entries. With equal counts, finding each key of a in b also proves that
    // b has no extra key.
    map->forEach([&](const IString* key, const IVariant* value) {
        if (!found.empty()) return;
        const P<IVariant> back = other->get(String(const_cast<IString*>(key)));
        found = back ? difference(value, back.get(), "key " + test::toUtf8(key) + " of " + where)
                     : "key " + test::toUtf8(key) + " of " + where + " is missing";
    });
    return found;
}

TEST(JsonRoundTrip, RandomTreesComeBackThroughUtf8Text) {
    const P<CJsonParser> parser = newObject<CJsonParser>();
    for (int k = 0; k < caseCount; ++k) {
        const std::uint32_t seed = baseSeed + static_cast<std::uint32_t>(k);
        std::mt19937 random(seed);
        // This draw comes from the generator that builds the tree, so removing it or moving it
        // would change the tree that belongs to a seed.
        const bool pretty = random() % 2 == 0;
        // The text of a file is an object or a list.
        P<IVariant> tree = randomTree(random, 0);
        // Five of the seven kinds are scalars, so most roots end up wrapped in a list of one item.
        if (!queryInterface<CVariantMap>(tree.get()) && !queryInterface<CVariantArray>(tree.get())) {
            const P<CVariantArray> list = newObject<CVariantArray>();
            // The list must take its reference before tree is reassigned, which drops the one that
            // tree holds.
            list->add(tree.get());
            tree = list;
        }
        // Surrogates outside a pair get through UTF-8 because the printer has already written them
        // as escapes.
        const String text = toUTF8String(newObject<CJsonPrinter>(pretty)->print(tree.get()));
        SCOPED_TRACE(testing::Message() << "seed " << seed << ": " << test::toUtf8(text));
        // Declared outside the macro, whose statement runs in a block of its own, so that the
        // checks below can use it.
        P<IVariant> back;
        ASSERT_NO_THROW(back = parser->parse(text));
        ASSERT_TRUE(back);
        EXPECT_EQ(difference(tree.get(), back.get()), "");
        // EXPECT_EQ does not leave the test, so this stops at the first seed that fails.
        if (HasFailure()) return;
    }
}

}  // namespace
}  // namespace vora
