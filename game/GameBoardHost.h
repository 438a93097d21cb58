#pragma once
// GameBoardHost: puts the board into a scene's game page; the game screen template
// ("Prefer/Slot/闯关界面/GameScreen", nested by the main scene file and instantiated by the board
// simulation) has one on its "GamingLevelPanel". On Awake it builds the game page template
// (board, tray, bag, prop buttons) under its object with the level panels over it (see
// GamePageBuilder::AttachLevelPanels), and hands the in-level settings panel to the game page
// (`GameSceneInit.SettingPanel`) above it, which then loads its levels onto that board.

#include "engine/scene/Component.h"
#include "engine/scene/ComponentDeclaration.h"
#include "game/GamePageBuilder.h"

namespace ts {

class GameBoardHost final : public Component {
public:
    float boardWidth = GamePageOptions{}.boardWidth;  // reference units

    void Awake() override;
    const GamePage& page() const { return page_; }

    TS_COMPONENT(GameBoardHost, Component)
    TS_FIELDS(boardWidth)

private:
    GamePage page_;
};

}  // namespace ts
