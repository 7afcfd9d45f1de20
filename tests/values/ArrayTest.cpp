/*
 * Runs CArray and CConstArray through one set of cases, then checks the growth of CArray alone. A
 * traits type for each class makes the array and its enumerations, and the fixture turns a text
 * such as WXW into an array of pooled items. After an edit, letters turns the array back into
 * text, with a dot for a null slot, so an expected state is a short string. The pool keeps a
 * reference to its items, which the reference counts below include.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <typeinfo>
#include <vector>

#include "support/textSupport.h"
#include "support/valuesSupport.h"
#include "vora/core/errors.h"
#include "vora/values/CArray.h"
#include "vora/values/CConstArray.h"
#include "vora/values/boxed.h"

namespace vora {
namespace {

using test::CItem;
using test::CUncountedEnum;
using test::ItemPool;
using test::letters;

/// Announces two elements but has only one.
class CShortEnum final : public CObject, public virtual IEnum {
public:
    explicit CShortEnum(IBase* item) : item_(item) {}
    bool hasMoreElements() override { return !done_; }
    // The count stays 2 whatever has been read. A caller that trusts it asks for a second element
    // and gets the error, while one that goes by hasMoreElements stops after the first.
    int getCount() override { return 2; }
    PC<IBase> nextElement() override { return nextMutableElement(); }
    P<IBase> nextMutableElement() override {
        if (done_) throw CEndOfEnumError(this, nullptr);
        done_ = true;
        return item_;
    }
    void reset() override { done_ = false; }

private:
    P<IBase> item_;
    bool done_ = false;
};

// The twins under one set of cases. Each traits type makes an array and the enumerations it takes.
struct MutableTwin {
    using Array = CArray;
    static P<CArray> make() { return newObject<CArray>(); }
    static P<IEnum> enumerate(CArray* array) { return array->enumerate(); }
    static P<IEnum> uncounted(CArray* array) { return newObject<CUncountedEnum>(array->enumerate()); }
};

struct ConstTwin {
    using Array = CConstArray;
    static P<CConstArray> make() { return newObject<CConstArray>(); }
    static P<IConstEnum> enumerate(CConstArray* array) { return array->enumerateConst(); }
    static P<IConstEnum> uncounted(CConstArray* array) {
        // Copied into a CArray, whose enumeration the wrapper hides the count of.
        const P<CArray> copy = newObject<CArray>();
        // CConstArray hands out const items and CArray takes mutable ones, hence the cast. The
        // copy shares the items, so searches by identity still find them.
        for (int k = 0; k < array->getCount(); ++k) copy->add(const_cast<IBase*>(array->get(k)));
        // The enumeration is read after the local copy has gone out of scope, so it must keep its
        // array alive itself.
        return newObject<CUncountedEnum>(copy->enumerate());
    }
};

/// What a caller's comparison saw of its user data.
struct SortContext {
    // The comparison is a lambda without captures and cannot see the test's locals, so it reads
    // the address to expect from this static member, which must be set before sorting starts.
    static inline void* expected = nullptr;
    int calls = 0;
    int strangers = 0;
};

template <class Twin>
class ArrayTwins : public ::testing::Test {
protected:
    using Array = typename Twin::Array;

    /// A new array holding the pool's items of the letters.
    P<Array> filled(const char* text) {
        // A letter gives the same pooled item each time, so the two W of WXW are one object in two
        // slots.
        P<Array> array = Twin::make();
        for (const char* c = text; *c; ++c) array->add(pool_[*c]);
        return array;
    }

    ItemPool pool_;
};

using Twins = ::testing::Types<MutableTwin, ConstTwin>;
TYPED_TEST_SUITE(ArrayTwins, Twins);

TYPED_TEST(ArrayTwins, EditsInPlace) {
    using Array = typename TypeParam::Array;
    // The edits are lambdas without captures, kept as function pointers, so the array and the pool
    // come in as parameters. An index of -1 stands for the end. move takes the target before the
    // source: on WXYZ, move(3, 0) puts W before Z, giving XYWZ, and move(0, 3) brings Z to the
    // front.
    const struct {
        const char* name;
        const char* before;
        void (*edit)(Array& array, ItemPool& pool);
        const char* after;
    } cases[] = {
        {"insert at -1 appends", "WX", [](Array& a, ItemPool& p) { a.insert(-1, p['x']); }, "WXx"},
        {"insert at 0 prepends", "WX", [](Array& a, ItemPool& p) { a.insert(0, p['x']); }, "xWX"},
        {"insertAll of an array", "WXY",
         [](Array& a, ItemPool& p) {
             const P<CArray> source = newObject<CArray>();
             source->add(p['p']);
             source->add(p['q']);
             a.insertAll(1, source.get());
         },
         "WpqXY"},
        {"insertAll of a counted enumeration", "WXY",
         [](Array& a, ItemPool& p) {
             const P<Array> source = TypeParam::make();
             source->add(p['p']);
             source->add(p['q']);
             // The P from enumerate is a temporary that lives until the full expression ends, so
             // the raw pointer stays valid throughout the call.
             a.insertAll(1, TypeParam::enumerate(source.get()).get());
         },
         "WpqXY"},
        {"insertAll of an uncounted enumeration", "WXY",
         [](Array& a, ItemPool& p) {
             const P<Array> source = TypeParam::make();
             source->add(p['p']);
             source->add(p['q']);
             a.insertAll(1, TypeParam::uncounted(source.get()).get());
         },
         "WpqXY"},
        {"insertAll at -1 appends", "WX",
         [](Array& a, ItemPool& p) {
             const P<CArray> source = newObject<CArray>();
             source->add(p['p']);
             a.insertAll(-1, source.get());
         },
         "WXp"},
        {"insertAll of itself inserts its former items", "WXY",
         [](Array& a, ItemPool&) { a.insertAll(1, &a); }, "WWXYXY"},
        {"insertAll of its own enumeration", "WXY",
         [](Array& a, ItemPool&) { a.insertAll(1, TypeParam::enumerate(&a).get()); }, "WWXYXY"},
        {"insertBefore an item", "WXY", [](Array& a, ItemPool& p) { a.insertBefore(p['X'], p['x']); },
         "WxXY"},
        {"insertBefore an absent item appends", "WXY",
         [](Array& a, ItemPool& p) { a.insertBefore(p['z'], p['x']); }, "WXYx"},
        {"insertBefore null when no null is stored appends", "WX",
         [](Array& a, ItemPool& p) { a.insertBefore(nullptr, p['x']); }, "WXx"},
        {"insertAllBefore an item", "WXY",
         [](Array& a, ItemPool& p) {
             const P<Array> source = TypeParam::make();
             source->add(p['p']);
             source->add(p['q']);
             a.insertAllBefore(p['Y'], TypeParam::enumerate(source.get()).get());
         },
         "WXpqY"},
        {"insertAllBefore an absent item appends", "WX",
         [](Array& a, ItemPool& p) {
             const P<CArray> source = newObject<CArray>();
             source->add(p['p']);
             a.insertAllBefore(p['z'], source.get());
         },
         "WXp"},
        {"insertOrMove to the end", "WXY", [](Array& a, ItemPool& p) { a.insertOrMove(-1, p['W']); }, "XYW"},
        {"insertOrMove to the front", "WXY", [](Array& a, ItemPool& p) { a.insertOrMove(0, p['Y']); }, "YWX"},
        {"insertOrMove of an absent item inserts", "WXY",
         [](Array& a, ItemPool& p) { a.insertOrMove(1, p['z']); }, "WzXY"},
        {"move backwards", "WXYZ", [](Array& a, ItemPool&) { a.move(0, 3); }, "ZWXY"},
        {"move forwards lands before the item at to", "WXYZ", [](Array& a, ItemPool&) { a.move(3, 0); },
         "XYWZ"},
        {"remove takes the first occurrence", "WXW",
         [](Array& a, ItemPool& p) { EXPECT_TRUE(a.remove(p['W'])); }, "XW"},
        {"remove of an absent item", "WX", [](Array& a, ItemPool& p) { EXPECT_FALSE(a.remove(p['z'])); },
         "WX"},
        {"removeAt", "WXY", [](Array& a, ItemPool&) { a.removeAt(1); }, "WY"},
        {"removeAll of an enumeration yielding an item twice", "WXWY",
         [](Array& a, ItemPool& p) {
             // An element takes out one occurrence each time it is yielded: WXWY becomes XWY and
             // then XY. The absent z changes nothing.
             const P<Array> source = TypeParam::make();
             source->add(p['W']);
             source->add(p['W']);
             source->add(p['z']);
             a.removeAll(TypeParam::enumerate(source.get()).get());
         },
         "XY"},
        // Each removal moves the items under the enumeration, which then reads on from its index.
        {"removeAll of its own enumeration", "WXW",
         [](Array& a, ItemPool&) { a.removeAll(TypeParam::enumerate(&a).get()); }, "X"},
        {"removeAll of a partly read enumeration removes the rest", "WXY",
         [](Array& a, ItemPool& p) {
             const P<Array> source = TypeParam::make();
             source->add(p['W']);
             source->add(p['Y']);
             const auto items = TypeParam::enumerate(source.get());
             // This moves the enumeration past W. removeAll goes on from there without a reset, so
             // just Y is removed.
             items->nextElement();
             a.removeAll(items.get());
         },
         "WX"},
        {"set replaces", "WXY", [](Array& a, ItemPool& p) { a.set(1, p['z']); }, "WzY"},
        {"setCount grows with null items", "", [](Array& a, ItemPool&) { a.setCount(5); }, "....."},
        {"setCount shrinks", "WXY", [](Array& a, ItemPool&) { a.setCount(1); }, "W"},
        {"clear", "WXY", [](Array& a, ItemPool&) { a.clear(); }, ""},
    };
    for (const auto& [name, before, edit, after] : cases) {
        const P<Array> array = this->filled(before);
        edit(*array, this->pool_);
        EXPECT_EQ(letters(array.get()), after) << name;
    }
}

TYPED_TEST(ArrayTwins, MutableArrayEditsOfItsOwn) {
    // The branch for the other twin is discarded and not instantiated. With a plain if both would
    // have to compile, but filled returns a P<CArray> for one twin and a P<CConstArray> for the
    // other.
    if constexpr (std::is_same_v<TypeParam, MutableTwin>) {
        const P<CArray> doubled = this->filled("WX");
        // The array is source and target at once, so appending must stop after the two items it
        // began with and not follow its own growing end.
        doubled->addAll(doubled.get());
        EXPECT_EQ(letters(doubled.get()), "WXWX");

        const P<CArray> emptied = this->filled("WXWY");
        // Given the array itself, removeAll empties it. Its own enumeration would not do that: on
        // WXW, index 0 removes the first W, index 1 of the remaining XW yields the second W, and X
        // is passed over.
        emptied->removeAll(emptied.get());
        EXPECT_EQ(letters(emptied.get()), "");

        const P<CArray> source = this->filled("WW");
        const P<CArray> target = this->filled("XWYW");
        target->removeAll(source.get());
        EXPECT_EQ(letters(target.get()), "XY");
    } else {
        const P<CConstArray> doubled = this->filled("WX");
        // The cast selects the overload that takes an IConstArray; the object stays the same, so
        // this is again an insertion into itself.
        doubled->insertAll(-1, static_cast<IConstArray*>(doubled.get()));
        EXPECT_EQ(letters(doubled.get()), "WXWX");
    }
}

TYPED_TEST(ArrayTwins, AddAllAppendsInOrder) {
    const P<typename TypeParam::Array> source = this->filled("pq");
    const P<typename TypeParam::Array> array = this->filled("W");
    array->addAll(TypeParam::enumerate(source.get()).get());
    array->addAll(TypeParam::uncounted(source.get()).get());
    EXPECT_EQ(letters(array.get()), "Wpqpq");
}

TYPED_TEST(ArrayTwins, AFailingEnumerationLeavesTheArrayAsItWas) {
    const P<typename TypeParam::Array> array = this->filled("WX");
    // The second read throws when one item has already been delivered. That item must not stay
    // behind: WX may not turn into WpX.
    const P<IEnum> overstated = newObject<CShortEnum>(this->pool_['p']);
    EXPECT_THROW(array->insertAll(1, overstated.get()), CEndOfEnumError);
    // Without the reset done_ would still be true, and addAll would fail on its first read, before
    // taking any item.
    overstated->reset();
    EXPECT_THROW(array->addAll(overstated.get()), CEndOfEnumError);
    EXPECT_EQ(letters(array.get()), "WX");
}

TYPED_TEST(ArrayTwins, FindsByIdentity) {
    const P<typename TypeParam::Array> array = this->filled("WXW");
    // The start index is part of the search, and a start equal to the count is allowed: from 3 in
    // the three items of WXW nothing is found.
    const struct {
        char letter;
        int from;
        int index;
    } cases[] = {{'W', 0, 0}, {'W', 1, 2}, {'W', 3, -1}, {'X', 2, -1}, {'z', 0, -1}};
    for (const auto& [letter, from, index] : cases) {
        EXPECT_EQ(array->indexOf(this->pool_[letter], from), index) << letter << " from " << from;
    }
    EXPECT_EQ(array->indexOf(this->pool_['X']), 1);
    EXPECT_TRUE(array->contains(this->pool_['X']));
    EXPECT_FALSE(array->contains(this->pool_['z']));
    EXPECT_FALSE(array->isEmpty());
    EXPECT_TRUE(TypeParam::make()->isEmpty());
}

TYPED_TEST(ArrayTwins, HoldsOneReferencePerSlot) {
    // This raw pointer adds no reference, so a count below is the pool's one plus one for each
    // slot holding W: 1 + 2 = 3 for WWX.
    CItem* w = this->pool_['W'];
    {
        const P<typename TypeParam::Array> array = this->filled("WWX");
        EXPECT_EQ(w->references(), 3);
        array->get(0);  // borrowed: no new reference
        EXPECT_EQ(w->references(), 3);
        // Sorting moves items between slots, and a reference lost or gained on the way would show
        // in the next count. W sorts before X, so slot 0 still holds a W for the set that follows.
        array->sort([](const auto& a, const auto& b,
                       void*) { return test::letterOf(a.get()) - test::letterOf(b.get()); },
                    nullptr);
        EXPECT_EQ(w->references(), 3);
        array->set(0, this->pool_['X']);
        EXPECT_EQ(w->references(), 2);
        array->setCount(0);
        EXPECT_EQ(w->references(), 1);
        // This takes a reference just before the block ends, so the final count of 1 shows that
        // destroying the array gives it back.
        array->add(w);
    }
    EXPECT_EQ(w->references(), 1);
}

TYPED_TEST(ArrayTwins, ReportsTheSteppedCapacity) {
    const P<typename TypeParam::Array> array = this->filled("ABCDEFGHIJK");
    // Eleven items do not fit into ten places, so the capacity steps up to 20; compact then cuts
    // it to the count.
    EXPECT_EQ(array->getCapacity(), 20);
    array->compact();
    EXPECT_EQ(array->getCapacity(), 11);
    EXPECT_EQ(letters(array.get()), "ABCDEFGHIJK");
}

TYPED_TEST(ArrayTwins, SortsWithTheCallersComparison) {
    // The first two inputs have nothing to compare, so the callback must not run for them. BAB
    // holds one item twice, for which the comparison can return 0.
    const char* inputs[] = {
        "", "A", "BA", "DBACE", "EDCBA", "BAB", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "QWERTYUIOPASDFGHJKLZXCVBNM"};
    for (const char* input : inputs) {
        const P<typename TypeParam::Array> array = this->filled(input);
        std::string sorted = input;
        std::sort(sorted.begin(), sorted.end());
        SortContext context;
        // The last argument sets the expected address and passes the same pointer on. Arguments
        // are evaluated before the call, so the comparison finds the member set.
        array->sort(
            [](const auto& a, const auto& b, void* userData) {
                auto* seen = static_cast<SortContext*>(userData);
                ++seen->calls;
                if (userData != SortContext::expected) ++seen->strangers;
                return test::letterOf(a.get()) - test::letterOf(b.get());
            },
            SortContext::expected = &context);
        EXPECT_EQ(letters(array.get()), sorted) << input;
        EXPECT_EQ(context.strangers, 0) << input;
        EXPECT_EQ(context.calls > 0, sorted.size() > 1) << input;
    }
}

TYPED_TEST(ArrayTwins, SortsALargeShuffleCompletely) {
    std::string text;
    // The characters run from '!' to 'z', so none is the zero that would end the text early in
    // filled. As 500 is 5 * 90 + 50, fifty of them occur six times and the other forty five times,
    // which gives the sort many equal items.
    for (int k = 0; k < 500; ++k) text += static_cast<char>('!' + k % 90);
    // The seed is fixed, so a failure can be repeated.
    std::shuffle(text.begin(), text.end(), std::mt19937(7));
    const P<typename TypeParam::Array> array = this->filled(text.c_str());
    // The operands are swapped compared with the test above, which sorts the items in descending
    // order.
    array->sort(
        [](const auto& a, const auto& b, void*) { return test::letterOf(b.get()) - test::letterOf(a.get()); },
        nullptr);
    std::sort(text.begin(), text.end(), [](char a, char b) { return a > b; });
    EXPECT_EQ(letters(array.get()), text);
}

TYPED_TEST(ArrayTwins, SortsStringsNullsFirstAscending) {
    const String b = test::utf8("b");
    const String a = test::utf8("a");
    // Descending order is the full reverse, so the null item moves from the front to the end.
    for (const bool ascending : {true, false}) {
        const P<typename TypeParam::Array> array = TypeParam::make();
        array->add(b.getP().get());
        array->add(nullptr);
        array->add(a.getP().get());
        array->sort(ascending);
        std::string order;
        for (int k = 0; k < array->getCount(); ++k) {
            // dynamic_cast turns a null pointer into null, so an empty slot adds a dot to the
            // order.
            const auto* text = dynamic_cast<const IString*>(array->get(k));
            order += text ? test::toUtf8(text) : ".";
        }
        EXPECT_EQ(order, ascending ? ".ab" : "ba.");
    }
}

TYPED_TEST(ArrayTwins, SortingBoxedScalarsRaisesCastError) {
    const P<typename TypeParam::Array> array = TypeParam::make();
    // The temporary P is gone after the statement, and the array's own reference keeps the number
    // alive. It takes two items to make the sort compare at all.
    array->add(newObject<CInt>(2).get());
    array->add(newObject<CInt>(1).get());
    EXPECT_THROW(array->sort(true), CCastError);
    EXPECT_THROW(array->sort(false), CCastError);
}

}  // namespace
}  // namespace vora

namespace vora {
namespace {

TEST(Array, GrowsStepByStepFromAnUncountedEnumeration) {
    const P<CArray> source = newObject<CArray>(10);
    // Null items will do, as just counts and capacities are checked.
    for (int k = 0; k < 35; ++k) source->add(nullptr);
    const P<CArray> uncounted = newObject<CArray>(10);
    // Without a count, room is added in steps of ten when it runs out: the 31st item raises the
    // capacity from 30 to 40.
    uncounted->addAll(newObject<test::CUncountedEnum>(source->enumerate()).get());
    EXPECT_EQ(uncounted->getCount(), 35);
    EXPECT_EQ(uncounted->getCapacity(), 40) << "one by one: 10, 20, 30, 40";
    // The count of 35 is known here, so the array goes from 10 to exactly 35 and does not round up
    // to 40.
    const P<CArray> counted = newObject<CArray>(10);
    counted->addAll(source->enumerate().get());
    EXPECT_EQ(counted->getCapacity(), 35) << "a known count grows once";
}

}  // namespace
}  // namespace vora
