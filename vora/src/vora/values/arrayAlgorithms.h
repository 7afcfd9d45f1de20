#pragma once

// The algorithms that CArray and CConstArray share, written once over the storage's TSimpleArray
// of P<IBase> or PC<IBase>. Every bulk operation first reads its whole source into a vector, so a
// source that is the array itself, or an enumeration over it, is read before anything moves.

#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "vora/core/IBase.h"
#include "vora/core/IComparable.h"
#include "vora/core/P.h"
#include "vora/core/errors.h"
#include "vora/core/queryInterface.h"
#include "vora/values/IEnum.h"
#include "vora/values/TArrayCursor.h"
#include "vora/values/TSimpleArray.h"

namespace vora::arrays {

/// The index that insertion operations read as the end of the array.
inline constexpr int atEnd = -1;

/// The plain pointer of a slot: IBase* or const IBase*.
template <class T>
using Item = decltype(std::declval<const T&>().get());

/// The next element of an enumeration, in the form the array keeps.
template <class T, class Enum>
T nextOf(Enum* items) {
    if constexpr (std::is_base_of_v<IEnum, Enum>) {
        return items->nextMutableElement();
    } else {
        return items->nextElement();
    }
}

/// Every element of an enumeration in order: getCount elements when it tells, else until it has no
/// more. An enumeration that ends before its count throws CEndOfEnumError from its next.
template <class T, class Enum>
std::vector<T> collectElements(Enum* items) {
    const auto next = [items]() -> T { return nextOf<T>(items); };
    std::vector<T> elements;
    const int count = items->getCount();
    if (count < 0) {
        while (items->hasMoreElements()) elements.push_back(next());
    } else {
        elements.reserve(static_cast<std::size_t>(count));
        for (int k = 0; k < count; ++k) elements.push_back(next());
    }
    return elements;
}

/// Every item of an IArray or IConstArray, the count read once.
template <class T, class Array>
std::vector<T> collectItems(Array* items) {
    const int count = items->getCount();
    std::vector<T> elements;
    elements.reserve(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) elements.emplace_back(items->get(k));
    return elements;
}

template <class T>
int resolveIndex(const TSimpleArray<T>& array, int index) {
    return index == atEnd ? array.count() : index;
}

/// The index of existing, or atEnd when it is absent.
template <class T>
int indexOrEnd(const TSimpleArray<T>& array, Item<T> existing) {
    const int index = array.indexOf(existing);
    return index < 0 ? atEnd : index;
}

template <class T>
void insertItem(TSimpleArray<T>& array, int index, Item<T> item) {
    const int at = resolveIndex(array, index);
    array.insertSlots(at, 1);
    array[at] = T(item);
}

/// The elements land at index, index + 1, ... in order; the storage grows once.
template <class T>
void insertItems(TSimpleArray<T>& array, int index, std::vector<T>&& elements) {
    const int at = resolveIndex(array, index);
    const int oldCount = array.count();
    const int n = static_cast<int>(elements.size());
    if (n == 0) return;
    array.setCount(oldCount + n);
    array.moveItems(at + n, at, oldCount - at);
    for (int k = 0; k < n; ++k) array[at + k] = std::move(elements[static_cast<std::size_t>(k)]);
}

/// The elements of an enumeration inserted at index. One that cannot tell its length grows the
/// array one element at a time, as inserting them one by one does.
template <class T, class Enum>
void insertElements(TSimpleArray<T>& array, int index, Enum* items) {
    const bool counted = items->getCount() >= 0;
    std::vector<T> elements = collectElements<T>(items);
    if (counted) {
        insertItems(array, index, std::move(elements));
        return;
    }
    int at = resolveIndex(array, index);
    for (T& element : elements) {
        array.insertSlots(at, 1);
        array[at++] = std::move(element);
    }
}

/// Removes the first occurrence of each element as the enumeration yields it, for as long as it has
/// more: one that was partly read removes what is left, and one over the array itself sees the array
/// as each removal leaves it.
template <class T, class Enum>
void removeEachElement(TSimpleArray<T>& array, Enum* items) {
    while (items->hasMoreElements()) {
        const T element = nextOf<T>(items);
        array.remove(element.get());
    }
}

/// The first occurrence of each element, in order; absent ones are skipped.
template <class T>
void removeItems(TSimpleArray<T>& array, const std::vector<T>& elements) {
    for (const T& element : elements) array.remove(element.get());
}

template <class T>
void insertOrMove(TSimpleArray<T>& array, int index, Item<T> item) {
    const int from = array.indexOf(item);
    if (from < 0) {
        insertItem(array, index, item);
    } else {
        array.moveItem(resolveIndex(array, index), from);
    }
}

/// Heap sort by cmp(slot a, slot b): negative, 0 or positive as a sorts before, with or after b.
/// Not stable; swaps exchange the pointers, so reference counts end unchanged.
template <class T, class Compare>
void heapSort(TSimpleArray<T>& array, Compare&& cmp) {
    const int count = array.count();
    if (count < 2) return;
    // Heap positions are 1-based: position p is index p - 1.
    const auto at = [&array](int position) -> T& { return array[position - 1]; };
    const auto siftDown = [&](int k, int last) {
        for (int j = 2 * k; j <= last; j = 2 * k) {
            if (j < last && cmp(at(j + 1), at(j)) > 0) ++j;  // the later child wins only when greater
            if (cmp(at(k), at(j)) >= 0) return;
            at(k).swap(at(j));
            k = j;
        }
    };
    // Position 1 is left to the first extraction step, which sifts it anyway.
    for (int k = count / 2; k >= 2; --k) siftDown(k, count);
    for (int last = count; last >= 2; --last) {
        siftDown(1, last);
        at(1).swap(at(last));
    }
}

/// The order of the ascending sort, or of the descending one: null items first (last), others by
/// the first one's IComparable, which it must have: CCastError otherwise.
template <class T>
int compareByComparable(const T& a, const T& b, bool ascending) {
    int order;
    if (!a || !b) {
        order = (a ? 1 : 0) - (b ? 1 : 0);
    } else {
        const auto* comparable =
            queryInterface<IComparable>(const_cast<IBase*>(static_cast<const IBase*>(a.get())));
        if (!comparable) throw CCastError(a.get(), typeid(IComparable));
        order = comparable->compareTo(b.get());
    }
    if (ascending) return order;
    return order < 0 ? 1 : (order > 0 ? -1 : 0);
}

template <class T>
void sortByComparable(TSimpleArray<T>& array, bool ascending) {
    heapSort(array, [ascending](const T& a, const T& b) { return compareByComparable(a, b, ascending); });
}

/// The next item of an array enumerator, with a new reference; CEndOfEnumError naming the
/// enumerator when the cursor stands on none.
template <class T>
T nextOrThrow(TArrayCursor<T>& cursor, const IBase* enumerator) {
    if (const T* item = cursor.advance()) return *item;
    throw CEndOfEnumError(enumerator, nullptr);
}

}  // namespace vora::arrays
