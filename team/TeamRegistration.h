#pragma once

namespace ts {

class ComponentRegistry;

// Registers the team reward pages' components.
void RegisterTeamComponents(ComponentRegistry& registry);

}  // namespace ts
