#pragma once
// Registers the account pages' component types.

namespace ts {

class ComponentRegistry;

void RegisterAccountComponents(ComponentRegistry& registry);

}  // namespace ts
