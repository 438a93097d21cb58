#pragma once
// Small layouts for the level tests, written as one line per tile.

#include <map>
#include <string>
#include <vector>

#include "levels/Layout.h"

namespace ts::levels::test {

struct T {
    int32_t layer;
    int32_t col;
    int32_t row;
    int32_t mold = 1;
};

// Tiles of one layer number go into one layer, in the order given.
inline Layout MakeLayout(const std::vector<T>& tiles) {
    Layout layout;
    std::map<int32_t, size_t> layers;
    for (const T& tile : tiles) {
        auto [it, added] = layers.try_emplace(tile.layer, layout.LayerDatas.size());
        if (added) layout.LayerDatas.push_back({tile.layer, {}});
        layout.LayerDatas[it->second].LayerItems.push_back(
            {std::to_string(tile.layer) + "-" + std::to_string(tile.col) + "-" + std::to_string(tile.row),
             tile.layer, tile.col, tile.row, tile.mold, 1});
    }
    return layout;
}

// A pile: one tile per layer, each one unit right of the one below, pictures bottom to top.
inline Layout MakePile(const std::vector<int32_t>& moldsBottomUp) {
    std::vector<T> tiles;
    for (size_t i = 0; i < moldsBottomUp.size(); ++i) {
        tiles.push_back({int32_t(i) + 1, 4 + int32_t(i), 10, moldsBottomUp[i]});
    }
    return MakeLayout(tiles);
}

}  // namespace ts::levels::test
