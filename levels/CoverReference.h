#pragma once
// CoverReference: the board's covering passes done the straightforward way, every hit query a
// scan over all tiles on the board. It keeps the marks of the board controller literally: a full
// pass visits the board list from the last tile to the first and tests each unmarked tile; a
// tile test stops at the first probe point that finds it covered and marks (as covered) every
// lower tile it meets at the points it looked at; a partial pass clears the marks of the tiles
// at the moved tile's probe points that are not in a higher layer and runs an unforced pass.
//
// It answers exactly what CoverIndex answers and exists to prove that (tests) and to measure the
// difference (benchmarks). Same interface as CoverIndex.

#include <cstdint>
#include <span>
#include <vector>

#include "levels/Covering.h"
#include "levels/Layout.h"

namespace ts::levels {

class CoverReference {
public:
    explicit CoverReference(std::vector<TilePlace> places, ProbeInset inset = {});

    size_t Size() const { return places_.size(); }
    bool IsOnBoard(TileIndex tile) const { return onBoard_[tile] != 0; }
    bool IsCovered(TileIndex tile) const { return covered_[tile] != 0; }

    std::span<const TileIndex> FullPass();
    std::span<const TileIndex> Remove(TileIndex tile);
    std::span<const TileIndex> Restore(TileIndex tile);

    // Hit query: appends the board tiles other than `except` whose rectangle contains the point.
    void TilesAt(GridPoint point, std::vector<TileIndex>& out, TileIndex except) const;

private:
    bool CheckCollider(TileIndex tile, GridPoint point);
    bool CheckOverlap(TileIndex tile);
    void Refresh(bool resetMarks);
    void RefreshAround(TileIndex tile);
    void SetCovered(TileIndex tile, bool covered);
    void BeginPass();
    std::span<const TileIndex> EndPass();

    std::vector<TilePlace> places_;
    ProbeInset inset_;
    std::vector<TileIndex> items_;  // the board list, in board order
    std::vector<uint8_t> onBoard_;
    std::vector<uint8_t> covered_;
    std::vector<uint8_t> marked_;
    std::vector<uint8_t> touched_;
    std::vector<uint8_t> original_;
    std::vector<TileIndex> touchedList_;
    std::vector<TileIndex> changed_;
    std::vector<TileIndex> found_;
    std::vector<TileIndex> around_;
};

}  // namespace ts::levels
