#pragma once
// Registers the login scene's components (both controllers, the region page and panel, the
// country list items), so the scene and its templates build. Needs the UI kit registered first
// (RegisterUiKit).

namespace ts {

class ComponentRegistry;

void RegisterAccountComponents(ComponentRegistry& registry);

}  // namespace ts
