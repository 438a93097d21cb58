// The level screen at every screen shape from 16:9 to 9:21, and after a resize: every control and
// every control of its panels and dialogs lies on the screen, no two controls of one layer
// overlap, no board tile overlaps a control, and the board takes the room it is given. With the
// simulation's canvases (following the screen's height) and the main scene's (pages following
// its width, dialogs expanding). Each screen is written to
// <build>/screenshots/layout/<shape>_<canvases>[_<panel>].png for people to look at.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/graphics/Text.h"
#include "engine/platform/Platform.h"
#include "engine/platform/TestDoubles.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/widgets/Selectable.h"
#include "game/BoardSimulation.h"
#include "game/GameLevelData.h"
#include "game/GamePageBuilder.h"
#include "game/ItemSlotScript.h"
#include "game/LevelScreenLayout.h"
#include "game/PanelScript.h"
#include "game/PressTarget.h"
#include "levels/SampleLevels.h"
#include "tests/game/BoardFixture.h"

namespace ts {
namespace {

struct Shape {
    const char* name;
    int width;
    int height;
};

constexpr Shape kShapes[] = {
    {"16x9", 1920, 1080},   {"3x4", 1536, 2048},  {"9x16", 1080, 1920},
    {"9x19.5", 1080, 2340}, {"9x21", 1080, 2520},
};

constexpr float kTolerance = 0.5f;  // pixels

bool Overlap(const Rect& a, const Rect& b) {
    return std::min(a.xMax(), b.xMax()) - std::max(a.x, b.x) > kTolerance &&
           std::min(a.yMax(), b.yMax()) - std::max(a.y, b.y) > kTolerance;
}

bool Inside(const Rect& r, float width, float height) {
    return r.x >= -kTolerance && r.y >= -kTolerance && r.xMax() <= width + kTolerance &&
           r.yMax() <= height + kTolerance;
}

std::string Describe(const Rect& r) {
    return "[" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + ", " +
           std::to_string(r.height) + "]";
}

std::string PathOf(const GameObject* object) {
    std::string path = object->name();
    for (const GameObject* p = object->parent(); p; p = p->parent()) path = p->name() + "/" + path;
    return path;
}

bool IsAncestor(const GameObject* ancestor, const GameObject* object) {
    for (const GameObject* p = object->parent(); p; p = p->parent())
        if (p == ancestor) return true;
    return false;
}

// The controls a tap reaches under `root` (active ones): selectables and press targets.
std::vector<const GameObject*> ControlsUnder(const GameObject& root) {
    std::vector<const GameObject*> controls;
    for (const Selectable* s : root.GetComponentsInChildren<Selectable>())
        controls.push_back(s->gameObject());
    for (const PressTarget* p : root.GetComponentsInChildren<PressTarget>())
        if (std::find(controls.begin(), controls.end(), p->gameObject()) == controls.end())
            controls.push_back(p->gameObject());
    return controls;
}

// One layer's controls: each on the screen, no two overlapping (a control and one inside it aside).
void ExpectLayerFits(const std::vector<const GameObject*>& controls, Vector2 screen,
                     const std::string& where) {
    for (const GameObject* c : controls)
        EXPECT_TRUE(Inside(c->rectTransform()->worldRect(), screen.x, screen.y))
            << where << ": " << PathOf(c) << " at " << Describe(c->rectTransform()->worldRect())
            << " leaves the screen";
    for (size_t i = 0; i < controls.size(); ++i)
        for (size_t j = i + 1; j < controls.size(); ++j) {
            const GameObject* a = controls[i];
            const GameObject* b = controls[j];
            if (IsAncestor(a, b) || IsAncestor(b, a)) continue;
            EXPECT_FALSE(Overlap(a->rectTransform()->worldRect(), b->rectTransform()->worldRect()))
                << where << ": " << PathOf(a) << " and " << PathOf(b) << " overlap";
        }
}

// The parameter: 1 for the board simulation's canvases (following the screen's height), 0 for the main
// scene's.
class LevelScreenLayoutTest : public ::testing::TestWithParam<float> {
protected:
    static void SetUpTestSuite() {
        const std::filesystem::path assets = test::BuildDir() / "assets" / "StreamingAssets";
        setenv("TILESTACK_ASSETS_DIR", assets.c_str(), 0);
    }

    static BoardSimulationOptions Options(int width, int height) {
        BoardSimulationOptions options;
        options.boardWidth = 0;  // as the game has it
        options.screenWidth = width;
        options.screenHeight = height;
        options.draw = true;
        options.languageWorkbook = test::BuildDir() / "assets" / "StreamingAssets" / "LanguagePack.xlsx";
        return options;
    }

    void Start(const Shape& shape) {
        sim_.reset();
        platform_.reset();
        platform_ = std::make_unique<TestPlatform>();
        auto layout = ReadBoardLayout(levels::SampleLevelText(levels::kLargeSampleKey));
        ASSERT_TRUE(layout) << layout.error();
        auto sim = BoardSimulation::Create(std::move(*layout), Options(shape.width, shape.height));
        ASSERT_TRUE(sim) << sim.error();
        sim_ = std::move(*sim);
        // The main scene's canvases: the pages follow the screen's width, dialogs expand.
        if (GetParam() < 0.5f) {
            const GamePage& page = sim_->page();
            page.canvas->GetComponent<Canvas>()->SetMatchWidthOrHeight(0.0f);
            page.dialogCanvas->GetComponent<Canvas>()->screenMatchMode = ScreenMatchMode::Expand;
        }
        // What the level's information fills in on a played level.
        sim_->page().board->LevelBonusText->SetText("Prize: $3.2");
        ASSERT_TRUE(sim_->Settle());
    }

    std::string Name(const Shape& shape, const char* what = nullptr) const {
        std::string name = std::string(shape.name) + (GetParam() > 0.5f ? "_builder" : "_mainscene");
        if (what) name += std::string("_") + what;
        return name;
    }

    void Screenshot(const std::string& name) {
        const auto folder = test::BuildDir() / "screenshots" / "layout";
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(sim_->SaveScreenshot(folder / (name + ".png")));
    }

    // The level screen as a player sees it at this size.
    void ExpectLevelScreenFits(const std::string& where) {
        const Vector2 screen = sim_->engine().screenSize();
        const GamePage& page = sim_->page();
        ExpectLayerFits(ControlsUnder(*page.page), screen, where);

        const std::vector<LevelScreenLayout::Control> controls =
            LevelScreenLayout::Controls(*page.page, screen.y);
        auto find = [&](const std::string& name) -> const LevelScreenLayout::Control* {
            for (const auto& c : controls)
                if (c.name == name) return &c;
            return nullptr;
        };
        for (const char* name : {"board", "tray", "bag", "undo", "moveout", "shuffle", "balance", "settings",
                                 "levelName", "reward"})
            ASSERT_TRUE(find(name)) << where << ": no " << name;
        for (const auto& c : controls)
            EXPECT_TRUE(Inside(c.screenRect, screen.x, screen.y))
                << where << ": " << c.name << " leaves the screen";

        // Tiles overlap no control (the board's own rect aside).
        const float h = screen.y;
        int tiles = 0;
        for (size_t i = 0; i < page.board->TileCount(); ++i) {
            const ItemSlotScript* tile = page.board->TileAt(levels::TileIndex(i));
            if (!tile || sim_->WhereIs(tile->slotPositionData->Id) != "board") continue;
            ++tiles;
            const Rect w = tile->rectTransform()->worldRect();
            const Rect r{w.x, h - w.yMax(), w.width, w.height};
            for (const auto& c : controls) {
                if (c.name == "board") continue;
                EXPECT_FALSE(Overlap(r, c.screenRect))
                    << where << ": tile " << tile->slotPositionData->Id << " overlaps " << c.name;
            }
        }
        EXPECT_GT(tiles, 150) << where;

        // The board takes the room between the top bar and the bag, or the screen's width.
        const Rect board = find("board")->screenRect;
        float topBarBottom = 0;
        for (const char* name : {"balance", "settings", "levelName", "reward"})
            topBarBottom = std::max(topBarBottom, find(name)->screenRect.yMax());
        // The bag stands above the tray, or beside it on a wide screen.
        const float bottomTop = std::min(find("bag")->screenRect.y, find("tray")->screenRect.y);
        EXPECT_GE(board.y, topBarBottom - kTolerance) << where;
        EXPECT_LE(board.yMax(), bottomTop + kTolerance) << where;
        const float roomHigh = bottomTop - topBarBottom;
        EXPECT_TRUE(board.height >= 0.9f * roomHigh || board.width >= 0.9f * screen.x)
            << where << ": the board " << Describe(board) << " leaves room unused (" << roomHigh
            << " px high, " << screen.x << " px wide)";
        EXPECT_NEAR(board.x + board.width / 2, screen.x / 2, 1.0f) << where << ": the board is off centre";
    }

    // Taps the first uncovered tile on the board into the tray.
    void TapAnUncoveredTile() {
        const PanelScript& board = *sim_->page().board;
        for (size_t i = 0; i < board.TileCount(); ++i) {
            const ItemSlotScript* tile = board.TileAt(levels::TileIndex(i));
            if (tile && tile->isOnTop && sim_->WhereIs(tile->slotPositionData->Id) == "board") {
                ASSERT_TRUE(sim_->Run(tile->slotPositionData->Id));
                return;
            }
        }
        FAIL() << "no uncovered tile";
    }

    // Every tile in the tray lies in its slot, at the slot's size.
    void ExpectTrayTilesInTheirSlots(const std::string& where) {
        const std::vector<std::string> ids = sim_->TrayIds();
        ASSERT_FALSE(ids.empty()) << where;
        for (const std::string& id : ids) {
            const ItemSlotScript* tile = sim_->Tile(id);
            const Rect t = tile->rectTransform()->worldRect();
            const Rect slot = tile->rectTransform()->parent()->worldRect();
            EXPECT_NEAR(t.width, slot.width, 1.0f)
                << where << ": tile " << id << " " << Describe(t) << " in " << Describe(slot);
            EXPECT_NEAR(t.height, slot.height, 1.0f) << where << ": tile " << id << " " << Describe(t);
            EXPECT_NEAR(t.center().x, slot.center().x, 1.0f) << where << ": tile " << id;
            EXPECT_NEAR(t.center().y, slot.center().y, 1.0f) << where << ": tile " << id;
        }
    }

    std::unique_ptr<TestPlatform> platform_;
    std::unique_ptr<BoardSimulation> sim_;
};

TEST_P(LevelScreenLayoutTest, LevelScreenAndItsPanelsFitEveryShape) {
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        Start(shape);
        ExpectLevelScreenFits(Name(shape));
        TapAnUncoveredTile();
        ExpectTrayTilesInTheirSlots(Name(shape));
        Screenshot(Name(shape));

        // The panels over the board, one at a time.
        GamePage& page = const_cast<GamePage&>(sim_->page());
        ASSERT_TRUE(page.passPage && page.gameOverPanel && page.settingPanel);
        sim_->driver().Step(2);
        for (GameObject* panel : {page.passPage, page.gameOverPanel, page.settingPanel}) {
            panel->SetActive(true);
            if (auto* animator = panel->GetComponent<Animator>()) animator->SetTrigger("OpenPanel");
            sim_->driver().Step(40);
            ExpectLayerFits(ControlsUnder(*panel), sim_->engine().screenSize(),
                            Name(shape, panel->name().c_str()));
            Screenshot(Name(shape, panel->name().c_str()));
            panel->SetActive(false);
        }
        sim_->driver().Step(2);

        // A prop's dialog.
        GameObject* shuffle = page.page->Find("Props/UpsetBtn");
        sim_->driver().Tap(shuffle->rectTransform()->worldRect().center());
        sim_->driver().Step(60);
        GameObject* dialog = page.dialogCanvas->FindChild("GetPropPanel");
        ASSERT_TRUE(dialog) << "the prop dialog did not open";
        ExpectLayerFits(ControlsUnder(*dialog), sim_->engine().screenSize(), Name(shape, "prop_dialog"));
        Screenshot(Name(shape, "prop_dialog"));
    }
}

TEST_P(LevelScreenLayoutTest, ResizedWindowLaysTheScreenOutAgain) {
    Start(kShapes[2]);
    TapAnUncoveredTile();
    const float unitBefore = sim_->page().board->jsonNum2PxRatio;
    for (const Shape& shape : {kShapes[0], kShapes[4], kShapes[1]}) {
        SCOPED_TRACE(shape.name);
        sim_->Resize(shape.width, shape.height);
        ASSERT_TRUE(sim_->Settle());
        ExpectLevelScreenFits(Name(shape, "resized"));
        ExpectTrayTilesInTheirSlots(Name(shape, "resized"));
        Screenshot(Name(shape, "resized"));
    }
    EXPECT_NE(sim_->page().board->jsonNum2PxRatio, unitBefore);
}

// A device's covered edges (a notch, a home bar) keep every control off them.
TEST_P(LevelScreenLayoutTest, SafeAreaKeepsControlsOffCoveredEdges) {
    platform_.reset();
    platform_ = std::make_unique<TestPlatform>();
    platform_->device.SetSafeArea({.left = 0, .top = 132, .right = 0, .bottom = 102});
    auto layout = ReadBoardLayout(levels::SampleLevelText(levels::kLargeSampleKey));
    ASSERT_TRUE(layout);
    BoardSimulationOptions options = Options(1080, 2340);
    options.draw = false;
    auto sim = BoardSimulation::Create(std::move(*layout), options);
    ASSERT_TRUE(sim) << sim.error();
    ASSERT_TRUE((*sim)->Settle());
    for (const auto& c : LevelScreenLayout::Controls(*(*sim)->page().page, 2340)) {
        EXPECT_GE(c.screenRect.y, 132 - kTolerance) << c.name;
        EXPECT_LE(c.screenRect.yMax(), 2340 - 102 + kTolerance) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Match, LevelScreenLayoutTest, ::testing::Values(1.0f, 0.0f),
                         [](const auto& info) { return info.param > 0.5f ? "PageBuilder" : "MainScene"; });

}  // namespace
}  // namespace ts
