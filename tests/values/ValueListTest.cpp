#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <string>

#include "support/textSupport.h"
#include "support/valuesSupport.h"
#include "vora/core/errors.h"
#include "vora/core/queryInterface.h"
#include "vora/uri/CURI.h"
#include "vora/values/CArray.h"
#include "vora/values/CValueList.h"
#include "vora/values/boxed.h"

namespace vora {
namespace {

using test::utf8;

/// The names a list enumerates, sorted, joined by spaces.
std::string namesOf(IValueList* list) {
    std::multiset<std::string> names;
    for (const P<IConstEnum> e = list->getNames(); e->hasMoreElements();) {
        names.insert(test::toUtf8(dynamic_cast<const IString*>(e->nextElement().get())));
    }
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : " ") + name;
    return text;
}

TEST(ValueList, KeysByTheCaseRule) {
    const P<CValueList> folding = newObject<CValueList>(false);
    const P<IBase> x = newObject<CInt>(1);
    const P<IBase> y = newObject<CInt>(2);
    EXPECT_TRUE(folding->set(utf8("Alpha"), x.get()));
    EXPECT_FALSE(folding->set(utf8("ALPHA"), y.get()));
    EXPECT_EQ(folding->get(utf8("alpha")).get(), y.get());
    EXPECT_EQ(namesOf(folding.get()), "Alpha");  // the name as first given

    const P<CValueList> exact = newObject<CValueList>(true);
    EXPECT_TRUE(exact->set(utf8("Alpha"), x.get()));
    EXPECT_TRUE(exact->set(utf8("alpha"), y.get()));
    EXPECT_FALSE(exact->contains(utf8("ALPHA")));
    EXPECT_EQ(namesOf(exact.get()), "Alpha alpha");
}

TEST(ValueList, StoresNullAndRemoves) {
    const P<CValueList> list = newObject<CValueList>(true);
    EXPECT_TRUE(list->set(utf8("none"), static_cast<IBase*>(nullptr)));
    EXPECT_TRUE(list->contains(utf8("none")));
    EXPECT_EQ(list->get(utf8("none")), nullptr);
    EXPECT_EQ(list->get(utf8("absent")), nullptr);
    EXPECT_FALSE(list->remove(utf8("absent")));
    EXPECT_TRUE(list->remove(utf8("none")));
    EXPECT_FALSE(list->contains(utf8("none")));
}

TEST(ValueList, SharesValuesWithoutCopying) {
    const P<CValueList> list = newObject<CValueList>(true);
    const P<test::CItem> item = newObject<test::CItem>('W');
    list->set(utf8("item"), item.get());
    EXPECT_EQ(item->references(), 2);
    list->setInt(utf8("item"), 3);
    EXPECT_EQ(item->references(), 1);
}

TEST(ValueList, TypedGettersConvertBetweenBoxes) {
    constexpr int intDefault = -77;
    const struct {
        const char* name;
        void (*store)(IValueList& list);
        int asInt;
        std::int64_t asInt64;
        double asDouble;
        bool asBool;
    } cases[] = {
        {"double 2.9", [](IValueList& l) { l.setDouble("v", 2.9); }, 2, 2, 2.9, true},
        {"double -2.9", [](IValueList& l) { l.setDouble("v", -2.9); }, -2, -2, -2.9, true},
        {"int64 with high half 1", [](IValueList& l) { l.setInt64("v", (std::int64_t{1} << 32) | 5); }, 5,
         (std::int64_t{1} << 32) | 5, 4294967301.0, true},
        {"int -1", [](IValueList& l) { l.setInt("v", -1); }, -1, -1, -1.0, true},
        {"float 0.1", [](IValueList& l) { l.setFloat("v", 0.1f); }, 0, 0, static_cast<double>(0.1f), true},
        {"float -7.5", [](IValueList& l) { l.setFloat("v", -7.5f); }, -7, -7, -7.5, true},
        {"bool", [](IValueList& l) { l.setBool("v", false); }, intDefault, intDefault, intDefault, false},
        {"string", [](IValueList& l) { l.set("v", utf8("12")); }, intDefault, intDefault, intDefault, true},
        {"absent", [](IValueList&) {}, intDefault, intDefault, intDefault, true},
        {"double beyond int", [](IValueList& l) { l.setDouble("v", 1e20); }, std::numeric_limits<int>::max(),
         std::numeric_limits<std::int64_t>::max(), 1e20, true},
        {"double below int", [](IValueList& l) { l.setDouble("v", -1e20); }, std::numeric_limits<int>::min(),
         std::numeric_limits<std::int64_t>::min(), -1e20, true},
        {"NaN", [](IValueList& l) { l.setDouble("v", std::nan("")); }, 0, 0, std::nan(""), true},
    };
    for (const auto& [name, store, asInt, asInt64, asDouble, asBool] : cases) {
        const P<CValueList> list = newObject<CValueList>(true);
        store(*list);
        EXPECT_EQ(list->getInt("v", intDefault), asInt) << name;
        EXPECT_EQ(list->getInt64("v", intDefault), asInt64) << name;
        if (std::isnan(asDouble)) {
            EXPECT_TRUE(std::isnan(list->getDouble("v", intDefault))) << name;
        } else {
            EXPECT_EQ(list->getDouble("v", intDefault), asDouble) << name;
            EXPECT_EQ(list->getFloat("v", intDefault), static_cast<float>(asDouble)) << name;
        }
        EXPECT_EQ(list->getBool("v", true), asBool) << name;
    }
}

TEST(ValueList, ReadsAnIntAsABoolNever) {
    const P<CValueList> list = newObject<CValueList>(true);
    list->setInt("one", 1);
    list->setBool("yes", true);
    EXPECT_FALSE(list->getBool("one", false));
    EXPECT_EQ(list->getInt("yes", 9), 9);
}

TEST(ValueList, GetsStringsOrTheDefault) {
    const String fallback = utf8("fallback");
    const struct {
        const char* name;
        void (*store)(IValueList& list);
        const char* expected;
    } cases[] = {
        {"a string", [](IValueList& l) { l.set("v", utf8("text")); }, "text"},
        {"the empty string", [](IValueList& l) { l.set("v", utf8("")); }, ""},
        {"a null string", [](IValueList& l) { l.set("v", String(nullStringTag)); }, "fallback"},
        {"a boxed int", [](IValueList& l) { l.setInt("v", 4); }, "fallback"},
        {"nothing", [](IValueList&) {}, "fallback"},
    };
    for (const auto& [name, store, expected] : cases) {
        const P<CValueList> list = newObject<CValueList>(true);
        store(*list);
        const String value = list->getString("v", fallback);
        EXPECT_EQ(test::toUtf8(value), expected) << name;
        EXPECT_FALSE(value->isNull()) << name;
        EXPECT_EQ(list->getStringValue("v")->isNull(), std::string(expected) == "fallback") << name;
    }
}

TEST(ValueList, KeepsListsOfLists) {
    const P<CValueList> list = newObject<CValueList>(true);
    const P<CValueList> inner = newObject<CValueList>(true);
    const P<CArray> mixed = newObject<CArray>();
    mixed->add(inner.get());
    mixed->add(newObject<CInt>(1).get());
    mixed->add(nullptr);

    const P<IArray> absent = list->getValueLists("lists");
    ASSERT_TRUE(absent);
    EXPECT_EQ(absent->getCount(), 0);

    list->set("raw", mixed.get());
    EXPECT_THROW(list->getValueLists("raw"), CCastError);

    EXPECT_TRUE(list->setValueLists("lists", mixed));
    const P<IArray> lists = list->getValueLists("lists");
    ASSERT_EQ(lists->getCount(), 3);
    EXPECT_EQ(lists->get(0), static_cast<IBase*>(static_cast<IValueList*>(inner.get())));
    EXPECT_EQ(lists->get(1), nullptr);  // the number became a null item
    EXPECT_EQ(lists->get(2), nullptr);

    list->set("one", inner.get());
    EXPECT_EQ(list->getValueList("one", nullptr).get(), inner.get());
    EXPECT_EQ(list->getValueList("raw", list.get()).get(), list.get());
    EXPECT_EQ(list->getValueList("absent", nullptr), nullptr);
}

TEST(ValueList, GetsURIsOrTheDefault) {
    const P<CValueList> list = newObject<CValueList>(true);
    const P<CURI> stored = newObject<CURI>(String("file:///c:/a.txt"));
    const P<CURI> fallback = newObject<CURI>(String("file:///c:/b.txt"));
    list->set("uri", static_cast<IURI*>(stored.get()));
    list->setInt("number", 3);
    EXPECT_EQ(list->getURI("uri", fallback.get()).get(), static_cast<IURI*>(stored.get()));
    EXPECT_EQ(list->getURI("number", fallback.get()).get(), static_cast<IURI*>(fallback.get()));
    EXPECT_EQ(list->getURI("absent", nullptr), nullptr);
}

TEST(ValueList, CloneSharesTheValues) {
    const P<CValueList> list = newObject<CValueList>(false);
    list->setInt("Count", 1);
    list->set("Name", utf8("n"));
    const P<IValueList> copy = list->clone();
    EXPECT_FALSE(copy->isCaseSensitive());
    EXPECT_EQ(namesOf(copy.get()), "Count Name");
    queryInterface<IInt>(copy->get("count").get())->set(5);
    EXPECT_EQ(list->getInt("COUNT", 0), 5);
}

TEST(ValueList, AssignTakesTheOtherListsRuleAndEntries) {
    const P<CValueList> target = newObject<CValueList>(true);
    target->setInt("old", 1);
    const P<CValueList> source = newObject<CValueList>(false);
    source->setInt("New", 2);
    EXPECT_EQ(target->assign(source.get()), static_cast<IValueList*>(target.get()));
    EXPECT_FALSE(target->isCaseSensitive());
    EXPECT_EQ(namesOf(target.get()), "New");
    EXPECT_EQ(target->getInt("NEW", 0), 2);
}

TEST(ValueList, AssigningAListToItselfKeepsIt) {
    const P<CValueList> list = newObject<CValueList>(false);
    list->setInt("One", 1);
    list->setInt("Two", 2);
    list->assign(list.get());
    EXPECT_EQ(namesOf(list.get()), "One Two");
    EXPECT_EQ(list->getInt("two", 0), 2);
}

TEST(ValueListNames, OfAnEmptyListEndAtOnce) {
    const P<IConstEnum> names = newObject<CValueList>(true)->getNames();
    EXPECT_EQ(names->getCount(), -1);
    EXPECT_FALSE(names->hasMoreElements());
    EXPECT_THROW(names->nextElement(), CEndOfEnumError);
}

TEST(ValueListNames, KeepTheListAlive) {
    P<CValueList> list = newObject<CValueList>(true);
    list->setInt("a", 1);
    const P<IConstEnum> names = list->getNames();
    list = nullptr;
    ASSERT_TRUE(names->hasMoreElements());
    EXPECT_EQ(test::toUtf8(dynamic_cast<const IString*>(names->nextElement().get())), "a");
}

TEST(ValueListNames, EndSafelyWhenTheListChanges) {
    const struct {
        const char* name;
        void (*change)(CValueList& list);
        const char* live;
    } cases[] = {
        {"clear", [](CValueList& l) { l.clear(); }, ""},
        {"remove", [](CValueList& l) { l.remove("n1"); }, "n0 n2"},
        {"a new name", [](CValueList& l) { l.setInt("n3", 3); }, "n0 n1 n2 n3"},
        {"a rebuild",
         [](CValueList& l) {
             for (int k = 3; k < 40; ++k) l.setInt(utf8(("n" + std::to_string(k)).c_str()), k);
             for (int k = 3; k < 40; ++k) l.remove(utf8(("n" + std::to_string(k)).c_str()));
         },
         "n0 n1 n2"},
        {"an assign",
         [](CValueList& l) {
             const P<CValueList> other = newObject<CValueList>(true);
             other->setInt("z", 0);
             l.assign(other.get());
         },
         "z"},
    };
    for (const auto& [name, change, live] : cases) {
        const P<CValueList> list = newObject<CValueList>(true);
        for (const char* n : {"n0", "n1", "n2"}) list->setInt(n, 0);
        const P<IConstEnum> names = list->getNames();
        names->nextElement();
        change(*list);
        EXPECT_FALSE(names->hasMoreElements()) << name;
        EXPECT_THROW(names->nextElement(), CEndOfEnumError) << name;
        names->reset();
        std::multiset<std::string> seen;
        while (names->hasMoreElements())
            seen.insert(test::toUtf8(dynamic_cast<const IString*>(names->nextElement().get())));
        std::string text;
        for (const std::string& n : seen) text += (text.empty() ? "" : " ") + n;
        EXPECT_EQ(text, live) << name;
    }
}

TEST(ValueListNames, GoOnWhenOnlyAValueChanges) {
    const P<CValueList> list = newObject<CValueList>(true);
    list->setInt("a", 1);
    list->setInt("b", 2);
    const P<IConstEnum> names = list->getNames();
    names->nextElement();
    list->setInt("a", 3);
    list->setInt("b", 4);
    EXPECT_TRUE(names->hasMoreElements());
    names->nextElement();
    EXPECT_FALSE(names->hasMoreElements());
}

TEST(Conversions, IsNumericMeansDigitsOnly) {
    const struct {
        const char* text;
        bool numeric;
    } cases[] = {{"", false},    {"0123", true}, {"12a", false}, {"-1", false},
                 {"1.5", false}, {" 1", false},  {"7", true}};
    for (const auto& [text, numeric] : cases) {
        for (const std::uint32_t encoding : test::allEncodings) {
            EXPECT_EQ(isNumeric(test::inEncoding(encoding, text)), numeric)
                << text << " in " << test::encodingName(encoding);
        }
    }
    EXPECT_FALSE(isNumeric(String(nullStringTag)));
}

TEST(Conversions, TakeTheDefaultForNothing) {
    EXPECT_EQ(toInt(nullptr, 3), 3);
    EXPECT_EQ(toInt64(nullptr, 4), 4);
    EXPECT_EQ(toFloat(nullptr, 1.5f), 1.5f);
    EXPECT_EQ(toDouble(nullptr, 2.5), 2.5);
    EXPECT_TRUE(toBool(nullptr, true));
    const P<test::CItem> stranger = newObject<test::CItem>('s');
    EXPECT_EQ(toInt(stranger.get(), 3), 3);
    EXPECT_FALSE(toBool(stranger.get(), false));
}

}  // namespace
}  // namespace vora
