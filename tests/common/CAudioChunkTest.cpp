#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "support/DataStreams.h"
#include "vora/streams/CMemoryBlock.h"
#include "zel2/audio/CAudioChunk.h"

namespace zel2::audio {
namespace {

std::vector<unsigned char> chunkStream(double time, int size, const std::vector<unsigned char>& bytes) {
    vora::test::VectorDataOutStream out;
    out.writeDouble(time);
    out.writeSize(size);
    out.write(bytes.data(), static_cast<int>(bytes.size()));
    return out.bytes;
}

TEST(CAudioChunk, ReportsTimeAndTheBlocksDataAndSize) {
    const unsigned char samples[] = {1, 2, 3, 4, 5, 6};
    auto block = vora::newObject<vora::CMemoryBlock>(6, samples);
    CAudioChunk chunk(1.25, block);
    EXPECT_EQ(chunk.getTime(), 1.25);
    EXPECT_EQ(chunk.getData(), block->getData());
    EXPECT_EQ(chunk.getSize(), 6);
    EXPECT_EQ(chunk.getMemoryBlock().get(), block.get());
    block->setSize(2);  // the chunk keeps no size of its own
    EXPECT_EQ(chunk.getSize(), 2);
}

TEST(CAudioChunk, SerialisesTimeThenTheBlock) {
    const unsigned char samples[] = {9, 8, 7, 6};
    CAudioChunk chunk(2.5, vora::newObject<vora::CMemoryBlock>(4, samples));
    vora::test::VectorDataOutStream out;
    chunk.serialize(&out);
    EXPECT_EQ(out.bytes, chunkStream(2.5, 4, {9, 8, 7, 6}));
}

TEST(CAudioChunk, DeserialisesIntoItsOwnBlock) {
    auto block = vora::newObject<vora::CMemoryBlock>(10, nullptr);
    CAudioChunk chunk(0.0, block);
    vora::test::VectorDataInStream in(chunkStream(2.5, 4, {9, 8, 7, 6}));
    ASSERT_TRUE(chunk.deserialize(&in));
    EXPECT_EQ(chunk.getTime(), 2.5);
    EXPECT_EQ(chunk.getMemoryBlock().get(), block.get());
    ASSERT_EQ(block->getSize(), 4);
    EXPECT_EQ(std::memcmp(block->getData(), "\x09\x08\x07\x06", 4), 0);
    EXPECT_TRUE(in.isEof());
}

TEST(CAudioChunk, RefusesWhatItCannotTake) {
    const struct {
        const char* what;
        bool withBlock;
        int size;
    } cases[] = {
        {"no block", false, 4},
        {"negative size", true, -1},
        {"most negative size", true, INT32_MIN},
    };
    for (const auto& [what, withBlock, size] : cases) {
        CAudioChunk chunk(0.5, withBlock ? vora::newObject<vora::CMemoryBlock>(3, "abc") : nullptr);
        vora::test::VectorDataInStream in(chunkStream(2.5, size, {1, 2, 3, 4}));
        EXPECT_FALSE(chunk.deserialize(&in)) << what;
        if (withBlock) {
            EXPECT_EQ(chunk.getSize(), 3) << what;
        }
    }
}

}  // namespace
}  // namespace zel2::audio
