#pragma once
// GamingSettingPanelScript: the in-level settings panel: switches for UI sounds, background
// music and vibration, a quit button (with its confirmation) and a close button. The game page
// (GameSceneInit) opens and closes it, by its own button and by the back key; the panel hides
// itself at the end of its close animation.

#include "engine/scene/Component.h"
#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/Ref.h"

namespace ts {

class Button;
class CheckButtonScript;
class ComponentRegistry;
class GameObject;
class LevelBoard;

class GamingSettingPanelScript : public Component {
public:
    Ref<LevelBoard> panelScript;
    Ref<GameObject> UiMusicCheckButton;
    Ref<GameObject> BgMusicCheckButton;
    Ref<GameObject> VibrateCheckButton;
    Ref<CheckButtonScript> UiMusicBtnScript;
    Ref<CheckButtonScript> BgMusicBtnScript;
    Ref<CheckButtonScript> VibrateBtnScript;
    Ref<Button> quitButton;   // ShowRealExitDialog()
    Ref<Button> closeButton;  // HideSettingPanel()

    void HideSettingPanel();
    // The quit confirmation; it warns while a revive is still available.
    void ShowRealExitDialog();
    // Quit confirmed: hide the panel, report the failure and go home.
    void OverGame();
    void OnOpenAnimationRunEnd() {}
    void OnCloseAnimationRunEnd();

    void Awake() override;
    void Start() override;

    TS_COMPONENT(GamingSettingPanelScript, Component)
    TS_REQUIRED(UiMusicCheckButton, BgMusicCheckButton, VibrateCheckButton, UiMusicBtnScript,
                BgMusicBtnScript, VibrateBtnScript, quitButton, closeButton)
    TS_FIELDS(panelScript)
    TS_HANDLERS(HideSettingPanel, ShowRealExitDialog, OverGame, OnOpenAnimationRunEnd, OnCloseAnimationRunEnd)
};

}  // namespace ts
