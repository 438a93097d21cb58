/*
 * Looks up scene objects by tag through the current engine and takes the wanted component from
 * them. Nothing is cached here, so each call searches again, and a missing object or component
 * comes back as null.
 */
#include "app/SceneUtils.h"

#include "app/GameControl.h"
#include "app/PageManager.h"
#include "core/GameManagerle.h"
#include "engine/core/Engine.h"

namespace ts {

GameObject* SceneUtils::FindWithTag(std::string_view tag) {
    Engine* engine = Engine::Current();
    // Having no current engine also gives null, which the getters below pass on.
    return engine ? engine->FindWithTag(tag) : nullptr;
}

GameControl* SceneUtils::GetGameController() {
    GameObject* object = FindWithTag(Tags::GameController);
    return object ? object->GetComponent<GameControl>() : nullptr;
}

PageManager* SceneUtils::GetPageManager() {
    GameObject* object = FindWithTag(Tags::PagerManager);
    return object ? object->GetComponent<PageManager>() : nullptr;
}

GameObject* SceneUtils::GetGameMainUICanvas() {
    return FindWithTag(Tags::UICanvas);
}

GameManagerle* SceneUtils::GetGameManagerle() {
    GameObject* object = FindWithTag(Tags::LanguageManager);
    return object ? object->GetComponent<GameManagerle>() : nullptr;
}

}  // namespace ts
