#pragma once
// Small layouts and a started board for the game tests: the real page, board, tray and bag in
// the headless engine (see game/BoardSimulation.h).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "core/LangConst.h"
#include "engine/graphics/Image.h"
#include "engine/scene/RectTransform.h"
#include "game/BoardSimulation.h"
#include "game/ItemSlotScript.h"
#include "game/PanelScript.h"
#include "game/SellPanelScript.h"
#include "records/game.h"

namespace ts::test {

// The build tree: TILESTACK_BUILD_DIR, else three folders above this executable.
inline std::filesystem::path BuildDir() {
    if (const char* build = std::getenv("TILESTACK_BUILD_DIR"); build && *build) return build;
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path().parent_path();
}

struct TileSpec {
    const char* id;
    int layer;
    int col;
    int row;
    int mold = 1;
    int moldType = 1;
};

// Consecutive tiles of one layer number make one layer, in the order given.
inline GameLevelDataBean MakeLayout(std::initializer_list<TileSpec> tiles) {
    GameLevelDataBean data;
    for (const TileSpec& t : tiles) {
        if (data.LayerDatas.empty() || data.LayerDatas.back().LayerNum != t.layer) {
            data.LayerDatas.emplace_back();
            data.LayerDatas.back().LayerNum = t.layer;
        }
        LayerItemsItem item;
        item.Id = t.id;
        item.LayerNum = t.layer;
        item.RolNum = t.col;
        item.RowNum = t.row;
        item.Mold = t.mold;
        item.MoldType = t.moldType;
        data.LayerDatas.back().LayerItems.push_back(item);
    }
    return data;
}

// Tiles side by side in layer 1 (none covers another), eight to a row: (id, picture).
inline GameLevelDataBean RowLayout(std::initializer_list<std::pair<const char*, int>> tiles) {
    GameLevelDataBean data;
    data.LayerDatas.emplace_back();
    data.LayerDatas[0].LayerNum = 1;
    int i = 0;
    for (const auto& [id, mold] : tiles) {
        LayerItemsItem item;
        item.Id = id;
        item.LayerNum = 1;
        item.RolNum = (i % 8) * 8;
        item.RowNum = (i / 8) * 10;
        item.Mold = mold;
        item.MoldType = 1;
        data.LayerDatas[0].LayerItems.push_back(item);
        ++i;
    }
    return data;
}

class BoardTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const std::filesystem::path assets = BuildDir() / "assets" / "StreamingAssets";
        setenv("TILESTACK_ASSETS_DIR", assets.c_str(), 0);
    }

    // A started board after its fly-in.
    BoardSimulation& Start(GameLevelDataBean layout, BoardSimulationOptions options = {}) {
        options.languageWorkbook = BuildDir() / "assets" / "StreamingAssets" / "LanguagePack.xlsx";
        auto created = BoardSimulation::Create(std::move(layout), options);
        EXPECT_TRUE(created) << created.error();
        sim_ = std::move(*created);
        EXPECT_TRUE(sim_->Settle());
        return *sim_;
    }

    // Runs the ops in order; each must succeed.
    void Run(std::initializer_list<const char*> ops) {
        for (const char* op : ops) {
            Status status = sim_->Run(op);
            ASSERT_TRUE(status) << op << ": " << status.error();
        }
    }

    bool Covered(const char* id) const {
        ItemSlotScript* tile = sim_->Tile(id);
        EXPECT_NE(tile, nullptr) << id;
        return tile && !tile->isOnTop;
    }
    ItemSlotScript& Tile(const char* id) const { return *sim_->Tile(id); }
    std::string Where(const char* id) const { return sim_->WhereIs(id); }
    std::vector<std::string> Tray() const { return sim_->TrayIds(); }
    std::vector<std::vector<std::string>> Bag() const { return sim_->BagIds(); }
    std::vector<std::string> Undo() const { return sim_->UndoIds(); }
    PanelScript& Board() const { return *sim_->page().board; }
    SellPanelScript& TrayScript() const { return *sim_->page().tray; }
    std::vector<int32_t> Cleared() const { return TrayScript().GetPassHistory(); }

    // The tile's rect on the board in board units from the board's top-left: left, top, width, height.
    std::array<float, 4> BoardRect(const char* id) const {
        const RectTransform* board = Board().rectTransform();
        const auto b = board->GetWorldCorners();
        const auto c = Tile(id).rectTransform()->GetWorldCorners();
        const Vector2 s = board->lossyScale();
        return {(c[1].x - b[1].x) / s.x, (b[1].y - c[1].y) / s.y, (c[2].x - c[1].x) / s.x,
                (c[1].y - c[0].y) / s.y};
    }

    std::unique_ptr<BoardSimulation> sim_;
};

using Ids = std::vector<std::string>;

}  // namespace ts::test
