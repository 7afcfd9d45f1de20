#pragma once

#include "vora/core/IBase.h"

namespace vora {

class IDataInStream;
class IDataOutStream;

/// An object that writes itself to a typed data stream of the host and reads itself back.
class ISerializable : public virtual IBase {
public:
    virtual void serialize(IDataOutStream* out) = 0;
    /// False when what was read cannot be taken.
    virtual bool deserialize(IDataInStream* in) = 0;
};

}  // namespace vora
