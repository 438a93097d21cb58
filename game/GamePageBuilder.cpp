#include "game/GamePageBuilder.h"

#include <string>

#include "core/LangConst.h"
#include "engine/core/EngineComponents.h"
#include "engine/graphics/GraphicsRegistration.h"
#include "engine/graphics/Text.h"
#include "engine/resources/Resources.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/UIRegistration.h"
#include "game/BagPanelScript.h"
#include "game/ClearIconSc.h"
#include "game/GameComponents.h"
#include "game/GetPropDialogScript.h"
#include "game/NumberConerSc.h"
#include "game/PanelScript.h"
#include "game/SellPanelScript.h"

namespace ts {

namespace {

GameObject* MakeCanvas(Scene& scene, const char* name, int sortingOrder) {
    GameObject* object = scene.CreateGameObject(name);
    object->SetTag(name);
    auto* canvas = object->AddComponent<Canvas>();
    canvas->SetReferenceResolution(GamePageBuilder::kReferenceWidth, GamePageBuilder::kReferenceHeight);
    canvas->SetMatchWidthOrHeight(1.0f);
    canvas->sortingOrder = sortingOrder;
    object->AddComponent<GraphicRaycaster>();
    return object;
}

}  // namespace

void GamePageBuilder::RegisterComponents() {
    static const bool registered = [] {
        ComponentRegistry& registry = ComponentRegistry::Global();
        RegisterEngineComponents(registry);
        RegisterUIComponents(registry);
        RegisterGraphicsComponents(registry);
        RegisterGameComponents(registry);
        return true;
    }();
    (void)registered;
}

GamePage GamePageBuilder::Build(Scene& scene, const GamePageOptions& options) {
    RegisterComponents();
    GamePage page;
    page.canvas = MakeCanvas(scene, "UICanvas", 0);
    page.dialogCanvas = MakeCanvas(scene, "DialogCanvas", 1000);
    page.loadingCanvas = MakeCanvas(scene, "LoadingCanvas", 1100);
    scene.CreateGameObject("EventSystem")->AddComponent<EventSystem>();

    GameObject* root = Resources::Instantiate(kGamePage, page.canvas);
    GameObject* boardObject = root ? root->Find("Panel") : nullptr;
    if (!boardObject) return page;
    page.page = root;
    page.board = boardObject->GetComponent<PanelScript>();
    page.tray = root->Find("SellPanel")->GetComponent<SellPanelScript>();
    page.bag = root->Find("BagPanel")->GetComponent<BagPanelScript>();
    page.tray->panelScript = page.board;
    page.tray->bagPanelScript = page.bag;

    // Stretched across the canvas less fixed margins, so a wider screen widens the board.
    RectTransform* boardRect = boardObject->rectTransform();
    boardRect->SetSizeDelta({options.boardWidth - kReferenceWidth, boardRect->sizeDelta().y});
    if (GameObject* title = root->Find("LevelTitle"))
        if (auto* label = title->GetComponent<Text>())
            label->SetText(FormatText(LangConst::GetValue("10096"), std::to_string(page.board->GameLevel)));
    return page;
}

GameObject* GamePageBuilder::CreateTile(GameObject* parent) {
    return Resources::Instantiate(kTile, parent);
}

GameObject* GamePageBuilder::CreateClearIconSlot(GameObject* parent) {
    return Resources::Instantiate(ClearIconSc::kTemplate, parent);
}

GameObject* GamePageBuilder::CreateGetPropPanel(GameObject* parent) {
    return Resources::Instantiate(GetPropDialogScript::kTemplate, parent);
}

}  // namespace ts
