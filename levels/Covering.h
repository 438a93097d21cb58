#pragma once
// The covering rules as pure functions over tile places (see Layout.h for the grid).
//
// A tile is tested at four probe points: its rectangle's corners moved inwards by one pixel
// from the left and right edges and by 1.4 grid units from the top and bottom edges. Another tile
// is found at a point when its closed rectangle contains the point. A tile T is covered when some
// other tile on the board found at one of T's probe points is not below T in the stacking order.
//
// Consequences: tiles side by side (8 units apart) never cover each other, and a vertical overlap
// of up to 1.4 units (the 1-unit edge strip of a tile lying on the next row) does not count.
// The horizontal inset is one pixel, which on any real board is less than a grid unit; with whole
// positions every such inset gives the same answers, so the library works with a fixed one unless
// the caller passes the board's own scale. The relation "found at the probe points of" is
// symmetric, which is why the tiles under a tile that leaves are exactly the tiles found at its
// own probe points.

#include <array>

#include "levels/Layout.h"

namespace ts::levels {

// A point in grid units: x to the right of the board's left edge, y down from its top edge.
struct GridPoint {
    double x = 0;
    double y = 0;
};

// Pixels per grid unit of a board on the 1080-pixel-wide reference canvas.
inline constexpr double kReferencePixelsPerUnit = 1080.0 / kBoardColumns;

struct ProbeInset {
    double x = 1.0 / kReferencePixelsPerUnit;  // one pixel, in grid units
    double y = 1.4;                            // 1.4 grid units

    // The inset of a board whose grid unit is `pixelsPerUnit` pixels (board width / 64).
    static ProbeInset ForPixelsPerUnit(double pixelsPerUnit);
};

// The probe points in the order bottom-left, top-left, top-right, bottom-right.
std::array<GridPoint, 4> ProbePoints(const TilePlace& tile, const ProbeInset& inset = {});

// The tile's closed rectangle contains the point.
inline bool Contains(const TilePlace& tile, GridPoint point) {
    return point.x >= tile.col && point.x <= double(tile.col) + kTileWidth && point.y >= tile.row &&
           point.y <= double(tile.row) + kTileHeight;
}

// `other` is found at one of `tile`'s probe points.
bool FoundAtProbes(const TilePlace& tile, const TilePlace& other, const ProbeInset& inset = {});

// `upper` keeps `lower` covered (two different tiles both on the board).
inline bool Covers(const TilePlace& upper, const TilePlace& lower, const ProbeInset& inset = {}) {
    return !IsAbove(lower, upper) && FoundAtProbes(lower, upper, inset);
}

}  // namespace ts::levels
