/*
 * Keeps covered flags current by looking only at tiles that share grid cells with a moved tile's
 * probe points. The constructor sizes the grid, fills and sorts the cell lists and notes the cell
 * of each probe point. Remove and Restore change the lists first and then retest the tiles around,
 * so the tests see the new board. Flags that differ are written and collected in changed_, the
 * buffer behind the returned spans. Partial passes retest neighbours alone, so a FullPass has to
 * come first to replace the starting flags.
 */
#include "levels/CoverIndex.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ts::levels {

namespace {

constexpr int64_t kMaxCells = int64_t(1) << 16;
constexpr uint32_t kNoCell = UINT32_MAX;

}  // namespace

// The sizes come from places_, which is declared first and so already filled; the parameter of
// nearly the same name has been moved from by then.
CoverIndex::CoverIndex(std::vector<TilePlace> places, ProbeInset inset)
    : places_(std::move(places)),
      inset_(inset),
      onBoard_(places_.size(), 1),
      covered_(places_.size(), 1),
      onBoardCount_(places_.size()),
      stamp_(places_.size(), 0) {
    // Without tiles the extremes below would keep their starting values and their difference would
    // overflow. The grid stays 0 by 0, and CellsAt finds no cell in it.
    if (places_.empty()) return;
    int64_t minX = std::numeric_limits<int64_t>::max(), minY = minX;
    int64_t maxX = std::numeric_limits<int64_t>::min(), maxY = maxX;
    for (const auto& place : places_) {
        minX = std::min<int64_t>(minX, place.col);
        minY = std::min<int64_t>(minY, place.row);
        maxX = std::max<int64_t>(maxX, int64_t(place.col) + kTileWidth);
        maxY = std::max<int64_t>(maxY, int64_t(place.row) + kTileHeight);
    }
    originX_ = minX;
    originY_ = minY;
    const int64_t width = maxX - minX, height = maxY - minY;
    // Doubles the cell side until the grid fits the limit. An area of 1000 by 1000 units needs
    // 1000000 cells, then 250000, then 62500, which is within 65536, so cellShift_ ends at 2.
    for (;;) {
        const int64_t size = int64_t(1) << cellShift_;
        const int64_t columns = (width + size - 1) / size, rows = (height + size - 1) / size;
        if (columns * rows <= kMaxCells) {
            columns_ = int32_t(columns);
            rows_ = int32_t(rows);
            break;
        }
        ++cellShift_;
    }
    cells_.resize(size_t(columns_) * size_t(rows_));
    // Filled in one go and sorted once per cell (inserting one by one would be quadratic for a
    // layout that piles many tiles on one spot).
    for (TileIndex tile = 0; tile < places_.size(); ++tile) {
        ForCellsOf(tile, [&](std::vector<TileIndex>& cell) { cell.push_back(tile); });
    }
    const auto higher = [this](TileIndex a, TileIndex b) { return Higher(a, b); };
    for (auto& cell : cells_) std::sort(cell.begin(), cell.end(), higher);
    // Places and inset stay fixed after construction, so the cell of a probe point is worked out
    // once and TestCovered can go straight to its list.
    probeCells_.resize(places_.size());
    for (TileIndex tile = 0; tile < places_.size(); ++tile) {
        const auto points = ProbePoints(places_[tile], inset_);
        for (size_t i = 0; i < 4; ++i) probeCells_[tile][i] = ProbeCell(points[i]);
    }
}

uint32_t CoverIndex::ProbeCell(GridPoint point) const {
    int32_t xs[2], ys[2];
    if (CellsAt(point.x, originX_, columns_, xs) != 1 || CellsAt(point.y, originY_, rows_, ys) != 1)
        return kNoCell;
    return uint32_t(size_t(ys[0]) * size_t(columns_) + size_t(xs[0]));
}

// Two different tiles never compare equal, because the index breaks ties. Insert and Erase depend
// on this: their binary search lands on the one slot that belongs to the tile.
bool CoverIndex::Higher(TileIndex a, TileIndex b) const {
    const TilePlace& pa = places_[a];
    const TilePlace& pb = places_[b];
    if (pa.layer != pb.layer) return pa.layer > pb.layer;
    if (pa.order != pb.order) return pa.order > pb.order;
    return a < b;
}

template <typename Fn>
void CoverIndex::ForCellsOf(TileIndex tile, Fn&& fn) {
    // The tile's half-open rectangle [col, col + 8) x [row, row + 9) on the cells.
    const TilePlace& place = places_[tile];
    const auto x0 = int32_t((int64_t(place.col) - originX_) >> cellShift_);
    // The 1 taken off keeps the far edge out. A lone tile 8 wide on unit cells covers columns 0 to
    // 7; without it the loop would reach column 8, past the end of the row.
    const auto x1 = int32_t((int64_t(place.col) + kTileWidth - 1 - originX_) >> cellShift_);
    const auto y0 = int32_t((int64_t(place.row) - originY_) >> cellShift_);
    const auto y1 = int32_t((int64_t(place.row) + kTileHeight - 1 - originY_) >> cellShift_);
    for (int32_t y = y0; y <= y1; ++y) {
        for (int32_t x = x0; x <= x1; ++x) fn(cells_[size_t(y) * size_t(columns_) + size_t(x)]);
    }
}

void CoverIndex::Insert(TileIndex tile) {
    const auto higher = [this](TileIndex a, TileIndex b) { return Higher(a, b); };
    ForCellsOf(tile, [&](std::vector<TileIndex>& cell) {
        cell.insert(std::lower_bound(cell.begin(), cell.end(), tile, higher), tile);
    });
}

// The search uses the same order that sorted the lists, so it finds the tile without a scan.
// Changing that order in one place only would leave removed tiles behind in the cells.
void CoverIndex::Erase(TileIndex tile) {
    const auto higher = [this](TileIndex a, TileIndex b) { return Higher(a, b); };
    ForCellsOf(tile, [&](std::vector<TileIndex>& cell) {
        const auto it = std::lower_bound(cell.begin(), cell.end(), tile, higher);
        if (it != cell.end() && *it == tile) cell.erase(it);
    });
}

// Answers how many cells the value touches on one axis. With origin 0, unit cells and count 16,
// 8.5 gives cell 8, 8.0 gives cells 8 and 7, and 16.0 gives only cell 15. The range check has to
// precede the cast, since converting a double that does not fit an int32_t is undefined.
int CoverIndex::CellsAt(double value, int64_t origin, int32_t count, int32_t out[2]) const {
    const double cell = (value - double(origin)) / double(int64_t(1) << cellShift_);
    if (!(cell >= 0) || !(cell <= count)) return 0;  // also refuses NaN
    const double floor = std::floor(cell);
    int n = 0;
    const auto index = int32_t(floor);
    if (index < count) out[n++] = index;
    // On a cell border the point also touches the closed edge of the tiles of the cell before.
    if (floor == cell && index > 0) out[n++] = index - 1;
    return n;
}

bool CoverIndex::CoveredAt(TileIndex tile, GridPoint point) const {
    int32_t xs[2], ys[2];
    const int nx = CellsAt(point.x, originX_, columns_, xs);
    const int ny = CellsAt(point.y, originY_, rows_, ys);
    const TilePlace& self = places_[tile];
    for (int i = 0; i < ny; ++i) {
        for (int j = 0; j < nx; ++j) {
            for (TileIndex other : cells_[size_t(ys[i]) * size_t(columns_) + size_t(xs[j])]) {
                if (other == tile || !Contains(places_[other], point)) continue;
                // The topmost other tile here decides: everything after it lies lower still.
                if (!IsAbove(self, places_[other])) return true;
                // This leaves one cell's list, not the search: on a border each touching cell can
                // have a different topmost tile.
                break;
            }
        }
    }
    return false;
}

// Reads the lists but not onBoard_ of the tile itself, and skips the tile where it is listed, so
// the answer is the same whether or not it is on the board.
bool CoverIndex::TestCovered(TileIndex tile) const {
    const auto points = ProbePoints(places_[tile], inset_);
    const TilePlace& self = places_[tile];
    for (size_t i = 0; i < 4; ++i) {
        const uint32_t cell = probeCells_[tile][i];
        if (cell == kNoCell) {
            if (CoveredAt(tile, points[i])) return true;
            continue;
        }
        // The common case: the point lies inside one cell. With unit cells every tile listed there
        // contains it; coarse cells still need the check.
        for (TileIndex other : cells_[cell]) {
            if (other == tile || (cellShift_ > 0 && !Contains(places_[other], points[i]))) continue;
            if (!IsAbove(self, places_[other])) return true;
            break;
        }
    }
    return false;
}

// Entries already in out are left alone. The order of the new ones varies: stacking order from a
// single cell, index order when several cells were merged.
void CoverIndex::TilesAt(GridPoint point, std::vector<TileIndex>& out) const {
    int32_t xs[2], ys[2];
    const int nx = CellsAt(point.x, originX_, columns_, xs);
    const int ny = CellsAt(point.y, originY_, rows_, ys);
    const size_t first = out.size();
    for (int i = 0; i < ny; ++i) {
        for (int j = 0; j < nx; ++j) {
            for (TileIndex other : cells_[size_t(ys[i]) * size_t(columns_) + size_t(xs[j])]) {
                if (Contains(places_[other], point)) out.push_back(other);
            }
        }
    }
    // A tile spanning several of the touched cells was appended once for each, so duplicates are
    // dropped, but only behind the caller's own entries.
    if (nx * ny > 1) {
        std::sort(out.begin() + std::ptrdiff_t(first), out.end());
        out.erase(std::unique(out.begin() + std::ptrdiff_t(first), out.end()), out.end());
    }
}

void CoverIndex::Retest(TileIndex tile) {
    const uint8_t covered = TestCovered(tile) ? 1 : 0;
    if (covered != covered_[tile]) {
        covered_[tile] = covered;
        changed_.push_back(tile);
    }
}

std::span<const TileIndex> CoverIndex::FullPass() {
    changed_.clear();
    for (TileIndex tile = 0; tile < places_.size(); ++tile) {
        if (onBoard_[tile]) Retest(tile);
    }
    return changed_;
}

// Expects the cell lists to hold the new board already. Neighbouring probe points often find the
// same tile, and the stamps let each one be tested once per pass.
void CoverIndex::RetestAround(TileIndex tile, bool includeSelf) {
    changed_.clear();
    // A new epoch outdates all stamps without touching them. When the counter wraps to 0, old
    // stamps could match again, so they are wiped and counting restarts at 1, because 0 stands for
    // never stamped.
    if (++epoch_ == 0) {
        std::fill(stamp_.begin(), stamp_.end(), 0);
        epoch_ = 1;
    }
    found_.clear();
    const auto points = ProbePoints(places_[tile], inset_);
    for (size_t i = 0; i < 4; ++i) {
        const uint32_t cell = probeCells_[tile][i];
        if (cell == kNoCell || cellShift_ > 0) {
            TilesAt(points[i], found_);
        } else {
            found_.insert(found_.end(), cells_[cell].begin(), cells_[cell].end());
        }
    }
    const TilePlace& self = places_[tile];
    for (TileIndex other : found_) {
        if (other == tile || stamp_[other] == epoch_) continue;
        stamp_[other] = epoch_;
        if (CompareLayer(self, places_[other]) >= 0) Retest(other);
    }
    if (includeSelf) Retest(tile);
}

std::span<const TileIndex> CoverIndex::Remove(TileIndex tile) {
    changed_.clear();
    // An unknown index or a tile already gone gives an empty span and leaves the count and the
    // lists as they were.
    if (tile >= places_.size() || !onBoard_[tile]) return changed_;
    onBoard_[tile] = 0;
    --onBoardCount_;
    Erase(tile);
    RetestAround(tile, false);
    return changed_;
}

std::span<const TileIndex> CoverIndex::Restore(TileIndex tile) {
    changed_.clear();
    if (tile >= places_.size() || onBoard_[tile]) return changed_;
    onBoard_[tile] = 1;
    ++onBoardCount_;
    Insert(tile);
    // The tile's own flag dates from when it left, and tiles over it may have come or gone since,
    // so it is tested too.
    RetestAround(tile, true);
    return changed_;
}

}  // namespace ts::levels
