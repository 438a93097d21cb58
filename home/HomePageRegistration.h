#pragma once

namespace ts {

class ComponentRegistry;

// The home page's components: the start-up, the level screen, the level card, the progress bar
// and the version dialogs.
void RegisterHomePages(ComponentRegistry& registry);

}  // namespace ts
