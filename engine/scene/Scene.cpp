/*
 * Keeps every object of a scene in one tree under a hidden root and answers lookups by walking
 * that tree depth first. Creating, listing and counting top-level objects are forwarded to the
 * root's children. Tag and name lookups start at those children, so the hidden root never matches,
 * and an inactive object hides its whole subtree.
 */
#include "engine/scene/Scene.h"

#include "engine/core/Engine.h"
#include "engine/scene/RectTransform.h"

namespace ts {

Scene::Scene(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {
    root_ = std::make_unique<GameObject>(GameObject::Key{}, this, "");
    root_->activeInHierarchy_ = true;
    root_->rect_->SetSizeDelta(Vector2::Zero());
    root_->rect_->SetPivot(Vector2::Zero());
}

Scene::~Scene() = default;

GameObject* Scene::CreateGameObject(std::string name) {
    return root_->AddChild(std::move(name));
}

std::span<const std::unique_ptr<GameObject>> Scene::rootObjects() const {
    return root_->children();
}

size_t Scene::rootCount() const {
    return root_->childCount();
}

namespace {

GameObject* FindTagged(GameObject* at, std::string_view tag) {
    // Ends the descent here: nothing below an inactive object is active in the hierarchy.
    if (!at->activeInHierarchy()) return nullptr;
    if (at->CompareTag(tag)) return at;
    for (const auto& child : at->children())
        if (GameObject* found = FindTagged(child.get(), tag)) return found;
    return nullptr;
}

// Appends in preorder, so a tagged parent comes before its tagged children.
void CollectTagged(GameObject* at, std::string_view tag, std::vector<GameObject*>& out) {
    if (!at->activeInHierarchy()) return;
    if (at->CompareTag(tag)) out.push_back(at);
    for (const auto& child : at->children()) CollectTagged(child.get(), tag, out);
}

GameObject* FindNamed(GameObject* at, std::string_view name) {
    if (!at->activeInHierarchy()) return nullptr;
    if (at->name() == name) return at;
    for (const auto& child : at->children())
        if (GameObject* found = FindNamed(child.get(), name)) return found;
    return nullptr;
}

}  // namespace

GameObject* Scene::FindWithTag(std::string_view tag) const {
    for (const auto& root : rootObjects())
        if (GameObject* found = FindTagged(root.get(), tag)) return found;
    return nullptr;
}

std::vector<GameObject*> Scene::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    FindGameObjectsWithTag(tag, out);
    return out;
}

// Appends without clearing, so a caller that reuses a vector must empty it first.
void Scene::FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
    for (const auto& root : rootObjects()) CollectTagged(root.get(), tag, out);
}

GameObject* Scene::Find(std::string_view nameOrPath) const {
    // Without a slash the name matches at any depth: "Title" finds Canvas/Panel/Title, while a
    // path has to start at a root object.
    if (nameOrPath.find('/') == std::string_view::npos) {
        for (const auto& root : rootObjects())
            if (GameObject* found = FindNamed(root.get(), nameOrPath)) return found;
        return nullptr;
    }
    GameObject* found = root_->Find(nameOrPath);
    // The path walk can end on an inactive object, which becomes null; no second object with the
    // same path is tried.
    return found && found != root_.get() && found->activeInHierarchy() ? found : nullptr;
}

// Only raises the flag; the objects stay in place and the lookups still find them until the scene
// is destroyed.
void Scene::Unload() {
    unloading_ = true;
}

}  // namespace ts
