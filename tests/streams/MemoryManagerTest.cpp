/*
 * Checks a pool that hands out blocks with capacities in powers of two, takes each back when its
 * last reference goes, and lets a block in use grow by trading buffers. Bucket n serves lengths
 * from 2^n up to 2^(n+1) - 1 with a capacity of 2^(n+1), and length 0 joins bucket 0.
 * getCachedSize counts waiting blocks only, each with 2^n, which is half its capacity. The tests
 * read it to see what has returned to the pool.
 */
#include "vora/streams/CMemoryManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "vora/core/errors.h"
#include "vora/core/queryInterface.h"
#include "vora/streams/CCachedMemoryBlock.h"

namespace vora {
namespace {

using Bytes = std::vector<unsigned char>;

Bytes bytesOf(const IMemoryBlock& block) {
    const auto* data = static_cast<const unsigned char*>(block.getData());
    return Bytes(data, data + block.getSize());
}

void put(IMemoryBlock& block, const Bytes& bytes) {
    block.assign(bytes.data(), static_cast<int>(bytes.size()));
}

// The capacity is the next power of two strictly above the length: 7 gets 8, but 8 already gets
// 16.
TEST(MemoryManager, ALengthChoosesTheBucketOfItsPowerOfTwo) {
    const P<CMemoryManager> manager = newObject<CMemoryManager>();
    const struct {
        int length, capacity;
    } cases[] = {
        {0, 2}, {1, 2}, {2, 4}, {3, 4}, {4, 8}, {7, 8}, {8, 16}, {1000000, 1 << 20}, {(1 << 20) - 1, 1 << 20},
    };
    for (const auto& [length, capacity] : cases) {
        const P<IMemoryBlock> block = manager->getBlock(length);
        EXPECT_EQ(block->getSize(), length) << length;
        EXPECT_EQ(block->getCapacity(), capacity) << length;
        EXPECT_NE(queryInterface<CCachedMemoryBlock>(block.get()), nullptr) << length;
    }
}

TEST(MemoryManager, AReleasedBlockIsHandedOutAgainForItsBucket) {
    const P<CMemoryManager> manager = newObject<CMemoryManager>();
    P<IMemoryBlock> block = manager->getBlock(5);
    const IMemoryBlock* first = block.get();
    block.reset();
    EXPECT_EQ(manager->getCachedSize(), 4);  // half the capacity of bucket 2

    // Lengths 5 and 7 both belong to bucket 2, so the same object comes back, with its size set to
    // the new length.
    block = manager->getBlock(7);
    EXPECT_EQ(block.get(), first);
    EXPECT_EQ(block->getSize(), 7);
    EXPECT_EQ(manager->getCachedSize(), 0);

    const P<IMemoryBlock> other = manager->getBlock(6);  // the bucket is empty again
    EXPECT_NE(other.get(), first);
}

TEST(MemoryManager, PurgeFreesEveryWaitingBlock) {
    const P<CMemoryManager> manager = newObject<CMemoryManager>();
    {
        // All four are held at once, so none can be reused for the next request. On release, 32,
        // 40 and 63 wait in bucket 5 and 4 waits in bucket 2, which makes 3 * 32 + 4 = 100.
        const P<IMemoryBlock> blocks[] = {manager->getBlock(32), manager->getBlock(40), manager->getBlock(63),
                                          manager->getBlock(4)};
    }
    EXPECT_EQ(manager->getCachedSize(), 3 * 32 + 4);
    manager->purge();
    EXPECT_EQ(manager->getCachedSize(), 0);
}

TEST(MemoryManager, GrowingAPooledBlockTradesItsBufferForABiggerOne) {
    const P<CMemoryManager> manager = newObject<CMemoryManager>();
    const P<IMemoryBlock> block = manager->getBlock(5);
    put(*block, {1, 2, 3, 4, 5});
    const void* oldBuffer = block->getData();
    // Capacity 20 falls into bucket 4 and is rounded up to 32. The block object stays the same for
    // its holders; only the buffer behind it changes.
    block->setCapacity(20);
    EXPECT_EQ(block->getCapacity(), 32);
    EXPECT_EQ(bytesOf(*block), (Bytes{1, 2, 3, 4, 5}));
    EXPECT_EQ(manager->getCachedSize(), 4);  // the old buffer waits in bucket 2
    EXPECT_EQ(manager->getBlock(4)->getData(), oldBuffer);

    block->setCapacity(3);  // within the capacity: only the size is cut
    EXPECT_EQ(block->getCapacity(), 32);
    EXPECT_EQ(bytesOf(*block), (Bytes{1, 2, 3}));
}

TEST(MemoryManager, APooledBlockAppendedToItselfKeepsItsBytes) {
    const P<CMemoryManager> manager = newObject<CMemoryManager>();
    const P<IMemoryBlock> block = manager->getBlock(5);
    put(*block, {1, 2, 3, 4, 5});
    // Ten bytes need bucket 3 with a capacity of 16. The old buffer is the source of the append
    // and also goes back to the pool, so it has to be read before it is given away.
    block->append(block.get());
    EXPECT_EQ(block->getCapacity(), 16);
    EXPECT_EQ(bytesOf(*block), (Bytes{1, 2, 3, 4, 5, 1, 2, 3, 4, 5}));

    block->assign(static_cast<const unsigned char*>(block->getData()) + 5, 3);
    EXPECT_EQ(bytesOf(*block), (Bytes{1, 2, 3}));
}

TEST(MemoryManager, LengthsPastTheLastBucketGetPlainBlocks) {
    const P<CMemoryManager> manager = newObject<CMemoryManager>(4);  // bucket 3 is the last: lengths below 16
    P<IMemoryBlock> plain = manager->getBlock(16);
    EXPECT_EQ(queryInterface<CCachedMemoryBlock>(plain.get()), nullptr);
    EXPECT_EQ(plain->getCapacity(), 16);
    plain.reset();
    EXPECT_EQ(manager->getCachedSize(), 0);

    // A pooled block cannot grow past the last bucket; it stays as it was.
    const P<IMemoryBlock> pooled = manager->getBlock(9);
    put(*pooled, {1, 2, 3});
    const void* data = pooled->getData();
    // The refused growth is reported as a CCastError, not as the CInvalidArgError that negative
    // sizes get.
    EXPECT_THROW(pooled->setSize(17), CCastError);
    EXPECT_EQ(pooled->getData(), data);
    EXPECT_EQ(pooled->getCapacity(), 16);
    EXPECT_EQ(bytesOf(*pooled), (Bytes{1, 2, 3}));
}

TEST(MemoryManager, ABlockInUseKeepsItsManagerAlive) {
    P<IMemoryBlock> block;
    {
        const P<CMemoryManager> manager = newObject<CMemoryManager>();
        block = manager->getBlock(3);
    }
    put(*block, {7, 8, 9});
    block->setSize(100);  // grows through the manager that only the block still holds
    EXPECT_EQ(block->getCapacity(), 128);
    // Only the first three bytes are compared, because the 97 added by setSize have no defined
    // value.
    EXPECT_EQ(Bytes(static_cast<const unsigned char*>(block->getData()),
                    static_cast<const unsigned char*>(block->getData()) + 3),
              (Bytes{7, 8, 9}));
    block.reset();  // the last reference: the manager goes, and its pool with it
}

TEST(MemoryManager, BadArgumentsAreRefused) {
    EXPECT_THROW(newObject<CMemoryManager>(-1), CInvalidArgError);
    // With n buckets the largest capacity is 2^n, as the manager with 4 buckets and its 16 shows.
    // For 31 that would be 2^31, which does not fit an int.
    EXPECT_THROW(newObject<CMemoryManager>(31), CInvalidArgError);
    const P<CMemoryManager> manager = newObject<CMemoryManager>();
    EXPECT_THROW(manager->getBlock(-1), CInvalidArgError);
    const P<IMemoryBlock> block = manager->getBlock(2);
    EXPECT_THROW(block->setCapacity(-1), CInvalidArgError);
    EXPECT_THROW(block->assign("x", -1), CInvalidArgError);
    EXPECT_EQ(block->getSize(), 2);
}

TEST(MemoryManager, ThreadsShareThePoolWithoutMixingBlocks) {
    const P<CMemoryManager> manager = newObject<CMemoryManager>();
    constexpr int threadCount = 4;
    constexpr int rounds = 2000;
    // Each thread counts in its own element, and the elements are read only after the joins, so no
    // lock is needed.
    std::vector<int> mixedUp(threadCount, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        // The thread number is captured by value, since the loop changes t while the threads run.
        threads.emplace_back([&, t] {
            const auto mark = static_cast<unsigned char>(t + 1);
            for (int round = 0; round < rounds; ++round) {
                const P<IMemoryBlock> block = manager->getBlock(8 + round % 24);  // buckets 3 and 4
                // The marks differ between threads, so a block handed to two of them at once could
                // show the other's mark.
                block->fill(mark);
                if (round % 7 == 0) block->setSize(70);  // grows into bucket 6, trading buffers
                const Bytes bytes = bytesOf(*block);
                // Eight bytes are the most that every round has filled: the shortest length is 8,
                // and setSize(70) adds bytes without a defined value.
                for (int i = 0; i < 8; ++i)
                    if (bytes[i] != mark) ++mixedUp[t];
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(mixedUp, std::vector<int>(threadCount, 0));
    EXPECT_GT(manager->getCachedSize(), 0);
    manager->purge();
    EXPECT_EQ(manager->getCachedSize(), 0);
}

}  // namespace
}  // namespace vora
