#include "game/GameComponents.h"

#include "app/GameSceneInit.h"
#include "engine/graphics/GraphicsRegistration.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Text.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/CanvasGroup.h"
#include "game/BagPanelScript.h"
#include "game/ClearIconSc.h"
#include "game/GameBoardHost.h"
#include "game/GameSettingButton.h"
#include "game/GetPropDialogScript.h"
#include "game/ItemSlotScript.h"
#include "game/LevelScreenLayout.h"
#include "game/NumberConerSc.h"
#include "game/PanelScript.h"
#include "game/PressTarget.h"
#include "game/SellPanelScript.h"
#include "game/balance/CtrlDiamondBalanceSc.h"

namespace ts {

void RegisterGameComponents(ComponentRegistry& registry) {
    // The game page hands its levels to the board.
    GameSceneInit::SetLevelLoader([](GameObject& gamingLevelPanel, int level) {
        if (auto* board = gamingLevelPanel.GetComponentInChildren<PanelScript>(Inactive::Include))
            board->LoadLevelData(level);
    });
    registry.Register<ItemSlotScript>("ItemSlotScript")
        .Field("icon", &ItemSlotScript::icon)
        .Field("background", &ItemSlotScript::background)
        .Field("faceSprite", &ItemSlotScript::faceSprite)
        .Field("backSprite", &ItemSlotScript::backSprite)
        .Field("noTopColorR", &ItemSlotScript::noTopColorR)
        .Field("onTopColorR", &ItemSlotScript::onTopColorR)
        .Field("noTopColorG", &ItemSlotScript::noTopColorG)
        .Field("onTopColorG", &ItemSlotScript::onTopColorG)
        .Field("noTopColorB", &ItemSlotScript::noTopColorB)
        .Field("onTopColorB", &ItemSlotScript::onTopColorB);
    registry.Register<PanelScript>("PanelScript")
        .Field("UpsetBtn", &PanelScript::UpsetBtn)
        .Field("RevokeBtn", &PanelScript::RevokeBtn)
        .Field("MoveOutBtn", &PanelScript::MoveOutBtn)
        .Field("UpsetNumber", &PanelScript::UpsetNumber)
        .Field("RevokeNumber", &PanelScript::RevokeNumber)
        .Field("MoveOutNumber", &PanelScript::MoveOutNumber)
        .Field("unEnableColor", &PanelScript::unEnableColor)
        .Field("sellPanelScript", &PanelScript::sellPanelScript)
        .Field("bagPanelScript", &PanelScript::bagPanelScript)
        .Field("fadeGroup", &PanelScript::fadeGroup)
        .Field("itemSlot", &PanelScript::itemSlot)
        .Field("iconLevel2", &PanelScript::iconLevel2)
        .Field("templateSprites", &PanelScript::templateSprites)
        .Field("gamingCanvas", &PanelScript::gamingCanvas)
        .Field("gameOverPanel", &PanelScript::gameOverPanel)
        .Field("gamePassPage", &PanelScript::gamePassPage)
        .Field("ctrlDiamondBalanceSc", &PanelScript::ctrlDiamondBalanceSc)
        .Field("LevelNameText", &PanelScript::LevelNameText)
        .Field("LevelBonusText", &PanelScript::LevelBonusText)
        .Field("victoryAudio", &PanelScript::victoryAudio)
        .Field("gameOverAudio", &PanelScript::gameOverAudio);
    registry.Register<GameBoardHost>("GameBoardHost").Field("boardWidth", &GameBoardHost::boardWidth);
    registry.Register<SellPanelScript>("SellPanelScript")
        .Field("BagPanel", &SellPanelScript::BagPanel)
        .Field("panels", &SellPanelScript::panels)
        .Field("BagDulSlotY", &SellPanelScript::BagDulSlotY);
    registry.Register<BagPanelScript>("BagPanelScript").Field("pagsSlot", &BagPanelScript::pagsSlot);
    registry.Register<NumberConerSc>("NumberConerSc")
        .Field("text", &NumberConerSc::text)
        .Field("number", &NumberConerSc::number);
    registry.Register<GetPropDialogScript>("GetPropDialogScript")
        .Field("titleText", &GetPropDialogScript::titleText)
        .Field("propAmount", &GetPropDialogScript::propAmount)
        .Field("contentText", &GetPropDialogScript::contentText)
        .Field("iconView", &GetPropDialogScript::iconView)
        .Field("panel", &GetPropDialogScript::panel)
        .Field("group", &GetPropDialogScript::group)
        .Field("buyButton", &GetPropDialogScript::buyButton)
        .Field("cancelButton", &GetPropDialogScript::cancelButton)
        .Handler("ActionBuy", &GetPropDialogScript::ActionBuy)
        .Handler("ActionCancel", &GetPropDialogScript::ActionCancel)
        .Handler("OnOpenAnimationRunEnd", &GetPropDialogScript::OnOpenAnimationRunEnd)
        .Handler("OnCloseAnimationRunEnd", &GetPropDialogScript::OnCloseAnimationRunEnd);
    registry.Register<ClearIconSc>("ClearIconSc")
        .Handler("OnAnimationRunEnd", &ClearIconSc::OnAnimationRunEnd);
    registry.Register<PressTarget>("PressTarget");
    LevelScreenLayout::Register(registry);
    GameSettingButton::Register(registry);
}

}  // namespace ts
