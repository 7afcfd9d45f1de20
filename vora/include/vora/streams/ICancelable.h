#pragma once

#include "vora/core/IBase.h"

namespace vora {

/// Lets a long operation ask its caller, now and then, whether it should stop.
class ICancelable : public virtual IBase {
public:
    virtual bool isCanceled() = 0;
};

}  // namespace vora
