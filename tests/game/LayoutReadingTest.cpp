// Reading layouts for the board: the start-game form and the stored sample form with its
// round-robin deal, and the layouts that are refused.

#include <gtest/gtest.h>

#include <map>

#include "game/GameLevelData.h"
#include "levels/SampleLevels.h"

namespace ts {
namespace {

// Feeds layout text to ReadBoardLayout() and checks the board data or the refusal that comes back.
// The start-game form carries a picture number on each tile, while the stored samples carry counts
// per picture that the reader deals out over the tiles.
TEST(LayoutReadingTest, ReadsTheStartGameFormWithKeysInAnyCase) {
    auto data = ReadBoardLayout(
        R"({"orderid":7,"layerdatas":[{"LAYERNUM":2,"layeritems":[{"id":"2-4-0","layernum":2,"rolnum":4,)"
        R"("rownum":0,"mold":3,"moldtype":2,"orderByLayer":9}]}]})");
    ASSERT_TRUE(data) << data.error();
    EXPECT_EQ(data->OrderId, 7);
    ASSERT_EQ(data->LayerDatas.size(), 1u);
    const LayerItemsItem& item = data->LayerDatas[0].LayerItems.at(0);
    EXPECT_EQ(item.Id, "2-4-0");
    EXPECT_EQ(item.RolNum, 4);
    EXPECT_EQ(item.Mold, 3);
    EXPECT_EQ(item.MoldType, 2);
}

TEST(LayoutReadingTest, DealsTheStoredSamplesRoundRobinOverTheirPictures) {
    for (int32_t key : {levels::kSmallSampleKey, levels::kLargeSampleKey}) {
        auto data = ReadBoardLayout(levels::SampleLevelText(key));
        ASSERT_TRUE(data) << data.error();
        const levels::SampleLevel& sample = levels::GetSampleLevel(key);
        std::map<int, int> dealt;
        std::vector<int> order;
        for (const auto& layer : data->LayerDatas)
            for (const auto& item : layer.LayerItems) {
                ++dealt[item.Mold];
                order.push_back(item.Mold);
            }
        // The stored counts are in triples: a picture with a count of 2 must land on 6 tiles.
        for (const auto& [picture, triples] : sample.blockTypeData)
            EXPECT_EQ(dealt[picture], 3 * triples) << picture;
        // The first tiles take the pictures in turn.
        ASSERT_GE(order.size(), 3u);
        // Dealing a whole triple at a time would put the same picture on the first three tiles.
        EXPECT_EQ(order[0], sample.blockTypeData[0].first);
        EXPECT_EQ(order[1], sample.blockTypeData[1].first);
        EXPECT_EQ(order[2], sample.blockTypeData[2].first);
    }
    auto large = ReadBoardLayout(levels::SampleLevelText(levels::kLargeSampleKey));
    // The last of the 31 layers is empty and is still kept. Sorted as text, 10 would come before
    // 2, and index 1 would not hold layer 2.
    EXPECT_EQ(large->LayerDatas.size(), 31u);
    EXPECT_TRUE(large->LayerDatas.back().LayerItems.empty());
    EXPECT_EQ(large->LayerDatas[1].LayerNum, 2);  // layers in number order, not text order
}

TEST(LayoutReadingTest, RefusesWhatCannotBePlayed) {
    // Besides broken JSON, these cover an empty id, a repeated id and a layer number that is text.
    // The last two disagree with their tiles: a count of 2 asks for 6 tiles where one is stored,
    // and the other count is negative.
    const char* bad[] = {
        "",
        "not json",
        "[1,2]",
        R"({"something":1})",
        R"({"LayerDatas":[{"LayerNum":1,"LayerItems":[{"Id":"","RolNum":0}]}]})",
        R"({"LayerDatas":[{"LayerNum":1,"LayerItems":[{"Id":"a"},{"Id":"a"}]}]})",
        R"({"LayerDatas":[{"LayerNum":"x"}]})",
        R"({"levelKey":1,"levelData":{"1":[{"id":"1-0-0"}]},"blockTypeData":{"1":2}})",
        R"({"levelKey":1,"levelData":{"1":[{"id":"1-0-0"}]},"blockTypeData":{"1":-1}})",
    };
    for (const char* text : bad) EXPECT_FALSE(ReadBoardLayout(text)) << text;
}

}  // namespace
}  // namespace ts
