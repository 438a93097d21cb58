#pragma once
// The UI kit's start-up: registers its component types (for templates and animation marks) and
// its built-in pop-up templates. Call once before showing anything.

namespace ts {

class ComponentRegistry;

void RegisterUiKit(ComponentRegistry& registry);
// RegisterUiKit on the global registry.
void RegisterUiKit();

}  // namespace ts
