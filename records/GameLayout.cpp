/*
 * Copies a layout between its record form and the rules library's form, keeping layers and tiles
 * in their order. That order matters, since the later tile of a layer lies above the earlier ones.
 */
#include "records/GameLayout.h"

namespace ts {

levels::Layout ToLayout(const GameLevelDataBean& data) {
    levels::Layout layout;
    layout.OrderId = data.OrderId;
    for (const LayerDatasItem& layer : data.LayerDatas) {
        levels::LayoutLayer out;
        out.LayerNum = layer.LayerNum;
        // Tiles are filled by position, so these values must follow LayoutTile's member order.
        // orderByLayer is dropped; the place in the vector carries it.
        for (const LayerItemsItem& item : layer.LayerItems)
            out.LayerItems.push_back(
                {item.Id, item.LayerNum, item.RolNum, item.RowNum, item.Mold, item.MoldType});
        layout.LayerDatas.push_back(std::move(out));
    }
    return layout;
}

GameLevelDataBean ToRecord(const levels::Layout& layout) {
    GameLevelDataBean bean;
    bean.OrderId = layout.OrderId;
    for (const levels::LayoutLayer& layer : layout.LayerDatas) {
        LayerDatasItem out;
        out.LayerNum = layer.LayerNum;
        // Restarts for each layer: three tiles get 0, 1 and 2.
        int order = 0;
        for (const levels::LayoutTile& tile : layer.LayerItems)
            out.LayerItems.push_back(LayerItemsItem{tile.Id, tile.LayerNum, tile.RolNum, tile.RowNum,
                                                    tile.Mold, tile.MoldType, order++});
        bean.LayerDatas.push_back(std::move(out));
    }
    return bean;
}

}  // namespace ts
