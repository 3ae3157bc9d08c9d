#pragma once

#include <cstdint>

namespace Platform {

/// A seedable source of uniform random numbers. The same seed gives the same sequence on every machine.
/// Whoever needs a sequence that nothing else may disturb owns one (a level generator is handed its own);
/// one thread at a time.
class RandomSource {
public:
    /// Seeded from the operating system's entropy: a new sequence every run.
    RandomSource();
    explicit RandomSource(std::uint64_t seed);

    /// Starts the sequence of `seed` again.
    void Seed(std::uint64_t seed);

    /// An integer in [min, max); min when max <= min.
    int Range(int min, int max);
    /// A float in [min, max); min when max <= min.
    float Range(float min, float max);
    /// A float in [0, 1).
    float Value();
    /// The next raw 64-bit draw.
    std::uint64_t Next();

private:
    std::uint64_t state[4];
};

/// The game's one global source of uniform random numbers, for draws no one needs to repeat on their own
/// (the slimes' idle animations). Main thread only.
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
