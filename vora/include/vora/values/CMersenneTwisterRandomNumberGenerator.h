#pragma once

#include <array>
#include <cstdint>

#include "vora/core/CObject.h"

namespace vora {

/// The library's pseudo-random generator, MT19937: seeded with 5489 it gives the published
/// reference sequence. Not for secrets. Every draw changes its state, so one thread at a time
/// uses a generator; the process-wide one is drawn from under its user's lock.
class CMersenneTwisterRandomNumberGenerator : public CObject {
public:
    /// Seeded with the low 32 bits of the time service's clock in milliseconds.
    CMersenneTwisterRandomNumberGenerator();
    /// Seeded with the given value, for a sequence that can be repeated.
    explicit CMersenneTwisterRandomNumberGenerator(std::uint32_t seed);

    /// Starts the sequence of the seed afresh.
    void seed(std::uint32_t s);
    std::uint32_t nextValue();

    /// The process-wide generator, made on first use; borrowed, no new reference.
    static CMersenneTwisterRandomNumberGenerator* get();

private:
    static constexpr int stateSize = 624;

    void twist();

    std::array<std::uint32_t, stateSize> state_{};
    /// The next state word to temper; stateSize means the state must be twisted first.
    int index_ = stateSize;
};

}  // namespace vora
