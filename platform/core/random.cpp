/*
 * Produces uniform random numbers from four 64-bit words of state. A seed is spread over the
 * words, `Next` turns them into raw draws, and the other methods shape those draws. The static
 * functions share one source, so the order of their calls decides which caller gets which number.
 */
#include "platform/core/random.h"

#include <random>

namespace Platform {
namespace {

// splitmix64 seeding into xoshiro256**: small, fast, and specified bit for bit, unlike the
// standard library's distributions, so seeded runs match across compilers.
std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

std::uint64_t Rotl(std::uint64_t x, int k) {
    // `k` must be 1 to 63: at 0 the right shift would be by 64, which is undefined.
    return (x << k) | (x >> (64 - k));
}

std::uint64_t EntropySeed() {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

RandomSource& Global() {
    static RandomSource source;
    return source;
}

} // namespace

RandomSource::RandomSource() : RandomSource(EntropySeed()) {}

RandomSource::RandomSource(std::uint64_t seed) : state{} {
    Seed(seed);
}

void RandomSource::Seed(std::uint64_t seed) {
    for (auto& word : state) {
        // `SplitMix` advances `seed` through its reference, so the words differ and cannot all be
        // zero, a state `Next` would never leave.
        word = SplitMix(seed);
    }
}

std::uint64_t RandomSource::Next() {
    const std::uint64_t result = Rotl(state[1] * 5, 7) * 9;
    const std::uint64_t t = state[1] << 17;
    state[2] ^= state[0];
    state[3] ^= state[1];
    state[1] ^= state[2];
    state[0] ^= state[3];
    state[2] ^= t;
    state[3] = Rotl(state[3], 45);
    return result;
}

int RandomSource::Range(int min, int max) {
    if (max <= min) {
        return min;
    }
    // Widening first keeps the subtraction from overflowing when the range covers nearly all of
    // int.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    // For a span of 6 the limit is 2^64 - 4, a multiple of 6, so just the top four draws are
    // repeated.
    std::uint64_t draw;
    do {
        draw = Next();
    } while (draw >= limit);
    return static_cast<int>(min + static_cast<std::int64_t>(draw % span));
}

float RandomSource::Value() {
    // 24 random bits give every float in [0, 1) on an even grid.
    return static_cast<float>(Next() >> 40) * (1.0f / 16777216.0f);
}

float RandomSource::Range(float min, float max) {
    if (max <= min) {
        return min;
    }
    float value = min + (max - min) * Value();
    // Rounding can reach `max`: in Range(1, 2) the largest Value, 1 - 2^-24, gives 2, and 1 is
    // returned.
    return value < max ? value : min;
}

void Random::InitState(std::uint64_t seed) {
    Global().Seed(seed);
}

std::uint64_t Random::Next() {
    return Global().Next();
}

int Random::Range(int min, int max) {
    return Global().Range(min, max);
}

float Random::Value() {
    return Global().Value();
}

float Random::Range(float min, float max) {
    return Global().Range(min, max);
}

} // namespace Platform
