/*
 * Keeps an ordered, growing list of object references in a separate storage object and leaves the
 * list work to that storage and the shared array templates. Single items are wrapped in a Slot,
 * and the bulk methods hand over whole enumerations or arrays. Enumerators are given the storage,
 * not the array, so one can outlive the array that made it, as the result of
 * CURI::getQueryParameters does.
 */
#include "vora/values/CArray.h"

#include <algorithm>
#include <vector>

#include "arrayAlgorithms.h"

namespace vora {

using Slot = P<IBase>;

P<IBase> CArray::CEnum::nextMutableElement() {
    return arrays::nextOrThrow(cursor_, this);
}

PC<IBase> CArray::CConstEnum::nextElement() {
    return arrays::nextOrThrow(cursor_, this);
}

CArray::CArray(int growBy) : storage_(newObject<Storage>(growBy)) {}

// The slot holds its own reference, so the caller may let go of the item afterwards.
void CArray::add(IBase* item) {
    items().add(Slot(item));
}

void CArray::addAll(IEnum* items) {
    // atEnd is passed as the index, so appending and inserting share one path.
    insertAll(arrays::atEnd, items);
}

void CArray::addAll(IArray* items) {
    insertAll(arrays::atEnd, items);
}

void CArray::insert(int index, IBase* item) {
    arrays::insertItem(items(), index, item);
}

void CArray::insertAll(int index, IEnum* items) {
    // The parameter hides the method of the same name, hence this->.
    arrays::insertElements(this->items(), index, items);
}

void CArray::insertAll(int index, IArray* items) {
    // The argument is collected completely before the storage changes, so an array can be inserted
    // into itself.
    arrays::insertItems(this->items(), index, arrays::collectItems<Slot>(items));
}

void CArray::insertBefore(IBase* existing, IBase* item) {
    // The index is looked up first and passed on unchanged; this method has no test of its own for
    // a missing item.
    insert(arrays::indexOrEnd(items(), existing), item);
}

void CArray::insertAllBefore(IBase* existing, IEnum* items) {
    insertAll(arrays::indexOrEnd(this->items(), existing), items);
}

void CArray::insertAllBefore(IBase* existing, IArray* items) {
    insertAll(arrays::indexOrEnd(this->items(), existing), items);
}

bool CArray::remove(IBase* item) {
    return items().remove(item);
}

void CArray::removeAt(int index) {
    items().removeAt(index);
}

void CArray::removeAll(IEnum* items) {
    arrays::removeEachElement(this->items(), items);
}

void CArray::removeAll(IArray* items) {
    // Working from a collected list keeps the removal independent of the argument, which may be
    // this same array.
    std::vector<Slot> elements = arrays::collectItems<Slot>(items);
    std::reverse(elements.begin(), elements.end());  // the argument's last item is removed first
    arrays::removeItems(this->items(), elements);
}

void CArray::clear() {
    items().clear();
}

void CArray::insertOrMove(int index, IBase* item) {
    arrays::insertOrMove(items(), index, item);
}

void CArray::move(int to, int from) {
    items().moveItem(to, from);
}

int CArray::indexOf(IBase* item) {
    return items().indexOf(item);
}

int CArray::indexOf(IBase* item, int from) {
    return items().indexOf(item, from);
}

void CArray::setCount(int count) {
    items().setCount(count);
}

// Returns a plain pointer without a reference for the caller, so it must not be used after the
// last holder lets go.
IBase* CArray::get(int index) {
    return items()[index].get();
}

void CArray::set(int index, IBase* item) {
    // Assigning the slot also gives up the reference to the item that was there.
    items()[index] = Slot(item);
}

int CArray::getCount() const {
    return items().count();
}

P<IEnum> CArray::enumerate() {
    return newObject<CEnum>(storage_, false);
}

P<IConstEnum> CArray::enumerateConst() {
    return newObject<CConstEnum>(storage_, false);
}

P<IEnum> CArray::enumerateReverse() {
    // The flag selects the direction: true here, false in the forward enumerators.
    return newObject<CEnum>(storage_, true);
}

P<IConstEnum> CArray::enumerateConstReverse() {
    return newObject<CConstEnum>(storage_, true);
}

bool CArray::contains(IBase* item) {
    return indexOf(item) != -1;
}

bool CArray::isEmpty() {
    return items().count() == 0;
}

void CArray::compact() {
    items().compact();
}

void CArray::sort(CompareFunction compare, void* userData) {
    // The lambda adapts the slots to the callback and hands userData through to each comparison.
    // Heap sort is not stable, so equal items may change places.
    arrays::heapSort(items(),
                     [compare, userData](const Slot& a, const Slot& b) { return compare(a, b, userData); });
}

void CArray::sort(bool ascending) {
    arrays::sortByComparable(items(), ascending);
}

}  // namespace vora
