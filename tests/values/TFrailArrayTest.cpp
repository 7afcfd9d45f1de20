#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/valuesSupport.h"
#include "vora/values/TFrailArray.h"

namespace vora {
namespace {

using test::CItem;

TEST(TFrailArray, OwnsOnlyTheEntriesAddedAsOwned) {
    const P<CItem> frail = newObject<CItem>('f');
    const P<CItem> owned = newObject<CItem>('o');
    {
        TFrailArray<IBase> list;
        list.add(frail.get(), false);
        list.add(owned.get(), true);
        list.add(owned.get(), true);  // a second entry counts on its own
        EXPECT_EQ(frail->references(), 1);
        EXPECT_EQ(owned->references(), 3);
        EXPECT_TRUE(list.remove(owned.get()));  // the first entry only
        EXPECT_EQ(owned->references(), 2);
        EXPECT_EQ(list.count(), 2);
        EXPECT_FALSE(list.remove(newObject<CItem>('z').get()));
    }
    EXPECT_EQ(owned->references(), 1) << "the list's destruction releases what it owned";
    EXPECT_EQ(frail->references(), 1);
}

TEST(TFrailArray, AWalkSurvivesListenersRemovingThemselvesAndOthers) {
    TFrailArray<IBase> list;
    std::vector<P<CItem>> items;
    for (char name : {'a', 'b', 'c', 'd'}) {
        items.push_back(newObject<CItem>(name));
        list.add(items.back().get(), true);
    }
    IBase* const b = items[1].get();
    IBase* const c = items[2].get();
    items.clear();  // the list holds the only references now
    std::vector<IBase*> called;
    list.forEach([&](IBase* listener) {
        called.push_back(listener);
        if (listener == b) {
            list.remove(b);                                     // itself: kept alive until its call returns
            list.remove(c);                                     // a later one: skipped
            list.insert(0, newObject<CItem>('n').get(), true);  // a new one: not part of this walk
        }
    });
    ASSERT_EQ(called.size(), 3u);
    EXPECT_EQ(called[1], b);
    EXPECT_EQ(list.count(), 3);
}

TEST(TFrailArray, AReverseWalkStartsAtTheLastEntryAndSkipsWhatWasRemoved) {
    TFrailArray<IBase> list;
    std::vector<P<CItem>> items;
    for (char name : {'a', 'b', 'c'}) {
        items.push_back(newObject<CItem>(name));
        list.add(items.back().get(), false);
    }
    std::string called;
    list.forEachReverse([&](IBase* listener) {
        called += test::letterOf(listener);
        if (listener == items[2].get()) list.remove(items[1].get());
    });
    EXPECT_EQ(called, "ca");
}

}  // namespace
}  // namespace vora
