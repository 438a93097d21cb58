/*
 * Passes a settings press to a GameSceneInit found among the parents, inactive ones included, and
 * logs a warning when there is none.
 */
#include "game/GameSettingButton.h"

#include "engine/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/GameSceneInit.h"

namespace ts {

void GameSettingButton::OnSettingBtnClick() {
    if (auto* page = gameObject()->GetComponentInParent<GameSceneInit>(Inactive::Include)) {
        page->OnSettingBtnClick();
        return;
    }
    Log::Warning("GameSettingButton: no game page above the settings button");
}

}  // namespace ts
