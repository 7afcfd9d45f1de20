#include <gtest/gtest.h>

#include <string>

#include "support/textSupport.h"
#include "support/valuesSupport.h"
#include "vora/values/CArray.h"
#include "vora/values/CPartitionedBucket.h"

namespace vora {
namespace {

using test::letters;
using test::utf8;

const String everyPartition{nullStringTag};

/// A bucket filled from a description such as "a:XY b:X": partitions and their items' letters.
struct Filled {
    test::ItemPool items;
    P<IPartitionedBucket> bucket = newObject<CPartitionedBucket>();

    explicit Filled(const std::string& description) {
        String key;
        for (std::size_t k = 0; k < description.size(); ++k) {
            const char c = description[k];
            if (c == ' ') continue;
            if (k + 1 < description.size() && description[k + 1] == ':') {
                key = utf8(std::string(1, c).c_str());
                ++k;
            } else {
                bucket->add(key, items[c]);
            }
        }
    }
    std::string in(const char* key) { return letters(bucket->enumerate(utf8(key)).get()); }
};

TEST(PartitionedBucket, KeysIgnoreLetterCase) {
    Filled f("");
    f.bucket->add(utf8("Alpha"), f.items['X']);
    f.bucket->add(utf8("ALPHA"), f.items['Y']);
    EXPECT_EQ(f.bucket->getCount(utf8("alpha")), 2);
    EXPECT_EQ(f.in("alpha"), "XY");
    EXPECT_TRUE(f.bucket->contains(utf8("aLpHa"), f.items['Y']));
    EXPECT_EQ(f.bucket->getCount(everyPartition), 2) << "one partition";
}

TEST(PartitionedBucket, HoldsAReferencePerOccurrence) {
    Filled f("a:XX b:X");
    EXPECT_EQ(f.items['X']->references(), 4);
    EXPECT_TRUE(f.bucket->removeItem(utf8("a"), f.items['X']));
    EXPECT_EQ(f.items['X']->references(), 3);
    f.bucket->removePartition(utf8("b"));
    EXPECT_EQ(f.items['X']->references(), 2);
    EXPECT_EQ(f.in("a"), "X");
    f.bucket->removePartition(everyPartition);
    EXPECT_EQ(f.items['X']->references(), 1);
    EXPECT_EQ(f.bucket->getCount(everyPartition), 0);
}

TEST(PartitionedBucket, RemovesFromOneOrEveryPartition) {
    const struct {
        const char* name;
        const char* filled;
        void (*remove)(Filled& f);
        const char* a;
        const char* b;
    } cases[] = {
        {"first occurrence in a", "a:XYX b:XX",
         [](Filled& f) { EXPECT_TRUE(f.bucket->removeItem(utf8("A"), f.items['X'])); }, "YX", "XX"},
        {"first occurrence everywhere", "a:XX b:XYX",
         [](Filled& f) { EXPECT_TRUE(f.bucket->removeItem(everyPartition, f.items['X'])); }, "X", "YX"},
        {"nothing to remove", "a:X b:Y",
         [](Filled& f) { EXPECT_FALSE(f.bucket->removeItem(everyPartition, f.items['Z'])); }, "X", "Y"},
        {"missing partition", "a:X",
         [](Filled& f) { EXPECT_FALSE(f.bucket->removeItem(utf8("c"), f.items['X'])); }, "X", ""},
        {"an enumeration from a", "a:XYZ b:XYZ",
         [](Filled& f) {
             f.bucket->removeItems(utf8("a"), f.bucket->enumerate(utf8("b")).get());
             f.bucket->add(utf8("a"), f.items['W']);
         },
         "W", "XYZ"},
        {"an enumeration everywhere", "a:XYXZ b:ZYX",
         [](Filled& f) {
             const P<CArray> gone = newObject<CArray>(10);
             gone->add(f.items['X']);
             gone->add(f.items['Y']);
             f.bucket->removeItems(everyPartition, gone->enumerate().get());
         },
         "XZ", "Z"},
    };
    for (const auto& c : cases) {
        Filled f(c.filled);
        c.remove(f);
        EXPECT_EQ(f.in("a"), c.a) << c.name;
        EXPECT_EQ(f.in("b"), c.b) << c.name;
    }
}

TEST(PartitionedBucket, AnswersForOnePartitionOrForAll) {
    Filled f("a:XY b:");
    f.bucket->add(utf8("b"), f.items['Z']);
    f.bucket->removeItem(utf8("b"), f.items['Z']);  // an empty partition stays

    EXPECT_EQ(f.bucket->getCount(utf8("a")), 2);
    EXPECT_EQ(f.bucket->getCount(utf8("missing")), 0);
    EXPECT_EQ(f.bucket->getCount(everyPartition), 2);
    EXPECT_TRUE(f.bucket->isEmpty(utf8("b")));
    EXPECT_TRUE(f.bucket->isEmpty(utf8("missing")));
    EXPECT_FALSE(f.bucket->isEmpty(everyPartition));
    EXPECT_TRUE(f.bucket->contains(everyPartition, f.items['Y']));
    EXPECT_FALSE(f.bucket->contains(utf8("b"), f.items['Y']));
    EXPECT_FALSE(f.bucket->contains(everyPartition, f.items['Z']));

    f.bucket->removeItems(utf8("a"), f.bucket->enumerate(utf8("a")).get());
    EXPECT_TRUE(f.bucket->isEmpty(everyPartition)) << "every partition emptied";
}

TEST(PartitionedBucket, EnumeratesOnePartitionOrAllInPartitionOrder) {
    Filled f("p:WX q:YZ");
    const std::string all = letters(f.bucket->enumerate(everyPartition).get());
    EXPECT_TRUE(all == "WXYZ" || all == "YZWX") << all;
    EXPECT_EQ(letters(f.bucket->enumerateConst(everyPartition).get()), all);
    EXPECT_EQ(letters(f.bucket->enumerateConst(utf8("Q")).get()), "YZ");

    for (const P<IConstEnum>& none :
         {P<IConstEnum>(f.bucket->enumerate(utf8("missing"))), f.bucket->enumerateConst(utf8("missing"))}) {
        ASSERT_NE(none, nullptr);
        EXPECT_FALSE(none->hasMoreElements());
        EXPECT_EQ(none->getCount(), 0);
    }
    EXPECT_EQ(letters(Filled("").bucket->enumerate(everyPartition).get()), "");
}

TEST(PartitionedBucket, AddsEnumerationsAndCompacts) {
    Filled f("a:VWXYZ");
    f.bucket->addAll(utf8("b"), f.bucket->enumerate(utf8("a")).get());
    f.bucket->addAll(utf8("B"), f.bucket->enumerate(utf8("a")).get());
    EXPECT_EQ(f.in("b"), "VWXYZVWXYZ");
    f.bucket->compact(everyPartition);
    f.bucket->compact(utf8("missing"));
    EXPECT_EQ(f.in("b"), "VWXYZVWXYZ");
    EXPECT_EQ(f.items['V']->references(), 4);
}

}  // namespace
}  // namespace vora
