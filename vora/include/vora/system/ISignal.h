#pragma once

#include <cstdint>

#include "vora/core/IBase.h"
#include "vora/core/P.h"

namespace vora {

/// An event that threads wait for. Once set it stays set, releasing every waiter, until it is reset.
/// Any thread may set, reset or wait.
class ISignal : public virtual IBase {
public:
    virtual void set() = 0;
    virtual void reset() = 0;
    virtual bool isSet() = 0;
    /// Whether the signal was set within the time; a negative time waits without limit.
    virtual bool wait(std::int64_t milliseconds) = 0;
};

/// Makes signals; a registry singleton.
class ISignalFactory : public virtual IBase {
public:
    /// A new signal, not set.
    virtual P<ISignal> createSignal() = 0;

    static const P<ISignalFactory>& get();
};

namespace win32 {
/// Makes the factory of Windows event signals.
P<ISignalFactory>& createSignalFactory(P<ISignalFactory>& factory);
}  // namespace win32

}  // namespace vora
