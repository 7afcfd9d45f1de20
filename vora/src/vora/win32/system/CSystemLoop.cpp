// The system service's work loop: its workers and their tick, the queued actions, message pumping,
// idle processing and the quit request.

#include <windows.h>

#include "vora/win32/system/CSystem.h"

#include "vora/core/errors.h"

namespace vora::win32 {

namespace {

/// Lets go of a held lock for the life of a scope and takes it again at its end, also when an
/// exception passes.
class CMutexUnlock {
public:
    explicit CMutexUnlock(const P<IMutex>& mutex) : mutex_(mutex.get()) { mutex_->unlock(); }
    ~CMutexUnlock() { mutex_->lock(); }
    CMutexUnlock(const CMutexUnlock&) = delete;
    CMutexUnlock& operator=(const CMutexUnlock&) = delete;

private:
    IMutex* mutex_;
};

constexpr int idleTickPeriod = 100;
constexpr int shortestTickPeriod = 20;

/// The steps under way on a thread, innermost first, one frame on the stack of each step. A plain
/// pointer on purpose: a thread-local object with a destructor keeps the DLL loaded until each
/// thread that touched it ends.
struct StepFrame {
    const CSystem* system;
    const StepFrame* outer;
};
thread_local const StepFrame* innermostStep = nullptr;

/// Marks a step of the service as under way on this thread for the life of a scope, also when an
/// exception passes.
class CStepScope {
public:
    explicit CStepScope(const CSystem* system) : frame_{system, innermostStep} { innermostStep = &frame_; }
    ~CStepScope() { innermostStep = frame_.outer; }
    CStepScope(const CStepScope&) = delete;
    CStepScope& operator=(const CStepScope&) = delete;

    static bool isUnderWay(const CSystem* system) {
        for (const StepFrame* frame = innermostStep; frame; frame = frame->outer) {
            if (frame->system == system) return true;
        }
        return false;
    }

private:
    StepFrame frame_;
};

}  // namespace

int timerPeriodFor(int commonInterval) {
    if (commonInterval == 0) return idleTickPeriod;
    return commonInterval < shortestTickPeriod ? shortestTickPeriod : commonInterval;
}

void CSystem::openMessageWindow() {
    messageWindow_ = newObject<CMessageWindow>(nullptr);
    timer_ = newObject<CWindowTimer>(messageWindow_->getWindowHandle(), 0);
    timer_->addListener(this);
    timer_->setInterval(timerPeriodFor(CWorkerManager::getInterval()));
    timer_->start();
}

void CSystem::closeMessageWindow() {
    if (timer_) {
        timer_->stop();
        timer_->removeListener(this);
        timer_ = nullptr;
    }
    messageWindow_ = nullptr;
}

void CSystem::setMessageWindowEnabled(bool enabled) {
    const CMutexLock lock(lock_);
    closeMessageWindow();
    if (enabled) openMessageWindow();
}

void CSystem::addWorker(IWorker* worker) {
    const CMutexLock lock(lock_);
    CWorkerManager::addWorker(worker);
}

void CSystem::addOwnedWorker(IWorker* worker) {
    const CMutexLock lock(lock_);
    CWorkerManager::addOwnedWorker(worker);
}

void CSystem::removeWorker(IWorker* worker) {
    const CMutexLock lock(lock_);
    CWorkerManager::removeWorker(worker);
}

void CSystem::workerChanged(IWorker*) {
    const CMutexLock lock(lock_);
    recomputeInterval();
    // Setting the interval starts the period afresh, so a period that stays is left running:
    // otherwise reports that come faster than the period would hold off every tick.
    const int period = timerPeriodFor(CWorkerManager::getInterval());
    if (timer_ && timer_->getInterval() != period) timer_->setInterval(period);
}

int CSystem::getInterval() {
    const CMutexLock lock(lock_);
    return asWorker_->getInterval();
}

void CSystem::attachManager(IWorkerManager* manager) {
    const CMutexLock lock(lock_);
    asWorker_->attachManager(manager);
}

bool CSystem::detachManager(IWorkerManager* manager) {
    const CMutexLock lock(lock_);
    return asWorker_->detachManager(manager);
}

void CSystem::onTimer(CWindowTimer*) {
    run();
}

void CSystem::run() {
    // The step pumps the thread's messages, its own timer's ticks among them: a tick that comes
    // while a worker slower than the period runs would start a step inside this one, and then
    // another inside that, so the loop would never get back to test for quit and the stack would
    // grow without end. The step under way goes on to its actions instead.
    if (CStepScope::isUnderWay(this)) return;
    const CStepScope underWay(this);
    const CMutexLock lock(lock_);
    workers().forEach([this](IWorker* worker) {
        const P<IWorker> alive(worker);
        const CMutexUnlock unlocked(lock_);
        worker->run();
    });
    int done = 0;
    {
        const CMutexUnlock unlocked(lock_);
        done += pumpPendingMessages();
    }
    // Actions that an action queues run in this step too.
    while (!actions_.empty()) {
        const P<IAction> action = std::move(actions_.front());
        actions_.pop_front();
        const CMutexUnlock unlocked(lock_);
        action->run();
        ++done;
    }
    if (done > 0) loopCallbacks_.callEach();
}

void CSystem::runLoop() {
    const CMutexLock lock(lock_);
    while (quitRequested_.load() == 0) {
        const bool idleWanted = !loopCallbacks_.isEmpty() || workLoopListeners_->count() > 0;
        const CMutexUnlock unlocked(lock_);
        MSG message;
        if (idleWanted) {
            if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                handleTakenMessage(message);
                continue;
            }
            notifyIdle();
        }
        // A failed wait is not an error of the loop's; it goes on.
        if (GetMessageW(&message, nullptr, 0, 0) != -1) handleWaitedMessage(message);
    }
}

void CSystem::processMessage() {
    MSG message;
    // Not under the lock, so that other threads may use the service while this one waits.
    if (GetMessageW(&message, nullptr, 0, 0) == -1) return;
    const CMutexLock lock(lock_);
    handleWaitedMessage(message);
}

bool CSystem::processPendingMessages() {
    const CMutexLock lock(lock_);
    MSG message;
    if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) return false;
    handleTakenMessage(message);
    return true;
}

// A message taken from the queue without waiting: a WM_QUIT requests quit before anything else.
void CSystem::handleTakenMessage(MSG& message) {
    if (message.message == WM_QUIT) requestQuit();
    if (dispatchToMessageHandlers(&message)) return;
    TranslateMessage(&message);
    dispatchWindowMessage(message);
}

// A message that a wait returned: a handler that takes a WM_QUIT keeps the loop going.
void CSystem::handleWaitedMessage(MSG& message) {
    if (dispatchToMessageHandlers(&message)) return;
    TranslateMessage(&message);
    dispatchWindowMessage(message);
    if (message.message == WM_QUIT) requestQuit();
}

int CSystem::pumpPendingMessages() {
    int count = 0;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        ++count;
        handleTakenMessage(message);
    }
    return count;
}

void CSystem::notifyIdle() {
    const CMutexLock lock(lock_);
    loopCallbacks_.callEach();
    workLoopListeners_->forEach([](IWorkLoopListener* listener) {
        const P<IWorkLoopListener> alive(listener);
        listener->onIdle();
    });
}

bool CSystem::dispatchToMessageHandlers(MSG* message) {
    bool taken = false;
    messageHandlers_->forEach([&](IWin32SystemMessageHandler* handler) {
        if (taken) return;
        const P<IWin32SystemMessageHandler> alive(handler);
        taken = handler->handleMessage(message);
    });
    return taken;
}

void CSystem::addMessageHandler(IWin32SystemMessageHandler* handler) {
    messageHandlers_->insert(0, handler, false);
}

bool CSystem::removeMessageHandler(IWin32SystemMessageHandler* handler) {
    return messageHandlers_->remove(handler);
}

void CSystem::queueAction(IAction* action) {
    if (!action) throw CInvalidArgError("null action", "CSystem::queueAction", nullptr, nullptr);
    const CMutexLock lock(lock_);
    actions_.emplace_back(action);
}

void CSystem::requestQuit() {
    const CMutexLock lock(lock_);
    quitRequested_.exchange(1);
    if (messageWindow_) messageWindow_->postMessage(wakeUpMessage, 0, 0);
}

bool CSystem::isQuitRequested() {
    const CMutexLock lock(lock_);
    return quitRequested_.load() != 0;
}

void CSystem::addWorkLoopListener(IWorkLoopListener* listener) {
    workLoopListeners_->add(listener, false);
}

void CSystem::addOwnedWorkLoopListener(IWorkLoopListener* listener) {
    workLoopListeners_->add(listener, true);
}

bool CSystem::removeWorkLoopListener(IWorkLoopListener* listener) {
    return workLoopListeners_->remove(listener);
}

}  // namespace vora::win32
