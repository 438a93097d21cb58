/*
 * Passes levels on to the board and runs the in-level settings panel. LoadLevel goes through one
 * loader shared by all instances and set by SetLevelLoader, so this code needs no board class.
 * Update turns the Escape key into OnSettingBtnClick.
 */
#include "app/GameSceneInit.h"

#include <string>

#include "app/GameControl.h"
#include "app/SceneUtils.h"
#include "engine/Log.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"

namespace ts {

namespace {
GameSceneInit::LevelLoader& InstalledLevelLoader() {
    // Built on first use, so a loader can be installed during static initialisation of another
    // source file, whatever the order.
    static GameSceneInit::LevelLoader loader;
    return loader;
}
}  // namespace

void GameSceneInit::SetLevelLoader(LevelLoader loader) {
    InstalledLevelLoader() = std::move(loader);
}

void GameSceneInit::LoadLevel(int level) {
    GameObject* panel = GamingLevelPanel.Get();
    const LevelLoader& loader = InstalledLevelLoader();
    if (!panel || !loader) {
        // FIXME: the board (PanelScript.LoadLevelData) installs the loader when it lands.
        Log::Warning("GameSceneInit: no board to load level " + std::to_string(level));
        return;
    }
    loader(*panel, level);
}

void GameSceneInit::OnEnable() {
    // Hides the panel at once, without the close animation, so the page comes up with its settings
    // closed.
    if (GameObject* panel = SettingPanel.Get(); panel && panel->activeSelf()) panel->SetActive(false);
}

void GameSceneInit::OnSettingBtnClick() {
    GameObject* panel = SettingPanel.Get();
    if (!panel) return;
    if (panel->activeSelf()) {
        // The object stays active here: hiding it now would cut the close animation short.
        if (auto* animator = panel->GetComponent<Animator>()) animator->SetTrigger("ClosePanel");
        return;
    }
    panel->SetActive(true);
    if (auto* animator = panel->GetComponent<Animator>()) animator->SetTrigger("OpenPanel");
}

void GameSceneInit::Update() {
    if (!engine().input().GetKeyDown(Key::Escape)) return;
    if (engine().FindWithTag(Tags::TextDialog)) return;
    // Behind a running loading screen the panel would open unseen.
    if (GameControl* control = SceneUtils::GetGameController()) {
        if (LoadingControl* loading = control->GetLoadingControl(); loading && loading->OnRunning) return;
    }
    OnSettingBtnClick();
}

}  // namespace ts
