#pragma once
// LayoutSystem: runs layout groups and content-size fitters in the engine's layout stage.
//
//     LayoutSystem::Install(engine);   // at set-up, next to UISystem::Install
//
// Groups and fitters register themselves while enabled. Layout runs only when something it
// depends on changed: the tree (shape, activity, enabled flags), the screen size, an explicit
// MarkLayoutForRebuild, or what a cheap per-frame check sees — for every registered component
// its settings and rect size, and for the objects it lays out their activity, size and the
// sizes their layout elements and texts ask for. A frame without changes does no layout work
// beyond that check, and no rect is touched.
//
// A rebuild starts at layout roots: the top of each chain of objects with layout groups, shallow
// roots first (see LayoutGroup.h for the passes). A change the check finds rebuilds only the
// roots it touches; a change of the tree or the screen rebuilds every root.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/scene/Ref.h"

namespace ts {

class Component;
class Engine;
class Graphic;
class ILayoutElement;
class LayoutElement;
class GameObject;
class RectTransform;

class LayoutSystem final : public EngineSystem {
public:
    explicit LayoutSystem(Engine& engine);

    // Adds the engine's layout system (between frames, at set-up, like the UI system); groups
    // and fitters enabled before that are picked up. Returns the existing one if installed.
    static LayoutSystem& Install(Engine& engine);
    static LayoutSystem* Of(const Engine& engine);

    void Register(Component* controller);
    void Unregister(Component* controller);
    void MarkDirty() { dirty_ = true; }

    // Lays out everything now (for code that needs positions before the layout stage).
    void Rebuild();

    // How many rebuilds ran (tests check that an unchanged frame does none).
    int rebuildCount() const { return rebuilds_; }

    void Layout(Engine& engine) override;
    void Shutdown(Engine& engine) override;

private:
    // What the per-frame check reads, gathered once per shape of the tree: the enabled
    // controllers, and for each object they lay out its layout elements and texts. Raw pointers
    // are safe while the tree's version is unchanged (every removal or enabling changes it).
    struct Watch {
        RectTransform* rect = nullptr;
        std::vector<ILayoutElement*> elements;
        LayoutElement* element = nullptr;
        std::vector<Graphic*> texts;
    };
    struct ControllerWatch {
        Component* controller = nullptr;
        GameObject* root = nullptr;  // its layout root
        size_t begin = 0, end = 0;   // its objects in watches_
        size_t hash = 0;             // of its inputs after the last layout
    };
    void BuildWatches();
    size_t InputsHash(const ControllerWatch& c) const;
    void RebuildRoots(const std::vector<GameObject*>& roots);
    static void RebuildRoot(GameObject* root);

    Engine& engine_;
    std::vector<Ref<Component>> controllers_;
    bool dirty_ = true;
    uint64_t hierarchyVersion_ = ~0ull;
    uint64_t screenVersion_ = ~0ull;
    std::vector<ControllerWatch> liveControllers_;
    std::vector<Watch> watches_;
    uint64_t watchVersion_ = ~0ull;
    int rebuilds_ = 0;
};

namespace LayoutRebuilder {
// Asks for a layout pass in this frame's layout stage.
void MarkLayoutForRebuild(RectTransform* rect);
// Lays out the engine's layout roots now.
void ForceRebuildLayoutImmediate(RectTransform* rect);
}  // namespace LayoutRebuilder

}  // namespace ts
