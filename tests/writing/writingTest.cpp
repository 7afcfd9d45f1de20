// The built plug-in over the stand-in runtime, driven through the host kit as zel2_host drives it:
// what it writes reads back, and how many copies of a picture it makes.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "support/sound.h"
#include "vora/core/CObject.h"
#include "vora/streams/CMemoryManager.h"
#include "zel2/host/CHost.h"
#include "zel2/host/CHostLog.h"
#include "zel2/host/CPluginLibrary.h"
#include "zel2/host/decodeToWav.h"
#include "zel2/host/demoMedia.h"
#include "zel2/host/encodeToWma.h"
#include "zel2/host/encodeToWmv.h"
#include "zel2/host/wideText.h"

namespace zel2::test {
namespace {

/// The host's pool, counting the blocks asked of it by size.
class CCountingMemory final : public vora::CObject, public virtual vora::IMemoryManager {
public:
    // Counts requests, not allocations: a block that the pool serves again from its cache counts
    // as well. Only an exact length matches, and the starting value of -1 matches no real size.
    vora::P<vora::IMemoryBlock> getBlock(int length) override {
        if (length == counted) ++count;
        return pool_->getBlock(length);
    }
    void purge() override { pool_->purge(); }
    int getCachedSize() override { return pool_->getCachedSize(); }

    /// The size of block to count.
    std::atomic<int> counted = -1;
    std::atomic<int> count = 0;

private:
    const vora::P<vora::CMemoryManager> pool_ = vora::newObject<vora::CMemoryManager>();
};

// Hands out the counting pool where a host's memory manager is asked for. The members keep their
// concrete types so that a test can set the size to count and pass the log to decodeToWav.
class CCountingHost final : public vora::CObject, public virtual common::IZELHost {
public:
    vora::P<vora::IMemoryManager> getMemoryManager() override { return memory; }
    vora::P<common::IZELHostLog> getLog() override { return log; }
    bool isFormatEnabled(int) override { return true; }

    const vora::P<CCountingMemory> memory = vora::newObject<CCountingMemory>();
    const vora::P<host::CHostLog> log = vora::newObject<host::CHostLog>();
};

/// The demo's picture, stored either way up.
class CStoredPicture final : public host::IFrameInput {
public:
    // Only the reported orientation changes; readFrame passes the same bytes through either way,
    // so one picture can exercise both paths.
    CStoredPicture(int frames, bool bottomUp) : picture_(64, 48, frames), bottomUp_(bottomUp) {}
    int width() const override { return picture_.width(); }
    int height() const override { return picture_.height(); }
    bool bottomUp() const override { return bottomUp_; }
    int frameCount() const override { return picture_.frameCount(); }
    void readFrame(void* pixels) override { picture_.readFrame(pixels); }
    void rewind() override { picture_.rewind(); }

private:
    host::CTestPicture picture_;
    const bool bottomUp_;
};

class Writing : public ::testing::Test {
protected:
    void SetUp() override {
        // Loaded before the plug-in, since Windows answers a later load by the same base name with
        // the module already in the process.
        runtime_ = LoadLibraryW(L"wmvcore.dll");
        ASSERT_NE(runtime_, nullptr) << "the stand-in wmvcore.dll beside the tests";
        library_ = std::make_unique<host::CPluginLibrary>(L"", host.get());
    }
    void TearDown() override {
        // The plug-in goes before the runtime it was loaded over. Left to the fixture's
        // destructor, library_ would outlive the FreeLibrary call.
        library_.reset();
        FreeLibrary(runtime_);
    }

    common::IZELPlugin& plugin() { return *library_->plugin(); }

    const vora::P<CCountingHost> host = vora::newObject<CCountingHost>();

private:
    HMODULE runtime_ = nullptr;
    std::unique_ptr<host::CPluginLibrary> library_;
};

// The channels carry different tones, so swapped or mixed channels fail the test. Reading back at
// 22050 Hz, half the rate written, also covers a rate conversion; both tones lie far below the new
// limit of 11025 Hz.
TEST_F(Writing, ReadsBackTheToneItWrote) {
    host::CToneInput tone(44100, {440.0, 660.0}, 2.0);
    host::EncodeRequest request;
    request.output = L"tone.wma";
    const host::WriteResult written = host::encodeToWma(plugin(), *host, tone, request);
    ASSERT_TRUE(written.ok) << host::toUtf8(written.message);
    EXPECT_DOUBLE_EQ(written.seconds, 2.0);

    host::DecodeRequest back;
    back.input = L"tone.wma";
    back.output = L"tone back.wav";
    back.rate = 22050;
    const host::DecodeResult read = host::decodeToWav(plugin(), *host->log, back);
    ASSERT_EQ(read.outcome, host::DecodeResult::Outcome::complete) << host::toUtf8(read.message);
    const Sound sound = readWav(L"tone back.wav");
    EXPECT_NEAR(sound.seconds(), 2.0, 0.1);
    // The middle second keeps the start and end of the sound, where a lossy codec may pad or
    // smear, out of the measurements.
    const Sound middle = sound.slice(0.5, 1.5);
    EXPECT_NEAR(dominantFrequency(middle.channels[0], 22050), 440.0, 2.0);
    EXPECT_NEAR(dominantFrequency(middle.channels[1], 22050), 660.0, 2.0);
    // A sine of amplitude 0.5 has an RMS of about 0.354, so levels from about 0.304 to 0.404 pass.
    EXPECT_NEAR(rms(middle.channels[0]), 0.5 / std::sqrt(2.0), 0.05);
    DeleteFileW(L"tone.wma");
    DeleteFileW(L"tone back.wav");
}

TEST_F(Writing, CopiesATopDownPictureOnceAndABottomUpOneNever) {
    constexpr int frames = 10;
    for (const bool bottomUp : {false, true}) {
        SCOPED_TRACE(bottomUp ? "bottom-up" : "top-down");
        CStoredPicture picture(frames, bottomUp);
        // 64 x 48 pixels of 4 bytes make 12288. One host serves both passes, so the count restarts
        // for each: 10 frames must end at 20 requests top-down and 10 bottom-up. Any other block
        // of exactly this size would be counted too.
        host->memory->counted = picture.width() * picture.height() * 4;
        host->memory->count = 0;
        host::VideoRequest request;
        request.output = L"counted.wmv";
        request.bitrate = 300000;
        const host::WriteResult written = host::encodeToWmv(plugin(), *host, picture, request);
        ASSERT_TRUE(written.ok) << host::toUtf8(written.message);
        EXPECT_EQ(written.frames, frames);
        // The host reads each frame into a block of its own; the plug-in turns a top-down one
        // into a bottom-up copy, and hands a bottom-up one over as it is.
        EXPECT_EQ(host->memory->count, bottomUp ? frames : 2 * frames);
        DeleteFileW(L"counted.wmv");
    }
}

}  // namespace
}  // namespace zel2::test
