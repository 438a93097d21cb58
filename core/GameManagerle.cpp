/*
 * Broadcasts language changes: the table is switched first, so listeners that look up texts during
 * the notices already find the new language. The notices are static and shared, while the last
 * requested code lives in the manager found by its tag.
 */
#include "core/GameManagerle.h"

#include "core/LangConst.h"
#include "core/UserUtils.h"
#include "engine/core/Engine.h"

namespace ts {

OnLanguageChanged GameManagerle::onLanguageChanged;
OnIconChanged GameManagerle::onIconChanged;

void GameManagerle::ChangeLanguage(const std::string& languageType) {
    lastLanguageType = languageType;
    LangConst::ChangeLanguage(engine(), languageType);
    SetupLanguage();
}

void GameManagerle::SetupLanguage() {
    if (lastLanguageType.empty()) lastLanguageType = UserUtils::GetLanguageSetting();
    // A listener that changes the language here runs a complete nested round; the copy below is
    // taken afterwards, so the icons get the newer code.
    onLanguageChanged.Invoke();
    // A copy: a listener may change the language again.
    const std::string language = lastLanguageType;
    onIconChanged.Invoke(language);
}

GameManagerle* GameManagerle::CreatePersistent(Engine& engine) {
    // A tagged object without this component does not count, and a new one is made.
    if (GameObject* existing = engine.FindWithTag(kTag))
        if (auto* manager = existing->GetComponent<GameManagerle>()) return manager;
    GameObject* object = engine.persistentScene().CreateGameObject(kObjectName);
    object->SetTag(kTag);
    return object->AddComponent<GameManagerle>();
}

GameManagerle* GetGameManagerle() {
    Engine* engine = Engine::Current();
    if (!engine) return nullptr;
    GameObject* object = engine->FindWithTag(GameManagerle::kTag);
    return object ? object->GetComponent<GameManagerle>() : nullptr;
}

}  // namespace ts
