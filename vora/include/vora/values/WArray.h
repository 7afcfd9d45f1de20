#pragma once

#include "vora/core/P.h"
#include "vora/core/queryInterface.h"
#include "vora/values/CArray.h"
#include "vora/values/IArray.h"
#include "vora/values/IEnum.h"

namespace vora {

/// A typed view of a new CArray (grow step 10), the form in which lists travel between parts of
/// the library. Copies share one array. The items are stored as IBase; get casts back to T and
/// gives null for an item that is not a T. No lock: the owner guards it, as it would the array.
template <class T>
class WArray {
public:
    WArray() : array_(newObject<CArray>(10)) {}

    void add(T* item) { array_->add(item); }
    int getCount() const { return array_->getCount(); }
    /// Borrowed, no new reference; the index is not tested.
    T* get(int index) const { return queryInterface<T>(array_->get(index)); }
    /// A forward enumeration over the array, which sees later changes.
    P<IEnum> getEnum() const { return array_->enumerate(); }
    const P<IArray>& getArray() const { return array_; }

private:
    P<IArray> array_;
};

}  // namespace vora
