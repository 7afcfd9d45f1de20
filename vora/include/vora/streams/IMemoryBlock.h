#pragma once

#include "vora/core/IBase.h"
#include "vora/streams/ISerializable.h"

namespace vora {

/// A reference-counted, growable byte buffer with a capacity and a size (the bytes in use). Bytes
/// beyond the size are not initialised. A block has no lock: it belongs to its holders.
class IMemoryBlock : public virtual IBase, public virtual ISerializable {
public:
    /// A capacity below the size cuts the size.
    virtual void setCapacity(int capacity) = 0;
    /// Grows the capacity to at least n.
    virtual void reserve(int n) = 0;
    virtual int getCapacity() const = 0;
    virtual void setSize(int size) = 0;
    virtual int getSize() const = 0;
    /// Every byte up to the size set to the low 8 bits of byte.
    virtual void fill(int byte) = 0;
    virtual void* getData() = 0;
    virtual const void* getData() const = 0;
    /// The size becomes length, and the bytes are copied to the start.
    virtual void assign(const void* data, int length) = 0;
    /// The difference of the sizes when they differ, else -1, 0 or 1 by the first unequal byte,
    /// compared unsigned.
    virtual int compare(const IMemoryBlock* other) const = 0;
    /// True for an empty other.
    virtual bool startsWith(const IMemoryBlock* other) const = 0;
    /// Removes count bytes at position; the bytes after them move down.
    virtual void remove(int position, int count) = 0;
    virtual void append(const IMemoryBlock* other) = 0;
    virtual void append(const void* data, int length) = 0;
    /// Copies borrowed bytes into a buffer of the block's own.
    virtual void makeOwned() = 0;
};

}  // namespace vora
