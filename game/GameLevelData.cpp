/*
 * Turns layout text into a GameLevelDataBean, whichever of two JSON forms it comes in.
 * ReadBoardLayout picks the form by the key it finds: the newer form is read directly, the older
 * one goes through StoredLevel and FromStored, which also deals the pictures. Both paths then meet
 * in the same check of the tile Ids.
 */
#include "game/GameLevelData.h"

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/JsonHelper.h"

namespace ts {

namespace {

// The older stored form of a layout.
struct StoredLevel {
    int levelKey = 0;
    std::map<int, std::vector<SlotPositionData>> levelData;
    std::map<int, int> blockTypeData;
    int heightNum = 0;
    int widthNum = 0;

    TS_RECORD(StoredLevel, levelKey, levelData, blockTypeData, heightNum, widthNum)
};

Result<GameLevelDataBean> FromStored(const StoredLevel& stored) {
    GameLevelDataBean data;
    size_t tiles = 0;
    // The map yields layers in ascending number, which fixes the build order the deal below
    // follows.
    for (const auto& [layerNum, slots] : stored.levelData) {
        LayerDatasItem layer;
        layer.LayerNum = layerNum;
        for (const SlotPositionData& slot : slots) {
            LayerItemsItem item;
            item.Id = slot.id;
            item.LayerNum = slot.layerNum;
            item.RolNum = slot.rolNum;
            item.RowNum = slot.rowNum;
            item.MoldType = slot.moldType;
            layer.LayerItems.push_back(std::move(item));
            ++tiles;
        }
        data.LayerDatas.push_back(std::move(layer));
    }
    std::vector<std::pair<int, int>> left;  // picture, tiles still to deal
    size_t dealt = 0;
    for (const auto& [picture, triples] : stored.blockTypeData) {
        if (triples < 0)
            return Fail("blockTypeData gives picture " + std::to_string(picture) + " a negative count");
        // Pictures with a zero count are left out of the rotation.
        if (triples > 0) left.emplace_back(picture, 3 * triples);
        dealt += size_t(3 * triples);
    }
    // Equal totals are what let the deal below end: while a tile lacks a picture, some entry still
    // has a count above zero. With no tiles at all, the loop body never runs and the empty list is
    // not indexed.
    if (dealt != tiles)
        return Fail("blockTypeData deals " + std::to_string(dealt) + " pictures for " +
                    std::to_string(tiles) + " tiles");
    size_t turn = 0;
    for (LayerDatasItem& layer : data.LayerDatas)
        for (LayerItemsItem& item : layer.LayerItems) {
            while (left[turn % left.size()].second == 0) ++turn;
            auto& [picture, count] = left[turn % left.size()];
            item.Mold = picture;
            --count;
            ++turn;
        }
    return data;
}

}  // namespace

Result<GameLevelDataBean> ReadBoardLayout(std::string_view text) {
    Result<JsonValue> tree = ParseJson(text);
    if (!tree) return Fail("the layout is not JSON: " + tree.error());
    if (!tree->IsObject()) return Fail("the layout is " + tree->Describe() + ", not an object");
    // Only a starting value: each branch below replaces it or returns.
    Result<GameLevelDataBean> data = Fail("");
    if (tree->FindIgnoreCase("LayerDatas")) {
        data = FromJsonValue<GameLevelDataBean>(*tree);
    } else if (tree->FindIgnoreCase("levelData")) {
        Result<StoredLevel> stored = FromJsonValue<StoredLevel>(*tree);
        if (!stored) return Fail("the stored layout does not read: " + stored.error());
        data = FromStored(*stored);
    } else {
        return Fail("the layout has neither \"LayerDatas\" nor \"levelData\"");
    }
    if (!data) return Fail(data.error());
    // One set for the whole layout, so an Id may not recur even on another layer.
    std::set<std::string> ids;
    for (const LayerDatasItem& layer : data->LayerDatas)
        for (const LayerItemsItem& item : layer.LayerItems) {
            if (item.Id.empty())
                return Fail("a tile of layer " + std::to_string(layer.LayerNum) + " has no Id");
            if (!ids.insert(item.Id).second) return Fail("the tile Id \"" + item.Id + "\" appears twice");
        }
    return data;
}

}  // namespace ts
