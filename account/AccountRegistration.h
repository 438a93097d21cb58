#pragma once
// Registers the login scene's components (its controller, the region page, the country list
// items), so the scene and its templates build. Needs the UI kit registered first (RegisterUiKit).

namespace ts {

class ComponentRegistry;

void RegisterAccountComponents(ComponentRegistry& registry);

}  // namespace ts
