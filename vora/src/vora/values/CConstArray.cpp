/*
 * Keeps an ordered list of references to const objects, with the same storage and shared templates
 * as CArray but a const smart pointer in each slot. Callers thus get items back as const, even
 * those that came from an IArray. Additions by enumeration or array meet in the insertAll
 * overloads, and the enumerator works on the storage object itself.
 */
#include "vora/values/CConstArray.h"

#include <vector>

#include "arrayAlgorithms.h"

namespace vora {

using Slot = PC<IBase>;

PC<IBase> CConstArray::CConstEnum::nextElement() {
    return arrays::nextOrThrow(cursor_, this);
}

// The growth step is fixed to the storage's default; unlike CArray, this constructor takes none.
CConstArray::CConstArray() : storage_(newObject<Storage>(TSimpleArray<Slot>::defaultGrowBy)) {}

void CConstArray::add(const IBase* item) {
    // Wrapping the pointer gives the list its own reference to the item.
    items().add(Slot(item));
}

void CConstArray::addAll(IConstEnum* items) {
    // Appending is insertion with atEnd as the index.
    insertAll(arrays::atEnd, items);
}

void CConstArray::insert(int index, const IBase* item) {
    arrays::insertItem(items(), index, item);
}

void CConstArray::insertAll(int index, IConstEnum* items) {
    arrays::insertElements(this->items(), index, items);
}

void CConstArray::insertAll(int index, IConstArray* items) {
    // All items are collected before the storage is touched, so passing this array itself does not
    // disturb the reading.
    arrays::insertItems(this->items(), index, arrays::collectItems<Slot>(items));
}

void CConstArray::insertAll(int index, IArray* items) {
    // Collecting into const slots is what lets a mutable array feed this list.
    arrays::insertItems(this->items(), index, arrays::collectItems<Slot>(items));
}

void CConstArray::insertBefore(const IBase* existing, const IBase* item) {
    // The position is determined before the insertion, which then follows the same path as insert.
    insert(arrays::indexOrEnd(items(), existing), item);
}

void CConstArray::insertAllBefore(const IBase* existing, IConstEnum* items) {
    insertAll(arrays::indexOrEnd(this->items(), existing), items);
}

void CConstArray::insertAllBefore(const IBase* existing, IConstArray* items) {
    insertAll(arrays::indexOrEnd(this->items(), existing), items);
}

void CConstArray::insertAllBefore(const IBase* existing, IArray* items) {
    insertAll(arrays::indexOrEnd(this->items(), existing), items);
}

bool CConstArray::remove(const IBase* item) {
    return items().remove(item);
}

void CConstArray::removeAt(int index) {
    items().removeAt(index);
}

void CConstArray::removeAll(IConstEnum* items) {
    // this-> is needed because the parameter has the name of the accessor.
    arrays::removeEachElement(this->items(), items);
}

void CConstArray::clear() {
    items().clear();
}

void CConstArray::insertOrMove(int index, const IBase* item) {
    arrays::insertOrMove(items(), index, item);
}

void CConstArray::move(int to, int from) {
    items().moveItem(to, from);
}

int CConstArray::indexOf(const IBase* item) {
    return items().indexOf(item);
}

int CConstArray::indexOf(const IBase* item, int from) {
    return items().indexOf(item, from);
}

void CConstArray::setCount(int count) {
    items().setCount(count);
}

int CConstArray::getCount() const {
    return items().count();
}

const IBase* CConstArray::get(int index) {
    // The caller gets no reference of its own, so the pointer is good while the list or another
    // holder keeps the item.
    return items()[index].get();
}

void CConstArray::set(int index, const IBase* item) {
    // Replaces the reference in an existing slot and does not lengthen the list; add and insert do
    // that.
    items()[index] = Slot(item);
}

P<IConstEnum> CConstArray::enumerateConst() {
    // The enumerator receives the storage and no direction flag, in contrast to CArray's.
    return newObject<CConstEnum>(storage_);
}

bool CConstArray::contains(const IBase* item) {
    // Relies on indexOf giving -1 for an item that is not in the list.
    return indexOf(item) != -1;
}

bool CConstArray::isEmpty() {
    return items().count() == 0;
}

void CConstArray::compact() {
    items().compact();
}

void CConstArray::sort(CompareFunction compare, void* userData) {
    // The callback sees slots, not plain pointers, and gets userData with each call. Equal items
    // may end up in another order, as heap sort is not stable.
    arrays::heapSort(items(),
                     [compare, userData](const Slot& a, const Slot& b) { return compare(a, b, userData); });
}

void CConstArray::sort(bool ascending) {
    // Takes no callback: the comparison is left to sortByComparable, and the flag is passed on to
    // it.
    arrays::sortByComparable(items(), ascending);
}

}  // namespace vora
