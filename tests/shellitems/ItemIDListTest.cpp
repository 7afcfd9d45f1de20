/*
 * Tests the class that owns a shell item-ID list: walking, copying, appending, removing and
 * splitting. An item is a 16-bit size that counts itself, followed by data, and a size of zero
 * ends the list. listOf builds such bytes by hand and itemsOf reads them back by hand, so a
 * mistake in the object's own walk cannot hide itself. Much of the checking concerns the
 * difference between a null list, which has no memory, and an empty one, which is just the
 * terminator.
 */
#include "vora/win32/shell/CItemIDList.h"

#include <windows.h>

#include <objbase.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "vora/core/errors.h"

namespace vora::win32 {
namespace {

using Item = std::vector<std::uint8_t>;
using Items = std::vector<Item>;

/// A list in the shell's allocator with these items' data, adopted by the object.
P<CItemIDList> listOf(const Items& items) {
    std::vector<std::uint8_t> bytes;
    for (const Item& item : items) {
        // The size includes its own two bytes: the data 1F 50 is stored as 04 00 1F 50.
        const auto size = static_cast<USHORT>(item.size() + 2);
        bytes.push_back(static_cast<std::uint8_t>(size & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(size >> 8));
        bytes.insert(bytes.end(), item.begin(), item.end());
    }
    // The terminator. Without items it is the whole list, so listOf({}) is empty but not null.
    bytes.insert(bytes.end(), {0, 0});
    // The shell's lists live in the COM task allocator, and an adopted list has to come from there
    // because its new owner frees it.
    auto* list = static_cast<ITEMIDLIST*>(CoTaskMemAlloc(bytes.size()));
    std::memcpy(list, bytes.data(), bytes.size());
    return newObject<CItemIDList>(list, false);
}

/// The items' data, read from the raw bytes, not through the object's own walk.
Items itemsOf(const CItemIDList& list) {
    Items items;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(list.getIDList());
    // Joins the size from its low and high byte and steps by it until it is zero. A null list
    // gives no items.
    for (; bytes && (bytes[0] | bytes[1]) != 0; bytes += bytes[0] | bytes[1] << 8)
        items.emplace_back(bytes + 2, bytes + (bytes[0] | bytes[1] << 8));
    return items;
}

Item dataOf(const SHITEMID* item) {
    // The pointer must not be null and cb must be at least 2, as the two size bytes are taken off
    // to get the data length.
    return Item(item->abID, item->abID + item->cb - 2);
}

const Items threeItems = {{0x1F, 0x50}, {0x0A}, {1, 2, 3, 4}};

TEST(ItemIDList, TellsTheNullListFromTheEmptyOne) {
    // The null list takes 0 bytes and the empty one 2. A null list does not count as empty, so
    // callers have to ask for both.
    const CItemIDList null;
    EXPECT_TRUE(null.isNull());
    EXPECT_FALSE(null.isEmpty());
    EXPECT_EQ(null.getSize(), 0);
    EXPECT_EQ(null.getFirstItem(), nullptr);
    EXPECT_EQ(null.getLastItem(), nullptr);

    const P<CItemIDList> empty = listOf({});
    EXPECT_FALSE(empty->isNull());
    EXPECT_TRUE(empty->isEmpty());
    EXPECT_EQ(empty->getSize(), 2);
    EXPECT_EQ(empty->getFirstItem(), nullptr);
    EXPECT_EQ(empty->getLastItem(), nullptr);

    // Copying and adopting a null pointer both give the null list.
    EXPECT_TRUE(CItemIDList(nullptr, true).isNull());
    EXPECT_TRUE(CItemIDList(nullptr, false).isNull());
}

TEST(ItemIDList, WalksItsItems) {
    const P<CItemIDList> list = listOf(threeItems);
    EXPECT_FALSE(list->isEmpty());
    // Three items with their size bytes, then the terminator: 15 bytes.
    EXPECT_EQ(list->getSize(), 4 + 3 + 6 + 2);
    const SHITEMID* first = list->getFirstItem();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(dataOf(first), threeItems[0]);
    const SHITEMID* second = CItemIDList::getNextItem(first);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(dataOf(second), threeItems[1]);
    const SHITEMID* third = CItemIDList::getNextItem(second);
    ASSERT_NE(third, nullptr);
    // Behind the last item the walk gives null, not a pointer to the terminator.
    EXPECT_EQ(CItemIDList::getNextItem(third), nullptr);
    EXPECT_EQ(list->getLastItem(), third);
    EXPECT_EQ(dataOf(third), threeItems[2]);
}

TEST(ItemIDList, CopiesAreDeepAndOwnTheirLists) {
    const P<CItemIDList> original = listOf(threeItems);
    const CItemIDList copied(original->getIDList(), true);
    const CItemIDList constructed(*original);
    const P<CItemIDList> cloned = original->clone();
    CItemIDList assigned;
    assigned = *original;
    CItemIDList assignedRaw;
    assignedRaw.assign(original->getIDList());
    // Five ways to copy: from a raw pointer, by constructor, by clone, and by assignment from an
    // object or a raw pointer. The different addresses prove separate memory.
    const CItemIDList* copies[] = {&copied, &constructed, cloned.get(), &assigned, &assignedRaw};
    for (const CItemIDList* copy : copies) {
        EXPECT_NE(copy->getIDList(), original->getIDList());
        EXPECT_EQ(itemsOf(*copy), threeItems);
    }
    // One copy is shortened and another lengthened; the original would show it if either shared
    // its bytes.
    cloned->removeLastItem();
    assigned.appendItem(original->getFirstItem());
    EXPECT_EQ(itemsOf(*original), threeItems);

    // Assigning a null list replaces the old items and leaves the target null, not empty.
    assigned = CItemIDList();
    EXPECT_TRUE(assigned.isNull());
    assignedRaw.assign(nullptr);
    EXPECT_TRUE(assignedRaw.isNull());
    EXPECT_TRUE(CItemIDList().clone()->isNull());
    const P<CItemIDList> empty = listOf({});
    EXPECT_TRUE(empty->clone()->isEmpty());
}

TEST(ItemIDList, AppendsItemsAndLists) {
    const P<CItemIDList> item = listOf({{7, 8, 9}});
    CItemIDList list;
    // Appending to a null list has to create the terminator too, hence 5 bytes for the item and 2
    // more.
    list.appendItem(item->getFirstItem());
    EXPECT_EQ(list.getSize(), 5 + 2);
    EXPECT_EQ(itemsOf(list), (Items{{7, 8, 9}}));

    const struct {
        const char* what;
        P<CItemIDList> list, other;
        Items items;
    } cases[] = {
        {"null and null", newObject<CItemIDList>(), newObject<CItemIDList>(), {}},
        {"null and empty", newObject<CItemIDList>(), listOf({}), {}},
        {"null and items", newObject<CItemIDList>(), listOf(threeItems), threeItems},
        {"empty and items", listOf({}), listOf(threeItems), threeItems},
        {"items and null", listOf(threeItems), newObject<CItemIDList>(), threeItems},
        {"items and empty", listOf(threeItems), listOf({}), threeItems},
        {"items and items", listOf({{1}}), listOf({{2}, {3, 3}}), {{1}, {2}, {3, 3}}},
    };
    for (const auto& [what, target, other, items] : cases) {
        target->appendList(*other);
        // Holds even for null and null: appending leaves at least an empty list behind.
        EXPECT_FALSE(target->isNull()) << what;
        EXPECT_EQ(itemsOf(*target), items) << what;
    }

    // A list appended to itself doubles, though it is freed while it is read.
    const P<CItemIDList> twice = listOf({{5}, {6}});
    twice->appendList(*twice);
    EXPECT_EQ(itemsOf(*twice), (Items{{5}, {6}, {5}, {6}}));
}

TEST(ItemIDList, RefusesItemsWithoutARoomForTheirSize) {
    const P<CItemIDList> list = listOf(threeItems);
    // Read as an item, the first word is its size. A size of 1 cannot even cover the size field
    // itself.
    const USHORT tooShort[] = {1, 0};
    EXPECT_THROW(list->appendItem(nullptr), CInvalidArgError);
    EXPECT_THROW(list->appendItem(reinterpret_cast<const SHITEMID*>(tooShort)), CInvalidArgError);
    // A refused item leaves the list as it was.
    EXPECT_EQ(itemsOf(*list), threeItems);
}

TEST(ItemIDList, RemovesTheLastItemDownToTheDesktop) {
    const P<CItemIDList> list = listOf({{1}, {2, 2}});
    EXPECT_TRUE(list->removeLastItem());
    EXPECT_EQ(itemsOf(*list), (Items{{1}}));
    EXPECT_EQ(list->getSize(), 3 + 2);
    // Taking away the last remaining item leaves the empty list, which is the desktop, and still
    // reports success. The next call has nothing to remove and returns false.
    EXPECT_TRUE(list->removeLastItem());
    EXPECT_TRUE(list->isEmpty());
    EXPECT_FALSE(list->removeLastItem());
    EXPECT_TRUE(list->isEmpty());

    CItemIDList null;
    // Removing from a null list must not turn it into an empty one.
    EXPECT_FALSE(null.removeLastItem());
    EXPECT_TRUE(null.isNull());
}

TEST(ItemIDList, SplitsOffTheLastItem) {
    // One item splits into an empty, non-null parent and the item itself. The empty list has no
    // parent, and its last part is empty; for the null list the last part is an object holding
    // null.
    const struct {
        const char* what;
        P<CItemIDList> list;
        bool hasParent;
        Items parent, last;
        bool lastIsNull;
    } cases[] = {
        {"three items", listOf(threeItems), true, {threeItems[0], threeItems[1]}, {threeItems[2]}, false},
        {"one item", listOf({{4}}), true, {}, {{4}}, false},
        {"the empty list", listOf({}), false, {}, {}, false},
        {"the null list", newObject<CItemIDList>(), false, {}, {}, true},
    };
    for (const auto& [what, list, hasParent, parentItems, lastItems, lastIsNull] : cases) {
        const Items before = itemsOf(*list);
        // Filled beforehand, so that the cases without a parent show that split resets the pointer
        // and does not leave the old value.
        P<CItemIDList> parent = listOf({{9}});
        P<CItemIDList> last;
        list->split(parent, last);
        ASSERT_EQ(static_cast<bool>(parent), hasParent) << what;
        if (parent) {
            EXPECT_FALSE(parent->isNull()) << what;
            EXPECT_EQ(itemsOf(*parent), parentItems) << what;
        }
        ASSERT_TRUE(last) << what;
        EXPECT_EQ(last->isNull(), lastIsNull) << what;
        EXPECT_EQ(itemsOf(*last), lastItems) << what;
        if (!lastIsNull) {
            // The last part must have memory of its own, even where it equals the whole list.
            EXPECT_NE(last->getIDList(), list->getIDList()) << what;
        }
        EXPECT_EQ(itemsOf(*list), before) << what;
    }
}

}  // namespace
}  // namespace vora::win32
