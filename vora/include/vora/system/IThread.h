#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <utility>

#include "vora/core/IBase.h"
#include "vora/core/P.h"

namespace vora {

/// A library object on which a method of class M can be called.
template <class T, class M>
concept MethodTarget = std::derived_from<T, IBase> && std::derived_from<T, M>;

/// A call without arguments, bound to the object it works on: what a thread runs and what a callback
/// list holds. A value type; copies may live on and be called from any thread, and a call is as safe
/// to run concurrently as its function is.
///
/// The target is the object the function works on. A call that owns its target holds a reference in
/// each copy, so the target lives at least as long as the last copy; a call that borrows its target
/// leaves keeping it alive to the caller for as long as the call may run. A call made from a function
/// alone has no target: whatever the function captures is its own business.
class BoundCall {
public:
    /// The empty call, which does nothing. A thread refuses it.
    BoundCall() = default;
    /// Calls function; it has no target.
    explicit BoundCall(std::function<void()> function) : function_(std::move(function)) {}
    /// Calls function, holding the target as the PFrail says: with a reference only when it owns it.
    BoundCall(PFrail<IBase> target, std::function<void()> function)
        : target_(std::move(target)), function_(std::move(function)) {}

    /// Calls function and keeps target alive for as long as the call exists.
    static BoundCall owning(IBase* target, std::function<void()> function) {
        return BoundCall(PFrail<IBase>(target, true), std::move(function));
    }
    /// Calls function; the caller keeps target alive.
    static BoundCall borrowing(IBase* target, std::function<void()> function) {
        return BoundCall(PFrail<IBase>(target), std::move(function));
    }
    /// Calls method on target and keeps target alive for as long as the call exists. The method may
    /// belong to a base class of the target, an interface for instance.
    template <class M, MethodTarget<M> T>
    static BoundCall owning(T* target, void (M::*method)()) {
        return owning(target, [target, method] { (target->*method)(); });
    }
    /// Calls method on target; the caller keeps target alive.
    template <class M, MethodTarget<M> T>
    static BoundCall borrowing(T* target, void (M::*method)()) {
        return borrowing(target, [target, method] { (target->*method)(); });
    }

    /// Runs the function; what it throws passes to the caller.
    void operator()() const {
        if (function_) function_();
    }
    /// Whether there is a function to call.
    explicit operator bool() const noexcept { return static_cast<bool>(function_); }

    /// The target, or null; no new reference.
    IBase* getTarget() const noexcept { return target_.get(); }
    /// Whether the call holds a reference to its target; false without a target.
    bool ownsTarget() const noexcept { return target_ && target_.isOwned(); }

private:
    PFrail<IBase> target_;
    std::function<void()> function_;
};

/// A running or finished thread of the library, made by IThreadManager::createThread. The thread
/// lives on while it runs whatever becomes of this object's references, and there is no way to stop
/// it. Any thread may call every operation, several at once.
class IThread : public virtual IBase {
public:
    // The levels of setPriority; every other value means normal.
    static constexpr int priorityIdle = 0;
    static constexpr int priorityLowest = 1;
    static constexpr int priorityBelowNormal = 2;
    static constexpr int priorityNormal = 3;
    static constexpr int priorityAboveNormal = 4;
    static constexpr int priorityHighest = 5;
    static constexpr int priorityTimeCritical = 6;

    /// Waits until the thread has finished its call and returns true; CError "timeout for thread
    /// join reached" when the time ran out first, the thread going on. Unlike a signal's wait, 0
    /// waits without limit, as every negative time does. Once it returns, the thread's call and its
    /// clean-up are done, though the system thread may not have exited yet.
    virtual bool join(int milliseconds) = 0;
    /// Sets the thread's scheduling priority to one of the levels above; true, or CError on failure.
    virtual bool setPriority(int level) = 0;
    /// The system's id of the thread; its upper 32 bits are 0.
    virtual std::int64_t getThreadId() = 0;
};

}  // namespace vora
