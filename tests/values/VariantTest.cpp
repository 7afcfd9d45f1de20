/*
 * Checks the boxed value types and the map and list that hold them. The tests fill a container,
 * then read it back through its key order, typed getters, text form or clone. Comparing pointers
 * tells a shared object from an equal copy, and CProbe exposes its reference count so that the
 * map's ownership can be counted exactly. The last test holds bulk insertion and replacement
 * against a time budget.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <typeinfo>
#include <vector>

#include "support/textSupport.h"
#include "vora/core/queryInterface.h"
#include "vora/text/stringConv.h"
#include "vora/values/CVariant.h"
#include "vora/values/CVariantArray.h"
#include "vora/values/CVariantMap.h"

namespace vora {
namespace {

using test::toUtf8;
using test::utf8;

/// A variant whose reference count the test can read.
class CProbe final : public CObject, public virtual IVariant {
public:
    // The test's own handle counts too, so a probe held by one P and by no container reads 1.
    int references() const { return count_.load(); }
    String toValueString() const override { return String("probe"); }
    P<IVariant> clone() const override { return newObject<CProbe>(); }
};

// Joins the keys in the order getKeys gives them, so one text comparison checks both which keys
// are there and how they are sorted.
std::string keysOf(const CVariantMap& map) {
    std::string text;
    const P<IArray> keys = map.getKeys();
    for (int k = 0; k < keys->getCount(); ++k)
        text += (k ? " " : "") + toUtf8(dynamic_cast<const IString*>(keys->get(k)));
    return text;
}

TEST(Variant, OrdersKeysByCodePoints) {
    CVariantMap map;
    const String b = utf8("b");
    for (const String& key : {b, utf8("a"), utf8("B"), utf8("ab"), utf8("\xC3\xA9"), utf8("A")})
        map.setBool(key, true);
    EXPECT_EQ(keysOf(map), "A B a ab b \xC3\xA9");  // case-sensitive, a prefix first, no locale
    // Sorted, b stands at index 4, after A, B, a and ab. Comparing pointers shows that the map
    // hands back the string object it was given, not an equal copy.
    EXPECT_EQ(map.getKeys()->get(4), b.get()) << "the stored key strings themselves";
}

TEST(Variant, OrdersUtf16KeysByCodePointsToo) {
    // UTF-16 keys are compared by their units where that is the code-point order; a code point above
    // U+FFFF (a surrogate pair) still sorts after U+E000, whose unit is larger.
    CVariantMap map;
    // The first key is U+1F600, written as the units D83D DE00. D83D is below E000, so a plain
    // comparison of units would put it before U+E000, while by code points it comes after.
    for (const wchar_t* key : {L"\xD83D\xDE00", L"\xE000", L"zz", L"z", L"\xD83D\xDE01"})
        map.setBool(stringFromWChar(key, -1), true);
    map.setBool(utf8("y"), true);
    EXPECT_EQ(keysOf(map), "y z zz \xEE\x80\x80 \xF0\x9F\x98\x80 \xF0\x9F\x98\x81");
    EXPECT_TRUE(map.contains(utf8("\xEE\x80\x80"))) << "a UTF-8 key finds the UTF-16 one";
    EXPECT_TRUE(map.contains(stringFromWChar(L"y", -1)));
}

TEST(Variant, SettingAKeyAgainReplacesAndReleasesItsValue) {
    CVariantMap map;
    const String first = utf8("x");
    const P<CProbe> a = newObject<CProbe>();
    const P<CProbe> b = newObject<CProbe>();
    map.set(first, a.get());
    EXPECT_EQ(a->references(), 2);
    // A second string object with equal text must find the existing entry, because keys match by
    // content. The map then lets go of a, which leaves the test's handle as its one reference.
    map.set(utf8("x"), b.get());
    EXPECT_EQ(map.getCount(), 1);
    EXPECT_EQ(a->references(), 1);
    EXPECT_EQ(map.get(utf8("x")).get(), b.get());
    EXPECT_EQ(map.getKeys()->get(0), first.get()) << "the key keeps the string it was first stored with";

    map.set(utf8("x"), b.get());  // the same object again under its own key
    // Taking the new reference and dropping the old one cancel out: the test's handle and the
    // single entry make 2.
    EXPECT_EQ(b->references(), 2);
    map.set(utf8("y"), b.get());
    EXPECT_EQ(b->references(), 3) << "a reference per entry";
}

TEST(Variant, RemovingAKeyReleasesItsValue) {
    CVariantMap map;
    const P<CProbe> value = newObject<CProbe>();
    map.set(utf8("k"), value.get());
    EXPECT_EQ(map.remove(utf8("absent")), 0);
    EXPECT_EQ(map.remove(utf8("K")), 0);
    EXPECT_EQ(map.remove(utf8("k")), 1);
    EXPECT_FALSE(map.contains(utf8("k")));
    EXPECT_EQ(map.get(utf8("k")), nullptr);
    EXPECT_EQ(value->references(), 1);
    EXPECT_EQ(map.remove(utf8("k")), 0);
}

TEST(Variant, TypedGettersTakeOnlyTheirOwnKind) {
    const P<CVariantMap> inner = newObject<CVariantMap>();
    const P<CVariantMap> fallback = newObject<CVariantMap>();
    // Each row stores one value, or nothing, under the key v and names the getter that may read
    // it. Numeric kinds are not converted: getInt64 does not read an int32 of -5 and gives its
    // default 7.
    const struct {
        const char* name;
        P<IVariant> value;    // null: the key is absent
        const char* accepts;  // the getters that read the value: b, d, i, s, m
    } cases[] = {
        {"boolean", newObject<CVariantBoolean>(false), "b"},
        {"double", newObject<CVariantDouble>(-0.5), "d"},
        {"int64", newObject<CVariantInt64>(-5), "i"},
        {"int32", newObject<CVariantInt32>(-5), ""},
        {"string", newObject<CVariantString>(String("s")), "s"},
        {"null string", newObject<CVariantString>(String(nullStringTag)), "s"},
        {"map", inner, "m"},
        {"list", newObject<CVariantArray>(), ""},
        {"null", newObject<CVariantNull>(), ""},
        {"absent", nullptr, ""},
    };
    for (const auto& c : cases) {
        CVariantMap map;
        if (c.value) map.set(utf8("v"), c.value.get());
        const std::string accepts = c.accepts;
        const auto reads = [&accepts](char getter) { return accepts.find(getter) != std::string::npos; };
        // Each default differs from the stored value, so the result shows which of the two came
        // back. The boolean row gives the stored false, the other rows the default true.
        EXPECT_EQ(map.getBool(utf8("v"), true), !reads('b')) << c.name;
        EXPECT_EQ(map.getDouble(utf8("v"), 7.0), reads('d') ? -0.5 : 7.0) << c.name;
        EXPECT_EQ(map.getInt64(utf8("v"), 7), reads('i') ? -5 : 7) << c.name;
        const String text = map.getString(utf8("v"), String("default"));
        // A null string is still a value of the string kind, so the getter returns it as null and
        // does not fall back to the default text.
        if (std::string(c.name) == "null string") {
            EXPECT_TRUE(text->isNull());
        } else {
            EXPECT_EQ(toUtf8(text), reads('s') ? "s" : "default") << c.name;
        }
        EXPECT_EQ(map.getMap(utf8("v"), fallback).get(), reads('m') ? inner.get() : fallback.get()) << c.name;
        EXPECT_EQ(map.contains(utf8("v")), c.value != nullptr) << c.name;
    }
}

P<IVariant> listOf(std::vector<P<IVariant>> items) {
    const P<CVariantArray> list = newObject<CVariantArray>();
    for (const P<IVariant>& item : items) list->add(item.get());
    return list;
}

P<IVariant> mapOf(std::vector<std::pair<const char*, P<IVariant>>> entries) {
    const P<CVariantMap> map = newObject<CVariantMap>();
    for (const auto& [key, value] : entries) map->set(utf8(key), value.get());
    return map;
}

TEST(Variant, ShowsItsValueAsTextAndClonesIt) {
    // List items are joined by a comma and a space, and an item with an empty text keeps its
    // place. A list of an empty list, a null pointer and a list holding a null variant therefore
    // reads as nothing, then null, then null. Map entries come out in key order, so b precedes z
    // although z was set first.
    const struct {
        P<IVariant> value;
        const char* text;
    } cases[] = {
        {newObject<CVariantBoolean>(true), "true"},
        {newObject<CVariantBoolean>(false), "false"},
        {newObject<CVariantInt64>(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
        {newObject<CVariantInt32>(-7), "-7"},
        {newObject<CVariantUInt64>(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615"},
        {newObject<CVariantDouble>(2.5), "2.5"},
        {newObject<CVariantDouble>(1e20), "1e+20"},
        {newObject<CVariantString>(utf8("a \"b\"\n")), "a \"b\"\n"},
        {newObject<CVariantNull>(), "null"},
        {listOf({newObject<CVariantInt64>(1), newObject<CVariantString>(utf8("a")),
                 newObject<CVariantBoolean>(true)}),
         "1, a, true"},
        {listOf({listOf({}), nullptr, listOf({newObject<CVariantNull>()})}), ", null, null"},
        {listOf({}), ""},
        {mapOf({}), ""},
        {mapOf({{"k", newObject<CVariantNull>()}}), "Key: k\nValue: null\n"},
        {mapOf({{"z", listOf({})}, {"b", newObject<CVariantInt64>(2)}}),
         "Key: b\nValue: 2\nKey: z\nValue: \n"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(toUtf8(value->toValueString()), text);
        const P<IVariant> copy = value->clone();
        EXPECT_NE(copy.get(), value.get()) << text;
        // Applied to the dereferenced pointers, typeid compares the dynamic types. An int32 cloned
        // into an int64 would fail here although both show the same text.
        EXPECT_EQ(typeid(*copy), typeid(*value)) << text;
        EXPECT_EQ(toUtf8(copy->toValueString()), text);
        EXPECT_NE(toUtf8(value->toString()), text) << "IBase::toString stays the class text";
    }
}

TEST(Variant, ClonesTreesDeeplyButSharesKeyStrings) {
    const P<CVariantMap> leaf = newObject<CVariantMap>();
    leaf->setInt64(utf8("n"), 1);
    const P<CVariantArray> list = newObject<CVariantArray>();
    list->add(leaf.get());
    CVariantMap root;
    root.set(utf8("list"), list.get());

    const P<IVariant> copy = root.clone();
    // The raw pointers from here on borrow from the tree. They stay valid after the temporary
    // handles returned by get are gone, because copy holds the root and each container holds its
    // children.
    auto* rootCopy = queryInterface<CVariantMap>(copy.get());
    ASSERT_NE(rootCopy, nullptr);
    auto* listCopy = queryInterface<CVariantArray>(rootCopy->get(utf8("list")).get());
    ASSERT_NE(listCopy, nullptr);
    EXPECT_NE(listCopy, list.get());
    auto* leafCopy = queryInterface<CVariantMap>(listCopy->get(0).get());
    ASSERT_NE(leafCopy, nullptr);
    EXPECT_NE(leafCopy, leaf.get());
    EXPECT_NE(leafCopy->get(utf8("n")).get(), leaf->get(utf8("n")).get());
    EXPECT_EQ(leafCopy->getKeys()->get(0), leaf->getKeys()->get(0));
    EXPECT_EQ(rootCopy->getKeys()->get(0), root.getKeys()->get(0));

    leafCopy->setInt64(utf8("n"), 2);
    EXPECT_EQ(leaf->getInt64(utf8("n"), 0), 1) << "the source is untouched";
}

// A walk over every stored value on each replacement would make this quadratic: many seconds,
// not the third of one that the checked build takes, which leaves room for a busy machine. (Freeing
// is slow under the checked build's heap checks, so n stays small and nothing is freed while the
// clock runs.)
TEST(Variant, ManyKeysAndItemsTakeLinearTime) {
    constexpr int n = 20000;
    constexpr auto budget = std::chrono::seconds(5);
    std::vector<String> keys;
    for (int k = 0; k < n; ++k) {
        char text[16];
        // 7919 shares no factor with 20000, so the remainders run through all n numbers once, out
        // of order: 0, 7919, 15838, 3757 and so on. The largest product is about 158 million and
        // fits an int.
        std::snprintf(text, sizeof text, "key%06d", (k * 7919) % n);
        keys.push_back(utf8(text));
    }
    const P<CVariantNull> value = newObject<CVariantNull>();
    CVariantMap map;
    CVariantArray list;
    const auto start = std::chrono::steady_clock::now();
    // The first pass inserts the keys, the second replaces the value of each.
    for (int pass = 0; pass < 2; ++pass) {
        for (const String& key : keys) map.set(key, value.get());
    }
    for (int k = 0; k < n; ++k) list.add(value.get());
    EXPECT_LT(std::chrono::steady_clock::now() - start, budget);
    EXPECT_EQ(map.getCount(), n);
    EXPECT_EQ(list.getCount(), n);
}

}  // namespace
}  // namespace vora
