#pragma once
// GamePageBuilder: the game page and the templates it instantiates.
//
// The page's pieces are template files under assets/Resources/Prefer/Slot/闯关界面/:
//   GamePage              the page "GamePage" (fade group) with the board "Panel" (tag
//                         "IconPanel"), the bag "BagPanel" (tag "BagPanel", slots "Slot0".."Slot2"),
//                         the tray "SellPanel" (slots "Slot0".."Slot6"), the prop buttons
//                         "Props/MoveOutBtn", "Props/RevokeBtn", "Props/UpsetBtn" with their badges
//                         "Number";
//   IconSlot              a tile: face, picture "icon", its own sorting canvas;
//   消除动画/ClearIconSlot the clearing effect (made inactive; Show places and starts it);
//   GetPropPanel          the prop dialog (made inactive; the caller places and opens it);
// and the level panels of AttachLevelPanels. The page is built one way: the game screen
// "Prefer/Slot/闯关界面/GameScreen", which the main scene file nests and the board tool
// instantiates, holds a GameBoardHost that builds the page and its panels (BuildPage,
// AttachLevelPanels) under itself.
//
// Layout: the page's LevelScreenLayout places its parts from the screen's edges and sizes the
// board, the largest square that fits, or `boardWidth` units wide when that is given.

#include "engine/math/Vector2.h"
#include "ui/SortingLayers.h"

namespace ts {

class BagPanelScript;
class GameObject;
class PanelScript;
class SellPanelScript;

struct GamePageOptions {
    float boardWidth = 0.0f;  // reference units; 0: as wide as the page allows
};

struct GamePage {
    GameObject* canvas = nullptr;
    GameObject* page = nullptr;
    PanelScript* board = nullptr;
    SellPanelScript* tray = nullptr;
    BagPanelScript* bag = nullptr;
    GameObject* dialogCanvas = nullptr;
    GameObject* loadingCanvas = nullptr;
    // The level panels (AttachLevelPanels); null until attached.
    GameObject* balance = nullptr;        // CtrlDiamondBalanceSc
    GameObject* gameOverPanel = nullptr;  // PlayerDiedPageSc
    GameObject* passPage = nullptr;       // PassGamePageScript
    GameObject* settingPanel = nullptr;   // GamingSettingPanelScript
};

class GamePageBuilder {
public:
    static constexpr const char* kGameScreen = "Prefer/Slot/闯关界面/GameScreen";
    static constexpr const char* kGamePage = "Prefer/Slot/闯关界面/GamePage";
    static constexpr const char* kTile = "Prefer/Slot/闯关界面/IconSlot";
    // The sorting order of the panels over the board (see ui/SortingLayers.h).
    static constexpr int kPanelSortingOrder = SortingLayer::kLevelPanel;

    // The page alone (no canvases) under `parent`: page, board, tray and bag; null members when a
    // template is missing or broken (logged).
    static GamePage BuildPage(GameObject* parent, const GamePageOptions& options = {});
    static GameObject* CreateTile(GameObject* parent);
    static GameObject* CreateClearIconSlot(GameObject* parent);
    static GameObject* CreateGetPropPanel(GameObject* parent);
    // The panels a played level needs over the board — the balance display, the game-over panel,
    // the pass page and the in-level settings — made from their templates under the page, bound
    // to the board both ways (the board's fields, the panels' `panelScript`), hidden but the
    // balance display (a `balance` the page already has is kept). False when a template is missing
    // (logged).
    static bool AttachLevelPanels(GamePage& page);

    // Registers the engine's and the game's components with the global registry (once), which
    // the templates need.
    static void RegisterComponents();
};

}  // namespace ts
