#pragma once

#include <vector>

#include "vora/core/CObject.h"
#include "vora/core/P.h"
#include "vora/values/IVariant.h"

namespace vora {

/// An ordered list of variants that only grows. It holds one reference per item; an item is null
/// only if a caller added null. Appending is amortised constant time. One thread at a time.
class CVariantArray final : public CObject, public virtual IVariant {
public:
    CVariantArray() = default;

    void add(IVariant* value) { values_.emplace_back(value); }
    int getCount() const { return static_cast<int>(values_.size()); }
    /// The index is not tested: stay below getCount.
    P<IVariant> get(int index) const { return values_[static_cast<std::size_t>(index)]; }

    /// The items' texts joined by ", "; a null item reads "null".
    String toValueString() const override;
    P<IVariant> clone() const override;

private:
    // Held as variants, so that reading an item needs no cast.
    std::vector<P<IVariant>> values_;
};

}  // namespace vora
