#pragma once
// PlaySeed: where the board's random choices of one play (picture order, shuffles) start.
//
// The game draws a fresh seed from the system's entropy source for every play, so no two plays
// deal the same pictures; the board tool and the tests fix the seed so a run can be repeated.

#include <cstdint>
#include <optional>

namespace ts {

class PlaySeed {
public:
    // Fresh entropy for every play.
    PlaySeed() = default;
    // The same seed for every play.
    static PlaySeed Fixed(uint64_t seed) {
        PlaySeed fixed;
        fixed.fixed_ = seed;
        return fixed;
    }

    // The seed of the next play.
    uint64_t Next() const { return fixed_ ? *fixed_ : Entropy(); }
    bool IsFixed() const { return fixed_.has_value(); }

    // 64 bits from the system's entropy source (std::random_device); where it cannot be opened,
    // the clock and an address, which still differ from run to run.
    static uint64_t Entropy();

private:
    std::optional<uint64_t> fixed_;
};

}  // namespace ts
