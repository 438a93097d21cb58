/*
 * Connects the engine's scene loading to scene template files and passes load and keep-alive
 * requests on to whichever engine is current.
 */
#include "engine/resources/SceneManager.h"

#include "engine/Log.h"
#include "engine/core/Engine.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Scene.h"

namespace ts {

void SceneManager::Install(Engine& engine, ResourceLibrary* library) {
    // The lambda keeps the raw pointer, so a library passed in must outlive the engine's use of
    // this loader. Null picks the shared library at each load.
    engine.SetSceneLoader([library](Scene& scene) -> Status {
        ResourceLibrary& resources = library ? *library : ResourceLibrary::Shared();
        auto loaded = resources.LoadSceneTemplate(scene.name());
        if (!loaded) return Fail(loaded.error());
        return InstantiateScene(**loaded, scene);
    });
}

void SceneManager::LoadScene(std::string name) {
    Engine* engine = Engine::Current();
    if (!engine) {
        Log::Error("LoadScene " + name + ": no engine");
        return;
    }
    engine->LoadScene(std::move(name));
}

void SceneManager::DontDestroyOnLoad(GameObject* object) {
    if (Engine* engine = Engine::Current()) engine->DontDestroyOnLoad(object);
}

}  // namespace ts
