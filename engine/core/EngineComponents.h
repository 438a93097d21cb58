#pragma once
// Registers the engine's own component types by name ("Animator") so templates can create them.
// The program calls it once at start-up, alongside the registration functions of the UI kit and
// the game.

#include "engine/scene/ComponentRegistry.h"

namespace ts {

void RegisterEngineComponents(ComponentRegistry& registry = ComponentRegistry::Global());

}  // namespace ts
