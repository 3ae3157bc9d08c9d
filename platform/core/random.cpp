#include "platform/core/random.h"

#include <random>

namespace Platform {
namespace {

// splitmix64 seeding into xoshiro256**: small, fast, and specified bit for bit, unlike the
// standard library's distributions, so seeded runs match across compilers.
struct Xoshiro256 {
    std::uint64_t s[4];

    static std::uint64_t SplitMix(std::uint64_t& x) {
        std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    void Seed(std::uint64_t seed) {
        for (auto& word : s) {
            word = SplitMix(seed);
        }
    }
    static std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    std::uint64_t Next() {
        const std::uint64_t result = Rotl(s[1] * 5, 7) * 9;
        const std::uint64_t t = s[1] << 17;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = Rotl(s[3], 45);
        return result;
    }
};

Xoshiro256& Generator() {
    static Xoshiro256 generator = [] {
        Xoshiro256 g{};
        std::random_device device;
        g.Seed((static_cast<std::uint64_t>(device()) << 32) ^ device());
        return g;
    }();
    return generator;
}

} // namespace

void Random::InitState(std::uint64_t seed) {
    Generator().Seed(seed);
}

std::uint64_t Random::Next() {
    return Generator().Next();
}

int Random::Range(int min, int max) {
    if (max <= min) {
        return min;
    }
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t draw;
    do {
        draw = Next();
    } while (draw >= limit);
    return static_cast<int>(min + static_cast<std::int64_t>(draw % span));
}

float Random::Value() {
    // 24 random bits give every float in [0, 1) on an even grid.
    return static_cast<float>(Next() >> 40) * (1.0f / 16777216.0f);
}

float Random::Range(float min, float max) {
    if (max <= min) {
        return min;
    }
    float value = min + (max - min) * Value();
    return value < max ? value : min;
}

} // namespace Platform
