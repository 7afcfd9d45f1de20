#pragma once

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <random>

namespace vora::test {

/// The seed of a seeded random test: its own fixed seed, so that every run is repeatable, unless
/// ZEL2_SEED holds a number, which replays a reported failure or explores further seeds. Each
/// failure of such a test names the seed it ran with.
inline std::uint64_t randomTestSeed(std::uint64_t fixed) {
    const char* given = std::getenv("ZEL2_SEED");
    return given && *given ? std::strtoull(given, nullptr, 0) : fixed;
}

/// A 64-bit pattern that favours the edges: the extremes, small counts, and values next to the
/// given boundaries, as well as evenly spread ones.
template <std::size_t N>
std::int64_t edgyInt64(std::mt19937_64& random, const std::int64_t (&boundaries)[N]) {
    const std::int64_t step = static_cast<std::int64_t>(random() % 2001) - 1000;
    switch (random() % 5) {
        case 0:
            return static_cast<std::int64_t>(random());
        case 1:
            return static_cast<std::int64_t>(static_cast<std::uint64_t>(INT64_MAX) - random() % 100000);
        case 2:
            return static_cast<std::int64_t>(static_cast<std::uint64_t>(INT64_MIN) + random() % 100000);
        case 3:
            return step;
        default:
            return static_cast<std::int64_t>(static_cast<std::uint64_t>(boundaries[random() % N]) +
                                             static_cast<std::uint64_t>(step));
    }
}

}  // namespace vora::test
