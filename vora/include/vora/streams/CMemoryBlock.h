#pragma once

#include <cstddef>

#include "vora/core/CObject.h"
#include "vora/core/P.h"
#include "vora/streams/IMemoryBlock.h"

namespace vora {

/// What both block classes share: the buffer, its capacity and the size in use, and every
/// operation but those that allocate. Sizes are checked: a negative or overflowing size, capacity,
/// length or range is refused with CInvalidArgError and the block left as it was. Bytes given to an
/// operation may lie in the block's own buffer, also when the operation moves it.
class CMemoryBlockBase : public CObject, public virtual IMemoryBlock {
public:
    void reserve(int n) override;
    int getCapacity() const override { return capacity_; }
    /// Bytes between the old and a larger new size are not initialised.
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
    /// The size with writeSize, then the bytes with write.
    void serialize(IDataOutStream* out) override;
    /// False for a negative size, with the block unchanged. A stream that ends early throws
    /// CEndOfStreamError and leaves the block at the new size with bytes not filled in; when the
    /// heap cannot give a size that the stream does not hold anyway, the block stays as it was.
    bool deserialize(IDataInStream* in) override;

protected:
    /// Where p lies in the bytes in use, -1 when it lies outside them. Taken before an operation
    /// that may move the buffer, it finds the same bytes afterwards through bytesAt.
    std::ptrdiff_t offsetOf(const void* p) const;
    const unsigned char* bytesAt(const void* p, std::ptrdiff_t offset) const {
        return offset < 0 ? static_cast<const unsigned char*>(p) : data_ + offset;
    }
    [[noreturn]] void refuse(const char* argument, const char* method) const;

    unsigned char* data_ = nullptr;
    int capacity_ = 0;
    int size_ = 0;
};

/// A plain block. It owns its buffer, except a block made by borrow, which reads bytes it does not
/// own in place until its first change copies them into a buffer of its own.
class CMemoryBlock : public CMemoryBlockBase {
public:
    /// length bytes, copied from initialBytes when given, else uninitialised; 0 gives no buffer.
    CMemoryBlock(int length, const void* initialBytes);
    ~CMemoryBlock() override;
    CMemoryBlock(const CMemoryBlock&) = delete;
    CMemoryBlock& operator=(const CMemoryBlock&) = delete;

    /// A block over size bytes that someone else owns; keeper, when given, is held to keep them
    /// alive and released once the block has a buffer of its own. getData gives the borrowed bytes
    /// themselves; every operation of the block that changes bytes copies them first.
    static P<CMemoryBlock> borrow(void* bytes, int size, IBase* keeper);

    /// Always moves to a new buffer, also for the same capacity; a capacity below the size cuts it.
    void setCapacity(int capacity) override;
    void assign(const void* data, int length) override;
    void makeOwned() override;
    bool isOwned() const { return owned_; }

private:
    CMemoryBlock(void* bytes, int size, IBase* keeper);

    P<IBase> attached_;
    bool owned_ = true;
};

}  // namespace vora
