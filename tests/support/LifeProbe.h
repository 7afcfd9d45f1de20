#pragma once

#include <atomic>

#include "vora/core/CObject.h"

namespace vora::test {

/// An object that counts its own destruction, to tell when its last reference went.
class LifeProbe final : public CObject {
public:
    explicit LifeProbe(std::atomic<int>& destroyed) : destroyed_(destroyed) {}
    ~LifeProbe() override { ++destroyed_; }

private:
    std::atomic<int>& destroyed_;
};

}  // namespace vora::test
