/*
 * Makes Animator creatable by name through the registry passed in.
 */
#include "engine/core/EngineComponents.h"

#include "engine/anim/Animator.h"

namespace ts {

void RegisterEngineComponents(ComponentRegistry& registry) {
    registry.Register<Animator>("Animator");
}

}  // namespace ts
