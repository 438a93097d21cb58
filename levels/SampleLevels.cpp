/*
 * Builds two fixed sample levels tile by tile, writes them as JSON text and turns them into
 * playable layouts. The builders first create the empty layers, then add tiles by coordinates and
 * last list the triples per picture, whose sum times 3 has to equal the number of tiles.
 * GetSampleLevel keeps both levels for the life of the program, and the text and layout functions
 * read from it. Pictures are dealt only in SampleLayout, so the deal seed has no influence on the
 * geometry.
 */
#include "levels/SampleLevels.h"

#include <algorithm>
#include <cmath>

#include "levels/LevelGenerator.h"
#include "levels/Random.h"

namespace ts::levels {

namespace {

// Layers are numbered from 1 and stored from index 0, so the layer entries have to exist, in
// order, before a tile goes in. The id joins layer, column and row: layer 2, column 16, row 20
// becomes 2-16-20.
void AddTile(SampleLevel& level, int32_t layer, int32_t col, int32_t row, int32_t moldType = 1,
             int32_t type = 0) {
    auto& tiles = level.levelData[size_t(layer - 1)].second;
    tiles.push_back({std::to_string(layer) + "-" + std::to_string(col) + "-" + std::to_string(row), type, col,
                     row, layer, moldType});
}

SampleLevel MakeSmall() {
    SampleLevel level;
    level.levelKey = kSmallSampleKey;
    for (int32_t layer = 1; layer <= 3; ++layer) level.levelData.push_back({layer, {}});
    // A 4 x 3 block with a 3 x 2 block on it, half a tile in.
    for (int32_t row = 16; row <= 32; row += 8) {
        for (int32_t col = 12; col <= 36; col += 8) AddTile(level, 1, col, row);
    }
    for (int32_t row = 20; row <= 28; row += 8) {
        for (int32_t col = 16; col <= 32; col += 8) AddTile(level, 2, col, row, 1, row == 20 ? 1 : 0);
    }
    // Two triples of each picture make 3 x 2 x 3 = 18 tiles, the 12 of layer 1 plus the 6 of layer
    // 2.
    level.blockTypeData = {{1, 2}, {2, 2}, {3, 2}};
    return level;
}

SampleLevel MakeLarge() {
    SampleLevel level;
    level.levelKey = kLargeSampleKey;
    for (int32_t layer = 1; layer <= 31; ++layer) level.levelData.push_back({layer, {}});
    // Odd layers lie on the grid of columns 4..52 and rows 0..40, even layers on the grid shifted
    // by 4 both ways (columns 8..48, rows 4..44). A layer keeps the spots within `reach` raster
    // steps of the middle (Chebyshev distance, in steps of 8 units).
    const auto rasterLayer = [&level](int32_t layer, double reach) {
        const bool shifted = layer % 2 == 0;
        const int32_t offset = shifted ? 4 : 0;
        const double middleRow = shifted ? 24.0 : 20.0;
        for (int32_t row = offset; row <= 40 + offset; row += 8) {
            for (int32_t col = 4 + offset; col <= 52 - offset; col += 8) {
                // The middle column is 28 on both grids: column 4 is 24 / 8 = 3 steps away and
                // column 8 is 2.5, so odd layers have whole column distances and even layers have
                // halves. Row distances are halves on both.
                const double dx = std::abs(col - 28) / 8.0;
                const double dy = std::abs(row - middleRow) / 8.0;
                if (std::max(dx, dy) <= reach) AddTile(level, layer, col, row);
            }
        }
    };
    const double base[] = {3.0, 2.5, 2.5, 1.5, 2.0};  // 42, 36, 30, 16 and 20 tiles
    for (int32_t layer = 1; layer <= 5; ++layer) rasterLayer(layer, base[layer - 1]);
    // A tower: 4 tiles on the even layers, 6 on the odd ones, 2 on the highest odd one.
    for (int32_t layer = 6; layer <= 30; ++layer)
        rasterLayer(layer, layer % 2 == 0 ? 0.5 : layer == 29 ? 0.5 : 1.0);
    // The piles: a base tile on the raster in layer 1, then one unit further in per layer.
    for (int32_t layer = 1; layer <= 15; ++layer) {
        const int32_t step = layer == 1 ? 0 : layer - 1;
        AddTile(level, layer, 4 + step, 52, 2);
        AddTile(level, layer, 52 - step, 52, 2);
    }
    // Eight pictures with 7 triples and seven with 6 give 98 triples, or 294 tiles: 144 in the
    // five base layers, 120 in the tower and 30 in the piles. A change to any of these shapes has
    // to be matched here.
    for (int32_t picture = 1; picture <= 16; ++picture) {
        if (picture != 13) level.blockTypeData.push_back({picture, picture <= 8 ? 7 : 6});
    }
    return level;
}

// Escapes the quote and the backslash; the ids that AddTile builds hold just digits and hyphens.
void AppendJsonString(std::string& out, const std::string& text) {
    out += '"';
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
}

std::string ToText(const SampleLevel& level) {
    std::string out = "{\"levelKey\":" + std::to_string(level.levelKey) + ",\"levelData\":{";
    bool firstLayer = true;
    for (const auto& [layer, tiles] : level.levelData) {
        if (!firstLayer) out += ',';
        firstLayer = false;
        out += "\"" + std::to_string(layer) + "\":[";
        for (size_t i = 0; i < tiles.size(); ++i) {
            const SampleTile& tile = tiles[i];
            if (i > 0) out += ',';
            out += "{\"id\":";
            AppendJsonString(out, tile.id);
            out += ",\"type\":" + std::to_string(tile.type) + ",\"rolNum\":" + std::to_string(tile.rolNum) +
                   ",\"rowNum\":" + std::to_string(tile.rowNum) +
                   ",\"layerNum\":" + std::to_string(tile.layerNum) +
                   ",\"moldType\":" + std::to_string(tile.moldType) + ",\"blockNode\":null}";
        }
        out += ']';
    }
    out += "},\"blockTypeData\":{";
    for (size_t i = 0; i < level.blockTypeData.size(); ++i) {
        if (i > 0) out += ',';
        out += "\"" + std::to_string(level.blockTypeData[i].first) +
               "\":" + std::to_string(level.blockTypeData[i].second);
    }
    out += "},\"heightNum\":" + std::to_string(level.heightNum) +
           ",\"widthNum\":" + std::to_string(level.widthNum) + "}";
    return out;
}

}  // namespace

const SampleLevel& GetSampleLevel(int32_t levelKey) {
    static const SampleLevel small = MakeSmall();
    static const SampleLevel large = MakeLarge();
    return levelKey == kSmallSampleKey ? small : large;
}

const std::string& SampleLevelText(int32_t levelKey) {
    static const std::string small = ToText(GetSampleLevel(kSmallSampleKey));
    static const std::string large = ToText(GetSampleLevel(kLargeSampleKey));
    return levelKey == kSmallSampleKey ? small : large;
}

const std::string& SampleLevelTextFor(std::string_view fileName) {
    return SampleLevelText(fileName.find('1') != std::string_view::npos ? kSmallSampleKey : kLargeSampleKey);
}

Layout SampleLayout(int32_t levelKey, uint64_t dealSeed) {
    const SampleLevel& sample = GetSampleLevel(levelKey);
    Layout layout;
    for (const auto& [layerNum, tiles] : sample.levelData) {
        LayoutLayer layer;
        layer.LayerNum = layerNum;
        for (const SampleTile& tile : tiles) {
            layer.LayerItems.push_back({tile.id, tile.layerNum, tile.rolNum, tile.rowNum, 0, tile.moldType});
        }
        layout.LayerDatas.push_back(std::move(layer));
    }
    // The level key goes into the seed too, so that one deal seed gives each sample its own run of
    // numbers.
    Random random(MixSeed({uint64_t(sample.levelKey), dealSeed}));
    const auto deal = DealPictures(BoardPlaces(layout), sample.blockTypeData, {4, 0.3}, random);
    // The running index follows layers and then items, the order in which BoardPlaces has to list
    // the tiles for each picture to land on its own tile. After a failed deal the layout is
    // returned with no pictures assigned.
    if (deal) {
        TileIndex index = 0;
        for (auto& layer : layout.LayerDatas) {
            for (auto& tile : layer.LayerItems) tile.Mold = deal->pictures[index++];
        }
    }
    return layout;
}

}  // namespace ts::levels
