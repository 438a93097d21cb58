/*
 * Walks from an object up through its parents to combine the enabled groups it meets, multiplying
 * alphas or stopping at the first group that refuses.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/scene/GameObject.h"

namespace ts {
namespace {

// Calls fn(group) for each enabled group from `object` upwards, honouring ignoreParentGroups;
// fn returns false to stop early.
template <typename Fn>
void ForEachGroup(const GameObject* object, Fn&& fn) {
    for (const GameObject* o = object; o; o = o->parent()) {
        bool stop = false;
        for (const auto& c : o->components()) {
            auto* group = dynamic_cast<const CanvasGroup*>(c.get());
            if (!group || !group->enabled()) continue;
            if (!fn(*group)) return;
            // Stopping is deferred until the object's components are done, so another enabled
            // group beside an ignoring one still counts.
            stop = stop || group->ignoreParentGroups;
        }
        if (stop) return;
    }
}

}  // namespace

float CanvasGroup::GroupAlpha(const GameObject* object) {
    float alpha = 1.0f;
    ForEachGroup(object, [&](const CanvasGroup& g) {
        // Alphas of 0.5 on the object and 0.5 on its parent give 0.25.
        alpha *= g.alpha;
        return true;
    });
    return alpha;
}

bool CanvasGroup::IsInteractable(const GameObject* object) {
    bool result = true;
    // The assigned value is also the walk's answer, so the first false ends it.
    ForEachGroup(object, [&](const CanvasGroup& g) { return result = g.interactable; });
    return result;
}

bool CanvasGroup::BlocksRaycasts(const GameObject* object) {
    bool result = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { return result = g.blocksRaycasts; });
    return result;
}

}  // namespace ts
