#pragma once
// GamePageMount: puts the level page (the board with its tray, bag, props and level panels, the
// template Prefer/Slot/闯关界面/GamePage) into the main scene's "GamingLevelPanel" whenever a main
// scene without a board is loaded, so the game page's routes reach a board.
//
// It lives on a persistent object made by Install and looks once per loaded scene.
//
// FIXME: drop this when the main scene file holds the level page itself.

#include "engine/scene/Component.h"

namespace ts {

class Engine;
class GameObject;
class Scene;

class GamePageMount final : public Component {
public:
    // Makes the persistent mount (once per engine).
    static void Install(Engine& engine);
    // Puts the level page under `gamingLevelPanel` unless it holds a board already. False when
    // the templates are missing (logged).
    static bool Mount(GameObject& gamingLevelPanel);

    void Update() override;

private:
    const Scene* checked_ = nullptr;
};

}  // namespace ts
