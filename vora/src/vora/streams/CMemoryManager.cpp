#include "vora/streams/CMemoryManager.h"

#include <bit>
#include <typeinfo>

#include "vora/core/atomics.h"
#include "vora/core/errors.h"
#include "vora/streams/CCachedMemoryBlock.h"
#include "vora/streams/CMemoryBlock.h"

namespace vora {

namespace {

constexpr std::int32_t countOf(int bucket) {
    return std::int32_t{1} << bucket;
}

}  // namespace

CMemoryManager::CMemoryManager(int bucketCount) {
    if (bucketCount < 0 || bucketCount > largestBucketCount)
        throw CInvalidArgError("bucketCount", "CMemoryManager", nullptr, &typeid(CMemoryManager));
    buckets_.resize(static_cast<std::size_t>(bucketCount));
    for (Bucket& bucket : buckets_) bucket.mutex = createMutex();
}

CMemoryManager::~CMemoryManager() {
    purge();
}

int CMemoryManager::bucketOf(int length) {
    return length <= 1 ? 0 : std::bit_width(static_cast<unsigned int>(length)) - 1;
}

P<IMemoryBlock> CMemoryManager::getBlock(int length) {
    if (length < 0) throw CInvalidArgError("length", "getBlock", this, nullptr);
    const int index = bucketOf(length);
    if (index >= static_cast<int>(buckets_.size())) return newObject<CMemoryBlock>(length, nullptr);
    P<CCachedMemoryBlock> block;
    {
        Bucket& bucket = buckets_[static_cast<std::size_t>(index)];
        CMutexLock lock(bucket.mutex);
        if (CCachedMemoryBlock* const head = bucket.head) {
            bucket.head = head->getNext();
            head->setNext(nullptr);
            block = P<CCachedMemoryBlock>(head);
            block->setSize(length);  // within the capacity: nothing moves
            block->setManager(this);
            atomicSubtract(cachedTotal_, countOf(index));
        }
    }
    if (!block) block = newObject<CCachedMemoryBlock>(P<CMemoryManager>(this), length, index);
    return block;
}

void CMemoryManager::returnBlock(CCachedMemoryBlock* block) noexcept {
    // The block's own reference to this manager goes below; this one may be the last.
    const P<CMemoryManager> keepAlive(this);
    const int index = block->getBucket();
    {
        Bucket& bucket = buckets_[static_cast<std::size_t>(index)];
        CMutexLock lock(bucket.mutex);
        block->setNext(bucket.head);
        bucket.head = block;
        block->setManager(nullptr);
    }
    const auto total = static_cast<std::uint32_t>(atomicAdd(cachedTotal_, countOf(index))) +
                       static_cast<std::uint32_t>(countOf(index));
    if (total > cacheLimit_) purge();
}

void CMemoryManager::purge() {
    for (std::size_t index = 0; index < buckets_.size(); ++index) {
        Bucket& bucket = buckets_[index];
        CMutexLock lock(bucket.mutex);
        std::uint32_t freed = 0;
        while (CCachedMemoryBlock* const block = bucket.head) {
            bucket.head = block->getNext();
            delete block;
            freed += static_cast<std::uint32_t>(countOf(static_cast<int>(index)));
        }
        atomicSubtract(cachedTotal_, static_cast<std::int32_t>(freed));
    }
}

int CMemoryManager::getCachedSize() {
    return cachedTotal_.load(std::memory_order_relaxed);
}

}  // namespace vora
