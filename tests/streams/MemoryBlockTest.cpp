/*
 * Pins down how a growable byte block treats its size, its capacity and its buffer: when the
 * buffer moves, what survives a cut, which arguments are refused, and how borrowed memory is
 * replaced by an own copy. Many tests compare getData before and after a call, because the address
 * is what tells a move from a change in place. Content is compared through bytesOf, which copies
 * the bytes out, so the results do not depend on the block's later life.
 */
#include "vora/streams/CMemoryBlock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <functional>
#include <vector>

#include "support/DataStreams.h"
#include "support/LifeProbe.h"
#include "vora/core/errors.h"

namespace vora {
namespace {

using Bytes = std::vector<unsigned char>;

P<CMemoryBlock> blockOf(const Bytes& bytes) {
    return newObject<CMemoryBlock>(static_cast<int>(bytes.size()), bytes.data());
}

Bytes bytesOf(const IMemoryBlock& block) {
    // Only the bytes within the size are taken, not the spare capacity. An empty block has null
    // data, which gives an empty range here.
    const auto* data = static_cast<const unsigned char*>(block.getData());
    return Bytes(data, data + block.getSize());
}

TEST(MemoryBlock, ConstructionGivesTheSizeAsCapacity) {
    const P<CMemoryBlock> empty = newObject<CMemoryBlock>(0, nullptr);
    EXPECT_EQ(empty->getSize(), 0);
    EXPECT_EQ(empty->getCapacity(), 0);
    EXPECT_EQ(empty->getData(), nullptr);

    // Without a source the bytes have no defined value, so only the size and the capacity are
    // checked.
    const P<CMemoryBlock> uninitialised = newObject<CMemoryBlock>(4, nullptr);
    EXPECT_EQ(uninitialised->getSize(), 4);
    EXPECT_EQ(uninitialised->getCapacity(), 4);

    EXPECT_EQ(bytesOf(*blockOf({7, 8, 9})), (Bytes{7, 8, 9}));
}

TEST(MemoryBlock, SetCapacityAlwaysMovesAndCutsTheSize) {
    const P<CMemoryBlock> block = blockOf({1, 2, 3, 4});
    const void* before = block->getData();
    // Asking for the capacity the block already has still gives a new buffer. A pointer taken from
    // getData is therefore stale after any setCapacity, even one that seems to change nothing.
    block->setCapacity(4);
    EXPECT_NE(block->getData(), before);
    EXPECT_EQ(bytesOf(*block), (Bytes{1, 2, 3, 4}));

    block->setCapacity(2);
    EXPECT_EQ(block->getCapacity(), 2);
    EXPECT_EQ(bytesOf(*block), (Bytes{1, 2}));

    // At capacity 0 the buffer is given up altogether, as in a block constructed with size 0.
    block->setCapacity(0);
    EXPECT_EQ(block->getSize(), 0);
    EXPECT_EQ(block->getData(), nullptr);
}

TEST(MemoryBlock, SetSizeGrowsThroughReserveWhichNeverShrinks) {
    const P<CMemoryBlock> block = blockOf({1, 2});
    block->reserve(10);
    EXPECT_EQ(block->getCapacity(), 10);
    block->reserve(3);
    EXPECT_EQ(block->getCapacity(), 10);
    EXPECT_EQ(block->getSize(), 2);

    // Growth is exact: a size of 12 over a capacity of 10 gives a capacity of 12, with no reserve
    // added for later appends. Cutting the size to 1 afterwards keeps all 12.
    block->setSize(12);
    EXPECT_EQ(block->getCapacity(), 12);
    block->setSize(1);
    EXPECT_EQ(block->getCapacity(), 12);
    EXPECT_EQ(bytesOf(*block), (Bytes{1}));
}

// This is not a lexical order: a shorter block comes first whatever it holds, and the result is
// the difference itself, 3 - 5 = -2. For equal sizes the table expects exactly 1, 0 or -1, not
// merely the right sign.
TEST(MemoryBlock, CompareGivesTheSizeDifferenceElseTheUnsignedOrder) {
    const struct {
        Bytes left, right;
        int order;
    } cases[] = {
        {{9, 9, 9}, {1, 1, 1, 1, 1}, -2},  // sizes differ: the bytes are not looked at
        {{1, 1, 1, 1, 1}, {9, 9, 9}, 2},
        {{0x01, 0xFF}, {0x01, 0x02}, 1},  // unsigned: 0xFF is the larger
        {{0x01, 0x02}, {0x01, 0xFF}, -1},
        {{5, 6}, {5, 6}, 0},
        {{}, {}, 0},
    };
    for (const auto& [left, right, order] : cases)
        EXPECT_EQ(blockOf(left)->compare(blockOf(right).get()), order)
            << left.size() << " vs " << right.size();
}

// An empty prefix fits every block, the empty one included. A prefix longer than the block is
// answered with false.
TEST(MemoryBlock, StartsWith) {
    const struct {
        Bytes block, prefix;
        bool starts;
    } cases[] = {
        {{1, 2, 3}, {}, true},      {{}, {}, true},
        {{1, 2, 3}, {1, 2}, true},  {{1, 2, 3}, {1, 2, 3}, true},
        {{1, 2, 3}, {1, 3}, false}, {{1, 2}, {1, 2, 3}, false},
    };
    for (const auto& [block, prefix, starts] : cases)
        EXPECT_EQ(blockOf(block)->startsWith(blockOf(prefix).get()), starts)
            << block.size() << "/" << prefix.size();
}

// Taking two bytes at position 1 closes the gap, so 4 and 5 follow 1. A position equal to the size
// is allowed when the count is 0, which is the {5, 0} row.
TEST(MemoryBlock, RemoveMovesTheTailDown) {
    const struct {
        int position, count;
        Bytes left;
    } cases[] = {
        {1, 2, {1, 4, 5}},
        {0, 5, {}},
        {3, 2, {1, 2, 3}},
        {5, 0, {1, 2, 3, 4, 5}},
    };
    for (const auto& [position, count, left] : cases) {
        const P<CMemoryBlock> block = blockOf({1, 2, 3, 4, 5});
        block->remove(position, count);
        EXPECT_EQ(bytesOf(*block), left) << position << "," << count;
    }
    // The same rule holds where there is no buffer at all: position 0 is then also the end.
    const P<CMemoryBlock> empty = newObject<CMemoryBlock>(0, nullptr);
    empty->remove(0, 0);
    EXPECT_EQ(empty->getSize(), 0);
}

TEST(MemoryBlock, FillUsesTheLowEightBits) {
    const P<CMemoryBlock> block = newObject<CMemoryBlock>(3, nullptr);
    block->fill(0x1AB);
    EXPECT_EQ(bytesOf(*block), (Bytes{0xAB, 0xAB, 0xAB}));
}

TEST(MemoryBlock, AppendAndAssignTakeTheirOwnBytesAlsoWhenTheBufferMoves) {
    const P<CMemoryBlock> block = blockOf({1, 2, 3});
    block->append(block.get());  // the capacity is full: the append moves the buffer it reads
    EXPECT_EQ(bytesOf(*block), (Bytes{1, 2, 3, 1, 2, 3}));

    const P<CMemoryBlock> tail = blockOf({1, 2, 3});
    // The source lies inside the block's own full buffer. Growing from 3 to 5 bytes replaces that
    // buffer, so the source bytes have to be copied before the old one is freed.
    tail->append(static_cast<const unsigned char*>(tail->getData()) + 1, 2);
    EXPECT_EQ(bytesOf(*tail), (Bytes{1, 2, 3, 2, 3}));

    const P<CMemoryBlock> shifted = blockOf({1, 2, 3, 4, 5});
    // Source and target overlap: bytes 2 to 4 go to places 0 to 2, and place 2 belongs to both. A
    // copy that cannot handle overlap could spoil the result.
    shifted->assign(static_cast<const unsigned char*>(shifted->getData()) + 2, 3);
    EXPECT_EQ(bytesOf(*shifted), (Bytes{3, 4, 5}));

    const P<CMemoryBlock> other = blockOf({9});
    other->append(blockOf({8, 7}).get());
    other->assign("xyz", 3);
    EXPECT_EQ(bytesOf(*other), (Bytes{'x', 'y', 'z'}));
}

// The limits have to be checked without overflowing: 3 + (INT_MAX - 1) and 1 + INT_MAX do not fit
// an int. The oversized append must also be refused before its source is read, as that holds only
// two bytes. remove(2, 2) would end at 4, past the size of 3, and remove(4, 0) starts past it.
TEST(MemoryBlock, BadSizesAreRefusedAndLeaveTheBlockAsItWas) {
    const unsigned char source[] = {4, 5};
    const struct {
        const char* what;
        std::function<void(IMemoryBlock&)> call;
    } cases[] = {
        {"setSize(-1)", [](IMemoryBlock& b) { b.setSize(-1); }},
        {"setCapacity(-1)", [](IMemoryBlock& b) { b.setCapacity(-1); }},
        {"reserve(-1)", [](IMemoryBlock& b) { b.reserve(-1); }},
        {"append(-1)", [&](IMemoryBlock& b) { b.append(source, -1); }},
        {"append past the largest size", [&](IMemoryBlock& b) { b.append(source, INT_MAX - 1); }},
        {"assign(-1)", [&](IMemoryBlock& b) { b.assign(source, -1); }},
        {"remove(-1, 1)", [](IMemoryBlock& b) { b.remove(-1, 1); }},
        {"remove(1, -1)", [](IMemoryBlock& b) { b.remove(1, -1); }},
        {"remove(2, 2)", [](IMemoryBlock& b) { b.remove(2, 2); }},
        {"remove(4, 0)", [](IMemoryBlock& b) { b.remove(4, 0); }},
        {"remove(1, INT_MAX)", [](IMemoryBlock& b) { b.remove(1, INT_MAX); }},
    };
    for (const auto& [what, call] : cases) {
        const P<CMemoryBlock> block = blockOf({1, 2, 3});
        const void* data = block->getData();
        EXPECT_THROW(call(*block), CInvalidArgError) << what;
        // An unchanged address and capacity show that the refusal comes before any reallocation,
        // not just that the content was restored.
        EXPECT_EQ(block->getData(), data) << what;
        EXPECT_EQ(block->getCapacity(), 3) << what;
        EXPECT_EQ(bytesOf(*block), (Bytes{1, 2, 3})) << what;
    }
    EXPECT_THROW(newObject<CMemoryBlock>(-1, nullptr), CInvalidArgError);
}

TEST(MemoryBlock, ABorrowedBlockCopiesBeforeItChangesAnything) {
    unsigned char foreign[] = {1, 2, 3};
    std::atomic<int> keeperGone{0};
    // The last argument is an object that keeps the foreign bytes alive. The test's own reference
    // to it ends with this statement, so the count of 0 below shows that the block holds one.
    P<CMemoryBlock> block = CMemoryBlock::borrow(foreign, 3, newObject<test::LifeProbe>(keeperGone).get());
    EXPECT_FALSE(block->isOwned());
    EXPECT_EQ(block->getData(), foreign);
    EXPECT_EQ(keeperGone, 0);

    // The first change copies the foreign bytes into an own buffer and lets the keeper go at once,
    // while the block itself lives on.
    block->fill(9);
    EXPECT_TRUE(block->isOwned());
    EXPECT_NE(block->getData(), foreign);
    EXPECT_EQ(keeperGone, 1);
    EXPECT_EQ(bytesOf(*block), (Bytes{9, 9, 9}));
    EXPECT_EQ(Bytes(foreign, foreign + 3), (Bytes{1, 2, 3}));

    // Each changing operation copies first; destroying a borrowed block leaves the bytes alone.
    const std::function<void(IMemoryBlock&)> changes[] = {
        [](IMemoryBlock& b) { b.remove(0, 1); },
        [](IMemoryBlock& b) { b.append("x", 1); },
        [](IMemoryBlock& b) { b.assign("xy", 2); },
        [](IMemoryBlock& b) { b.makeOwned(); },
    };
    for (const auto& change : changes) {
        // With a null keeper nothing guards the bytes; they have to outlive the borrowing by other
        // means, here as a local array.
        block = CMemoryBlock::borrow(foreign, 3, nullptr);
        change(*block);
        EXPECT_TRUE(block->isOwned());
        EXPECT_EQ(Bytes(foreign, foreign + 3), (Bytes{1, 2, 3}));
    }
    block = CMemoryBlock::borrow(foreign, 3, newObject<test::LifeProbe>(keeperGone).get());
    // Destroying a block that is still borrowed also lets its keeper go, which raises the count
    // from 1 to 2.
    block.reset();
    EXPECT_EQ(keeperGone, 2);
}

TEST(MemoryBlock, SerialisesAsTheSizeThenTheBytes) {
    for (const Bytes& bytes : {Bytes{1, 0, 255, 7}, Bytes{}}) {
        const P<test::VectorDataOutStream> out = newObject<test::VectorDataOutStream>();
        blockOf(bytes)->serialize(out.get());

        // The size is written as the int lies in memory, so the expected bytes are built with
        // memcpy. With a four-byte int, the bytes {1, 0, 255, 7} take 4 + 4 = 8.
        Bytes expected(sizeof(int));
        const int size = static_cast<int>(bytes.size());
        std::memcpy(expected.data(), &size, sizeof size);
        expected.insert(expected.end(), bytes.begin(), bytes.end());
        EXPECT_EQ(out->bytes, expected);

        // The target starts with six other bytes to show that reading replaces the content and
        // shrinks it, down to nothing for the empty case.
        const P<CMemoryBlock> back = blockOf({5, 5, 5, 5, 5, 5});
        EXPECT_TRUE(back->deserialize(newObject<test::VectorDataInStream>(out->bytes).get()));
        EXPECT_EQ(bytesOf(*back), bytes);
    }
}

TEST(MemoryBlock, DeserialisingABadSizeOrTooFewBytes) {
    // Writes the size apart from the bytes, so that the two can disagree.
    const auto streamOf = [](int size, const Bytes& bytes) {
        const P<test::VectorDataOutStream> out = newObject<test::VectorDataOutStream>();
        out->writeSize(size);
        out->write(bytes.data(), static_cast<int>(bytes.size()));
        return newObject<test::VectorDataInStream>(out->bytes);
    };
    const P<CMemoryBlock> block = blockOf({1, 2});
    EXPECT_FALSE(block->deserialize(streamOf(-3, {}).get()));
    EXPECT_EQ(bytesOf(*block), (Bytes{1, 2}));

    // Four bytes are announced and two follow. The block has already taken the new size when the
    // stream runs out, so unlike after a negative size, its former content is lost.
    EXPECT_THROW(block->deserialize(streamOf(4, {9, 9}).get()), CEndOfStreamError);
    EXPECT_EQ(block->getSize(), 4);
}

}  // namespace
}  // namespace vora
