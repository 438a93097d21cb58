/*
 * Leaves the login scene and switches the app language through whichever service or manager is
 * present, with a fallback when there is none.
 */
#include "account/LoginScene.h"

#include "core/ConstantField.h"
#include "core/GameManagerle.h"
#include "core/UserUtils.h"
#include "engine/Log.h"
#include "engine/core/Engine.h"

namespace ts::LoginScene {

void LoadMainScene(Engine& engine) {
    // The changer counts only when its load callback is set; one found without it also falls
    // through to the engine.
    if (const auto* changer = engine.services().Find<SceneChanger>(); changer && changer->load)
        changer->load(ConstantField::Scene_GameHome);
    else
        engine.LoadScene(std::string(ConstantField::Scene_GameHome));
}

void SwitchLanguage(const std::string& languageType) {
    Log::Info("切换语言 -> " + languageType);
    if (GameManagerle* manager = GetGameManagerle())
        manager->ChangeLanguage(languageType);
    else
        Log::Warning("login scene: no language manager to switch to " + languageType);
}

}  // namespace ts::LoginScene
