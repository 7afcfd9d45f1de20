#pragma once

#include "vora/core/IBase.h"

namespace vora {

/// Learns that an object it watches is going away. The call comes from the object's destructor,
/// while the object can still be told apart from others but no longer used through its own class.
class IObjectDestructListener : public virtual IBase {
public:
    virtual void onObjectDestruct(IBase* object) = 0;
};

}  // namespace vora
