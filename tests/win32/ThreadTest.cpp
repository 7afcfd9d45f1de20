#include "vora/win32/threading/CThreadImpl.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/textSupport.h"
#include "vora/core/CThreadLocalStorage.h"
#include "vora/core/errors.h"
#include "vora/log/ILogManager.h"
#include "vora/system/ISignal.h"
#include "vora/system/IThread.h"
#include "vora/system/IThreadManager.h"
#include "vora/win32/base/win32Toolkit.h"

namespace vora::win32 {
namespace {

/// Long enough for any slow emulator; a wait that takes this long has failed.
constexpr int generousMilliseconds = 120000;

IThreadManager& threads() {
    return *IThreadManager::get();
}

P<ISignal> newSignal() {
    return ISignalFactory::get()->createSignal();
}

/// Sets a signal when its last reference goes, so a test can wait for that on another thread.
class SignalOnDestroy final : public CObject {
public:
    explicit SignalOnDestroy(P<ISignal> destroyed) : destroyed_(std::move(destroyed)) {}
    ~SignalOnDestroy() override { destroyed_->set(); }

private:
    P<ISignal> destroyed_;
};

class IBumpable : public virtual IBase {
public:
    virtual void bump() = 0;
};

/// Counts its bumps and, when given a counter, its destruction.
class Counter final : public CObject, public virtual IBumpable {
public:
    explicit Counter(std::atomic<int>* destroyed = nullptr) : destroyed_(destroyed) {}
    ~Counter() override {
        if (destroyed_) ++*destroyed_;
    }
    void bump() override { ++count; }

    int count = 0;

private:
    std::atomic<int>* destroyed_;
};

/// Keeps what reaches the thread's log category, from whatever thread it comes; registered with
/// the process's log manager for the life of the object, with the manager's level lowered to debug.
class CapturedThreadLog {
public:
    struct Entry {
        int level;
        std::string category, message;
    };

    CapturedThreadLog() : previousLevel_(ILogManager::get()->getLevel()) {
        ILogManager::get()->setLevel(ILog::levelDebug);
        ILogManager::get()->addLog(CThreadImpl::logCategory, log_.get());
    }
    ~CapturedThreadLog() {
        ILogManager::get()->removeLog(CThreadImpl::logCategory, log_.get());
        ILogManager::get()->setLevel(previousLevel_);
    }
    CapturedThreadLog(const CapturedThreadLog&) = delete;
    CapturedThreadLog& operator=(const CapturedThreadLog&) = delete;

    std::vector<Entry> take() { return log_->take(); }

private:
    class Log final : public CObject, public virtual ILog {
    public:
        void setCategoryLevel(const String&, int) override {}
        void setLevel(int) override {}
        int getLevel() override { return levelDebug; }
        void log(int level, const String& category, const String& message, int, int) override {
            const std::lock_guard lock(mutex_);
            entries_.push_back({level, test::toUtf8(category), test::toUtf8(message)});
        }
        std::vector<Entry> take() {
            const std::lock_guard lock(mutex_);
            return std::exchange(entries_, {});
        }

    private:
        std::mutex mutex_;
        std::vector<Entry> entries_;
    };

    const P<Log> log_ = newObject<Log>();
    const int previousLevel_;
};

TEST(BoundCall, CallsItsFunctionOrTheMethodOnItsTarget) {
    int calls = 0;
    const BoundCall function([&] { ++calls; });
    function();
    EXPECT_EQ(calls, 1);

    const P<Counter> counter = newObject<Counter>();
    // A method of an interface, called on the class that implements it.
    const BoundCall method = BoundCall::borrowing(counter.get(), &IBumpable::bump);
    method();
    method();
    EXPECT_EQ(counter->count, 2);
    EXPECT_EQ(method.getTarget(), static_cast<IBase*>(counter.get()));

    const BoundCall empty;
    EXPECT_FALSE(empty);
    EXPECT_NO_THROW(empty());
}

TEST(BoundCall, EveryCopyHoldsItsTargetOnlyWhenItOwnsIt) {
    const struct {
        const char* how;
        BoundCall (*make)(Counter*);
        bool owns;
    } cases[] = {
        {"owning", [](Counter* target) { return BoundCall::owning(target, [] {}); }, true},
        {"owning a method", [](Counter* target) { return BoundCall::owning(target, &Counter::bump); }, true},
        {"from an owning PFrail",
         [](Counter* target) {
             return BoundCall({target, true}, [] {});
         },
         true},
        {"borrowing", [](Counter* target) { return BoundCall::borrowing(target, [] {}); }, false},
        {"borrowing a method", [](Counter* target) { return BoundCall::borrowing(target, &Counter::bump); },
         false},
        {"from a plain pointer", [](Counter* target) { return BoundCall(target, [] {}); }, false},
    };
    for (const auto& [how, make, owns] : cases) {
        std::atomic<int> destroyed{0};
        P<Counter> target = newObject<Counter>(&destroyed);
        BoundCall call = make(target.get());
        EXPECT_EQ(call.ownsTarget(), owns) << how;
        BoundCall copy = call;
        target.reset();
        EXPECT_EQ(destroyed, owns ? 0 : 1) << how;
        call = BoundCall();
        EXPECT_EQ(destroyed, owns ? 0 : 1) << how << ": the copy still holds it";
        copy = BoundCall();
        EXPECT_EQ(destroyed, 1) << how;
    }
    EXPECT_FALSE(BoundCall([] {}).ownsTarget()) << "no target";
}

TEST(Thread, RunsTheCallOnANewThreadWhoseIdItReports) {
    DWORD windowsId = 0;
    std::int64_t libraryId = -1;
    bool mainThread = true;
    const P<IThread> thread = threads().createThread(BoundCall([&] {
        windowsId = GetCurrentThreadId();
        libraryId = threads().getCurrentThreadId();
        mainThread = threads().isMainThread();
    }));
    ASSERT_TRUE(thread->join(generousMilliseconds));
    EXPECT_NE(windowsId, GetCurrentThreadId());
    EXPECT_EQ(thread->getThreadId(), static_cast<std::int64_t>(windowsId));
    EXPECT_EQ(thread->getThreadId(), libraryId);
    EXPECT_FALSE(mainThread);
}

TEST(Thread, JoinWithATimeThatRunsOutThrows) {
    const P<ISignal> gate = newSignal();
    const P<IThread> thread = threads().createThread(BoundCall([gate] { gate->wait(generousMilliseconds); }));
    for (const int milliseconds : {10, 1}) {
        try {
            thread->join(milliseconds);
            ADD_FAILURE() << "join returned before the call did";
        } catch (const CError& error) {
            EXPECT_EQ(test::toUtf8(error.getDescription()), "timeout for thread join reached");
        }
    }
    gate->set();
    ASSERT_TRUE(thread->join(generousMilliseconds));
    // Once finished, every form answers at once and keeps answering.
    for (const int milliseconds : {0, 0, -1, 1}) EXPECT_TRUE(thread->join(milliseconds)) << milliseconds;
}

TEST(Thread, EveryJoinerIsReleasedWhenTheCallReturns) {
    const P<ISignal> gate = newSignal();
    const P<IThread> target = threads().createThread(BoundCall([gate] { gate->wait(generousMilliseconds); }));
    std::atomic<int> released{0};
    std::vector<P<IThread>> joiners;
    // 0 and every negative time wait without limit.
    for (const int milliseconds : {0, -1, generousMilliseconds}) {
        joiners.push_back(threads().createThread(BoundCall([&, milliseconds] {
            if (target->join(milliseconds)) ++released;
        })));
    }
    for (const P<IThread>& joiner : joiners)
        EXPECT_THROW(joiner->join(10), CError) << "returned before the call";
    gate->set();
    for (const P<IThread>& joiner : joiners) EXPECT_TRUE(joiner->join(generousMilliseconds));
    EXPECT_EQ(released, 3);
}

TEST(Thread, RunsToTheEndWithoutOutsideReferencesAndThenDestroysItself) {
    const P<ISignal> gate = newSignal();
    const P<ISignal> targetGone = newSignal();
    std::atomic<bool> callEnded{false};
    {
        const P<SignalOnDestroy> target = newObject<SignalOnDestroy>(targetGone);
        // The owned target goes when the thread object does; the thread is dropped at once.
        threads().createThread(BoundCall::owning(target.get(), [&] {
            gate->wait(generousMilliseconds);
            callEnded = true;
        }));
    }
    EXPECT_FALSE(targetGone->isSet()) << "the thread object went while its call ran";
    gate->set();
    ASSERT_TRUE(targetGone->wait(generousMilliseconds)) << "the thread object was never destroyed";
    EXPECT_TRUE(callEnded);
}

TEST(Thread, ACallEndsLikeAReturnWhateverItThrows) {
    const struct {
        const char* what;
        std::function<void()> end;
        const char* logged;  // a part of the message; null when nothing is to be logged
    } cases[] = {
        {"returns", [] {}, nullptr},
        {"library error", [] { throw CError("the disk is on fire", nullStringTag); }, "the disk is on fire"},
        {"standard exception", [] { throw std::runtime_error("out of tea"); }, "out of tea"},
        {"anything else", [] { throw 42; }, "not a std::exception"},
    };
    const P<CThreadLocalStorage> slot = newObject<CThreadLocalStorage>();
    for (const auto& [what, end, logged] : cases) {
        CapturedThreadLog log;
        const P<ISignal> storageReleased = newSignal();
        const P<IThread> thread = threads().createThread(BoundCall([&] {
            // The slot then holds the only reference.
            slot->setObject(newObject<SignalOnDestroy>(storageReleased).get());
            end();
        }));
        ASSERT_TRUE(thread->join(generousMilliseconds)) << what;
        EXPECT_TRUE(storageReleased->isSet()) << what << ": the thread's storage was kept";
        const std::vector<CapturedThreadLog::Entry> entries = log.take();
        if (!logged) {
            EXPECT_TRUE(entries.empty()) << what;
            continue;
        }
        ASSERT_EQ(entries.size(), 1u) << what;
        EXPECT_EQ(entries[0].level, ILog::levelError) << what;
        EXPECT_EQ(entries[0].category, CThreadImpl::logCategory) << what;
        EXPECT_NE(entries[0].message.find(logged), std::string::npos) << what << ": " << entries[0].message;
    }
}

TEST(Thread, SetPriorityGivesTheWindowsPriorityOfTheLevel) {
    const struct {
        int level, windows;
    } cases[] = {
        {IThread::priorityIdle, THREAD_PRIORITY_IDLE},
        {IThread::priorityLowest, THREAD_PRIORITY_LOWEST},
        {IThread::priorityBelowNormal, THREAD_PRIORITY_BELOW_NORMAL},
        {IThread::priorityAboveNormal, THREAD_PRIORITY_ABOVE_NORMAL},
        {IThread::priorityHighest, THREAD_PRIORITY_HIGHEST},
        {IThread::priorityTimeCritical, THREAD_PRIORITY_TIME_CRITICAL},
        {IThread::priorityNormal, THREAD_PRIORITY_NORMAL},
        {IThread::priorityTimeCritical, THREAD_PRIORITY_TIME_CRITICAL},
        {42, THREAD_PRIORITY_NORMAL},
        {IThread::priorityIdle, THREAD_PRIORITY_IDLE},
        {-1, THREAD_PRIORITY_NORMAL},
    };
    const P<ISignal> gate = newSignal();
    const P<IThread> thread = threads().createThread(BoundCall([gate] { gate->wait(generousMilliseconds); }));
    const UniqueHandle handle(
        OpenThread(THREAD_QUERY_INFORMATION, FALSE, static_cast<DWORD>(thread->getThreadId())));
    ASSERT_TRUE(handle);
    for (const auto& [level, windows] : cases) {
        EXPECT_TRUE(thread->setPriority(level)) << level;
        EXPECT_EQ(GetThreadPriority(handle.get()), windows) << level;
    }
    gate->set();
    EXPECT_TRUE(thread->join(generousMilliseconds));
}

TEST(Thread, AnEmptyCallIsRefused) {
    EXPECT_THROW(threads().createThread(BoundCall()), CInvalidArgError);
}

}  // namespace
}  // namespace vora::win32
