/*
 * Adds the level page template below a main scene's GamingLevelPanel and wires its parts together.
 * Update runs on the persistent host made by Install, notices a change of active scene, finds the
 * GameSceneInit there and hands its panel to Mount. Mount collects board, tray and bag into a
 * GamePage and passes it to GamePageBuilder::AttachLevelPanels, whose answer becomes its own.
 */
#include "app/GamePageMount.h"

#include "app/GameControl.h"
#include "app/GameSceneInit.h"
#include "app/SceneUtils.h"
#include "engine/Log.h"
#include "engine/core/Engine.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/BagPanelScript.h"
#include "game/GamePageBuilder.h"
#include "game/PanelScript.h"
#include "game/SellPanelScript.h"

namespace ts {

void GamePageMount::Install(Engine& engine) {
    GameObject* host = engine.persistentScene().CreateGameObject("GamePageMount");
    host->AddComponent<GamePageMount>();
}

bool GamePageMount::Mount(GameObject& gamingLevelPanel) {
    // Inactive objects count too, so a hidden board is still found and a second call adds no
    // second page.
    if (gamingLevelPanel.GetComponentInChildren<PanelScript>(Inactive::Include)) return true;
    GameObject* root = Resources::Instantiate(GamePageBuilder::kGamePage, &gamingLevelPanel);
    GameObject* boardObject = root ? root->Find("Panel") : nullptr;
    GameObject* trayObject = root ? root->Find("SellPanel") : nullptr;
    GameObject* bagObject = root ? root->Find("BagPanel") : nullptr;
    if (!boardObject || !trayObject || !bagObject) {
        Log::Error("GamePageMount: the level page template is missing or broken");
        return false;
    }
    GamePage page;
    page.page = root;
    page.board = boardObject->GetComponent<PanelScript>();
    page.tray = trayObject->GetComponent<SellPanelScript>();
    page.bag = bagObject->GetComponent<BagPanelScript>();
    if (!page.board || !page.tray || !page.bag) {
        Log::Error("GamePageMount: the level page template lacks its board, tray or bag");
        return false;
    }
    page.tray->panelScript = page.board;
    page.tray->bagPanelScript = page.bag;
    return GamePageBuilder::AttachLevelPanels(page);
}

void GamePageMount::Update() {
    const Scene* scene = engine().activeScene();
    if (!scene || scene == checked_) return;
    // Marked before the lookups below, so a scene without a controller is looked at once, not
    // every frame. While no scene is active nothing is marked.
    checked_ = scene;
    GameControl* control = SceneUtils::GetGameController();
    if (!control) return;
    GameSceneInit* init = nullptr;
    // The page manager's gameInitPage wins; the controller's own GamePage object is asked only
    // when that gives nothing.
    if (PageManager* pages = control->GetPageManager()) init = pages->gameInitPage.Get();
    if (!init && control->GamePage) init = control->GamePage->GetComponent<GameSceneInit>();
    if (init && init->GamingLevelPanel) (void)Mount(*init->GamingLevelPanel);
}

}  // namespace ts
