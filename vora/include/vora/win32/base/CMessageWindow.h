#pragma once

#include <windows.h>

#include <functional>

#include "vora/core/CObject.h"
#include "vora/core/IMutex.h"
#include "vora/core/IObjectDestructListener.h"
#include "vora/core/P.h"
#include "vora/values/TCallList.h"
#include "vora/values/TFrailArray.h"

namespace vora::win32 {

/// A hidden window whose only job is to receive messages on the thread that made it: other threads
/// post to it to wake that thread, and timers and system broadcasts reach it there. Every message
/// goes to the handler functions, then to the message listeners, then to the default procedure.
///
/// Make it with newObject. While it handles a message the object holds a reference to itself, so a
/// listener may drop the last other reference. The window, its messages and the listener lists
/// belong to the thread that made the object; postMessage and the handler functions may be used
/// from any thread, and the last reference may go on any thread.
///
/// The window class names the default procedure, and a window runs this library's procedure only
/// while its object lives, so no class or window is left pointing at code of an unloaded library,
/// whichever module registered the class first and whichever thread destroys the object.
class CMessageWindow : public CObject {
public:
    class IMessageListener : public virtual IBase {
    public:
        virtual void onMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    };

    using Handler = std::function<void(UINT message, WPARAM wParam, LPARAM lParam)>;
    using HandlerKey = TCallList<Handler>::Key;

    /// A top-level window when parent is null, else one owned by parent. CError "Error creating
    /// window." when Windows makes none.
    explicit CMessageWindow(HWND parent);
    ~CMessageWindow() override;
    CMessageWindow(const CMessageWindow&) = delete;
    CMessageWindow& operator=(const CMessageWindow&) = delete;

    /// Listeners are called newest first, without a reference held by the list.
    void addListener(IMessageListener* listener);
    /// Removes one entry of the listener; false when it has none.
    bool removeListener(IMessageListener* listener);

    /// Handlers are called oldest first, under a lock of their own, before the listeners. An empty
    /// handler is refused with CInvalidArgError.
    HandlerKey addHandler(Handler handler);
    bool removeHandler(HandlerKey key);

    /// Told newest first when the object goes; an owned listener is held until then.
    void addDestructListener(IObjectDestructListener* listener, bool owned);
    bool removeDestructListener(IObjectDestructListener* listener);

    /// PostMessageW to the window; any thread may call it.
    BOOL postMessage(UINT message, WPARAM wParam, LPARAM lParam);
    /// Null once the window has gone.
    HWND getWindowHandle() const noexcept { return window_; }

    /// The handlers and listeners, then the default procedure, whose result it returns.
    virtual LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);

protected:
    /// The handlers and then the listeners; what one of them throws ends the dispatch.
    void dispatchMessage(UINT message, WPARAM wParam, LPARAM lParam);

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    /// Hands the window back to the default procedure and destroys it, or has its own thread do so.
    void releaseWindow() noexcept;

    P<IMutex> handlersLock_;
    TCallList<Handler> handlers_;
    HWND window_ = nullptr;
    P<TFrailArray<IMessageListener>> listeners_;
    P<TFrailArray<IObjectDestructListener>> destructListeners_;
};

/// DispatchMessageW, then passes on what a message window's procedure threw while that dispatch ran.
/// A window procedure may not let an exception into Windows, so it keeps it for the pump that
/// dispatched the message; what it catches under a pump outside the library is dropped.
LRESULT dispatchWindowMessage(const MSG& message);

}  // namespace vora::win32
