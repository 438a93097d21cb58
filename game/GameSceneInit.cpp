/*
 * Passes levels to the board and toggles the in-level settings panel. LoadLevel looks up the
 * LevelBoard below GamingLevelPanel on each call, while Update sends the Escape key through the
 * same OnSettingBtnClick that the button uses.
 */
#include "game/GameSceneInit.h"

#include <string>

#include "engine/Log.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "game/GameRoutes.h"
#include "game/dialogs/LevelBoard.h"

namespace ts {

void GameSceneInit::LoadLevel(int level) {
    LevelBoard* board = GamingLevelPanel->GetComponentInChildren<LevelBoard>(Inactive::Include);
    if (!board) {
        Log::Warning("GameSceneInit: no board to load level " + std::to_string(level));
        return;
    }
    board->LoadLevelData(level);
}

void GameSceneInit::OnEnable() {
    // A panel left open when the page was hidden is switched off at once, without its close
    // animation.
    if (GameObject* panel = SettingPanel.Get(); panel && panel->activeSelf()) panel->SetActive(false);
}

void GameSceneInit::OnSettingBtnClick() {
    GameObject* panel = SettingPanel.Get();
    if (!panel) return;
    if (panel->activeSelf()) {
        // The panel stays active while it closes, so another press during that time sends
        // ClosePanel again instead of reopening it.
        if (auto* animator = panel->GetComponent<Animator>()) animator->SetTrigger("ClosePanel");
        return;
    }
    panel->SetActive(true);
    if (auto* animator = panel->GetComponent<Animator>()) animator->SetTrigger("OpenPanel");
}

void GameSceneInit::Update() {
    if (!engine().input().GetKeyDown(Key::Escape)) return;
    // An open text dialog keeps the key for itself.
    if (engine().FindWithTag("TextDialog")) return;
    // Behind a running loading screen the panel would open unseen.
    if (const GameRoutes* routes = engine().services().Find<GameRoutes>();
        routes && routes->IsLoadingRunning())
        return;
    OnSettingBtnClick();
}

}  // namespace ts
