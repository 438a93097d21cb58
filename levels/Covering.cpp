/*
 * Computes a tile's four probe points and tests whether another tile's rectangle contains one of
 * them.
 */
#include "levels/Covering.h"

#include <cmath>

namespace ts::levels {

ProbeInset ProbeInset::ForPixelsPerUnit(double pixelsPerUnit) {
    ProbeInset inset;
    // Zero, negative, infinite and NaN scales keep the default inset; 20 pixels per unit gives
    // 0.05.
    if (std::isfinite(pixelsPerUnit) && pixelsPerUnit > 0) inset.x = 1.0 / pixelsPerUnit;
    return inset;
}

std::array<GridPoint, 4> ProbePoints(const TilePlace& tile, const ProbeInset& inset) {
    const double left = tile.col + inset.x;
    const double right = double(tile.col) + kTileWidth - inset.x;
    const double top = tile.row + inset.y;
    // A tile 9 high at row 0 with inset 1.4 is probed at heights 1.4 and 7.6.
    const double bottom = double(tile.row) + kTileHeight - inset.y;
    return {GridPoint{left, bottom}, GridPoint{left, top}, GridPoint{right, top}, GridPoint{right, bottom}};
}

bool FoundAtProbes(const TilePlace& tile, const TilePlace& other, const ProbeInset& inset) {
    for (const GridPoint& point : ProbePoints(tile, inset)) {
        if (Contains(other, point)) return true;
    }
    return false;
}

}  // namespace ts::levels
