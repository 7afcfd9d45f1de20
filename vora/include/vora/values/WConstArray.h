#pragma once

#include "vora/core/P.h"
#include "vora/values/CConstArray.h"
#include "vora/values/IConstArray.h"
#include "vora/values/IEnum.h"

namespace vora {

/// The twin of WArray over a new CConstArray: a typed view of an array of const objects. Copies
/// share one array; get gives null for an item that is not a T. No lock.
template <class T>
class WConstArray {
public:
    WConstArray() : array_(newObject<CConstArray>()) {}

    void add(const T* item) { array_->add(item); }
    int getCount() const { return array_->getCount(); }
    /// Borrowed, no new reference; the index is not tested.
    const T* get(int index) const { return dynamic_cast<const T*>(array_->get(index)); }
    P<IConstEnum> getEnum() const { return array_->enumerateConst(); }
    const P<IConstArray>& getArray() const { return array_; }

private:
    P<IConstArray> array_;
};

}  // namespace vora
