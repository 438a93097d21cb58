/*
 * Hands one optional value from a leaving scene to the arriving one: ToNewScene stores it and then
 * asks the current engine to load, and ReadSceneData takes it out again.
 */
#include "app/SceneMgr.h"

#include "engine/Log.h"
#include "engine/core/Engine.h"

namespace ts {

SceneMgr& SceneMgr::instanse() {
    static SceneMgr ins;
    return ins;
}

void SceneMgr::ToNewScene(std::string sceneName, std::optional<SceneData> param) {
    // Stored before the engine check, so data stays behind when no engine exists.
    WriteSceneData(std::move(param));
    Engine* engine = Engine::Current();
    if (!engine) {
        Log::Error("SceneMgr: no engine to load scene " + sceneName);
        return;
    }
    engine->LoadScene(std::move(sceneName));
}

void SceneMgr::WriteSceneData(std::optional<SceneData> data) {
    if (sceneOneshotData) Log::Error("切换数据不为空，上一次切换场景的数据没有被读取");
    sceneOneshotData = std::move(data);
}

std::optional<SceneData> SceneMgr::ReadSceneData() {
    // The exchange leaves the member empty; a plain move would leave it engaged, and the next
    // write would log an error.
    return std::exchange(sceneOneshotData, std::nullopt);
}

}  // namespace ts
