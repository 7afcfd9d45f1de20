#include "vora/win32/threading/CThreadImpl.h"

#include <windows.h>
#include <process.h>

#include <exception>
#include <iterator>
#include <typeinfo>

#include "vora/core/IMutex.h"
#include "vora/core/errors.h"
#include "vora/log/ILogManager.h"
#include "vora/win32/base/win32Error.h"

namespace vora::win32 {

namespace {

constexpr unsigned defaultStackSize = 0;
constexpr unsigned runAtOnce = 0;
constexpr std::int64_t withoutLimit = -1;

/// The Windows priority of each level of IThread, in level order.
constexpr int windowsPriorities[] = {
    THREAD_PRIORITY_IDLE,          THREAD_PRIORITY_LOWEST,       THREAD_PRIORITY_BELOW_NORMAL,
    THREAD_PRIORITY_NORMAL,        THREAD_PRIORITY_ABOVE_NORMAL, THREAD_PRIORITY_HIGHEST,
    THREAD_PRIORITY_TIME_CRITICAL,
};
static_assert(std::size(windowsPriorities) == IThread::priorityTimeCritical + 1);

int windowsPriority(int level) {
    const bool known = level >= IThread::priorityIdle && level <= IThread::priorityTimeCritical;
    return known ? windowsPriorities[level] : THREAD_PRIORITY_NORMAL;
}

String describe(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const CException& exception) {
        return exception.getDescription();
    } catch (const std::exception& exception) {
        return String(exception.what());
    } catch (...) {
        return "an exception that is not a std::exception";
    }
}

/// A thread has no caller to take what it throws, so the log gets it.
void logFailure(const std::exception_ptr& failure) noexcept {
    try {
        ILogManager::get()->log(ILog::levelError, CThreadImpl::logCategory,
                                String("A thread's call ended with an exception: ") + describe(failure),
                                ILog::noDetail, ILog::noDetail);
    } catch (...) {
        // The log cannot be reached, during unloading for instance; the failure has nowhere to go.
    }
}

template <class Step>
void runGuarded(const Step& step) noexcept {
    try {
        step();
    } catch (...) {
        logFailure(std::current_exception());
    }
}

}  // namespace

CThreadImpl::CThreadImpl(const BoundCall& runnable)
    : storageManager_(CThreadLocalStorageManager::get()),
      finished_(ISignalFactory::get()->createSignal()),
      runnable_(runnable) {
    if (!runnable_) throw CInvalidArgError("runnable", "CThreadImpl", nullptr, &typeid(CThreadImpl));
    // Makes the process-wide lock now, if nobody has, so that it never comes into being while two
    // library threads race for it.
    getGlobalMutex();

    // The thread's own reference; the entry takes it over once the thread has started.
    P<CThreadImpl> threadsReference(this);
    SetLastError(0);
    const std::uintptr_t handle =
        _beginthreadex(nullptr, defaultStackSize, &threadEntry, this, runAtOnce, &threadId_);
    if (handle == 0) {
        const DWORD error = GetLastError();
        if (error == 0) throw CError("Error creating thread.", nullStringTag);
        throwWin32Error(error, "Error creating thread (%ERRORDESC%).", nullptr);
    }
    static_cast<void>(threadsReference.detach());
    thread_.reset(reinterpret_cast<HANDLE>(handle));
}

bool CThreadImpl::join(int milliseconds) {
    if (milliseconds == 0) return finished_->wait(withoutLimit);
    if (!finished_->wait(milliseconds))
        throw CError("timeout for thread join reached", String(nullStringTag));
    return true;
}

bool CThreadImpl::setPriority(int level) {
    if (!SetThreadPriority(thread_.get(), windowsPriority(level)))
        throw CError("Error setting thread priority", nullStringTag);
    return true;
}

std::int64_t CThreadImpl::getThreadId() {
    return static_cast<std::int64_t>(std::uint64_t{threadId_});
}

unsigned __stdcall CThreadImpl::threadEntry(void* argument) noexcept {
    // Dropping this reference last may destroy the object, on this thread.
    const P<CThreadImpl> self(static_cast<CThreadImpl*>(argument), adoptReference);
    self->runToEnd();
    return 0;
}

void CThreadImpl::runToEnd() noexcept {
    runGuarded([this] { runnable_(); });
    runGuarded([this] { storageManager_->releaseThread(CThreadLocalStorageManager::callingThread); });
    runGuarded([this] { finished_->set(); });
}

}  // namespace vora::win32
