/*
 * Draws a 64-bit seed, falling back to clock and address when std::random_device throws.
 */
#include "game/PlaySeed.h"

#include <chrono>
#include <exception>
#include <random>

#include "levels/Random.h"

namespace ts {

uint64_t PlaySeed::Entropy() {
    try {
        std::random_device device;
        // Each draw yields 32 bits, so one fills the upper half and the other the lower.
        return (uint64_t(device()) << 32) ^ uint64_t(device());
    } catch (const std::exception&) {
        static int anchor = 0;
        const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        return levels::MixSeed({uint64_t(now), uint64_t(reinterpret_cast<uintptr_t>(&anchor))});
    }
}

}  // namespace ts
