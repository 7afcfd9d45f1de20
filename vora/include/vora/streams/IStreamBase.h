#pragma once

#include <cstdint>

#include "vora/core/IBase.h"
#include "vora/core/P.h"

namespace vora {

class IURI;

/// What every stream has: a position, a size, an end of use and the URI it was opened for. Every
/// stream interface derives from it as a virtual base, so a class that implements many variants has
/// one of it. The interfaces promise nothing about threads; each class says what it allows.
class IStreamBase : public virtual IBase {
public:
    /// The position of the next byte to be read or written, counted from the start.
    virtual std::int64_t getPosition() = 0;
    /// The number of bytes in the stream; -1 where the class cannot tell.
    virtual std::int64_t getSize() = 0;
    virtual bool isClosed() = 0;
    /// Ends the use of the stream: afterwards the operations that move data throw
    /// CStreamClosedError, while the inquiries keep answering. What it releases is the class's own.
    virtual void close() = 0;
    /// Null when the stream has none.
    virtual P<IURI> getURI() = 0;
};

}  // namespace vora
