#pragma once

#include "vora/streams/IOutStream.h"
#include "vora/text/String.h"

namespace vora {

/// The host's typed output stream, to which serialisable objects write themselves. The library
/// implements none and leaves the byte format to the host; each value written here is read back by
/// its partner in IDataInStream, and raw bytes go through write. Only the operations the library
/// calls are declared, in the order of the host's table.
class IDataOutStream : public virtual IOutStream {
public:
    /// A byte size or a number of entries.
    virtual void writeSize(int size) = 0;
    virtual void writeInt(int value) = 0;
    virtual void writeString(const String& text) = 0;
    virtual void writeDouble(double value) = 0;
    virtual void writeBool(bool value) = 0;
};

}  // namespace vora
