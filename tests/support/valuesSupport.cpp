/*
 * Writes arrays and enumerations of test items as one letter an item, and makes those items on
 * demand.
 */
#include "support/valuesSupport.h"

namespace vora::test {

char letterOf(const IBase* item) {
    if (!item) return '.';
    const auto* named = dynamic_cast<const CItem*>(item);
    return named ? named->letter() : '?';
}

std::string letters(IArray* array) {
    std::string text;
    for (int k = 0; k < array->getCount(); ++k) text += letterOf(array->get(k));
    return text;
}

std::string letters(IConstArray* array) {
    std::string text;
    for (int k = 0; k < array->getCount(); ++k) text += letterOf(array->get(k));
    return text;
}

std::string letters(IConstEnum* items) {
    std::string text;
    while (items->hasMoreElements()) text += letterOf(items->nextElement().get());
    return text;
}

CItem* ItemPool::operator[](char letter) {
    // Looking up a new letter inserts a null entry, and the reference lets the next line fill it
    // in place. The pool keeps its reference; the caller gets a plain pointer.
    P<CItem>& item = items_[letter];
    if (!item) item = newObject<CItem>(letter);
    return item.get();
}

}  // namespace vora::test
