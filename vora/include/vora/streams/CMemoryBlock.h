#pragma once

#include "vora/core/CObject.h"
#include "vora/core/P.h"
#include "vora/streams/IMemoryBlock.h"

namespace vora {

/// What both block classes share: the buffer, its capacity and the size in use, and every
/// operation but those that allocate. Sizes are checked: a negative or overflowing size is refused
/// with CInvalidArgError and the block left as it was.
class CMemoryBlockBase : public CObject, public virtual IMemoryBlock {
public:
    void reserve(int n) override;
    int getCapacity() const override { return capacity_; }
    void setSize(int size) override;
    int getSize() const override { return size_; }
    void fill(int byte) override;
    void* getData() override { return data_; }
    const void* getData() const override { return data_; }
    int compare(const IMemoryBlock* other) const override;
    bool startsWith(const IMemoryBlock* other) const override;
    void remove(int position, int count) override;
    void append(const IMemoryBlock* other) override;
    void append(const void* data, int length) override;
    /// The size, then the bytes.
    void serialize(IDataOutStream* out) override;
    /// False for a negative size; a stream that ends early throws CEndOfStreamError.
    bool deserialize(IDataInStream* in) override;

protected:
    unsigned char* data_ = nullptr;
    int capacity_ = 0;
    int size_ = 0;
};

/// A plain block that owns its buffer (a block over borrowed bytes does not free them, and copies
/// them into a buffer of its own before it writes).
class CMemoryBlock : public CMemoryBlockBase {
public:
    /// length bytes, copied from initialBytes when given, else uninitialised; 0 gives no buffer.
    CMemoryBlock(int length, const void* initialBytes);
    ~CMemoryBlock() override;
    CMemoryBlock(const CMemoryBlock&) = delete;
    CMemoryBlock& operator=(const CMemoryBlock&) = delete;

    /// Always reallocates; a capacity below the size cuts the size.
    void setCapacity(int capacity) override;
    void assign(const void* data, int length) override;
    void makeOwned() override;

private:
    P<IBase> attached_;
    bool owned_ = true;
};

}  // namespace vora
