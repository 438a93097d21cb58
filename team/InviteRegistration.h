#pragma once
// Registers the invitation pages' components (the invitation rewards page, its list cell, the
// invite-with-prize dialog, the rules dialog).

namespace ts {

class ComponentRegistry;

void RegisterInviteComponents(ComponentRegistry& registry);

}  // namespace ts
