/*
 * Checks the two built-in sample levels in both of their forms, the JSON text and the parsed
 * structure, and then the playable layouts dealt from them. The text is compared field by field
 * with a short description of each sample. Later tests look at the geometry of the large sample,
 * at how a file name picks a sample, and at whether the dealt layouts can be won.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <map>
#include <set>

#include "levels/CoverIndex.h"
#include "levels/SampleLevels.h"
#include "levels/Solver.h"

namespace ts::levels {
namespace {

// What a sample must contain. The triples map goes from picture to number of triples, so its sum
// times three has to equal tiles.
struct Description {
    int32_t key;
    size_t layers;
    size_t tiles;
    std::map<int32_t, int32_t> triples;
};

// Builds the large sample's table for pictures 1 to 16 without 13. With seven and six, pictures 1
// to 8 give 56 triples and the other seven give 42; 98 triples are the 294 tiles expected below.
std::map<int32_t, int32_t> Triples(int32_t seven, int32_t six) {
    std::map<int32_t, int32_t> triples;
    for (int32_t picture = 1; picture <= 16; ++picture) {
        if (picture != 13) triples[picture] = picture <= 8 ? seven : six;
    }
    return triples;
}

TEST(SampleLevelsTest, TextsMatchTheirDescriptions) {
    const std::vector<Description> descriptions = {
        {kSmallSampleKey, 3, 18, {{1, 2}, {2, 2}, {3, 2}}},
        {kLargeSampleKey, 31, 294, Triples(7, 6)},
    };
    for (const Description& d : descriptions) {
        rapidjson::Document json;
        json.Parse(SampleLevelText(d.key).c_str());
        ASSERT_FALSE(json.HasParseError()) << d.key;
        EXPECT_EQ(json["levelKey"].GetInt(), d.key);
        EXPECT_EQ(json["heightNum"].GetInt(), 10);
        EXPECT_EQ(json["widthNum"].GetInt(), 8);
        const auto& layers = json["levelData"];
        ASSERT_EQ(layers.MemberCount(), d.layers) << d.key;
        // The layer count includes this empty one, so the small sample holds its 18 tiles in at
        // most two layers.
        EXPECT_EQ(layers[std::to_string(d.layers).c_str()].Size(), 0u) << "the last layer is empty";
        size_t tiles = 0, typeOne = 0;
        std::set<std::string> ids;
        for (const auto& layer : layers.GetObject()) {
            for (const auto& tile : layer.value.GetArray()) {
                ++tiles;
                const int32_t layerNum = tile["layerNum"].GetInt(), col = tile["rolNum"].GetInt(),
                              row = tile["rowNum"].GetInt();
                EXPECT_EQ(std::to_string(layerNum), layer.name.GetString());
                // An id is layer, column and row joined by dashes, so the uniqueness check further
                // down also proves that no two tiles share a place in one layer.
                EXPECT_EQ(tile["id"].GetString(),
                          std::to_string(layerNum) + "-" + std::to_string(col) + "-" + std::to_string(row));
                ids.insert(tile["id"].GetString());
                EXPECT_TRUE(tile["blockNode"].IsNull());
                EXPECT_GE(col, 4);
                EXPECT_LE(col + kTileWidth, kBoardColumns);
                // Type 1 is the exception in these samples: three tiles of the small one, all in
                // layer 2, and none in the large one.
                typeOne += tile["type"].GetInt() == 1 ? 1 : 0;
                if (tile["type"].GetInt() == 1) {
                    EXPECT_EQ(layerNum, 2);
                }
            }
        }
        EXPECT_EQ(tiles, d.tiles);
        EXPECT_EQ(ids.size(), tiles) << "ids are unique";
        EXPECT_EQ(typeOne, d.key == kSmallSampleKey ? 3u : 0u);
        std::map<int32_t, int32_t> triples;
        int32_t tripleSum = 0;
        for (const auto& entry : json["blockTypeData"].GetObject()) {
            triples[std::stoi(entry.name.GetString())] = entry.value.GetInt();
            tripleSum += entry.value.GetInt();
        }
        EXPECT_EQ(triples, d.triples);
        EXPECT_EQ(size_t(tripleSum) * 3, tiles);
    }
}

TEST(SampleLevelsTest, LargeSampleHasItsRasterAndPiles) {
    const SampleLevel& sample = GetSampleLevel(kLargeSampleKey);
    std::set<int32_t> rasterCols, rasterRows;
    std::map<int32_t, std::vector<int32_t>> pileCols;  // layer -> columns at row 52 off the raster
    for (const auto& [layer, tiles] : sample.levelData) {
        for (const SampleTile& tile : tiles) {
            // Row 52 is itself a multiple of four, so a pile tile is told from the raster by its
            // column alone. A pile tile whose column is a multiple of four would count as raster
            // here.
            if (tile.rolNum % 4 == 0 && tile.rowNum % 4 == 0) {
                rasterCols.insert(tile.rolNum);
                rasterRows.insert(tile.rowNum);
            } else {
                EXPECT_EQ(tile.rowNum, 52);
                EXPECT_EQ(tile.moldType, 2);
                pileCols[layer].push_back(tile.rolNum);
            }
        }
    }
    EXPECT_EQ(*rasterCols.begin(), 4);
    EXPECT_EQ(*rasterCols.rbegin(), 52);
    EXPECT_EQ(*rasterRows.begin(), 0);
    EXPECT_EQ(*rasterRows.rbegin(), 52);
    // The two piles lean towards each other, one column per layer: the left one goes 5, 6, 7 and
    // the right one 51, 50, 49.
    EXPECT_EQ(pileCols[2], (std::vector<int32_t>{5, 51}));
    EXPECT_EQ(pileCols[3], (std::vector<int32_t>{6, 50}));
    EXPECT_EQ(pileCols[4], (std::vector<int32_t>{7, 49}));

    // Each pile tile covers the one below it: only the top of each pile is uncovered.
    const Layout layout = SampleLayout(kLargeSampleKey);
    CoverIndex index(BoardPlaces(layout));
    // The pass over the whole board comes before the IsCovered queries. The index is built from
    // BoardPlaces, and its tile numbers are used for BoardTiles as well, so both must list the
    // tiles in the same order.
    index.FullPass();
    const auto tiles = BoardTiles(layout);
    int uncoveredPileTiles = 0;
    for (TileIndex tile = 0; tile < tiles.size(); ++tile) {
        if (tiles[tile]->RowNum == 52 && !index.IsCovered(tile)) ++uncoveredPileTiles;
    }
    EXPECT_EQ(uncoveredPileTiles, 2);
}

TEST(SampleLevelsTest, FileNameChoosesTheSample) {
    // Addresses are compared, not contents, so the calls must return references to one stored
    // text; a copy made per call would fail. A name that is not known, even an empty one, gets the
    // large sample.
    EXPECT_EQ(&SampleLevelTextFor("level1"), &SampleLevelText(kSmallSampleKey));
    EXPECT_EQ(&SampleLevelTextFor("x"), &SampleLevelText(kLargeSampleKey));
    EXPECT_EQ(&SampleLevelTextFor(""), &SampleLevelText(kLargeSampleKey));
}

TEST(SampleLevelsTest, DealtSampleLayoutsCanBeWon) {
    for (int32_t key : {kSmallSampleKey, kLargeSampleKey}) {
        const Layout layout = SampleLayout(key);
        std::map<int32_t, int32_t> tiles;
        for (int32_t picture : BoardPictures(layout)) ++tiles[picture];
        for (const auto& [picture, count] : GetSampleLevel(key).blockTypeData)
            EXPECT_EQ(tiles[picture], count * 3);
        EXPECT_EQ(Solve(layout).status, SolveStatus::Solved) << key;
    }
}

}  // namespace
}  // namespace ts::levels
