#pragma once

#include "vora/core/CObject.h"
#include "vora/core/P.h"
#include "vora/values/IEnum.h"

namespace vora {

/// An enumeration of nothing: count 0, and both forms of next raise CEndOfEnumError.
class CEmptyEnum final : public CObject, public virtual IEnum {
public:
    bool hasMoreElements() override { return false; }
    int getCount() override { return 0; }
    PC<IBase> nextElement() override;
    P<IBase> nextMutableElement() override;
    void reset() override {}
};

}  // namespace vora
