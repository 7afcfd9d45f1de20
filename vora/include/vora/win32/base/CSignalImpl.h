#pragma once

#include <cstdint>

#include "vora/core/CObject.h"
#include "vora/system/ISignal.h"
#include "vora/win32/base/win32Toolkit.h"

namespace vora::win32 {

/// A manual-reset event. Any thread may set it, reset it or wait for it.
class CSignalImpl final : public CObject, public virtual ISignal {
public:
    /// Not set. CError "Error creating event (...)." with the system's text when Windows makes no
    /// event.
    CSignalImpl();

    void set() override;
    void reset() override;
    bool isSet() override { return wait(0); }
    /// False when the time ran out or the wait failed. A negative time waits without limit, and
    /// times past what one Windows wait can count are cut to the longest it can.
    bool wait(std::int64_t milliseconds) override;

private:
    UniqueHandle event_;
};

}  // namespace vora::win32
