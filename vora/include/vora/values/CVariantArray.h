#pragma once

#include "vora/core/CObject.h"
#include "vora/core/P.h"
#include "vora/values/IVariant.h"
#include "vora/values/WArray.h"

namespace vora {

/// An ordered list of variants that only grows. It holds one reference per item; an item is null
/// only if a caller added null. Appending is amortised constant time. One thread at a time.
class CVariantArray final : public CObject, public virtual IVariant {
public:
    CVariantArray() = default;

    void add(IVariant* value) { values_.add(value); }
    int getCount() const { return values_.getCount(); }
    /// The index is not tested: stay below getCount.
    P<IVariant> get(int index) const { return values_.get(index); }

    /// The items' texts joined by ", "; a null item reads "null".
    String toValueString() const override;
    P<IVariant> clone() const override;

private:
    WArray<IVariant> values_;
};

}  // namespace vora
