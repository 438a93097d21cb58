#pragma once
// Registers the app shell's components (GameControl, LoadingControl, PageManager,
// GameViewSizeChange) with a component registry, each as its declaration lists its fields and
// handlers, so the scene files can create them by type name.

#include "engine/scene/ComponentRegistry.h"

namespace ts {

void RegisterAppComponents(ComponentRegistry& registry = ComponentRegistry::Global());

}  // namespace ts
