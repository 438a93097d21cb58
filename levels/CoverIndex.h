#pragma once
// CoverIndex: the covered state of every tile of a board, kept up to date as tiles leave the
// board and come back, with the rules of Covering.h.
//
// The board's area is divided into cells of one grid unit (coarser only for absurdly spread
// layouts). Each cell lists the tiles on the board whose rectangle covers it, highest in the
// stacking order first. A probe point falls inside one cell, so the covering test at a point
// reads the first tile of one short list: T is covered there when the topmost tile containing
// the point, other than T, is not below T.
//
// States start as "covered" (the board counts every tile as covered until its first pass). The
// passes answer the tiles whose state changed, so the board touches only those tiles:
//   FullPass()      every tile on the board is tested (after the fly-in);
//   Remove(tile)    the tile leaves the board; the tiles found at its probe points whose layer is
//                   not above its layer are tested again;
//   Restore(tile)   the tile is back (undo); the same tiles and the tile itself are tested again.
// The returned span stays valid until the next call that changes the index. The states are those
// of the board controller's marked passes (CoverReference), which visit and mark tiles in another
// order but reach the same states. A tile's index is its place in the layout's build order; the
// state of a tile off the board is the one it had when it left.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "levels/Covering.h"
#include "levels/Layout.h"

namespace ts::levels {

class CoverIndex {
public:
    explicit CoverIndex(std::vector<TilePlace> places, ProbeInset inset = {});

    size_t Size() const { return places_.size(); }
    const TilePlace& Place(TileIndex tile) const { return places_[tile]; }
    const ProbeInset& Inset() const { return inset_; }
    bool IsOnBoard(TileIndex tile) const { return onBoard_[tile] != 0; }
    bool IsCovered(TileIndex tile) const { return covered_[tile] != 0; }
    size_t OnBoardCount() const { return onBoardCount_; }

    std::span<const TileIndex> FullPass();
    std::span<const TileIndex> Remove(TileIndex tile);
    std::span<const TileIndex> Restore(TileIndex tile);

    // The covering test of one tile against the tiles now on the board; changes nothing.
    bool TestCovered(TileIndex tile) const;

    // Hit query: appends the tiles on the board whose rectangle contains the point.
    void TilesAt(GridPoint point, std::vector<TileIndex>& out) const;

private:
    // Stacking key of the cell lists: higher tiles first, ties by index.
    bool Higher(TileIndex a, TileIndex b) const;
    bool CoveredAt(TileIndex tile, GridPoint point) const;
    // The one cell holding a probe point, or kNoCell when the point lies on a cell border.
    uint32_t ProbeCell(GridPoint point) const;
    // Up to two cell coordinates on each axis for a point (two when it lies on a cell border).
    int CellsAt(double value, int64_t origin, int32_t count, int32_t out[2]) const;
    template <typename Fn>
    void ForCellsOf(TileIndex tile, Fn&& fn);
    void Insert(TileIndex tile);
    void Erase(TileIndex tile);
    void RetestAround(TileIndex tile, bool includeSelf);
    void Retest(TileIndex tile);

    std::vector<TilePlace> places_;
    ProbeInset inset_;
    std::vector<uint8_t> onBoard_;
    std::vector<uint8_t> covered_;
    size_t onBoardCount_ = 0;

    int64_t originX_ = 0;
    int64_t originY_ = 0;
    int cellShift_ = 0;  // cell size is 1 << cellShift_ grid units
    int32_t columns_ = 0;
    int32_t rows_ = 0;
    std::vector<std::vector<TileIndex>> cells_;
    std::vector<std::array<uint32_t, 4>> probeCells_;  // per tile, for its four probe points

    std::vector<TileIndex> changed_;
    mutable std::vector<TileIndex> found_;
    std::vector<uint32_t> stamp_;
    uint32_t epoch_ = 0;
};

}  // namespace ts::levels
