#include <windows.h>

#include <dbt.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/LifeProbe.h"
#include "support/messagePump.h"
#include "support/textSupport.h"
#include "vora/core/startup.h"
#include "vora/files/IFileSystemVolumeListener.h"
#include "vora/system/IPathes.h"
#include "vora/text/IString.h"
#include "vora/text/stringConv.h"
#include "vora/uri/IURI.h"
#include "vora/win32/system/CFileSystem.h"

namespace vora::win32 {
namespace {

using Log = std::vector<std::string>;

/// Writes "<name> arrived <root path>" or "<name> removed <root path>" for each event, and runs
/// its action, when it has one, after that.
class RecordingListener final : public CObject, public virtual IFileSystemVolumeListener {
public:
    RecordingListener(std::string name, Log& log, IFileSystem* expectedSource)
        : name_(std::move(name)), log_(log), expectedSource_(expectedSource) {}

    void volumeArrived(IFileSystem* source, IURI* volumeRoot) override {
        record("arrived", source, volumeRoot);
    }
    void volumeRemoved(IFileSystem* source, IURI* volumeRoot) override {
        record("removed", source, volumeRoot);
    }

    std::function<void()> action;
    DWORD lastThread = 0;

private:
    void record(const char* what, IFileSystem* source, IURI* volumeRoot) {
        EXPECT_EQ(source, expectedSource_);
        lastThread = GetCurrentThreadId();
        log_.push_back(name_ + " " + what + " " +
                       vora::test::toUtf8(IPathes::get()->uriToPath(volumeRoot, IPathes::fileSchemeOnly)));
        if (action) action();
    }

    std::string name_;
    Log& log_;
    IFileSystem* expectedSource_;
};

/// A listener whose destruction the test can see.
class MortalListener final : public CObject, public virtual IFileSystemVolumeListener {
public:
    explicit MortalListener(std::atomic<int>& destroyed)
        : probe_(newObject<vora::test::LifeProbe>(destroyed)) {}
    void volumeArrived(IFileSystem*, IURI*) override {}
    void volumeRemoved(IFileSystem*, IURI*) override {}

private:
    P<vora::test::LifeProbe> probe_;
};

BOOL CALLBACK collectMessageWindow(HWND window, LPARAM found) {
    wchar_t name[128] = {};
    GetClassNameW(window, name, 128);
    const String className = toWCharString(messageWindowClassName);
    if (className->equals(name, 0, -1)) reinterpret_cast<std::set<HWND>*>(found)->insert(window);
    return TRUE;
}

/// The message windows of the library that belong to the calling thread.
std::set<HWND> messageWindowsOfThisThread() {
    std::set<HWND> windows;
    EnumThreadWindows(GetCurrentThreadId(), &collectMessageWindow, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

DWORD unitOf(char letter) {
    return DWORD{1} << (letter - 'A');
}

LRESULT sendDeviceChange(HWND window, WPARAM event, DWORD units, DWORD deviceType = DBT_DEVTYP_VOLUME,
                         DWORD size = sizeof(DEV_BROADCAST_VOLUME)) {
    DEV_BROADCAST_VOLUME volume{};
    volume.dbcv_size = size;
    volume.dbcv_devicetype = deviceType;
    volume.dbcv_unitmask = units;
    return SendMessageW(window, WM_DEVICECHANGE, event, reinterpret_cast<LPARAM>(&volume));
}

class FileSystemVolumeEvents : public ::testing::Test {
protected:
    /// Adds the first listener, which makes the window, and finds that window.
    void addFirst(IFileSystemVolumeListener* listener) {
        const std::set<HWND> before = messageWindowsOfThisThread();
        fileSystem->addVolumeListener(listener);
        for (HWND candidate : messageWindowsOfThisThread())
            if (!before.count(candidate)) window = candidate;
        ASSERT_NE(window, nullptr) << "the first listener made a message window on this thread";
    }

    P<RecordingListener> listener(const char* name) {
        return newObject<RecordingListener>(name, log, fileSystem.get());
    }

    P<CFileSystem> fileSystem = newObject<CFileSystem>();
    HWND window = nullptr;
    Log log;
};

TEST_F(FileSystemVolumeEvents, TellsEveryListenerOfEachDriveNewestFirst) {
    const P<RecordingListener> first = listener("first");
    ASSERT_NO_FATAL_FAILURE(addFirst(first.get()));
    fileSystem->addVolumeListener(P<IFileSystemVolumeListener>(listener("second")));

    sendDeviceChange(window, DBT_DEVICEARRIVAL, unitOf('G') | unitOf('E'));
    EXPECT_EQ(
        log, (Log{"second arrived E:\\", "first arrived E:\\", "second arrived G:\\", "first arrived G:\\"}));

    log.clear();
    sendDeviceChange(window, DBT_DEVICEREMOVECOMPLETE, unitOf('A') | unitOf('Z'));
    EXPECT_EQ(
        log, (Log{"second removed A:\\", "first removed A:\\", "second removed Z:\\", "first removed Z:\\"}));
}

TEST_F(FileSystemVolumeEvents, IgnoresOtherDeviceMessages) {
    const P<RecordingListener> only = listener("only");
    ASSERT_NO_FATAL_FAILURE(addFirst(only.get()));
    sendDeviceChange(window, DBT_DEVICEQUERYREMOVE, unitOf('E'));
    sendDeviceChange(window, DBT_DEVICEARRIVAL, unitOf('E'), DBT_DEVTYP_PORT);
    sendDeviceChange(window, DBT_DEVICEARRIVAL, unitOf('E'), DBT_DEVTYP_VOLUME, sizeof(DEV_BROADCAST_HDR));
    sendDeviceChange(window, DBT_DEVICEARRIVAL, 0);
    SendMessageW(window, WM_DEVICECHANGE, DBT_DEVICEARRIVAL, 0);
    EXPECT_TRUE(log.empty());
}

TEST_F(FileSystemVolumeEvents, ListenersAreCountedAndRemovedOneEntryAtATime) {
    const P<RecordingListener> twice = listener("twice");
    ASSERT_NO_FATAL_FAILURE(addFirst(twice.get()));
    fileSystem->addVolumeListener(twice.get());
    sendDeviceChange(window, DBT_DEVICEARRIVAL, unitOf('E'));
    EXPECT_EQ(log, (Log{"twice arrived E:\\", "twice arrived E:\\"}));

    const struct {
        int removals;
        Log expected;
    } steps[] = {{1, {"twice arrived E:\\"}}, {1, {}}, {1, {}}};  // the third removal finds none
    for (const auto& [removals, expected] : steps) {
        log.clear();
        for (int k = 0; k < removals; ++k) fileSystem->removeVolumeListener(twice.get());
        sendDeviceChange(window, DBT_DEVICEARRIVAL, unitOf('E'));
        EXPECT_EQ(log, expected);
    }
    EXPECT_TRUE(IsWindow(window)) << "the window stays without listeners";
}

TEST_F(FileSystemVolumeEvents, AnEventGoesToTheListenersAsTheyStoodWhenItBegan) {
    const P<RecordingListener> oldest = listener("oldest");
    const P<RecordingListener> remover = listener("remover");
    const P<RecordingListener> quitter = listener("quitter");
    const P<RecordingListener> added = listener("added");
    ASSERT_NO_FATAL_FAILURE(addFirst(oldest.get()));
    fileSystem->addVolumeListener(quitter.get());
    fileSystem->addVolumeListener(remover.get());
    // Called newest first: the remover drops the oldest before its turn and adds a listener,
    // and the quitter removes itself.
    remover->action = [&] {
        fileSystem->removeVolumeListener(oldest.get());
        fileSystem->addVolumeListener(added.get());
        remover->action = nullptr;
    };
    quitter->action = [&] { fileSystem->removeVolumeListener(quitter.get()); };

    sendDeviceChange(window, DBT_DEVICEARRIVAL, unitOf('E'));
    EXPECT_EQ(log, (Log{"remover arrived E:\\", "quitter arrived E:\\"}));
    log.clear();
    sendDeviceChange(window, DBT_DEVICEARRIVAL, unitOf('F'));
    EXPECT_EQ(log, (Log{"added arrived F:\\", "remover arrived F:\\"}));
}

TEST_F(FileSystemVolumeEvents, AListenerMayWaitForAnotherThreadThatChangesTheListeners) {
    const P<RecordingListener> waiting = listener("waiting");
    const P<RecordingListener> added = listener("added");
    ASSERT_NO_FATAL_FAILURE(addFirst(waiting.get()));
    // Outside the action: were the listeners' lock held through the call, the other thread could
    // finish only once the event is over, and the test would still end.
    std::future<void> change;
    bool changedMeanwhile = false;
    waiting->action = [&] {
        if (change.valid()) return;  // the first event only
        change = std::async(std::launch::async, [&] { fileSystem->addVolumeListener(added.get()); });
        changedMeanwhile = change.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    };
    sendDeviceChange(window, DBT_DEVICEARRIVAL, unitOf('E'));
    change.get();
    EXPECT_TRUE(changedMeanwhile) << "the other thread was kept waiting until the event was over";
    EXPECT_EQ(log, (Log{"waiting arrived E:\\"})) << "a listener added during the event misses it";

    log.clear();
    sendDeviceChange(window, DBT_DEVICEARRIVAL, unitOf('F'));
    EXPECT_EQ(log, (Log{"added arrived F:\\", "waiting arrived F:\\"}));
}

TEST_F(FileSystemVolumeEvents, EventsArriveOnTheThreadOfTheWindow) {
    const P<RecordingListener> only = listener("only");
    ASSERT_NO_FATAL_FAILURE(addFirst(only.get()));
    std::atomic<bool> sent{false};
    std::thread sender([&] {
        sendDeviceChange(window, DBT_DEVICEARRIVAL, unitOf('E'));
        sent = true;
    });
    EXPECT_TRUE(vora::test::pumpMessagesUntil([&] { return sent.load(); }));
    sender.join();
    EXPECT_EQ(log, (Log{"only arrived E:\\"}));
    EXPECT_EQ(only->lastThread, GetCurrentThreadId());
}

TEST_F(FileSystemVolumeEvents, HoldsOwnedListenersUntilTheyAreRemovedOrItGoes) {
    std::atomic<int> destroyed{0};
    P<IFileSystemVolumeListener> removed = newObject<MortalListener>(destroyed);
    P<IFileSystemVolumeListener> kept = newObject<MortalListener>(destroyed);
    IFileSystemVolumeListener* const removedListener = removed.get();
    fileSystem->addVolumeListener(removed);
    fileSystem->addVolumeListener(kept);
    removed = nullptr;
    kept = nullptr;
    EXPECT_EQ(destroyed, 0);
    fileSystem->removeVolumeListener(removedListener);
    EXPECT_EQ(destroyed, 1);

    const std::set<HWND> windows = messageWindowsOfThisThread();
    fileSystem = nullptr;
    EXPECT_EQ(destroyed, 2);
    EXPECT_LT(messageWindowsOfThisThread().size(), windows.size()) << "its window went with it";
}

}  // namespace
}  // namespace vora::win32
