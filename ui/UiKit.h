#pragma once
// The UI kit's start-up: registers its component types, so that templates can name them and
// animation marks reach their handlers. The engine's own types (graphics, widgets) must be
// registered too. Call once before showing anything.

namespace ts {

class ComponentRegistry;

void RegisterUiKit(ComponentRegistry& registry);
// RegisterUiKit on the global registry.
void RegisterUiKit();

}  // namespace ts
