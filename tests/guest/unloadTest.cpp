// Loading and unloading the plug-in again and again, as a host that opens and closes documents
// does: the DLL goes each time, and nothing of it stays or piles up in the process.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "guestHost.h"
#include "support/media.h"
#include "zel2/host/decodeToWav.h"
#include "zel2/host/demoMedia.h"
#include "zel2/host/encodeToWma.h"
#include "zel2/host/encodeToWmv.h"
#include "zel2/host/wideText.h"
#include "zel2_standin/control.h"

namespace zel2::test {
namespace {

using namespace std::chrono_literals;

constexpr int rounds = 20;
/// Longer than the period of the library's work-loop timer, so that its ticks reach the pump.
constexpr auto tickTime = 150ms;
/// Handles that the first round may leave for good: Wine opens two of its own on the way (keys and
/// sections it caches once). After twenty rounds there are no more than after one.
constexpr DWORD handleMargin = 4;

/// What a host does with the plug-in between loading and unloading it: read a file, write a sound
/// and a picture, with the thread's messages pumped as a user interface pumps them meanwhile.
void work(common::IZELPlugin& plugin, host::CHost& host, host::CHostLog& log) {
    const auto pump = [](double, double) { pumpFor(0ms); };
    host::DecodeRequest read;
    read.input = vora::test::mediaPath(L"tone-mono.mp3");
    read.output = L"round.wav";
    read.rate = 44100;  // converted: the resampler's DLL is loaded too
    read.start = 3.0;   // the last second: a seek, and less to convert on an emulated target
    const host::DecodeResult decoded = host::decodeToWav(plugin, log, read, pump);
    EXPECT_EQ(decoded.outcome, host::DecodeResult::Outcome::complete) << host::toUtf8(decoded.message);

    host::CToneInput tone(22050, {440.0}, 0.5);
    host::EncodeRequest sound;
    sound.output = L"round.wma";
    const host::WriteResult wma = host::encodeToWma(plugin, host, tone, sound, pump);
    EXPECT_TRUE(wma.ok) << host::toUtf8(wma.message);

    host::CTestPicture picture(32, 24, 4);
    host::VideoRequest video;
    video.output = L"round.wmv";
    video.twoPasses = true;
    const host::WriteResult wmv = host::encodeToWmv(plugin, host, picture, video, pump);
    EXPECT_TRUE(wmv.ok) << host::toUtf8(wmv.message);
    pumpFor(tickTime);
}

void expectPluginGone(const std::string& when) {
    for (const wchar_t* module : pluginModules)
        EXPECT_EQ(GetModuleHandleW(module), nullptr) << host::toUtf8(module) << " stayed loaded " << when;
    EXPECT_EQ(standin::liveObjects(), 0) << when << "\n" << standin::liveObjectNames();
}

class Unloading : public GuestTest {
protected:
    void TearDown() override {
        for (const wchar_t* name : {L"round.wav", L"round.wma", L"round.wmv"}) DeleteFileW(name);
        GuestTest::TearDown();
    }
};

TEST_F(Unloading, TwentyRoundsLeaveNothingBehind) {
    // No SCOPED_TRACE here: GoogleTest starts a thread of its own for the first one.
    const ProcessCensus before = ProcessCensus::take();
    ProcessCensus first;
    for (int round = 1; round <= rounds; ++round) {
        {
            const auto library = load();
            work(*library->plugin(), *host, *log);
            if (round == 1) {
                EXPECT_GT(windowsOfThread(GetCurrentThreadId()), 0)
                    << "the library made no window to test with";
            }
        }
        expectPluginGone("after unload " + std::to_string(round));
        if (round == 1) first = ProcessCensus::take();
        if (HasFatalFailure()) return;
    }
    pumpFor(tickTime);
    const ProcessCensus after = ProcessCensus::take();
    // Every window the plug-in made on this thread is gone with it, and so are its threads.
    EXPECT_EQ(after.windows, before.windows) << added(before.windows, after.windows);
    EXPECT_EQ(after.threads, before.threads);
    // The first round may load system DLLs that Wine keeps; later rounds add nothing.
    EXPECT_EQ(after.modules, first.modules) << added(first.modules, after.modules);
    EXPECT_EQ(after.files, first.files) << added(first.files, after.files);
    EXPECT_LE(first.handles, before.handles + handleMargin);
    EXPECT_LE(after.handles, first.handles) << "handles pile up";
}

/// A thread that pumps its messages as a user-interface thread does, and runs steps between.
class PumpingThread {
public:
    PumpingThread() : thread_([this] { loop(); }) {}
    ~PumpingThread() { stop(); }

    /// Runs the step on the thread, between its pumps, and waits for it.
    void run(std::function<void()> step) {
        std::unique_lock lock(mutex_);
        step_ = std::move(step);
        changed_.wait(lock, [this] { return !step_; });
    }
    /// Lets the thread pump once more, then ends it; the windows it still had at the end.
    int stop() {
        if (thread_.joinable()) {
            stopping_ = true;
            thread_.join();
        }
        return windowsLeft_;
    }
    DWORD id() const { return id_; }

private:
    void loop() {
        id_ = GetCurrentThreadId();
        while (!stopping_) {
            pumpFor(20ms);
            std::unique_lock lock(mutex_);
            if (step_) {
                step_();
                step_ = nullptr;
                changed_.notify_all();
            }
        }
        pumpFor(tickTime);
        windowsLeft_ = windowsOfThread(id_);
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::function<void()> step_;
    std::atomic<bool> stopping_{false};
    std::atomic<DWORD> id_{0};
    int windowsLeft_ = -1;
    std::thread thread_;
};

TEST_F(Unloading, ThePumpingThreadOutlivesAnUnloadFromAnotherThread) {
    const ProcessCensus before = ProcessCensus::take();
    for (int round = 1; round <= 5; ++round) {
        const std::string when = " in round " + std::to_string(round);
        std::unique_ptr<host::CPluginLibrary> library;
        PumpingThread user;
        user.run([&] {
            library = load();
            work(*library->plugin(), *host, *log);
        });
        EXPECT_GT(windowsOfThread(user.id()), 0) << "the library made no window to test with" << when;
        // The other thread unloads while the first one goes on pumping: ticks and messages for the
        // library's windows keep coming there, and must not reach code that is gone.
        library.reset();
        expectPluginGone("after the unload on another thread" + when);
        std::this_thread::sleep_for(tickTime);
        EXPECT_EQ(user.stop(), 0) << "the pumping thread kept windows of the plug-in" << when;
        expectPluginGone("after the pumping thread ended" + when);
    }
    const ProcessCensus after = ProcessCensus::take();
    EXPECT_EQ(after.windows, before.windows) << added(before.windows, after.windows);
    EXPECT_EQ(after.threads, before.threads);
}

/// A host window whose one message takes its time. Posted as the library's tick is dispatched, the
/// message is pumped by the tick's own step, so the library's code lies beneath it on the stack.
class SlowWindow {
public:
    static constexpr UINT slowMessage = WM_APP + 7;
    static constexpr DWORD holdMilliseconds = 2000;

    SlowWindow() {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"zel2 test slow window";
        RegisterClassW(&windowClass);
        window_ = CreateWindowExW(0, windowClass.lpszClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                  windowClass.hInstance, nullptr);
    }
    ~SlowWindow() { DestroyWindow(window_); }
    SlowWindow(const SlowWindow&) = delete;
    SlowWindow& operator=(const SlowWindow&) = delete;

    HWND handle() const { return window_; }
    static inline std::atomic<bool> entered{false};
    static inline std::atomic<bool> left{false};

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message != slowMessage) return DefWindowProcW(window, message, wParam, lParam);
        entered = true;
        Sleep(holdMilliseconds);
        left = true;
        return 0;
    }

    HWND window_ = nullptr;
};

TEST_F(Unloading, AnUnloadFromAnotherThreadWaitsForATickUnderWay) {
    std::unique_ptr<host::CPluginLibrary> library;
    std::atomic<bool> stopping{false};
    std::atomic<DWORD> pumpingId{0};
    std::thread pumping([&] {
        pumpingId = GetCurrentThreadId();
        library = load();
        work(*library->plugin(), *host, *log);
        const SlowWindow slow;
        bool posted = false;
        MSG message;
        while (!stopping && GetMessageW(&message, nullptr, 0, 0) > 0) {
            // The library's timer ticks with the id 17 for a window of its own.
            if (!posted && message.message == WM_TIMER && message.wParam == 17 &&
                message.hwnd != slow.handle()) {
                PostMessageW(slow.handle(), SlowWindow::slowMessage, 0, 0);
                posted = true;
            }
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    });
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    while (!SlowWindow::entered && std::chrono::steady_clock::now() < deadline) Sleep(5);
    EXPECT_TRUE(SlowWindow::entered) << "no tick of the library reached the slow window";
    if (SlowWindow::entered) {
        // The pumping thread is inside the library's step now; the unload must wait for it.
        library.reset();
        EXPECT_TRUE(SlowWindow::left) << "the library went while its tick was under way";
        expectPluginGone("after the unload during a tick");
    }
    stopping = true;
    PostThreadMessageW(pumpingId, WM_NULL, 0, 0);
    pumping.join();
    library.reset();
}

}  // namespace
}  // namespace zel2::test
