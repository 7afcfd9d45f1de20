#pragma once

#include "vora/core/P.h"
#include "vora/streams/CMemoryBlock.h"

namespace vora {

class CMemoryManager;

/// A block of a CMemoryManager's pool, made only by the manager. Its capacity is 2 << bucket. When
/// its last reference goes it is not destroyed but goes back to its manager's pool, where it waits
/// with a count of 0 and without a reference to the manager. Growing it takes a bigger pooled
/// buffer and hands the old one back to the pool; a size past the largest bucket is refused with
/// CCastError, since the manager then gives a plain block. It always owns its buffer.
class CCachedMemoryBlock final : public CMemoryBlockBase {
public:
    CCachedMemoryBlock(const P<CMemoryManager>& manager, int size, int bucket);
    ~CCachedMemoryBlock() override;
    CCachedMemoryBlock(const CCachedMemoryBlock&) = delete;
    CCachedMemoryBlock& operator=(const CCachedMemoryBlock&) = delete;

    /// The last reference hands the block back to its manager, when it has one.
    void release() const noexcept override;

    /// A capacity not above the present one only cuts the size.
    void setCapacity(int capacity) override;
    void assign(const void* data, int length) override;
    void makeOwned() override {}

    // The manager's own operations, called under its bucket's lock.
    int getBucket() const { return bucket_; }
    CCachedMemoryBlock* getNext() const { return next_; }
    void setNext(CCachedMemoryBlock* next) { next_ = next; }
    void setManager(CMemoryManager* manager);

private:
    int bucket_;
    /// Null while the block waits in the pool.
    P<CMemoryManager> manager_;
    /// The link of the pool's free list.
    CCachedMemoryBlock* next_ = nullptr;
};

}  // namespace vora
