#pragma once
// SceneManager: scenes by name, loaded from their scene files ("GameMainScene" is
// Scenes/GameMainScene.scene.json under the resource folders).
//
// LoadScene replaces the current scene at the end of the frame (at once outside a frame): the
// objects of the old scene are destroyed, objects marked DontDestroyOnLoad live on in the
// engine's persistent scene, and the new scene's objects are built from its file, all of their
// Awake/OnEnable running before any Start. A scene file that cannot be read leaves the new scene
// empty and logs why.

#include <string>

#include "engine/Result.h"

namespace ts {

class Engine;
class GameObject;
class ResourceLibrary;

class SceneManager {
public:
    // Makes `engine` build the scenes it loads from scene files of `library` (the shared one when
    // null). Call once at start-up.
    static void Install(Engine& engine, ResourceLibrary* library = nullptr);

    // Replaces the current scene of the current engine by the named one.
    static void LoadScene(std::string name);
    // Keeps the object (its root) alive across scene loads.
    static void DontDestroyOnLoad(GameObject* object);
};

}  // namespace ts
