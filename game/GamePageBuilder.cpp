/*
 * Assembles the game page from templates and wires its parts together. BuildPage comes first: it
 * registers the component types, instantiates the page and links the tray to the board and the
 * bag. AttachLevelPanels then takes that same GamePage, adds the panels a level needs, points
 * board and panels at each other and hides all but the balance display. The small Create functions
 * instantiate single templates for other code to place.
 */
#include "game/GamePageBuilder.h"

#include <string>

#include "core/LangConst.h"
#include "engine/Log.h"
#include "engine/core/EngineComponents.h"
#include "engine/graphics/GraphicsRegistration.h"
#include "engine/graphics/Text.h"
#include "engine/resources/Resources.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/UIRegistration.h"
#include "engine/widgets/WidgetRegistration.h"
#include "game/BagPanelScript.h"
#include "game/ClearIconSc.h"
#include "game/GameComponents.h"
#include "game/GetPropDialogScript.h"
#include "game/LevelScreenLayout.h"
#include "game/NumberConerSc.h"
#include "game/PanelScript.h"
#include "game/SellPanelScript.h"
#include "game/balance/CtrlDiamondBalanceSc.h"
#include "game/dialogs/GamingSettingPanelScript.h"
#include "game/dialogs/LevelDialogs.h"
#include "game/dialogs/PassGamePageScript.h"
#include "game/dialogs/PlayerDiedPageSc.h"
#include "ui/SortingLayers.h"
#include "ui/UiKit.h"

namespace ts {

void GamePageBuilder::RegisterComponents() {
    // A function-local static runs its initialiser once, so this can be called before every build
    // and later calls do nothing.
    static const bool registered = [] {
        ComponentRegistry& registry = ComponentRegistry::Global();
        RegisterEngineComponents(registry);
        RegisterUIComponents(registry);
        RegisterGraphicsComponents(registry);
        RegisterWidgetComponents(registry);
        RegisterUiKit(registry);
        RegisterLevelDialogs(registry);
        RegisterGameComponents(registry);
        return true;
    }();
    (void)registered;
}

GamePage GamePageBuilder::BuildPage(GameObject* parent, const GamePageOptions& options) {
    // Has to come before Instantiate, since the templates name components that the registry must
    // know.
    RegisterComponents();
    GamePage page;
    GameObject* root = Resources::Instantiate(kGamePage, parent);
    GameObject* boardObject = root ? root->Find("Panel") : nullptr;
    // The caller gets a page whose members are all null, so testing page.board is enough to notice
    // the failure.
    if (!boardObject) return page;
    page.page = root;
    page.board = boardObject->GetComponent<PanelScript>();
    page.tray = root->Find("SellPanel")->GetComponent<SellPanelScript>();
    page.bag = root->Find("BagPanel")->GetComponent<BagPanelScript>();
    // The tray gets its links here, since its template is not asked for the board or the bag.
    page.tray->panelScript = page.board;
    page.tray->bagPanelScript = page.bag;

    if (auto* layout = root->GetComponent<LevelScreenLayout>()) {
        // The width must be set before Apply, which lays the page out with it; 0 leaves the size
        // to the page.
        layout->boardWidth = options.boardWidth;
        layout->Apply();
    }
    // The title is optional. It shows the level the board holds at this moment, not one loaded
    // later.
    if (GameObject* title = root->Find("LevelTitle"))
        if (auto* label = title->GetComponent<Text>())
            label->SetText(FormatText(LangConst::GetValue("10096"), std::to_string(page.board->GameLevel)));
    return page;
}

bool GamePageBuilder::AttachLevelPanels(GamePage& page) {
    // Needs a page that BuildPage completed; otherwise nothing is created.
    if (!page.page || !page.board) return false;
    PanelScript* board = page.board;
    auto make = [&](const char* path) {
        GameObject* object = Resources::Instantiate(path, page.page);
        if (!object) Log::Error(std::string("GamePageBuilder: no template \"") + path + "\"");
        return object;
    };
    // Only the balance display is reused when present. The other three are made anew on each call,
    // so a second call on the same page would add another set.
    if (!page.balance) page.balance = make("Prefer/Slot/闯关界面/余额/DiamondBalance");
    page.passPage = make("Prefer/Slot/闯关界面/通关页面/PassGamePage");
    page.gameOverPanel = make("Prefer/Slot/闯关界面/失败页面/GameOverPanel");
    page.settingPanel = make("Prefer/Slot/闯关界面/设置面板/GamingSettingPanel");
    // Tested after all four attempts, so that each missing template gets its own log line, and
    // before the wiring below dereferences the panels.
    if (!page.balance || !page.passPage || !page.gameOverPanel || !page.settingPanel) return false;
    // Tiles sort by their layer on canvases of their own; the panels over the board sort above
    // every layer a layout can have.
    for (GameObject* panel : {page.passPage, page.gameOverPanel, page.settingPanel}) {
        // A canvas or raycaster that the template already carries is reused; only a missing one is
        // added. The sorting values are set either way.
        auto* canvas = panel->GetComponent<Canvas>();
        if (!canvas) canvas = panel->AddComponent<Canvas>();
        canvas->overrideSorting = true;
        canvas->sortingOrder = kPanelSortingOrder;
        if (!panel->GetComponent<GraphicRaycaster>()) panel->AddComponent<GraphicRaycaster>();
    }
    board->gamingCanvas = page.page;
    board->ctrlDiamondBalanceSc = page.balance->GetComponent<CtrlDiamondBalanceSc>();
    board->gamePassPage = page.passPage;
    board->gameOverPanel = page.gameOverPanel;
    // A panel without the expected script is still shown and hidden by the board's fields, but
    // gets no link back to the board.
    if (auto* pass = page.passPage->GetComponent<PassGamePageScript>()) pass->panelScript = board;
    if (auto* died = page.gameOverPanel->GetComponent<PlayerDiedPageSc>()) died->panelScript = board;
    if (auto* setting = page.settingPanel->GetComponent<GamingSettingPanelScript>())
        setting->panelScript = board;
    // Without a title object the board's LevelNameText is left as it was.
    if (GameObject* title = page.page->Find("LevelTitle")) board->LevelNameText = title->GetComponent<Text>();
    // The board, or GameSceneInit for the settings panel, holds the reference through which a
    // hidden panel can be activated later.
    page.passPage->SetActive(false);
    page.gameOverPanel->SetActive(false);
    page.settingPanel->SetActive(false);
    return true;
}

GameObject* GamePageBuilder::CreateTile(GameObject* parent) {
    return Resources::Instantiate(kTile, parent);
}

// The effect arrives inactive; ClearIconSc::Show places and activates it.
GameObject* GamePageBuilder::CreateClearIconSlot(GameObject* parent) {
    return Resources::Instantiate(ClearIconSc::kTemplate, parent);
}

GameObject* GamePageBuilder::CreateGetPropPanel(GameObject* parent) {
    return Resources::Instantiate(GetPropDialogScript::kTemplate, parent);
}

}  // namespace ts
