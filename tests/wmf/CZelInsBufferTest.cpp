/*
 * Checks how a picture is presented as an INSSBuffer, whose samples run with the bottom row first.
 * A bottom-up picture is expected to share its memory with the buffer, a top-down one to be copied
 * with its rows reversed. Both come from one helper with the same numbered pixels, so the row
 * order can be read off the values. Reference counting and the refusal of a short block are
 * checked separately.
 */
#include "zel2/wmf/CZelInsBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

#include "support/ZelTestHost.h"
#include "vora/core/errors.h"
#include "vora/streams/CMemoryBlock.h"
#include "zel2/common/CRGBPicture.h"

namespace zel2::wmf {
namespace {

/// A 3 x 2 picture numbered 1 to 6 in stored order.
vora::P<common::CRGBPicture> picture(test::CTestHost& host, bool bottomUp) {
    std::vector<std::uint32_t> pixels(6);
    std::iota(pixels.begin(), pixels.end(), 1u);
    return vora::newObject<common::CRGBPicture>(
        host.memory.get(), 0.5, vora::newObject<vora::CMemoryBlock>(24, pixels.data()), 3, 2, bottomUp);
}

// The length is in bytes, so 24 gives six pixels. The check is an EXPECT because ASSERT macros
// need a function returning void.
std::vector<std::uint32_t> samplePixels(INSSBuffer& buffer) {
    BYTE* data = nullptr;
    DWORD length = 0;
    EXPECT_EQ(buffer.GetBufferAndLength(&data, &length), S_OK);
    const auto* at = reinterpret_cast<const std::uint32_t*>(data);
    return {at, at + length / 4};
}

TEST(CZelInsBuffer, LendsABottomUpPictureAsItIs) {
    const auto host = vora::newObject<test::CTestHost>();
    const auto bottomUp = picture(*host, true);
    const auto buffer = adoptCom<INSSBuffer>(new CZelInsBuffer(host.get(), bottomUp.get()));
    BYTE* data = nullptr;
    ASSERT_EQ(buffer->GetBuffer(&data), S_OK);
    // Equal addresses show that no copy was made; equal contents would not.
    EXPECT_EQ(data, bottomUp->crop(0, 0, 3, 2)->getData());
    DWORD length = 0, maxLength = 0;
    EXPECT_EQ(buffer->GetLength(&length), S_OK);
    EXPECT_EQ(buffer->GetMaxLength(&maxLength), S_OK);
    EXPECT_EQ(length, 24u);
    EXPECT_EQ(maxLength, 24u);
    EXPECT_EQ(buffer->SetLength(12), E_NOTIMPL);
}

TEST(CZelInsBuffer, TurnsATopDownPictureBottomUpInACopy) {
    const auto host = vora::newObject<test::CTestHost>();
    const auto topDown = picture(*host, false);
    const auto buffer = adoptCom<INSSBuffer>(new CZelInsBuffer(host.get(), topDown.get()));
    BYTE* data = nullptr;
    ASSERT_EQ(buffer->GetBuffer(&data), S_OK);
    EXPECT_NE(data, topDown->crop(0, 0, 3, 2)->getData());
    // The stored rows 1 2 3 and 4 5 6 change places, while the order within a row stays.
    EXPECT_EQ(samplePixels(*buffer.Get()), (std::vector<std::uint32_t>{4, 5, 6, 1, 2, 3}));
}

TEST(CZelInsBuffer, CountsReferencesAndAnswersItsInterfaces) {
    const auto host = vora::newObject<test::CTestHost>();
    const auto topDown = picture(*host, false);
    // Held by a raw pointer so that the releases below are counted by hand.
    INSSBuffer* buffer = new CZelInsBuffer(host.get(), topDown.get());
    void* object = nullptr;
    EXPECT_EQ(buffer->QueryInterface(__uuidof(INSSBuffer), &object), S_OK);
    EXPECT_EQ(object, buffer);
    EXPECT_EQ(buffer->QueryInterface(IID_IUnknown, &object), S_OK);
    // The pointer is still set from the query before, so the null check below shows that a refused
    // query clears it.
    EXPECT_EQ(buffer->QueryInterface(IID_IStream, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(buffer->QueryInterface(__uuidof(INSSBuffer), nullptr), E_INVALIDARG);
    // One reference from creation and two from the successful queries make three, and the refused
    // queries add none.
    EXPECT_EQ(buffer->Release(), 2u);
    EXPECT_EQ(buffer->Release(), 1u);
    EXPECT_EQ(buffer->Release(), 0u);
}

TEST(CZelInsBuffer, RefusesAPictureWhoseBlockIsTooSmall) {
    const auto host = vora::newObject<test::CTestHost>();
    const auto small = vora::newObject<common::CRGBPicture>(
        host->memory.get(), 0.0, vora::newObject<vora::CMemoryBlock>(8, nullptr), 3, 2, true);
    // Six pixels of 4 bytes need 24 bytes and the block has 8. The picture is built outside this
    // check, so the exception must come from the buffer's constructor.
    EXPECT_THROW(new CZelInsBuffer(host.get(), small.get()), vora::CInvalidArgError);
}

}  // namespace
}  // namespace zel2::wmf
