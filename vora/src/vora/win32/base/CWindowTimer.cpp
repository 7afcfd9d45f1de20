/*
 * Runs a repeating timer on a message window: SetTimer makes WM_TIMER messages arrive there, and
 * handleMessage passes them to the listeners. The id in runningId_ tells ticks of the current run
 * from others and is 0 while the timer is stopped. Start and stop belong on the window's own
 * thread, because PeekMessageW sees only the calling thread's queue.
 */
#include "vora/win32/base/CWindowTimer.h"

#include "vora/core/errors.h"

namespace vora::win32 {

namespace {

void checkInterval(int milliseconds, int lowest) {
    if (milliseconds < lowest) {
        throw CInvalidArgError("window timer intervals have to be >=0", String(nullStringTag), nullptr,
                               nullptr);
    }
}

}  // namespace

CWindowTimer::CWindowTimer(HWND parent, int milliseconds)
    : CMessageWindow(parent), listeners_(newObject<TFrailArray<ITimerListener>>()) {
    checkInterval(milliseconds, 0);
    interval_ = milliseconds;
}

CWindowTimer::~CWindowTimer() {
    stop();
}

void CWindowTimer::addListener(ITimerListener* listener) {
    listeners_->insert(0, listener, false);
}

void CWindowTimer::removeListener(ITimerListener* listener) {
    listeners_->remove(listener);
}

void CWindowTimer::setInterval(int milliseconds) {
    // Checked before the store, so a refused value leaves the old interval in force.
    checkInterval(milliseconds, 1);
    interval_ = milliseconds;
    // A running timer starts anew, so the new interval counts from this call.
    if (isRunning()) start();
}

void CWindowTimer::start() {
    stop();
    // A failed SetTimer answers 0, which leaves the timer stopped.
    runningId_ = SetTimer(getWindowHandle(), timerId, static_cast<UINT>(interval_), nullptr);
}

void CWindowTimer::stop() {
    if (isRunning()) KillTimer(getWindowHandle(), runningId_);
    runningId_ = 0;
    // KillTimer leaves WM_TIMER messages that are already queued, and these would still arrive
    // after the stop.
    discardQueuedTicks();
}

void CWindowTimer::discardQueuedTicks() {
    // Without a window the peek would take every timer message of the thread.
    if (!getWindowHandle()) return;
    MSG message;
    while (PeekMessageW(&message, getWindowHandle(), WM_TIMER, WM_TIMER, PM_REMOVE)) {
    }
}

LRESULT CWindowTimer::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_TIMER) return CMessageWindow::handleMessage(message, wParam, lParam);
    if (isRunning() && wParam == runningId_) {
        // Ticks that piled up meanwhile are dropped, so a late window tells its listeners once and
        // not once for each.
        discardQueuedTicks();
        listeners_->forEach([this](ITimerListener* listener) {
            // The reference keeps the listener alive if it is removed during its own call.
            const P<ITimerListener> alive(listener);
            listener->onTimer(this);
        });
    }
    return 0;
}

}  // namespace vora::win32
