#pragma once
// The solver: a winning tap sequence for a layout, or the proof that none exists, by the covering
// and tray rules without props (Play.h). Props can only help a player, so "unsolvable" here is
// about the layout itself.
//
// Depth-first search over the tiles that can be tapped, best moves first (a tile completing a
// triple, then tiles that let a triple be completed from what lies uncovered, then tiles that
// uncover others), never into a tap that overflows the tray. The state of a play is fully given
// by the set of tiles taken (the tray holds, of each picture, the count taken modulo 3), so
// states that failed are remembered by a 128-bit hash of that set and never searched twice.
// Uncovered tiles of one picture that cover nothing are interchangeable; only one is tried.
// The search gives up after `nodeBudget` states and then answers Unknown; layouts of more than
// 4,096 tiles are not searched at all (Unknown).

#include <cstdint>
#include <span>
#include <vector>

#include "levels/Layout.h"

namespace ts::levels {

enum class SolveStatus { Solved, Unsolvable, Unknown };

struct SolveLimits {
    uint64_t nodeBudget = 1'000'000;  // states expanded before the search gives up
};

struct SolveResult {
    SolveStatus status = SolveStatus::Unknown;
    std::vector<TileIndex> taps;  // build-order indices of a winning play, when Solved
    uint64_t nodes = 0;           // states expanded
};

SolveResult Solve(const Layout& layout, const SolveLimits& limits = {});
SolveResult Solve(std::span<const TilePlace> places, std::span<const int32_t> pictures,
                  const SolveLimits& limits = {});

// A winning play whose cleared triples carry the pictures of `clearOrder`, in that order.
SolveResult SolveWithClearOrder(std::span<const TilePlace> places, std::span<const int32_t> pictures,
                                std::span<const int32_t> clearOrder, const SolveLimits& limits = {});

}  // namespace ts::levels
