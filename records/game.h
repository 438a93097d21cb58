#pragma once
// Level layout records: the answer of the start-game request and the older sample form.
//
// Positions are in grid units (the board's width / 64); a tile is 8 units wide and 9 high, its
// left edge `RolNum` units from the board's left, its top edge `RowNum` units below the board's
// top. Stacking order: a higher `LayerNum` lies above; within a layer the later tile
// (`orderByLayer`) lies above.

#include <string>
#include <vector>

#include "core/JsonRecord.h"

namespace ts {

// One tile of a layout.
struct LayerItemsItem {
    std::string Id;  // layer, column and row joined by "-"; the tile object is "IconSlot-" + Id
    int LayerNum = 0;
    int RolNum = 0;        // column of the left edge
    int RowNum = 0;        // row of the top edge, downwards
    int Mold = 0;          // picture number, 1 to N
    int MoldType = 0;      // 1: shown from the start; above 1: hidden until its covering first changes
    int orderByLayer = 0;  // index in its layer's LayerItems, set by the board when it builds the tile

    // True when this tile lies above `compaseObj` in the stacking order.
    bool Compase(const LayerItemsItem& compaseObj) const {
        return LayerNum > compaseObj.LayerNum ||
               (LayerNum == compaseObj.LayerNum && orderByLayer > compaseObj.orderByLayer);
    }
    // 1, 0 or -1 as this tile's layer is above, equal to or below the other's.
    int CompaseLayer(const LayerItemsItem& compaseObj) const {
        return LayerNum > compaseObj.LayerNum ? 1 : LayerNum == compaseObj.LayerNum ? 0 : -1;
    }

    TS_RECORD(LayerItemsItem, Id, LayerNum, RolNum, RowNum, Mold, MoldType, orderByLayer)
};

// One layer: its tiles in order.
struct LayerDatasItem {
    int LayerNum = 0;
    std::vector<LayerItemsItem> LayerItems;

    TS_RECORD(LayerDatasItem, LayerNum, LayerItems)
};

// The layout of one started game.
struct GameLevelDataBean {
    int OrderId = 0;  // the game record id, carried back by every later request about this play
    std::vector<LayerDatasItem> LayerDatas;

    TS_RECORD(GameLevelDataBean, OrderId, LayerDatas)
};

// One tile in the older sample form (the built-in sample layouts).
struct SlotPositionData {
    std::string id;
    int type = 0;
    int rolNum = 0;
    int rowNum = 0;
    int layerNum = 0;
    int moldType = 0;
    int orderByLayer = 0;

    bool Compase(const SlotPositionData& compaseObj) const {
        return layerNum > compaseObj.layerNum ||
               (layerNum == compaseObj.layerNum && orderByLayer > compaseObj.orderByLayer);
    }
    int CompaseLayer(const SlotPositionData& compaseObj) const {
        return layerNum > compaseObj.layerNum ? 1 : layerNum == compaseObj.layerNum ? 0 : -1;
    }

    TS_RECORD(SlotPositionData, id, type, rolNum, rowNum, layerNum, moldType, orderByLayer)
};

}  // namespace ts
