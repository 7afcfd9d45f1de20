#pragma once

#include "vora/core/CObject.h"
#include "vora/system/ISignal.h"

namespace vora::win32 {

/// Makes signals over Windows events; it has no state of its own.
class CSignalFactory final : public CObject, public virtual ISignalFactory {
public:
    P<ISignal> createSignal() override;
};

}  // namespace vora::win32
