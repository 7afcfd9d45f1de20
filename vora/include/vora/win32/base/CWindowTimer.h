#pragma once

#include <windows.h>

#include "vora/core/P.h"
#include "vora/values/TFrailArray.h"
#include "vora/win32/base/CMessageWindow.h"

namespace vora::win32 {

/// A message window that owns one Windows timer and turns its ticks into calls of its listeners.
/// Ticks never pile up: whenever the timer fires, stops or restarts, the timer messages already
/// queued for the window are thrown away, so a listener that was slow sees one call, not a burst.
///
/// Like every message window it belongs to the thread that made it: ticks arrive only while that
/// thread pumps messages, and every operation is meant for that thread.
class CWindowTimer : public CMessageWindow {
public:
    class ITimerListener : public virtual IBase {
    public:
        virtual void onTimer(CWindowTimer* timer) = 0;
    };

    /// The id that every window timer gives SetTimer.
    static constexpr UINT_PTR timerId = 17;

    /// Stopped. An interval of 0 leaves it unset (starting then gives Windows' shortest period); a
    /// negative one is refused with CInvalidArgError.
    CWindowTimer(HWND parent, int milliseconds);
    ~CWindowTimer() override;

    /// Listeners are called newest first, without a reference held by the list.
    void addListener(ITimerListener* listener);
    void removeListener(ITimerListener* listener);
    using CMessageWindow::addListener;
    using CMessageWindow::removeListener;

    /// CInvalidArgError for 0 or less. A running timer restarts its period with the new interval; a
    /// stopped one stays stopped.
    void setInterval(int milliseconds);
    int getInterval() const noexcept { return interval_; }
    /// Starts the period afresh, also when the timer was running.
    void start();
    void stop();
    bool isRunning() const noexcept { return runningId_ != 0; }

    /// A tick of the running timer calls the listeners; every timer message stops here, whatever
    /// its id, and answers 0. Other messages go to the message window.
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void discardQueuedTicks();

    int interval_ = 0;
    /// What SetTimer returned, 0 while stopped.
    UINT_PTR runningId_ = 0;
    P<TFrailArray<ITimerListener>> listeners_;
};

}  // namespace vora::win32
