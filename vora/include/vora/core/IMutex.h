#pragma once

#include "vora/core/IBase.h"
#include "vora/core/P.h"

namespace vora {

/// A lock. The in-process kind is re-entrant: its owner may lock it again and must unlock it as
/// often as it locked it.
class IMutex : public virtual IBase {
public:
    virtual void lock() = 0;
    virtual void unlock() = 0;
    /// Whether the lock could be taken; the in-process kind answers at once whatever the time.
    virtual bool tryLock(int milliseconds) = 0;
};

/// Makes mutexes. The library's shared factory lives outside the singleton registry so that the
/// registry itself can be locked.
class IMutexFactory : public virtual IBase {
public:
    /// A new unnamed in-process mutex.
    virtual P<IMutex> createMutex() = 0;
    /// A new named, system-wide mutex; a mutex of that name that exists already is opened.
    virtual P<IMutex> createGlobalMutex(const String& name) = 0;

    /// The process-wide factory, made on first use and released after every other global.
    static IMutexFactory& get();
};

/// A new in-process mutex from the shared factory; every lock-owning object makes its own this way.
P<IMutex> createMutex();

/// The process-wide mutex that serialises the first building of the singleton registry.
IMutex& getGlobalMutex();

/// Holds a mutex locked for the life of a scope.
class CMutexLock {
public:
    explicit CMutexLock(IMutex* mutex) : mutex_(mutex) { mutex_->lock(); }
    explicit CMutexLock(const P<IMutex>& mutex) : CMutexLock(mutex.get()) {}
    ~CMutexLock() { mutex_->unlock(); }
    CMutexLock(const CMutexLock&) = delete;
    CMutexLock& operator=(const CMutexLock&) = delete;

private:
    P<IMutex> mutex_;
};

}  // namespace vora
