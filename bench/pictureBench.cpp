// rotate: a quarter turn of a 3840 x 2160 picture against the same turn by libyuv. flip: the sample
// buffer of a top-down picture of that size (its rows reversed into a copy) against one memcpy of the
// frame.
#include <windows.h>

#include <benchmark/benchmark.h>
#include <libyuv/rotate_argb.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "benchResults.h"
#include "vora/streams/CMemoryManager.h"
#include "zel2/common/CRGBPicture.h"
#include "zel2/host/CHost.h"
#include "zel2/host/CHostLog.h"
#include "zel2/wmf/CZelInsBuffer.h"

namespace zel2::bench {

namespace {

constexpr int width = 3840;
constexpr int height = 2160;
// 33,177,600 bytes at four bytes a pixel, which fits an int.
constexpr int frameBytes = width * height * 4;
constexpr int quarterTurnClockwise = 1;

// Created on first use and shared by the pictures and patterns of both benchmark pairs until the
// program ends.
vora::P<vora::IMemoryManager> memory() {
    static const vora::P<vora::IMemoryManager> manager =
        vora::newObject<vora::CMemoryManager>(vora::CMemoryManager::standardBucketCount);
    return manager;
}

vora::P<vora::IMemoryBlock> pattern() {
    vora::P<vora::IMemoryBlock> block = memory()->getBlock(frameBytes);
    auto* pixels = static_cast<std::uint32_t*>(block->getData());
    // The unsigned product wraps modulo 2^32, and as the factor is odd no two pixels of the frame
    // are equal: 0, 2654435761, 1013904226 and so on.
    for (int i = 0; i < width * height; ++i) pixels[i] = static_cast<std::uint32_t>(i * 2654435761u);
    return block;
}

// One picture is turned again and again; filling it lies outside the timed loop, so an iteration
// is a single turn.
void rotateOurs(benchmark::State& state) {
    const auto picture =
        vora::newObject<common::CRGBPicture>(memory().get(), 0.0, pattern(), width, height, false);
    for (auto _ : state) picture->rotate(quarterTurnClockwise);
}

void rotateAgainst(benchmark::State& state) {
    const vora::P<vora::IMemoryBlock> source = pattern();
    std::vector<std::uint8_t> target(frameBytes);
    bool turned = false;  // turn back and forth, as the picture does in place
    for (auto _ : state) {
        auto* from = static_cast<std::uint8_t*>(source->getData());
        // The first turn reads rows of 3,840 pixels (15,360 bytes) and writes rows of 2,160 (8,640
        // bytes). The next one reads that tall picture and writes back into the source block, so
        // widths and strides change places. Both turn clockwise, so the content comes back after
        // four iterations.
        if (!turned)
            libyuv::ARGBRotate(from, width * 4, target.data(), height * 4, width, height, libyuv::kRotate90);
        else
            libyuv::ARGBRotate(target.data(), height * 4, from, width * 4, height, width, libyuv::kRotate90);
        turned = !turned;
    }
}

void flipOurs(benchmark::State& state) {
    const auto log = vora::newObject<host::CHostLog>();
    const auto host = vora::newObject<host::CHost>(log, 0);
    const auto picture =
        vora::newObject<common::CRGBPicture>(memory().get(), 0.0, pattern(), width, height, false);
    for (auto _ : state) {
        // A new buffer for each iteration, so its creation and release are timed along with the
        // reversed copy. It is given up through Release, as a COM object is, and data must not be
        // used after that.
        auto* buffer = new wmf::CZelInsBuffer(host.get(), picture.get());
        BYTE* data = nullptr;
        buffer->GetBuffer(&data);
        benchmark::DoNotOptimize(data);
        buffer->Release();
    }
}

void flipAgainst(benchmark::State& state) {
    const vora::P<vora::IMemoryBlock> source = pattern();
    std::vector<std::uint8_t> target(frameBytes);
    for (auto _ : state) {
        // The target is allocated once, before the loop, so this times the bare copy.
        std::memcpy(target.data(), source->getData(), frameBytes);
        benchmark::DoNotOptimize(target.data());
        // Makes the compiler treat the copied bytes as read; otherwise it could drop the memcpy.
        benchmark::ClobberMemory();
    }
}

}  // namespace

// The names are those that rows() lists; a change here needs the same change there.
BENCHMARK(rotateOurs)->Name("rotate/ours")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(rotateAgainst)->Name("rotate/against")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(flipOurs)->Name("flip/ours")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(flipAgainst)->Name("flip/against")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace zel2::bench
