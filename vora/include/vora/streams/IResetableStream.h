#pragma once

#include "vora/core/IBase.h"
#include "vora/core/P.h"
#include "vora/streams/IIOStream.h"
#include "vora/streams/IInStream.h"
#include "vora/streams/IOutStream.h"
#include "vora/streams/IStreamBase.h"

namespace vora {

/// A remembered position of a stream. It holds no reference to its stream, so markers and streams
/// may go in any order.
class IStreamMarker : public virtual IBase {
public:
    virtual void invalidate() = 0;
};

/// A stream that can go back (or forward) to a position it marked before. A marker must come from
/// a stream of the same class; each class says which markers it takes and refuses others with
/// CCastError. Going to a marker follows the rules of ISeekableStream::seek.
class IResetableStream : public virtual IStreamBase {
public:
    /// A new marker at the current position.
    virtual P<IStreamMarker> createMarker() = 0;
    virtual void resetToMarker(IStreamMarker* marker) = 0;
};

// The same two operations on each direction of stream, with the contract of IResetableStream. A
// class that implements several variants serves each operation with one body.

class IResetableInStream : public virtual IInStream {
public:
    virtual P<IStreamMarker> createMarker() = 0;
    virtual void resetToMarker(IStreamMarker* marker) = 0;
};

class IResetableOutStream : public virtual IOutStream {
public:
    virtual P<IStreamMarker> createMarker() = 0;
    virtual void resetToMarker(IStreamMarker* marker) = 0;
};

class IResetableIOStream : public virtual IIOStream {
public:
    virtual P<IStreamMarker> createMarker() = 0;
    virtual void resetToMarker(IStreamMarker* marker) = 0;
};

}  // namespace vora
