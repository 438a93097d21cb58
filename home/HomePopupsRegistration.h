#pragma once
// Registers the home pop-ups' components (dialogs, page dots, pass rows), so their templates
// build. Needs the UI kit registered first (RegisterUiKit).

namespace ts {

class ComponentRegistry;

void RegisterHomePopups(ComponentRegistry& registry);

}  // namespace ts
