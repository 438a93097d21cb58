#pragma once
// Registers the wallet pages' component types.

namespace ts {

class ComponentRegistry;

void RegisterWalletComponents(ComponentRegistry& registry);

}  // namespace ts
