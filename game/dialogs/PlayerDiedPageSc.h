#pragma once
// PlayerDiedPageSc: the game-over panel. The board shows it when the tray overflows and chooses
// its view: the revive offer (`canRevivePanel`) or the final view (`noRevivePanel`). Each time
// it becomes active it shows the level's figures (how many players passed, the stake), asking
// the server for them once; they are kept while the panel serves the same level.

#include <cstdint>
#include <optional>

#include "engine/scene/Component.h"
#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/Ref.h"
#include "net/PostTasks.h"
#include "records/game_play.h"

namespace ts {

class Button;
class ComponentRegistry;
class GameObject;
class LevelBoard;
class Text;

class PlayerDiedPageSc : public Component {
public:
    Ref<GameObject> canRevivePanel;
    Ref<GameObject> noRevivePanel;
    std::optional<GameOverInfoResp> gameOverInfoResp;
    Ref<Text> gameOverText;
    Ref<Text> countryRankingText;
    Ref<LevelBoard> panelScript;
    int32_t levelNum = 1;
    Ref<Button> reviveButton;  // ReviveBtnClick()
    Ref<Button> giveUpButton;  // PlayerSelectDontRevive()
    Ref<Button> homeButton;    // BackHome()

    // The board tells the panel its level whenever one is loaded; figures of another level go.
    void SetCurLevelNumber(int32_t level);
    void FormatData();
    void PlayerSelectDontRevive();
    void PlayerSelectRevive() {}
    void BackHome();
    // The revive offer's button: the board's ReviveBtnClick().
    void ReviveBtnClick();

    void OnEnable() override;

    TS_COMPONENT(PlayerDiedPageSc, Component)
    TS_REQUIRED(canRevivePanel, noRevivePanel, gameOverText, countryRankingText, reviveButton, giveUpButton,
                homeButton)
    TS_FIELDS(panelScript, levelNum)
    TS_HANDLERS(PlayerSelectDontRevive, PlayerSelectRevive, BackHome, ReviveBtnClick)

private:
    PostTasks _PostTask{*this};
};

}  // namespace ts
