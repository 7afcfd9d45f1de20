/*
 * Generates 32-bit pseudo-random numbers with the Mersenne Twister. Seeding fills the state and
 * marks it as used up, nextValue hands out one word at a time, and twist renews the whole state
 * when index_ reaches its end.
 */
#include "vora/values/CMersenneTwisterRandomNumberGenerator.h"

#include "vora/core/CGlobalObjFactory.h"
#include "vora/system/ITimeManager.h"
#include "vora/system/creators.h"

namespace vora {

// The cast keeps the low 32 bits of the time in milliseconds.
CMersenneTwisterRandomNumberGenerator::CMersenneTwisterRandomNumberGenerator()
    : CMersenneTwisterRandomNumberGenerator(
          static_cast<std::uint32_t>(ITimeManager::get()->getTimeMillis())) {}

CMersenneTwisterRandomNumberGenerator::CMersenneTwisterRandomNumberGenerator(std::uint32_t s) {
    seed(s);
}

void CMersenneTwisterRandomNumberGenerator::seed(std::uint32_t s) {
    state_[0] = s;
    for (std::uint32_t i = 1; i < stateSize; ++i)
        state_[i] = 1812433253u * (state_[i - 1] ^ (state_[i - 1] >> 30)) + i;
    // Forces a twist before the first value is drawn.
    index_ = stateSize;
}

void CMersenneTwisterRandomNumberGenerator::twist() {
    for (int k = 0; k < stateSize; ++k) {
        const std::uint32_t y = (state_[k] & 0x80000000u) | (state_[(k + 1) % stateSize] & 0x7FFFFFFFu);
        // Works in place: once k + 397 wraps round, the word read is one this pass has already
        // renewed.
        state_[k] = state_[(k + 397) % stateSize] ^ (y >> 1) ^ ((y & 1u) ? 0x9908B0DFu : 0u);
    }
    index_ = 0;
}

std::uint32_t CMersenneTwisterRandomNumberGenerator::nextValue() {
    if (index_ >= stateSize) twist();
    std::uint32_t y = state_[index_++];
    // The mixing changes a copy, so the next twist still starts from the unmixed state.
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

CMersenneTwisterRandomNumberGenerator* CMersenneTwisterRandomNumberGenerator::get() {
    return globalObject<CMersenneTwisterRandomNumberGenerator, win32::createRandomNumberGenerator>().get();
}

}  // namespace vora
