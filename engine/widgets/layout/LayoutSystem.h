#pragma once
// LayoutSystem: runs layout groups and content-size fitters in the engine's layout stage.
//
// Groups and fitters register themselves while enabled. Layout runs only when something it
// depends on changed: the tree (shape, activity, enabled flags), the screen size, an explicit
// MarkLayoutForRebuild, or what a cheap per-frame check sees — for every registered component
// its settings and rect size, and for the objects it lays out their activity, size and the
// sizes their layout elements and texts ask for. A frame without changes does no layout work
// beyond that check, and no rect is touched.
//
// A rebuild starts at layout roots: the top of each chain of objects with layout groups, shallow
// roots first (see LayoutGroup.h for the passes).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/scene/Ref.h"

namespace ts {

class Component;
class Engine;
class GameObject;
class RectTransform;

class LayoutSystem final : public EngineSystem {
public:
    explicit LayoutSystem(Engine& engine);

    // The engine's layout system, added on first use.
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
    size_t InputsHash() const;
    static void RebuildRoot(GameObject* root);

    Engine& engine_;
    std::vector<Ref<Component>> controllers_;
    bool dirty_ = true;
    uint64_t hierarchyVersion_ = ~0ull;
    uint64_t screenVersion_ = ~0ull;
    size_t lastHash_ = 0;
    int rebuilds_ = 0;
};

namespace LayoutRebuilder {
// Asks for a layout pass in this frame's layout stage.
void MarkLayoutForRebuild(RectTransform* rect);
// Lays out the engine's layout roots now.
void ForceRebuildLayoutImmediate(RectTransform* rect);
}  // namespace LayoutRebuilder

}  // namespace ts
