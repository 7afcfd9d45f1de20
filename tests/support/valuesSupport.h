#pragma once

#include <map>
#include <string>
#include <utility>

#include "vora/core/CObject.h"
#include "vora/core/P.h"
#include "vora/values/IArray.h"
#include "vora/values/IConstArray.h"
#include "vora/values/IEnum.h"

// Fixtures for the tests of arrays, enumerators and value lists: items named by one letter, so
// that a whole array reads as a short text such as "WXY".
namespace vora::test {

/// A test item with a one-letter name and a readable reference count.
class CItem final : public CObject {
public:
    explicit CItem(char letter) : letter_(letter) {}
    char letter() const noexcept { return letter_; }
    int references() const noexcept { return count_.load(); }

private:
    char letter_;
};

/// The letter of an item: '.' for null, '?' for an object that is no CItem.
char letterOf(const IBase* item);

/// The letters of an array's items.
std::string letters(IArray* array);
std::string letters(IConstArray* array);
/// The letters of what an enumeration still yields, read to its end.
std::string letters(IConstEnum* items);

/// One item per letter, made on first use; the same letter gives the same item.
class ItemPool {
public:
    CItem* operator[](char letter);

private:
    std::map<char, P<CItem>> items_;
};

/// Wraps an enumeration and reports -1 from getCount, as one that cannot tell its length.
class CUncountedEnum final : public CObject, public virtual IEnum {
public:
    explicit CUncountedEnum(P<IEnum> items) : items_(std::move(items)) {}
    bool hasMoreElements() override { return items_->hasMoreElements(); }
    int getCount() override { return -1; }
    PC<IBase> nextElement() override { return items_->nextElement(); }
    P<IBase> nextMutableElement() override { return items_->nextMutableElement(); }
    void reset() override { items_->reset(); }

private:
    P<IEnum> items_;
};

}  // namespace vora::test
