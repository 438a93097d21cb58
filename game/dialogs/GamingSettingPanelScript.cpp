/*
 * Runs the in-play settings popup: Start fills three sound and vibration switches from the stored
 * settings, and each tap saves the new value. Leaving the play goes from ShowRealExitDialog
 * through OverGame, which closes the popup before it ends the game on the board.
 */
#include "game/dialogs/GamingSettingPanelScript.h"

#include <string>

#include "core/LangConst.h"
#include "engine/anim/Animator.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/widgets/Button.h"
#include "game/dialogs/CheckButtonScript.h"
#include "game/dialogs/InLevelDialogs.h"
#include "game/dialogs/LevelBoard.h"
#include "ui/ControlUtils.h"
#include "ui/PopupAnimations.h"

namespace ts {

namespace {
// The switch's script: the bound one, else the one on its object.
CheckButtonScript* SwitchOf(const Ref<CheckButtonScript>& script, const Ref<GameObject>& object) {
    if (CheckButtonScript* s = script.Get()) return s;
    GameObject* o = object.Get();
    return o ? o->GetComponent<CheckButtonScript>() : nullptr;
}
}  // namespace

void GamingSettingPanelScript::Awake() {
    EnsurePopupAnimator(*gameObject(), DialogAnimatorController());
}

void GamingSettingPanelScript::Start() {
    if (CheckButtonScript* s = SwitchOf(UiMusicBtnScript, UiMusicCheckButton)) {
        // SetChecked does not call `action`, so showing the stored value does not save it again.
        s->SetChecked(ControlUtils::IsUiMusicEnable());
        s->action = [](bool state) { ControlUtils::SaveUiMusicEnable(state); };
    }
    if (CheckButtonScript* s = SwitchOf(BgMusicBtnScript, BgMusicCheckButton)) {
        s->SetChecked(ControlUtils::IsBgMusicEnable());
        s->action = [this](bool state) {
            ControlUtils::SaveBgMusicEnable(state);
            // Saving alone would not reach the board in play, so the change is passed on to it as
            // well.
            if (LevelBoard* board = panelScript.Get()) board->SetBackgroundMusic(state);
        };
    }
    if (CheckButtonScript* s = SwitchOf(VibrateBtnScript, VibrateCheckButton)) {
        s->SetChecked(ControlUtils::IsVibrateEnable());
        s->action = [](bool state) { ControlUtils::SaveVibrateEnable(state); };
    }
}

void GamingSettingPanelScript::HideSettingPanel() {
    if (!gameObject()->activeInHierarchy()) return;
    // The closing animation leaves the panel active until OnCloseAnimationRunEnd. Without a
    // controller no animation could report its end, so the panel is switched off directly.
    if (auto* animator = GetComponent<Animator>(); animator && animator->controller())
        animator->SetTrigger("ClosePanel");
    else
        gameObject()->SetActive(false);
}

void GamingSettingPanelScript::OnCloseAnimationRunEnd() {
    gameObject()->SetActive(false);
}

void GamingSettingPanelScript::ShowRealExitDialog() {
    LevelBoard* board = panelScript.Get();
    // The extra text appears only while a revive is still possible; with no board it is empty.
    const std::string text = board && board->CanRevive() ? LangConst::GetValue("10218") : std::string();
    PauseMenu::Show(
        text,
        [self = Ref<GamingSettingPanelScript>(this)](bool quit) {
            // The dialog may outlast this panel, hence the Ref check.
            if (quit && self) self->OverGame();
        },
        "DialogCanvas");
}

void GamingSettingPanelScript::OverGame() {
    HideSettingPanel();
    LevelBoard* board = panelScript.Get();
    if (!board) return;
    board->PostGameOver();
    board->Back2Home("", 0);
}

}  // namespace ts
