#include <gtest/gtest.h>

#include "support/valuesSupport.h"
#include "vora/core/P.h"
#include "vora/values/TSimpleArray.h"

namespace vora {
namespace {

using test::CItem;
using Array = TSimpleArray<P<IBase>>;

TEST(TSimpleArray, ReportsSteppedCapacity) {
    const struct {
        int growBy;
        int appends;
        int capacity;
    } cases[] = {
        {10, 10, 10}, {10, 11, 20}, {10, 31, 40}, {0, 1, 10}, {-5, 11, 20}, {3, 11, 12},
    };
    const P<CItem> item = newObject<CItem>('W');
    for (const auto& [growBy, appends, capacity] : cases) {
        Array array(growBy);
        for (int k = 0; k < appends; ++k) array.add(P<IBase>(item.get()));
        EXPECT_EQ(array.capacity(), capacity) << "step " << growBy << ", " << appends << " appends";
        EXPECT_GE(array.allocated(), array.capacity());
    }
}

TEST(TSimpleArray, BulkGrowthJumpsToWhatIsNeeded) {
    Array array(10);
    array.setCount(35);
    EXPECT_EQ(array.capacity(), 35);
    EXPECT_EQ(array.allocated(), 35);
}

TEST(TSimpleArray, AppendingIsLinear) {
    constexpr int appends = 1000000;
    // A block that grows twofold from 10 slots reaches a million in 17 steps; one that grew by the
    // step would take 100,000, each moving every item. Counted, not timed, so that a busy machine
    // cannot tip it.
    constexpr int mostReallocations = 40;
    const P<CItem> item = newObject<CItem>('W');
    Array array(10);
    int reallocations = 0;
    // Stepped reallocation would take minutes: give up as soon as the count is past the bound.
    for (int k = 0; k < appends && reallocations <= mostReallocations; ++k) {
        const int before = array.allocated();
        array.add(P<IBase>(item.get()));
        if (array.allocated() != before) ++reallocations;
    }
    EXPECT_LE(reallocations, mostReallocations);
    ASSERT_EQ(array.count(), appends);
    EXPECT_EQ(array.capacity(), appends);  // still the stepped value
    EXPECT_EQ(item->references(), appends + 1);
}

TEST(TSimpleArray, ShrinkingReleasesTheDroppedItems) {
    test::ItemPool pool;
    Array array(10);
    for (char letter : {'V', 'W', 'X', 'Y', 'Z'}) array.add(P<IBase>(pool[letter]));
    array.setCapacity(2);
    EXPECT_EQ(array.count(), 2);
    EXPECT_EQ(array.capacity(), 2);
    EXPECT_EQ(test::letterOf(array[1].get()), 'W');
    EXPECT_EQ(pool['W']->references(), 2);
    EXPECT_EQ(pool['X']->references(), 1);
    EXPECT_EQ(pool['Z']->references(), 1);
}

TEST(TSimpleArray, CompactGivesBackEverySpareSlot) {
    Array array(10);
    for (int k = 0; k < 31; ++k) array.add(P<IBase>());  // allocated beyond the stepped 40
    array.setCount(5);
    array.compact();
    EXPECT_EQ(array.capacity(), 5);
    EXPECT_EQ(array.allocated(), 5);
    array.setCount(0);
    array.compact();
    EXPECT_EQ(array.allocated(), 0);
}

TEST(TSimpleArray, VacatedSlotsHoldNoReference) {
    const struct {
        const char* name;
        void (*shrink)(Array& array, IBase* last);
    } cases[] = {
        {"removeAt", [](Array& array, IBase*) { array.removeAt(0); }},
        {"remove", [](Array& array, IBase* last) { array.remove(last); }},
        {"moveItem",
         [](Array& array, IBase*) {
             array.moveItem(0, 2);
             array.removeAt(2);
         }},
        {"setCount", [](Array& array, IBase*) { array.setCount(2); }},
    };
    for (const auto& [name, shrink] : cases) {
        test::ItemPool pool;
        Array array(10);
        for (char letter : {'W', 'X', 'Y'}) array.add(P<IBase>(pool[letter]));
        shrink(array, pool['Y']);
        ASSERT_EQ(array.count(), 2) << name;
        array.setCount(3);
        EXPECT_EQ(array[2].get(), nullptr) << name;
        int held = 0;
        for (char letter : {'W', 'X', 'Y'}) held += pool[letter]->references() - 1;
        EXPECT_EQ(held, 2) << name;
    }
}

}  // namespace
}  // namespace vora
