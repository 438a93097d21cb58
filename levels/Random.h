#pragma once
// A small deterministic random source for level generation. The same seed gives the same
// numbers with every compiler and standard library (the std:: distributions do not promise that),
// so a level made on the server is the level the tools and tests make.

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace ts::levels {

// One step of SplitMix64: advances `state` and returns a well-mixed value.
inline uint64_t SplitMix64(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Folds several values into one seed; the order of the values matters.
inline uint64_t MixSeed(std::initializer_list<uint64_t> parts) {
    uint64_t state = 0x7469'6c65'7374'6163ull;
    uint64_t seed = 0;
    for (uint64_t part : parts) {
        state ^= part;
        seed = SplitMix64(state) ^ (seed * 0x100000001B3ull);
    }
    return seed;
}

// xoshiro256**, seeded through SplitMix64.
class Random {
public:
    explicit Random(uint64_t seed) {
        for (auto& word : s_) word = SplitMix64(seed);
    }

    uint64_t Next() {
        const uint64_t result = Rotl(s_[1] * 5, 7) * 9;
        const uint64_t t = s_[1] << 17;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = Rotl(s_[3], 45);
        return result;
    }

    // Uniform in [0, bound); bound 0 gives 0.
    uint32_t Below(uint32_t bound) {
        if (bound == 0) return 0;
        // Lemire's multiply-and-reject: no modulo bias.
        uint64_t product = uint64_t(uint32_t(Next() >> 32)) * bound;
        auto low = uint32_t(product);
        if (low < bound) {
            const uint32_t threshold = uint32_t(-bound) % bound;
            while (low < threshold) {
                product = uint64_t(uint32_t(Next() >> 32)) * bound;
                low = uint32_t(product);
            }
        }
        return uint32_t(product >> 32);
    }

    // Uniform in [0, 1).
    double Unit() { return double(Next() >> 11) * 0x1.0p-53; }

    bool Chance(double probability) { return Unit() < probability; }

    template <typename T>
    void Shuffle(std::vector<T>& values) {
        for (size_t i = values.size(); i > 1; --i) std::swap(values[i - 1], values[Below(uint32_t(i))]);
    }

private:
    static uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

    uint64_t s_[4];
};

}  // namespace ts::levels
