#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "vora/core/CObject.h"
#include "vora/core/IMutex.h"
#include "vora/core/P.h"
#include "vora/streams/IMemoryManager.h"

namespace vora {

class CCachedMemoryBlock;

/// The library's pool of memory blocks in power-of-two buckets: a request of length bytes is served
/// from bucket floor(log2(length)), whose blocks have a capacity of twice that power, in constant
/// time; lengths of the buckets past the last get plain blocks that are not pooled. Any thread may
/// get blocks and let them go; each bucket has its own lock. The pool lives as long as a block in
/// use or its owner refers to it; waiting blocks do not keep it alive, and it frees them when it
/// goes.
class CMemoryManager final : public CObject, public virtual IMemoryManager {
public:
    /// The library's managers all have this many: bucket 29 holds blocks of 2^30 bytes.
    static constexpr int standardBucketCount = 30;
    /// More would overflow a block's capacity.
    static constexpr int largestBucketCount = 30;

    /// A count outside 0 to largestBucketCount is refused with CInvalidArgError.
    explicit CMemoryManager(int bucketCount = standardBucketCount);
    /// Purges the pool.
    ~CMemoryManager() override;
    CMemoryManager(const CMemoryManager&) = delete;
    CMemoryManager& operator=(const CMemoryManager&) = delete;

    /// A negative length is refused with CInvalidArgError.
    P<IMemoryBlock> getBlock(int length) override;
    void purge() override;
    /// Counts 1 << bucket for each waiting block, half its capacity; read without a lock.
    int getCachedSize() override;

    /// Takes back a pooled block whose last reference went.
    void returnBlock(CCachedMemoryBlock* block) noexcept;

    /// 0 for 0, otherwise floor(log2(length)).
    static int bucketOf(int length);

private:
    struct Bucket {
        P<IMutex> mutex;
        CCachedMemoryBlock* head = nullptr;
    };

    /// The pool is purged when the count passes it. There is no setter, and no count passes this one.
    const std::uint32_t cacheLimit_ = 0xFFFFFFFF;
    std::atomic<std::int32_t> cachedTotal_{0};
    std::vector<Bucket> buckets_;
};

}  // namespace vora
