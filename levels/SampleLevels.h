#pragma once
// The two built-in sample layouts, in the older stored form that `JsonHelper.GetGameLevelData`
// returns as text ("levelKey", "levelData" by layer, "blockTypeData", "heightNum", "widthNum").
// The stored form names how many triples each picture has but gives no tile a picture.
//
//   80001  3 layers (the third empty), 18 tiles, pictures 1 to 3 with 2 triples each;
//          three tiles of layer 2 carry type 1.
//   90020  31 layers (the last empty), 294 tiles, 15 pictures (1 to 16 without 13) with 7 or 6
//          triples each; a pyramid on the 4-unit raster (columns 4 to 52, rows 0 to 52) and two
//          piles of face-hidden tiles at row 52 that step one unit per layer (columns 5, 6, 7, ...
//          and 51, 50, 49, ... in layers 2, 3, 4, ...) from a base tile in layer 1.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "levels/Layout.h"

namespace ts::levels {

inline constexpr int32_t kSmallSampleKey = 80001;
inline constexpr int32_t kLargeSampleKey = 90020;

// `SlotPositionData`: one tile of the stored form.
struct SampleTile {
    std::string id;
    int32_t type = 0;  // carried, never interpreted
    int32_t rolNum = 0;
    int32_t rowNum = 0;
    int32_t layerNum = 0;
    int32_t moldType = 1;
};

struct SampleLevel {
    int32_t levelKey = 0;
    std::vector<std::pair<int32_t, std::vector<SampleTile>>> levelData;  // by layer number
    std::vector<std::pair<int32_t, int32_t>> blockTypeData;              // picture -> triples
    int32_t heightNum = 10;
    int32_t widthNum = 8;
};

// The sample of that key (80001 or 90020; any other key gives 90020).
const SampleLevel& GetSampleLevel(int32_t levelKey);

// The stored text of a sample.
const std::string& SampleLevelText(int32_t levelKey);

// `GetGameLevelData(fileName)`: the first sample when the name contains "1", else the second.
const std::string& SampleLevelTextFor(std::string_view fileName);

// The sample as a playable layout: its tiles with pictures dealt from "blockTypeData" along a
// random play of the given seed, so that the layout can be won.
Layout SampleLayout(int32_t levelKey, uint64_t dealSeed = 1);

}  // namespace ts::levels
