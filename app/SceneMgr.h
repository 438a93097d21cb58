#pragma once
// SceneMgr: moves the app from one scene to the next, with one-shot data that the leaving scene
// writes and the arriving scene reads once.
//
//     SceneMgr::GetInstanse().ToNewScene("LoginScenes", SceneData{{"register", true}});
//     ...
//     if (auto data = SceneMgr::GetInstanse().ReadSceneData()) { ... }   // none the second time
//
// Keys in use: "toshowthree" (the social sign-in list, from the home page to the login scene)
// and "register" (bool: open the registration form). The instance lives for the whole run; main
// thread only.

#include <optional>
#include <string>

#include "core/SceneData.h"

namespace ts {

class SceneMgr {
public:
    // The single instance, made on first use.
    static SceneMgr& instanse();
    static SceneMgr& GetInstanse() { return instanse(); }

    // Writes `param` as the next scene's data, then loads `sceneName` in place of the current
    // scene (at the end of the frame when called during one).
    void ToNewScene(std::string sceneName, std::optional<SceneData> param);
    // Stores `data` (none too). Data that nobody read is overwritten after an error log.
    void WriteSceneData(std::optional<SceneData> data);
    // The stored data, once: the call clears it.
    std::optional<SceneData> ReadSceneData();

private:
    SceneMgr() = default;

    std::optional<SceneData> sceneOneshotData;
};

}  // namespace ts
