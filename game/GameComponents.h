#pragma once
// Registers the game page's components with their template fields and animation handlers, so
// template files can create and wire them by name. Call once at start-up.

namespace ts {

class ComponentRegistry;

void RegisterGameComponents(ComponentRegistry& registry);

}  // namespace ts
