#pragma once
// The layout of a level as the board, the server and the tools see it, without any JSON: the
// same fields as the layout records (`GameLevelDataBean`, `LayerDatasItem`, `LayerItemsItem`),
// so the record adapter is a field-by-field copy.
//
// Geometry. Positions are whole grid units; a unit is 1/64 of the board's width. x (`RolNum`)
// runs right from the board's left edge to a tile's left edge, y (`RowNum`) runs down from the
// board's top edge to a tile's top edge. Every tile is 8 units wide and 9 units high.
//
// Stacking. Tile A lies above tile B when A's `LayerNum` is greater, or the two are equal and
// A's order within its layer (its index in `LayerItems`) is greater. Tiles with equal layer and
// order (only possible when a layout repeats a layer number) are above each other in neither
// direction.
//
// Build order. The board builds layer after layer in `LayerDatas` order and each layer's items
// in order; a tile's index in that sequence is its `TileIndex` everywhere in this library.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ts::levels {

inline constexpr int32_t kBoardColumns = 64;  // grid units across the board
inline constexpr int32_t kTileWidth = 8;
inline constexpr int32_t kTileHeight = 9;

using TileIndex = uint32_t;

struct LayoutTile {
    std::string Id;        // "layer-column-row" when the server makes it; never parsed
    int32_t LayerNum = 0;  // the tile's own layer: the covering test uses this value
    int32_t RolNum = 0;    // column of the left edge, grid units
    int32_t RowNum = 0;    // row of the top edge, grid units, downwards
    int32_t Mold = 0;      // picture number, 1 to N
    int32_t MoldType = 0;  // 1: face shown; > 1: face hidden until the covered state first changes
};

struct LayoutLayer {
    int32_t LayerNum = 0;  // drawing order of the layer's tiles
    std::vector<LayoutTile> LayerItems;
};

struct Layout {
    int32_t OrderId = 0;  // the server's game record id of this play
    std::vector<LayoutLayer> LayerDatas;
};

// Where one tile lies and its stacking key.
struct TilePlace {
    int32_t col = 0;    // `RolNum`
    int32_t row = 0;    // `RowNum`
    int32_t layer = 0;  // `LayerNum` of the tile
    int32_t order = 0;  // `orderByLayer`: index in its layer's items
};

// `Compase`: a lies above b.
inline bool IsAbove(const TilePlace& a, const TilePlace& b) {
    return a.layer > b.layer || (a.layer == b.layer && a.order > b.order);
}

// `CompaseLayer`: 1, 0 or -1 as a's layer is greater than, equal to or smaller than b's.
inline int CompareLayer(const TilePlace& a, const TilePlace& b) {
    return a.layer > b.layer ? 1 : a.layer < b.layer ? -1 : 0;
}

size_t TileCount(const Layout& layout);

// The tiles in build order, with their order within their layer.
std::vector<TilePlace> BoardPlaces(const Layout& layout);
std::vector<const LayoutTile*> BoardTiles(const Layout& layout);
std::vector<int32_t> BoardPictures(const Layout& layout);

// The tile at a build-order index (nullptr when out of range).
const LayoutTile* TileAt(const Layout& layout, TileIndex index);

}  // namespace ts::levels
