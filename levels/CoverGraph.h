#pragma once
// CoverGraph: who keeps whom covered, for searches in which tiles only ever leave the board
// (solver, generator, replays). A tile is uncovered once every tile that covered it at the start
// has left; the states it gives are those of CoverIndex for the same removals.

#include <cstdint>
#include <span>
#include <vector>

#include "levels/Covering.h"
#include "levels/Layout.h"

namespace ts::levels {

class CoverGraph {
public:
    explicit CoverGraph(std::span<const TilePlace> places, const ProbeInset& inset = {});

    size_t Size() const { return coverCount_.size(); }
    // How many tiles keep `tile` covered on the full board.
    uint32_t CoverCount(TileIndex tile) const { return coverCount_[tile]; }
    // The tiles that `upper` keeps covered.
    std::span<const TileIndex> CoveredBy(TileIndex upper) const {
        return {covered_.data() + start_[upper], covered_.data() + start_[upper + 1]};
    }

private:
    std::vector<uint32_t> coverCount_;
    std::vector<uint32_t> start_;
    std::vector<TileIndex> covered_;
};

}  // namespace ts::levels
