/*
 * Builds the game page and its level panels below its own object on Awake, then passes the
 * settings panel to a GameSceneInit found further up.
 */
#include "game/GameBoardHost.h"

#include "engine/Log.h"
#include "engine/scene/GameObject.h"
#include "game/GameSceneInit.h"
#include "game/PanelScript.h"

namespace ts {

void GameBoardHost::Awake() {
    // A board already below this object, even an inactive one, is kept instead of building a
    // second.
    if (gameObject()->GetComponentInChildren<PanelScript>(Inactive::Include)) return;
    page_ = GamePageBuilder::BuildPage(gameObject(), GamePageOptions{.boardWidth = boardWidth});
    if (!page_.board || !GamePageBuilder::AttachLevelPanels(page_)) {
        Log::Error("GameBoardHost: the game page's templates did not load");
        return;
    }
    if (auto* game = gameObject()->GetComponentInParent<GameSceneInit>(Inactive::Include))
        game->SettingPanel = page_.settingPanel;
}

}  // namespace ts
