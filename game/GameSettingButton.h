#pragma once
// GameSettingButton: the level screen's settings button. A press goes to the game page that owns
// the in-level settings panel (GameSceneInit above the page), which opens it or starts closing it
// as the back key does. A page with no game page above it (a stand-in scene) logs the press.

#include "engine/scene/Component.h"
#include "engine/scene/ComponentDeclaration.h"

namespace ts {

class GameSettingButton final : public Component {
public:
    void OnSettingBtnClick();

    TS_COMPONENT(GameSettingButton, Component)
    TS_HANDLERS(OnSettingBtnClick)
};

}  // namespace ts
