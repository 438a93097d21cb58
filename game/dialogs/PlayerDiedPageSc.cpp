/*
 * Loads and shows a level's figures on the game-over panel and passes the player's choice to the
 * board. SetCurLevelNumber should run before the panel becomes active, because OnEnable asks for
 * the level stored there.
 */
#include "game/dialogs/PlayerDiedPageSc.h"

#include <string>

#include "engine/graphics/Text.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/widgets/Button.h"
#include "game/dialogs/LevelBoard.h"
#include "game/dialogs/LevelText.h"

namespace ts {

void PlayerDiedPageSc::SetCurLevelNumber(int32_t level) {
    if (level != levelNum) {
        gameOverInfoResp.reset();
        _PostTask.StopAll();
    }
    levelNum = level;
}

void PlayerDiedPageSc::OnEnable() {
    FormatData();
    // No second request while figures are held or one is under way; after a failure neither holds,
    // so the next activation asks again.
    if (gameOverInfoResp || _PostTask.IsRunning(Api::GameDie)) return;
    GameOverInfoReq request;
    request.LevelNum = levelNum;
    _PostTask.Post<GameOverInfoResp>(
        Api::GameDie, request, [this, asked = levelNum](bool isOk, std::string, GameOverInfoResp figures) {
            // A late answer for level 3 is dropped once the panel serves level 5.
            if (!isOk || asked != levelNum) return;
            gameOverInfoResp = std::move(figures);
            FormatData();
        });
}

void PlayerDiedPageSc::FormatData() {
    if (!gameOverInfoResp) return;
    gameOverText->SetText(gameOverInfoResp->HowManyPeopleCustoms);
    countryRankingText->SetText(
        leveltext::FormatKey("10051", {leveltext::Money(gameOverInfoResp->RequireAmount)}));
}

void PlayerDiedPageSc::PlayerSelectDontRevive() {
    // Without a board the report is skipped, but the view still switches.
    if (LevelBoard* board = panelScript.Get()) board->PostGameOver();
    canRevivePanel->SetActive(false);
    noRevivePanel->SetActive(true);
}

void PlayerDiedPageSc::ReviveBtnClick() {
    if (LevelBoard* board = panelScript.Get()) board->ReviveBtnClick();
}

void PlayerDiedPageSc::BackHome() {
    if (LevelBoard* board = panelScript.Get()) board->Back2Home("", 0);
}

}  // namespace ts
