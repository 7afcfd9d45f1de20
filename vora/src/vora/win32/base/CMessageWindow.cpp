#include "vora/win32/base/CMessageWindow.h"

#include <atomic>
#include <exception>
#include <utility>

#include "vora/core/errors.h"
#include "vora/core/startup.h"
#include "vora/text/stringConv.h"
#include "vora/win32/base/win32Toolkit.h"

namespace vora::win32 {

namespace {

/// Where a message window's procedure leaves what it caught: the slot of the dispatchWindowMessage
/// now dispatching on this thread, null when none is. A plain pointer on purpose: a thread-local
/// object with a destructor keeps the DLL loaded until each thread that touched it ends, and then
/// runs code of the DLL after the host has unloaded it.
thread_local std::exception_ptr* pendingException = nullptr;

/// Guards the step from a window to its object against the object's destruction on another thread:
/// a procedure finds the object and takes its reference under it, and the destructor detaches the
/// window under it. A slim lock needs no construction and no clean-up.
SRWLOCK windowLookup = SRWLOCK_INIT;

class CWindowLookupLock {
public:
    CWindowLookupLock() { AcquireSRWLockExclusive(&windowLookup); }
    ~CWindowLookupLock() { ReleaseSRWLockExclusive(&windowLookup); }
    CWindowLookupLock(const CWindowLookupLock&) = delete;
    CWindowLookupLock& operator=(const CWindowLookupLock&) = delete;
};

/// Set under windowLookup once the library's objects are about to go: no message reaches an object
/// after that.
bool windowsClosed = false;
/// The procedures that reached an object and have not returned yet, on every thread and on this
/// one; counted up under windowLookup.
constinit std::atomic<int> proceduresUnderWay{0};
thread_local int proceduresOnThisThread = 0;
/// How long closeMessageWindows waits for procedures on other threads: one that waits for something
/// the unloading thread holds would wait for ever.
constexpr ULONGLONG closingLimitMilliseconds = 5000;

/// Counts a procedure from the moment it reached its object until it has let go of it.
class CProcedureCount {
public:
    CProcedureCount() = default;
    ~CProcedureCount() {
        if (!entered_) return;
        --proceduresOnThisThread;
        --proceduresUnderWay;
    }
    CProcedureCount(const CProcedureCount&) = delete;
    CProcedureCount& operator=(const CProcedureCount&) = delete;

    void enter() noexcept {
        ++proceduresUnderWay;
        ++proceduresOnThisThread;
        entered_ = true;
    }

private:
    bool entered_ = false;
};

constexpr DWORD noExtendedStyle = 0;
/// The class's background brush, a system colour index; a hidden window never paints.
const HBRUSH classBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(5));

LONG_PTR procedureValue(WNDPROC procedure) {
    return reinterpret_cast<LONG_PTR>(procedure);
}

/// Every registration but the process's first fails, and the first class serves every window.
void registerWindowClass(const wchar_t* name) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hbrBackground = classBackground;
    windowClass.lpszClassName = name;
    RegisterClassW(&windowClass);
}

}  // namespace

CMessageWindow::CMessageWindow(HWND parent)
    : handlersLock_(createMutex()),
      listeners_(newObject<TFrailArray<IMessageListener>>()),
      destructListeners_(newObject<TFrailArray<IObjectDestructListener>>()) {
    const WideText name(messageWindowClassName);
    registerWindowClass(name);
    window_ = CreateWindowExW(noExtendedStyle, name, L"", WS_POPUP, 0, 0, 0, 0, parent, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    if (!window_) throw CError("Error creating window.", String(nullStringTag));
    // Messages sent while the window was being made went to the default procedure.
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(window_, GWLP_WNDPROC, procedureValue(&windowProcedure));
}

CMessageWindow::~CMessageWindow() {
    if (window_) {
        // From here on nothing reaches this object through the window, whatever a listener does.
        const CWindowLookupLock lock;
        SetWindowLongPtrW(window_, GWLP_WNDPROC, procedureValue(DefWindowProcW));
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    }
    destructListeners_->forEach([this](IObjectDestructListener* listener) {
        try {
            listener->onObjectDestruct(static_cast<IBase*>(this));
        } catch (...) {
            // Nothing may leave a destructor; the other listeners are still told.
        }
    });
    releaseWindow();
}

void CMessageWindow::releaseWindow() noexcept {
    if (!window_) return;
    if (GetWindowThreadProcessId(window_, nullptr) == GetCurrentThreadId()) {
        DestroyWindow(window_);
    } else {
        // Only its own thread may destroy a window; the default procedure does so on WM_CLOSE.
        PostMessageW(window_, WM_CLOSE, 0, 0);
    }
    window_ = nullptr;
}

void CMessageWindow::addListener(IMessageListener* listener) {
    listeners_->insert(0, listener, false);
}

bool CMessageWindow::removeListener(IMessageListener* listener) {
    return listeners_->remove(listener);
}

CMessageWindow::HandlerKey CMessageWindow::addHandler(Handler handler) {
    if (!handler) throw CInvalidArgError("handler", "CMessageWindow::addHandler", this, nullptr);
    const CMutexLock lock(handlersLock_);
    return handlers_.add(std::move(handler));
}

bool CMessageWindow::removeHandler(HandlerKey key) {
    const CMutexLock lock(handlersLock_);
    return handlers_.remove(key);
}

void CMessageWindow::addDestructListener(IObjectDestructListener* listener, bool owned) {
    destructListeners_->insert(0, listener, owned);
}

bool CMessageWindow::removeDestructListener(IObjectDestructListener* listener) {
    return destructListeners_->remove(listener);
}

// Without a window PostMessageW would post to the calling thread's own queue instead.
BOOL CMessageWindow::postMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return window_ ? PostMessageW(window_, message, wParam, lParam) : FALSE;
}

LRESULT CMessageWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    dispatchMessage(message, wParam, lParam);
    return DefWindowProcW(window_, message, wParam, lParam);
}

void CMessageWindow::dispatchMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    {
        const CMutexLock lock(handlersLock_);
        handlers_.callEach(message, wParam, lParam);
    }
    listeners_->forEach([&](IMessageListener* listener) {
        const P<IMessageListener> alive(listener);
        listener->onMessage(message, wParam, lParam);
    });
}

LRESULT CALLBACK CMessageWindow::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Declared first, so that it counts until the reference below has gone.
    CProcedureCount counted;
    P<CMessageWindow> alive;
    {
        const CWindowLookupLock lock;
        auto* self = reinterpret_cast<CMessageWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (!windowsClosed && self && self->tryAddRef()) {
            alive = P<CMessageWindow>(self, adoptReference);
            counted.enter();
        }
    }
    if (!alive) return DefWindowProcW(window, message, wParam, lParam);
    CMessageWindow* const self = alive.get();
    LRESULT result = 0;
    try {
        result = self->handleMessage(message, wParam, lParam);
    } catch (...) {
        // Without a dispatchWindowMessage under way nobody can take it; it is dropped.
        if (pendingException && !*pendingException) *pendingException = std::current_exception();
    }
    // A window also goes when its thread ends; the object must not use the handle after that.
    if (message == WM_NCDESTROY) self->window_ = nullptr;
    return result;
}

LRESULT dispatchWindowMessage(const MSG& message) {
    std::exception_ptr caught;
    std::exception_ptr* const outer = std::exchange(pendingException, &caught);
    const LRESULT result = DispatchMessageW(&message);
    pendingException = outer;
    if (caught) std::rethrow_exception(caught);
    return result;
}

void closeMessageWindows() noexcept {
    {
        const CWindowLookupLock lock;
        windowsClosed = true;
    }
    // When the process ends, its other threads are gone already, also those that died inside a
    // procedure: there is nothing to wait for.
    using ShutdownQuery = BOOLEAN(WINAPI*)();
    const auto processEnding =
        procAddress<ShutdownQuery>(GetModuleHandleW(L"ntdll.dll"), "RtlDllShutdownInProgress");
    if (processEnding && processEnding()) return;
    const ULONGLONG start = GetTickCount64();
    while (proceduresUnderWay.load() > proceduresOnThisThread &&
           GetTickCount64() - start < closingLimitMilliseconds)
        Sleep(1);
}

}  // namespace vora::win32
