/*
 * Wraps a named Windows mutex, which every process that opens the same name shares. The
 * constructor makes or opens it; lock and tryLock both wait through one helper that also copes
 * with an owner that ended without unlocking.
 */
#include "vora/win32/base/CGlobalMutexImpl.h"

#include "vora/core/CException.h"
#include "vora/win32/base/win32Toolkit.h"

namespace vora::win32 {

namespace {

/// Waits once more after taking over an abandoned mutex.
DWORD waitTakingOver(HANDLE handle, DWORD milliseconds) {
    DWORD result = WaitForSingleObject(handle, milliseconds);
    if (result == WAIT_ABANDONED) {
        // An abandoned mutex already belongs to this thread. Without the release the second wait
        // would count as a nested lock, and a single unlock would not free it.
        ReleaseMutex(handle);
        result = WaitForSingleObject(handle, milliseconds);
    }
    return result;
}

}  // namespace

CGlobalMutexImpl::CGlobalMutexImpl(const String& name) : name_(name) {
    // FALSE asks for no ownership, as the mutex may exist already and be held elsewhere.
    handle_.reset(CreateMutexW(nullptr, FALSE, WideText(name)));
    if (!handle_) throw CException(String("Error createing global mutex ") + name, String(nullStringTag));
}

void CGlobalMutexImpl::lock() {
    if (waitTakingOver(handle_.get(), INFINITE) != WAIT_OBJECT_0)
        throw CException(String("Error locking global mutex ") + name_, String(nullStringTag));
}

void CGlobalMutexImpl::unlock() {
    ReleaseMutex(handle_.get());
}

// Zero only tests the mutex, and -1 becomes INFINITE in the cast.
bool CGlobalMutexImpl::tryLock(int milliseconds) {
    return waitTakingOver(handle_.get(), static_cast<DWORD>(milliseconds)) == WAIT_OBJECT_0;
}

}  // namespace vora::win32
