#pragma once
// Scene: a tree of objects loaded together. The engine owns its scenes; a scene owns its root
// objects (children of a hidden root that has an empty rect at the origin, so a root object's
// local space is world space). Unloading a scene destroys every object in it at the end of the frame.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/GameObject.h"

namespace ts {

class Engine;

class Scene {
public:
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    Engine& engine() const { return *engine_; }

    // A new active root object, placed last.
    GameObject* CreateGameObject(std::string name);
    std::span<const std::unique_ptr<GameObject>> rootObjects() const;
    size_t rootCount() const;

    // The first active object with the tag (depth first, roots in order), or null.
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    void FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) const;
    // An active object by name, or by a path of names from a root when the text contains '/'
    // ("Canvas/Panel/Title"; a leading '/' is allowed). Null when not found.
    GameObject* Find(std::string_view nameOrPath) const;

    // Marks the scene for unloading at the end of the frame.
    void Unload();
    bool isUnloading() const { return unloading_; }

private:
    friend class Engine;
    friend class GameObject;
    friend class RectTransform;

    Scene(Engine& engine, std::string name);

    Engine* engine_;
    std::string name_;
    std::unique_ptr<GameObject> root_;
    bool unloading_ = false;
};

}  // namespace ts
