#pragma once

#include "vora/core/CObject.h"
#include "vora/core/IMutex.h"

namespace vora::win32 {

/// Makes in-process mutexes over critical sections and named mutexes over Windows mutex objects.
class CMutexFactory final : public CObject, public virtual IMutexFactory {
public:
    P<IMutex> createMutex() override;
    P<IMutex> createGlobalMutex(const String& name) override;
};

}  // namespace vora::win32
