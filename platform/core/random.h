#pragma once

#include <cstdint>

namespace Platform {

/// The game's one global source of uniform random numbers. Main thread only.
/// The game never seeds it (it starts from the operating system's entropy); tools and tests call
/// InitState to make a run repeatable. The same seed gives the same sequence on every machine.
class Random {
public:
    static void InitState(std::uint64_t seed);

    /// An integer in [min, max); min when max <= min.
    static int Range(int min, int max);
    /// A float in [min, max); min when max <= min.
    static float Range(float min, float max);
    /// A float in [0, 1).
    static float Value();
    /// The next raw 64-bit draw.
    static std::uint64_t Next();
};

} // namespace Platform
