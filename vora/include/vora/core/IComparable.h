#pragma once

#include "vora/core/IBase.h"

namespace vora {

/// An object with an order, used by the sorts of the arrays.
class IComparable : public virtual IBase {
public:
    /// Below, at or above 0 as this object sorts before, with or after other, which is not null.
    virtual int compareTo(const IBase* other) const = 0;
};

}  // namespace vora
