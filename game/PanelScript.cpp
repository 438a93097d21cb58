/*
 * Drives a play from the board's side by calling its parts in a fixed order. Start wires the
 * buttons and the balance display, LoadLevelData resets the props and the game-over panel before
 * the requests part starts the play, and RestartCurLevel clears the old play and loads the stored
 * GameLevel again. Between OnEnable and OnDisable the board also listens for screen size changes.
 */
#include "game/PanelScript.h"

#include "core/LangConst.h"
#include "engine/core/Engine.h"
#include "engine/graphics/Text.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UISystem.h"
#include "game/GameRoutes.h"
#include "game/NumberConerSc.h"
#include "game/balance/CtrlDiamondBalanceSc.h"
#include "game/dialogs/PlayerDiedPageSc.h"

namespace ts {

PanelScript::PanelScript()
    : tiles_(*this), props_(*this), feedback_(*this), requests_(*this), outcome_(*this) {}

void PanelScript::Awake() {
    // The tap throttle is shared by all tiles; a new board starts without a recent tap.
    ItemSlotScript::lastClickTime = -1.0e9f;
}

void PanelScript::Start() {
    props_.BindButtons();
    props_.ShowAvailability();
    if (CtrlDiamondBalanceSc* display = ctrlDiamondBalanceSc.Get()) {
        // The display keeps this callback, so it holds a Ref and does nothing once the board is
        // gone.
        display->onRefreshPressed = [self = Ref<PanelScript>(this)] {
            if (self) self->RefreshMoneyCLick();
        };
    }
}

void PanelScript::OnEnable() {
    if (UISystem* ui = UISystem::Of(engine()))
        screenListener_ = ui->AddScreenSizeListener([this](int, int) { IsViewSizeChanged(); }, this);
}

void PanelScript::OnDisable() {
    if (UISystem* ui = UISystem::Of(engine()); ui && screenListener_)
        ui->RemoveScreenSizeListener(screenListener_);
    // Zero stands for no listener, so a repeated disable removes nothing.
    screenListener_ = 0;
}

void PanelScript::ClearLevelData() {
    tiles_.Clear();
    outcome_.Restart();
}

void PanelScript::LoadLevelData(int level) {
    if (Text* title = LevelNameText.Get())
        title->SetText(FormatText(LangConst::GetValue("10096"), std::to_string(level)));
    if (Text* bonus = LevelBonusText.Get()) bonus->SetText("");  // until this level's information arrives
    props_.ResetForPlay();
    if (GameObject* panel = gameOverPanel.Get()) {
        panel->SetActive(false);
        if (auto* died = panel->GetComponent<PlayerDiedPageSc>()) died->SetCurLevelNumber(level);
    }
    GameLevel = level;
    requests_.StartPlay(level);
}

// Clearing comes first because LoadLevelData does not call ClearLevelData itself.
void PanelScript::RestartCurLevel() {
    feedback_.ShowLoading(true);
    ClearLevelData();
    LoadLevelData(GameLevel);
    if (GameRoutes* routes = outcome_.Routes()) routes->ResumeBgMusic();
}

}  // namespace ts
