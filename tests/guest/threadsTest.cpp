// Several host threads using the plug-in at once, each with sources and writers of its own: the
// sound is the same as when one thread does the same work alone.
#include <windows.h>

#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <thread>
#include <vector>

#include "guestHost.h"
#include "support/StartGate.h"
#include "support/media.h"
#include "support/sound.h"
#include "zel2/host/decodeToWav.h"
#include "zel2/host/wideText.h"

namespace zel2::test {
namespace {

constexpr int threadCount = 8;

/// What one job gave: the file read through a converting source, and that sound written as WMA
/// and read back.
struct Job {
    Pcm read;
    Pcm readBack;
};

class Threads : public GuestTest {
protected:
    void TearDown() override {
        for (int i = 0; i <= threadCount; ++i) DeleteFileW(output(i).c_str());
        GuestTest::TearDown();
    }

    static std::wstring output(int job) { return L"thread" + std::to_wstring(job) + L".wma"; }

    Job run(common::IZELPlugin& plugin, int job) const {
        Job done;
        // A rate other than the file's, so that every job has a resampler of its own at work.
        done.read = decode(plugin, vora::test::mediaPath(L"tone-stereo.wma"), 22050, 2);
        encode(plugin, done.read, output(job));
        done.readBack = decode(plugin, output(job), 22050, 2);
        return done;
    }
};

TEST_F(Threads, EightAtOnceSoundAsOneAlone) {
    const auto library = load();
    common::IZELPlugin& plugin = *library->plugin();
    const Job alone = run(plugin, 0);
    // The reference itself is the sound of the file, so that equal results mean something.
    const Sound sound = fromPcm(alone.readBack.bytes.data(), alone.readBack.bytes.size(), 22050, 2, 2);
    ASSERT_NEAR(sound.seconds(), 6.0, 0.2);
    EXPECT_NEAR(dominantFrequency(sound.slice(1.0, 5.0).channels[0], 22050), 440.0, 2.0);
    EXPECT_NEAR(dominantFrequency(sound.slice(1.0, 5.0).channels[1], 22050), 880.0, 2.0);

    std::vector<Job> jobs(threadCount);
    std::vector<std::exception_ptr> failures(threadCount);
    StartGate start;
    {
        std::vector<std::jthread> threads;
        for (int i = 0; i < threadCount; ++i)
            threads.emplace_back([&, i] {
                start.wait();
                try {
                    jobs[i] = run(plugin, i + 1);
                } catch (...) {
                    failures[i] = std::current_exception();
                }
            });
        start.open();
    }
    for (int i = 0; i < threadCount; ++i) {
        if (failures[i]) {
            try {
                std::rethrow_exception(failures[i]);
            } catch (...) {
                ADD_FAILURE() << "thread " << i << ": " << host::toUtf8(host::describeCurrentException());
            }
            continue;
        }
        EXPECT_TRUE(jobs[i].read.bytes == alone.read.bytes) << "thread " << i << " read another sound";
        EXPECT_TRUE(jobs[i].readBack.bytes == alone.readBack.bytes)
            << "thread " << i << " wrote another sound";
    }
    EXPECT_TRUE(recorded.at(0).empty()) << recorded.at(0).front();
}

}  // namespace
}  // namespace zel2::test
