#pragma once
// The level dialogs' start-up: registers their component types so that templates can name them
// and animation marks reach their handlers. Needs the UI kit registered first (RegisterUiKit).

namespace ts {

class ComponentRegistry;

void RegisterLevelDialogs(ComponentRegistry& registry);
// RegisterLevelDialogs on the global registry.
void RegisterLevelDialogs();

}  // namespace ts
