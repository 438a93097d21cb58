/*
 * Flattens a layout's nested layers into build order. The functions walk `LayerDatas` and
 * `LayerItems` the same way, so entry i of each list and TileAt(i) mean the same tile.
 */
#include "levels/Layout.h"

namespace ts::levels {

size_t TileCount(const Layout& layout) {
    size_t count = 0;
    for (const auto& layer : layout.LayerDatas) count += layer.LayerItems.size();
    return count;
}

std::vector<TilePlace> BoardPlaces(const Layout& layout) {
    std::vector<TilePlace> places;
    places.reserve(TileCount(layout));
    for (const auto& layer : layout.LayerDatas) {
        // The order restarts with each `LayerDatas` entry, while the layer stored is the tile's
        // own `LayerNum`.
        int32_t order = 0;
        for (const auto& tile : layer.LayerItems) {
            places.push_back({tile.RolNum, tile.RowNum, tile.LayerNum, order++});
        }
    }
    return places;
}

// The pointers refer into `layout` and last only while it lives and its vectors are not changed.
std::vector<const LayoutTile*> BoardTiles(const Layout& layout) {
    std::vector<const LayoutTile*> tiles;
    tiles.reserve(TileCount(layout));
    for (const auto& layer : layout.LayerDatas) {
        for (const auto& tile : layer.LayerItems) tiles.push_back(&tile);
    }
    return tiles;
}

std::vector<int32_t> BoardPictures(const Layout& layout) {
    std::vector<int32_t> pictures;
    pictures.reserve(TileCount(layout));
    for (const auto& layer : layout.LayerDatas) {
        for (const auto& tile : layer.LayerItems) pictures.push_back(tile.Mold);
    }
    return pictures;
}

const LayoutTile* TileAt(const Layout& layout, TileIndex index) {
    for (const auto& layer : layout.LayerDatas) {
        // With layers of 5 and 3 tiles, index 6 skips the first layer and becomes index 1 of the
        // second.
        if (index < layer.LayerItems.size()) return &layer.LayerItems[index];
        index -= TileIndex(layer.LayerItems.size());
    }
    return nullptr;
}

}  // namespace ts::levels
