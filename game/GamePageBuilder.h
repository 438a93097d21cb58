#pragma once
// GamePageBuilder: the game page and the templates it instantiates (tile, clearing effect, prop
// dialog), built in code. Each function stands for one template file and builds exactly its
// tree, names and tags, so a declarative template can replace it one for one:
//
//   Build               the game page under its own canvases: "UICanvas" (tag "UICanvas") with
//                       the page "GamePage" (fade group), the board "Panel" (tag "IconPanel"),
//                       the bag "BagPanel" (tag "BagPanel", slots "Slot0".."Slot2"), the tray
//                       "SellPanel" (slots "Slot0".."Slot6"), the prop buttons "Props/MoveOutBtn",
//                       "Props/RevokeBtn", "Props/UpsetBtn" with their badges "Number"; the hosts
//                       "DialogCanvas" and "LoadingCanvas"; an "EventSystem".
//   CreateTile          "Prefer/Slot/闯关界面/IconSlot": face, picture "icon", own sorting canvas.
//   CreateClearIconSlot "Prefer/Slot/闯关界面/消除动画/ClearIconSlot".
//   CreateGetPropPanel  "Prefer/Slot/闯关界面/GetPropPanel" (created inactive; the caller
//                       activates it once it is placed).
//
// Layout: a portrait canvas of 1080 × 1920 reference units that keeps its height (the width
// follows the screen's shape). The board is centred, `boardWidth` units wide on the reference
// canvas; on a canvas of another width it keeps its margins, so it grows and shrinks with it.

#include "engine/math/Vector2.h"

namespace ts {

class BagPanelScript;
class GameObject;
class PanelScript;
class Scene;
class SellPanelScript;

struct GamePageOptions {
    float boardWidth = 640.0f;  // reference units
};

struct GamePage {
    GameObject* canvas = nullptr;
    GameObject* page = nullptr;
    PanelScript* board = nullptr;
    SellPanelScript* tray = nullptr;
    BagPanelScript* bag = nullptr;
    GameObject* dialogCanvas = nullptr;
    GameObject* loadingCanvas = nullptr;
};

class GamePageBuilder {
public:
    static constexpr float kReferenceWidth = 1080.0f;
    static constexpr float kReferenceHeight = 1920.0f;

    static GamePage Build(Scene& scene, const GamePageOptions& options = {});
    static GameObject* CreateTile(GameObject* parent);
    static GameObject* CreateClearIconSlot(GameObject* parent);
    static GameObject* CreateGetPropPanel(GameObject* parent);
};

}  // namespace ts
