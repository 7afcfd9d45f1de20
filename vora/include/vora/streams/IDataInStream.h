#pragma once

#include "vora/streams/IInStream.h"
#include "vora/text/String.h"

namespace vora {

/// The host's typed input stream, from which serialisable objects read themselves back: each
/// operation reads what its partner in IDataOutStream wrote, and raw bytes come through readFully.
/// Only the operations the library calls are declared, in the order of the host's table.
class IDataInStream : public virtual IInStream {
public:
    virtual int readSize() = 0;
    virtual double readDouble() = 0;
    virtual bool readBool() = 0;
    virtual int readInt() = 0;
    virtual String readString() = 0;
};

}  // namespace vora
